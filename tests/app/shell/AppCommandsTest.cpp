/*
 * Drives the application's commands as a user would, through the menus and keyboard of a shown
 * main window, and then reads the outcome from the model, the preferences or the window. The
 * shared fixture builds a demo model at a fixed time. A test opens the window over that model, and
 * where it needs events it starts the model and waits for the load first. A key travels from the
 * widget it is sent to, through the shortcut, to the model or to the stored hour height. Loads,
 * popovers and window activation finish later, so tests wait for a condition before they go on.
 */
#include "app/shell/AppCommands.h"

#include "app/event/EventEditor.h"
#include "app/event/EventPopover.h"
#include "app/shell/MainWindow.h"
#include "app/shell/UpdateController.h"
#include "app/state/AppModel.h"
#include "app/week/WeekGrid.h"
#include "app/week/WeekView.h"
#include "tests/app/state/AppModelTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace nivlet {
namespace {

using namespace nivlet::test;
using namespace Qt::Literals::StringLiterals;

TEST(AppCommandsZoom, StepsByEightAndStopsAtTheBounds)
{
    struct Case {
        double from;
        double in;
        double out;
    };
    // Both bounds show up as shortened steps: 92 + 8 would be 100 but gives 96, and 36 - 8 would
    // be 28 but gives 32. The last row starts above the range: zooming in brings 200 down to 96,
    // while zooming out takes off just the usual 8 and gives 192.
    const Case cases[] = {
        { 48, 56, 40 },
        { 88, 96, 80 },
        { 96, 96, 88 },
        { 92, 96, 84 }, // set by the slider in steps of 4
        { 36, 44, 32 },
        { 32, 40, 32 },
        { 200, 96, 192 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppCommands::zoomedIn(c.from), c.in) << c.from;
        EXPECT_EQ(AppCommands::zoomedOut(c.from), c.out) << c.from;
    }
}

class AppCommandsTest : public AppModelTest {
protected:
    // Declared before the window because members are destroyed in reverse order: the window holds
    // a raw pointer to this model and has to go first. For the same reason a test that wants
    // another model replaces it before calling open().
    std::unique_ptr<AppModel> model = demoModel(demoNow());
    std::unique_ptr<MainWindow> window;

    // A failed ASSERT leaves this helper but not the calling test, which carries on with the
    // failure recorded.
    void open(UpdateController* updater = nullptr)
    {
        window = std::make_unique<MainWindow>(model.get(), LaunchOptions(), updater, [] { }, AppCommands::Actions());
        // The unique_ptr owns the window. With this attribute set, closing the window would delete
        // it and the pointer would later delete it again.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Gives the item texts of the menu with exactly this title, with "-" for a separator, or an
    // empty list when no menu matches. It also expects each item to be enabled, so calling it is a
    // check in itself.
    QStringList menuTexts(const QString& title) const
    {
        QStringList texts;
        for (QAction* menu : window->menuBar()->actions()) {
            if (menu->text() == title) {
                for (QAction* item : menu->menu()->actions()) {
                    texts.append(item->isSeparator() ? u"-"_s : item->text());
                    EXPECT_TRUE(item->isEnabled()) << qPrintable(item->text());
                }
            }
        }
        return texts;
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        // A sheet that just closed may have taken the focus with it.
        if (!window->isActiveWindow()) {
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        }
        QTest::keyClick(window.get(), Qt::Key(key), modifiers);
    }
};

TEST_F(AppCommandsTest, MenusHoldTheCommandsInOrder)
{
    open();
    // The model has not been started here, so the commands must be enabled before anything is
    // loaded.
    EXPECT_EQ(menuTexts(u"表示"_s),
        (QStringList { u"今日"_s, u"前の週"_s, u"次の週"_s, u"-"_s, u"空き時間を表示"_s, u"移動・検索…"_s,
            u"再読み込み"_s, u"-"_s, u"拡大"_s, u"縮小"_s }));
    EXPECT_EQ(menuTexts(u"ファイル"_s), QStringList { u"新しい予定"_s });
    // No update controller: no update item at all.
    EXPECT_FALSE(menuTexts(u"Nivlet"_s).contains(u"アップデートを確認…"_s));
    EXPECT_EQ(window->commands()->checkForUpdates(), nullptr);
}

TEST_F(AppCommandsTest, UpdateItemOnlyWithAnUpdater)
{
    UpdateController updater(QUrl(u"https://example.com/feed.json"_s), model.get());
    open(&updater);
    // value(0) gives an empty string for an empty list, so a missing menu fails the comparison
    // instead of stopping the program.
    EXPECT_EQ(menuTexts(u"Nivlet"_s).value(0), u"アップデートを確認…");
}

TEST_F(AppCommandsTest, ShortcutsReachTheState)
{
    await(model->start());
    waitForLoad(*model);
    open();
    const Instant monday = model->weekStart();

    press(Qt::Key_Right);
    EXPECT_EQ(model->weekStart(), model->week().addDays(monday, 7));
    press(Qt::Key_Left);
    // The first Left undoes the step to +7 days; the second goes past the starting week to -7.
    press(Qt::Key_Left);
    EXPECT_EQ(model->weekStart(), model->week().addDays(monday, -7));
    // "今日" goes to the week of the fixed time.
    press(Qt::Key_T);
    EXPECT_EQ(model->weekStart(), demoMonday());

    press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(model->availabilityMode());
    EXPECT_EQ(window->commands()->availability()->text(), u"空き時間を隠す");
    press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(model->availabilityMode());
    EXPECT_EQ(window->commands()->availability()->text(), u"空き時間を表示");

    press(Qt::Key_K);
    EXPECT_TRUE(model->showPalette());
    model->setShowPalette(false);

    const qint64 generation = model->loadGeneration();
    press(Qt::Key_R);
    // Read straight after the key, without waiting: the counter has to rise when the reload
    // begins, not when it ends.
    EXPECT_GT(model->loadGeneration(), generation);
    waitForLoad(*model);

    press(Qt::Key_N);
    ASSERT_TRUE(model->draft());
    // Now + 15 minutes, to the nearest half hour: 09:15 → 09:30.
    EXPECT_EQ(model->draft()->start, instantAt("2026-12-16T09:30:00+09:00"));
    model->setDraft(std::nullopt);
}

// Each case opens the popover afresh, types one shortcut into it, waits for the effect, then
// undoes it so that the next case starts from the same state.
TEST_F(AppCommandsTest, ShortcutsWorkWhileTheEventPopoverHasTheKeys)
{
    await(model->start());
    waitForLoad(*model);
    open();
    const Instant monday = model->weekStart();
    // Keys to the widget with the focus, shortcuts first. Not to its window: QTest's click on a window spins the
    // event loop between the key's events and the modifiers' and sends them all to that one window, which may be a
    // popover its own key closed and deleted in between.
    const auto type = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    };
    // Down in the grid selects an event, whose popover opens and takes the keys.
    const auto openPopover = [&]() -> QPointer<EventPopover> {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->findChild<WeekGrid*>()->setFocus();
        type(Qt::Key_Down);
        EventPopover* popover = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            popover = window->findChild<EventPopover*>();
            return popover && popover->isActiveWindow();
        }));
        // Returned as a QPointer, which turns null when the popover is deleted; the callers wait
        // for exactly that.
        return popover;
    };
    const auto ctrl = Qt::ControlModifier;
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::function<bool()> acted;
        std::function<void()> undo;
    };
    const Case cases[] = {
        { "next week", Qt::Key_Right, ctrl, [&] { return model->weekStart() == model->week().addDays(monday, 7); },
            [&] {
                model->showWeek(monday);
                // The next case selects an event with Down, so the events of this week have to be
                // back in the grid first.
                waitForLoad(*model);
            } },
        { "new event", Qt::Key_N, ctrl, [&] { return model->draft().has_value(); },
            [&] { model->setDraft(std::nullopt); } },
        { "palette", Qt::Key_K, ctrl, [&] { return model->showPalette(); }, [&] { model->setShowPalette(false); } },
        { "free-time panel", Qt::Key_F, ctrl | Qt::ShiftModifier, [&] { return model->availabilityMode(); },
            [&] { model->setAvailabilityMode(false); } },
        { "zoom", Qt::Key_Plus, ctrl, [&] { return prefs.hourHeight() == 56; }, [&] { prefs.setHourHeight(48); } },
    };
    for (const auto& c : cases) {
        const QPointer<EventPopover> popover = openPopover();
        ASSERT_TRUE(popover) << c.name;
        type(c.key, c.modifiers);
        EXPECT_TRUE(QTest::qWaitFor(c.acted)) << c.name;
        c.undo();
        model->setSelectedEventKey(std::nullopt);
        // Waiting for the deletion keeps the next openPopover() from finding this old popover.
        ASSERT_TRUE(QTest::qWaitFor([&] { return popover.isNull(); })) << c.name;
    }

    // The popover's own keys still work: Down steps to the next event, the popover following it.
    const QPointer<EventPopover> popover = openPopover();
    ASSERT_TRUE(popover);
    const QString firstKey = popover->eventKey();
    type(Qt::Key_Down);
    // The same object must still be there and active: stepping moves the popover rather than
    // replacing it.
    ASSERT_TRUE(popover && popover->isActiveWindow());
    EXPECT_NE(popover->eventKey(), firstKey);
    EXPECT_EQ(popover->eventKey(), model->selectedEventKey());
    type(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->findChild<EventPopover*>(); }));
    EXPECT_FALSE(model->selectedEventKey());
}

TEST_F(AppCommandsTest, ANewEventTypedWithTheKeysIsSavedAtThatTimeOnItsDay)
{
    model = demoModel(instantAt("2026-01-07T12:30:00+09:00"));
    await(model->start());
    waitForLoad(*model);
    open();
    // The new event's id is not known beforehand, so it is found later as the one missing from
    // this list.
    QList<QString> before;
    for (const auto& event : model->eventsByCalendar().value(DemoCalendarService::me)) {
        before.append(event.id);
    }

    // Ctrl+N, Tab through the start's year, month and day to its hour, "15", Tab, "45", Return.
    press(Qt::Key_N);
    EventEditor* editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        editor = window->findChild<EventEditor*>();
        return editor && QApplication::focusWidget() == editor->titleField();
    }));
    // 12:30 + 15 minutes is 12:45, midway between two half hours, and the later one is taken:
    // 13:00.
    ASSERT_EQ(editor->startPicker()->dateTime().time(), QTime(13, 0));
    const auto type = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    // One Tab each to reach year, month, day and hour, starting from the title. The focused widget
    // is looked up again for every key because the focus moves.
    for (int i = 0; i < 4; ++i) {
        type(Qt::Key_Tab);
    }
    QTest::keyClicks(QApplication::focusWidget(), u"15"_s);
    type(Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), u"45"_s);
    type(Qt::Key_Return);

    ASSERT_TRUE(QTest::qWaitFor([&] { return model->toast() == u"予定を作成しました"; }));
    waitForLoad(*model);
    QList<CalEvent> added;
    for (const auto& event : model->eventsByCalendar().value(DemoCalendarService::me)) {
        if (!before.contains(event.id)) {
            added.append(event);
        }
    }
    ASSERT_EQ(added.size(), 1); // in the shown week: the event stayed on its day
    const GregorianCalendar& calendar = model->week().calendar;
    EXPECT_EQ(added.first().startDate(calendar), instantAt("2026-01-07T15:45:00+09:00"));
    // The end was never typed; it lies one hour after the typed start.
    EXPECT_EQ(added.first().endDate(calendar), instantAt("2026-01-07T16:45:00+09:00"));
}

TEST_F(AppCommandsTest, ZoomShortcutsChangeTheHourHeight)
{
    open();
    EXPECT_EQ(prefs.hourHeight(), 48);
    press(Qt::Key_Plus);
    EXPECT_EQ(prefs.hourHeight(), 56);
    press(Qt::Key_Equal);
    EXPECT_EQ(prefs.hourHeight(), 64);
    // From 64, four presses reach 32; the other six must leave it there.
    for (int i = 0; i < 10; ++i) {
        press(Qt::Key_Minus);
    }
    EXPECT_EQ(prefs.hourHeight(), 32);
}

TEST_F(AppCommandsTest, ZoomKeepsTheHourAtTheCentreOfTheView)
{
    await(model->start());
    waitForLoad(*model);
    open();
    auto* view = window->findChild<WeekView*>();
    ASSERT_TRUE(view);
    QScrollBar* scroll = view->verticalScrollBar();
    // The first scroll, to a useful hour, has come.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scroll->value() > 0; }));
    // The minute of the day at the middle of the visible part of the grid.
    const auto centreMinute = [&] {
        // For example, scrolled to 400 in a view 640 high, the middle is at 720 pixels; at 48
        // pixels an hour that is minute 900, or 15:00.
        const double middle = scroll->value() + view->viewport()->height() / 2.0;
        return middle / view->grid()->gridGeometry().hourHeight * 60;
    };
    // From 48 the heights run 56, 64, 56, 48, 40, 48. None reaches a bound, so each press really
    // changes the height.
    for (const int key : { Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Minus, Qt::Key_Minus, Qt::Key_Plus }) {
        const double hourHeight = prefs.hourHeight();
        // Measured anew for each press, so rounding from earlier steps does not add up.
        const double before = centreMinute();
        press(key);
        ASSERT_NE(prefs.hourHeight(), hourHeight);
        // Within a whole step of the scroll bar.
        EXPECT_NEAR(centreMinute(), before, 60.0 / prefs.hourHeight()) << prefs.hourHeight();
    }
}

} // namespace
} // namespace nivlet
