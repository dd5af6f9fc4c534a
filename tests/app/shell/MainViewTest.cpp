#include "app/shell/MainView.h"

#include "app/event/EventDetailView.h"
#include "app/event/EventEditor.h"
#include "app/event/EventPopover.h"
#include "app/event/RecurringScopeDialog.h"
#include "app/shell/MainWindow.h"
#include "app/shell/RootView.h"
#include "app/state/AppModel.h"
#include "app/week/AllDayRow.h"
#include "app/week/DayHeader.h"
#include "app/week/MainToolbar.h"
#include "app/week/WeekGrid.h"
#include "app/week/WeekHeaderBar.h"
#include "app/week/WeekView.h"
#include "core/model/base/Localized.h"
#include "core/model/colors/Palette.h"
#include "core/model/records/RecurrenceScope.h"
#include "tests/app/event/EventViewTestSupport.h"
#include "tests/app/state/AppModelTestSupport.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace nivlet {
namespace {

using namespace nivlet::test;
using namespace Qt::Literals::StringLiterals;

TEST(SplitColumns, SidebarMakesRoomForThePanelInNarrowWindows)
{
    const SplitColumns shown;
    const SplitColumns hiddenByUser { false, false };
    const SplitColumns hiddenForPanel { false, true };
    const SplitColumns shownAgainByUser { true, true };
    struct Case {
        SplitColumns from;
        bool on;
        int width;
        SplitColumns to;
    };
    const Case cases[] = {
        { shown, true, 1200, hiddenForPanel },
        { shown, true, 1239, hiddenForPanel },
        { shown, true, 1240, shown },
        { shown, true, 1300, shown },
        { hiddenForPanel, false, 1200, shown },
        { hiddenByUser, true, 1200, hiddenByUser },
        { hiddenByUser, false, 1200, hiddenByUser },
        { shownAgainByUser, false, 1200, shown },
        { shown, false, 1200, shown },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.from.afterAvailabilityChange(c.on, c.width), c.to) << c.on << " " << c.width;
    }
}

// The event editor on display as the sheet, if it is the editor's sheet.
EventEditor* shownEditor(const MainView& view)
{
    return qobject_cast<EventEditor*>(view.sheet());
}

class MainViewTest : public AppModelTest {
protected:
    std::unique_ptr<AppModel> model = demoModel(demoNow());
    std::unique_ptr<MainView> view;

    void show(int width, const LaunchOptions& options = {})
    {
        await(model->start());
        waitForLoad(*model);
        view = std::make_unique<MainView>(model.get(), options);
        view->resize(width, 800);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // The view shown 1280 wide and active, with the keys on the week's grid.
    void showWithKeysOnTheGrid()
    {
        ASSERT_NO_FATAL_FAILURE(show(1280));
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        ASSERT_TRUE(view->findChild<WeekView*>());
        weekGrid()->setFocus();
    }
    WeekGrid* weekGrid() const { return view->findChild<WeekView*>()->grid(); }

    // One of the user's own timed events, shown as an occurrence of a series.
    std::optional<CalEvent> recurringEvent()
    {
        // A copy: the edit below makes the views read the week again, which replaces the list being walked.
        const QList<CalEvent> shownEvents = model->derivedWeek().events;
        for (const CalEvent& event : shownEvents) {
            if (event.calendarId == DemoCalendarService::me && !event.isAllDay()) {
                model->editEvents(event.calendarId, [&](QList<CalEvent>& events) {
                    for (CalEvent& shown : events) {
                        if (shown.id == event.id) {
                            shown.recurringEventId = u"series"_s;
                        }
                    }
                });
                return model->eventForKey(event.key());
            }
        }
        return std::nullopt;
    }
};

TEST_F(MainViewTest, NarrowWindowHidesTheSidebarForThePanel)
{
    show(1200);
    EXPECT_TRUE(view->sidebar()->isVisible());
    EXPECT_FALSE(view->inspector()->isVisible());
    model->setAvailabilityMode(true);
    EXPECT_FALSE(view->sidebar()->isVisible());
    EXPECT_TRUE(view->inspector()->isVisible());
    model->setAvailabilityMode(false);
    EXPECT_TRUE(view->sidebar()->isVisible());
    EXPECT_FALSE(view->inspector()->isVisible());

    view->resize(1300, 800);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->width() == 1300; }, 10000));
    model->setAvailabilityMode(true);
    EXPECT_TRUE(view->sidebar()->isVisible());
    EXPECT_GE(view->inspector()->width(), 250);
    EXPECT_LE(view->inspector()->width(), 340);
}

TEST_F(MainViewTest, DayColumnsLineUpFromTheHeaderDownToTheGrid)
{
    show(1300);
    auto* grid = view->findChild<WeekGrid*>();
    auto* header = view->findChild<WeekHeaderBar*>();
    auto* row = view->findChild<AllDayRow*>();
    ASSERT_TRUE(grid && header && row);
    const auto settleLayouts = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    };
    for (const bool panel : { false, true }) {
        model->setAvailabilityMode(panel);
        for (const int width : { 1000, 1300, 1700 }) {
            SCOPED_TRACE(std::to_string(width) + (panel ? " with the panel" : ""));
            view->resize(width, 800);
            settleLayouts();
            ASSERT_EQ(view->inspector()->isVisible(), panel);
            const GridGeometry geometry = grid->gridGeometry();
            // The grid's day edges, where the window draws them.
            const auto edge = [&](int day) { return grid->mapTo(view.get(), QPointF(geometry.columnX(day), 0)).x(); };
            for (int day = 0; day < 7; ++day) {
                const QRect cell = header->dayHeaders().at(day)->geometry();
                EXPECT_NEAR(header->mapTo(view.get(), cell.topLeft()).x(), edge(day), 0.5) << day;
                EXPECT_NEAR(header->mapTo(view.get(), cell.topRight()).x() + 1, edge(day + 1), 0.5) << day;
            }
            // A double click just inside the grid's column edges lands on that day in the all-day row: where the
            // drift is largest, right of Saturday's edge and left of Sunday's end.
            for (const auto& [day, x] : { std::pair { 5, edge(5) + 2 }, std::pair { 6, edge(7) - 2 } }) {
                const QPoint at = row->mapFrom(view.get(), QPointF(x, 0)).toPoint() + QPoint(0, row->height() - 4);
                QTest::mouseDClick(row, Qt::LeftButton, {}, at);
                ASSERT_TRUE(model->draft()) << day;
                EXPECT_EQ(model->draft()->start, model->week().addDays(model->weekStart(), day)) << day;
                model->setDraft(std::nullopt);
            }
            // The trip on Thursday and Friday sits in those columns of the grid.
            const std::optional<QRect> trip
                = row->chipRect(DemoCalendarService::me + CalEvent::keySeparator + u"m13"_s);
            ASSERT_TRUE(trip);
            EXPECT_NEAR(row->mapTo(view.get(), trip->topLeft()).x(), edge(3) + GridGeometry::columnInset, 1);
            EXPECT_NEAR(row->mapTo(view.get(), trip->topRight()).x() + 1, edge(5) - GridGeometry::columnInset, 1);
        }
    }
}

TEST_F(MainViewTest, ArrowKeysScrollToTheSelectedChipAndItsPopoverPointsAtIt)
{
    prefs.setHourHeight(96);
    ASSERT_NO_FATAL_FAILURE(showWithKeysOnTheGrid());
    auto* week = view->findChild<WeekView*>();
    // Down steps from now through the week to 全社会議 at 16:00, below the hours in view.
    const QRect shown(week->viewport()->mapToGlobal(QPoint(0, 0)), week->viewport()->size());
    const auto onScreen = [&](const QRectF& frame) {
        return QRect(week->grid()->mapToGlobal(frame.toAlignedRect().topLeft()), frame.toAlignedRect().size());
    };
    const QList<TimedChip> chips = week->grid()->chips();
    const auto meeting = std::find_if(
        chips.cbegin(), chips.cend(), [](const TimedChip& chip) { return chip.event->summary == u"全社会議"; });
    ASSERT_NE(meeting, chips.cend());
    ASSERT_FALSE(shown.intersects(onScreen(meeting->placement.frame)));
    const auto popover = [&] { return view->findChild<EventPopover*>(); };
    for (int i = 0; i < 10 && !(popover() && popover()->eventKey() == meeting->segment.eventKey); ++i) {
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Down);
        ASSERT_TRUE(QTest::qWaitFor([&] { return popover() && popover()->isActiveWindow(); })) << i;
    }
    ASSERT_EQ(popover()->detail()->titleLabel()->text(), u"全社会議");
    const std::optional<QRect> chip = week->selectedChipOnScreen();
    ASSERT_TRUE(chip);
    EXPECT_TRUE(shown.contains(onScreen(*week->grid()->popoverAnchor())));
    EXPECT_EQ(popover()->anchor(), *chip);

    // Zoomed out, the chip moves, and the popover with it.
    prefs.setHourHeight(48);
    EXPECT_NE(week->selectedChipOnScreen(), chip);
    EXPECT_EQ(popover()->anchor(), week->selectedChipOnScreen());
}

// The arrows in the open popover step on from event to event, the popover following in its one window: the keys
// never leave it, so no window manager can take a step for another window taking the focus (and close it). It is
// titled by its event, and Escape hands the keys back to the grid.
TEST_F(MainViewTest, ArrowsInThePopoverStepOnWithThePopoverFollowingInOneWindow)
{
    ASSERT_NO_FATAL_FAILURE(showWithKeysOnTheGrid());
    WeekGrid* grid = weekGrid();
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Down); // the invitation 1on1, first from now
    QPointer<EventPopover> popover;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (popover = view->findChild<EventPopover*>()) && popover->hasFocus(); }));
    QWindow* window = popover->windowHandle();
    QList<QWindow*> focusWindows;
    const QMetaObject::Connection watch = QObject::connect(
        qApp, &QGuiApplication::focusWindowChanged, qApp, [&](QWindow* focus) { focusWindows.append(focus); });

    QStringList titles { popover->windowTitle() };
    for (const bool down : { true, true, true, true, true, false, false }) {
        const std::optional<QString> before = model->selectedEventKey();
        QTest::keyClick(QGuiApplication::focusWindow(), down ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_TRUE(popover) << "the popover closed on step " << titles.size();
        ASSERT_NE(model->selectedEventKey(), before);
        EXPECT_EQ(popover->eventKey(), model->selectedEventKey());
        const QString title = popover->detail()->titleLabel()->text();
        EXPECT_EQ(popover->windowTitle(), title);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(popover)->text(QAccessible::Name), title);
        EXPECT_EQ(popover->anchor(), view->findChild<WeekView*>()->selectedChipOnScreen());
        // Placed for the size of its new content: placing it again leaves it where it is.
        QCoreApplication::sendPostedEvents();
        const QRect placed = popover->geometry();
        popover->follow(popover->anchor());
        EXPECT_EQ(popover->geometry(), placed) << titles.size();
        EXPECT_TRUE(popover->hasFocus());
        titles.append(title);
    }
    QObject::disconnect(watch);
    EXPECT_EQ(titles,
        QStringList({ u"1on1"_s, u"ランチ"_s, u"撮影立ち会い"_s, u"企画会議"_s, u"企画会議（延長枠）"_s, u"全社会議"_s,
            u"企画会議（延長枠）"_s, u"企画会議"_s }));
    EXPECT_EQ(popover->windowHandle(), window);
    EXPECT_TRUE(focusWindows.isEmpty()) << focusWindows.size();

    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popover.isNull(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); }));
}

// The trip, an all-day event, by keys alone: Shift+Tab from the grid to the all-day row, Return opens its popover
// below the chip and the Menu key its menu, with the first item ready; ↓ in its popover steps on to the timed events
// as in the grid, the popover following, and Escape then hands the keys to the grid.
TEST_F(MainViewTest, TheAllDayChipIsSelectedAndOpenedByKeys)
{
    ASSERT_NO_FATAL_FAILURE(showWithKeysOnTheGrid());
    WeekGrid* grid = weekGrid();
    auto* row = view->findChild<AllDayRow*>();
    const auto type = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    };
    const auto backToRow = [&] {
        for (int i = 0; i < 20 && !row->hasFocus(); ++i) {
            type(Qt::Key_Backtab, Qt::ShiftModifier);
        }
        return row->hasFocus();
    };
    ASSERT_TRUE(backToRow());
    const QString trip = DemoCalendarService::me + CalEvent::keySeparator + u"m13"_s;

    type(Qt::Key_Return);
    QPointer<EventPopover> popover;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (popover = view->findChild<EventPopover*>()) && popover->hasFocus(); }));
    EXPECT_EQ(popover->eventKey(), trip);
    EXPECT_EQ(popover->windowTitle(), u"出張（大阪）"_s);
    const QRect chip = *row->chipRect(trip);
    EXPECT_EQ(popover->anchor(), QRect(row->mapToGlobal(chip.topLeft()), chip.size()));
    EXPECT_GT(popover->geometry().top(), popover->anchor().bottom()); // below the chip

    type(Qt::Key_Menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() && openMenu()->isVisible(); }));
    ASSERT_TRUE(openMenu()->activeAction());
    EXPECT_EQ(openMenu()->activeAction()->text(), localized("編集…"));
    QTest::keyClick(openMenu(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !openMenu() && popover && popover->hasFocus(); }));

    type(Qt::Key_Down); // on to the first timed event from now
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->windowTitle(), u"1on1"_s);
    EXPECT_EQ(popover->anchor(), view->findChild<WeekView*>()->selectedChipOnScreen());
    QCoreApplication::sendPostedEvents();
    const QRect placed = popover->geometry(); // beside the chip now, for its new size
    popover->follow(popover->anchor());
    EXPECT_EQ(popover->geometry(), placed);
    EXPECT_TRUE(popover->geometry().left() > popover->anchor().right()
        || popover->geometry().right() < popover->anchor().left());
    type(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popover.isNull(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); }));

    // The Menu key on the row itself: the chip's menu; Return takes its first item, 編集….
    ASSERT_TRUE(backToRow());
    type(Qt::Key_Menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() && openMenu()->isVisible(); }));
    QTest::keyClick(openMenu(), Qt::Key_Return);
    ASSERT_TRUE(model->draft());
    EXPECT_EQ(model->draft()->existing->key(), trip);
}

TEST_F(MainViewTest, MenuKeysOpenTheEventsMenuAtItsChipAndItIsDrivenByKeys)
{
    ASSERT_NO_FATAL_FAILURE(showWithKeysOnTheGrid());
    const auto type = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key(key), modifiers);
    };
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int colour;
    } cases[] = { { Qt::Key_Menu, Qt::NoModifier, 4 }, { Qt::Key_F10, Qt::ShiftModifier, 8 } };
    type(Qt::Key_Down); // the invitation 1on1, first from now
    for (const auto& c : cases) {
        EventPopover* popover = nullptr;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return (popover = view->findChild<EventPopover*>()) && popover->isActiveWindow(); }));
        const QString key = popover->eventKey();
        type(c.key, c.modifiers);
        ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() && openMenu()->isVisible(); })) << c.key;
        EXPECT_TRUE(openMenu()->geometry().contains(popover->anchor().center())) << c.key;
        ASSERT_TRUE(openMenu()->activeAction()) << c.key; // ready from the first item, as a sidebar row's menu
        EXPECT_EQ(openMenu()->activeAction()->text(), localized("参加する")) << c.key;
        ASSERT_TRUE(downToMenuItem(localized("色"))) << c.key;
        type(Qt::Key_Right); // into the colours
        const EventColor& colour = nivlet::Palette::eventColors()[c.colour];
        ASSERT_TRUE(downToMenuItem(colour.nameJa)) << c.key;
        type(Qt::Key_Return);
        EXPECT_EQ(model->eventForKey(key)->colorId, colour.id) << c.key;
        EXPECT_FALSE(openMenu());
    }
    // Menu, ↓, ↓, Return: the third item, as on a sidebar row.
    EventPopover* popover = view->findChild<EventPopover*>();
    ASSERT_TRUE(popover);
    const QString key = popover->eventKey();
    type(Qt::Key_Menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() && openMenu()->isVisible(); }));
    for (const Qt::Key step : { Qt::Key_Down, Qt::Key_Down, Qt::Key_Return }) {
        QTest::keyClick(openMenu(), step);
    }
    EXPECT_EQ(model->eventForKey(key)->selfAttendee()->responseStatus, rawValue(ResponseStatus::tentative));
}

TEST_F(MainViewTest, EscapeInAPopoverThatWasMadeAnewGivesTheKeysBackToTheGrid)
{
    ASSERT_NO_FATAL_FAILURE(showWithKeysOnTheGrid());
    WeekGrid* grid = weekGrid();
    const auto type = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    };
    const auto popover = [&] { return view->findChild<EventPopover*>(); };
    type(Qt::Key_Down); // the invitation 1on1, first from now
    ASSERT_TRUE(QTest::qWaitFor([&] { return popover() && popover()->isActiveWindow(); }));
    // Tab to はい and answer: the popover makes its content anew around the focused button, while the main window
    // waits behind it with the grid as its control.
    const QString yes = localized("はい");
    for (int i = 0; i < 12
        && !(QApplication::focusWidget() && qobject_cast<QPushButton*>(QApplication::focusWidget())
            && static_cast<QPushButton*>(QApplication::focusWidget())->text() == yes);
        ++i) {
        type(Qt::Key_Tab);
    }
    type(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popover() && popover()->isActiveWindow(); }));
    // Whatever the main window would pick on its own, Escape hands the keys back to where the popover came from.
    view->findChild<QToolButton*>()->setFocus();
    type(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popover(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
}

TEST_F(MainViewTest, SheetsFollowTheState)
{
    show(1300);
    model->quickNewEvent();
    QTRY_VERIFY(view->sheet() != nullptr);
    QDialog* editor = view->sheet();
    EXPECT_EQ(editor->objectName(), u"eventEditorSheet");
    // Closing the sheet (Escape) clears the draft.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(model->draft());
    EXPECT_EQ(view->sheet(), nullptr);

    // Clearing the state's property closes its sheet.
    model->setShowPalette(true);
    ASSERT_NE(view->sheet(), nullptr);
    EXPECT_EQ(view->sheet()->objectName(), u"commandPaletteSheet");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(view->sheet())->text(QAccessible::Name), u"移動・検索");
    model->setShowPalette(false);
    EXPECT_EQ(view->sheet(), nullptr);

    model->setShowGroupEditor(model->groupFromShown());
    ASSERT_NE(view->sheet(), nullptr);
    EXPECT_EQ(view->sheet()->objectName(), u"groupEditorSheet");
    view->sheet()->close();
    EXPECT_FALSE(model->showGroupEditor());
}

TEST_F(MainViewTest, EachDraftGetsAFreshEditorSheet)
{
    show(1300);
    // Without the guests the shown people would bring.
    const auto newDraft = [this](const char* start, const char* end) {
        EventDraft draft = model->makeDraft(instantAt(start), instantAt(end), false);
        draft.guests.clear();
        return draft;
    };
    model->setDraft(newDraft("2026-12-18T10:00:00+09:00", "2026-12-18T11:00:00+09:00"));
    QPointer<EventEditor> first = shownEditor(*view);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(view->sheet()->windowModality(), Qt::WindowModal);

    // A new draft replaces the shown one with a fresh editor, and the old editor's closing leaves the new draft.
    const EventDraft replacement = newDraft("2026-12-18T14:00:00+09:00", "2026-12-18T15:00:00+09:00");
    model->setDraft(replacement);
    EventEditor* second = shownEditor(*view);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first.data());
    // The editor's copy is the new draft (a room it picks once rooms have loaded may be added to it).
    EXPECT_EQ(second->copy().id, replacement.id);
    EXPECT_EQ(second->copy().start, replacement.start);
    EXPECT_EQ(second->copy().end, replacement.end);
    EXPECT_EQ(model->draft(), replacement);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }));

    // The same draft set again keeps the editor and what was typed into it.
    test::typeText(second->titleField(), u"Plan"_s);
    model->setDraft(replacement);
    EXPECT_EQ(shownEditor(*view), second);
    EXPECT_EQ(second->copy().summary, u"Plan");

    // Removing the draft closes its sheet.
    model->setDraft(std::nullopt);
    EXPECT_EQ(view->sheet(), nullptr);
}

// A sheet's window is titled, and named for assistive technology, by the title its content shows.
TEST_F(MainViewTest, SheetWindowsAreNamedByTheirTitles)
{
    show(1300);
    const auto shownName = [&] {
        QDialog* sheet = view->sheet();
        EXPECT_TRUE(sheet);
        EXPECT_EQ(
            sheet ? QAccessible::queryAccessibleInterface(sheet)->role() : QAccessible::NoRole, QAccessible::Dialog);
        return sheet ? QAccessible::queryAccessibleInterface(sheet)->text(QAccessible::Name) : QString();
    };
    model->quickNewEvent();
    EXPECT_EQ(shownName(), u"新しい予定");
    model->setDraft(std::nullopt);
    const QList<CalEvent> events = model->derivedWeek().events; // a copy: opening one makes the views read anew
    for (const CalEvent& event : events) {
        if (event.calendarId == DemoCalendarService::me && !event.isAllDay()) {
            model->openEvent(event);
            break;
        }
    }
    EXPECT_EQ(shownName(), u"予定の編集");
    model->setDraft(std::nullopt);
    model->setShowGroupEditor(model->groupFromShown());
    EXPECT_EQ(shownName(), u"新しいグループ");
    model->setShowGroupEditor(std::nullopt);
    model->setShowGroupEditor(model->groups().at(0));
    EXPECT_EQ(shownName(), u"グループを編集");
    EXPECT_EQ(view->sheet()->windowTitle(), u"グループを編集");
    model->setShowGroupEditor(std::nullopt);
}

TEST_F(MainViewTest, ScopeDialogAsksAndCarriesOutTheChosenScope)
{
    show(1300);
    const auto event = recurringEvent();
    ASSERT_TRUE(event && event->recurringEventId);
    model->removeEvent(*event);
    ASSERT_TRUE(model->pendingSeriesChange());
    QTRY_VERIFY(view->scopeDialog() != nullptr);
    RecurringScopeDialog* dialog = view->scopeDialog();
    EXPECT_EQ(dialog->windowTitle(), u"繰り返し予定の変更");
    const auto says = [](QWidget* widget, const QString& text) {
        const auto labels = widget->findChildren<QLabel*>();
        return std::any_of(labels.begin(), labels.end(), [&](QLabel* label) { return label->text() == text; });
    };
    EXPECT_TRUE(says(dialog, u"どの予定を削除しますか？"_s));
    QStringList buttons;
    for (QAbstractButton* button : dialog->findChildren<QPushButton*>()) {
        buttons.append(button->text());
    }
    EXPECT_EQ(buttons.size(), 4);
    for (const QString& text : { u"この予定"_s, u"これ以降のすべての予定"_s, u"すべての予定"_s, u"キャンセル"_s }) {
        EXPECT_TRUE(buttons.contains(text)) << qPrintable(text);
    }

    // Escape cancels.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(model->pendingSeriesChange());
    EXPECT_TRUE(model->eventForKey(event->key()));

    // A move asks which to change; "これ以降のすべての予定" carries it out for the following ones.
    const auto& calendar = model->week().calendar;
    model->moveEvent(
        *event, event->startDate(calendar)->addingSeconds(3600), event->endDate(calendar)->addingSeconds(3600));
    QTRY_VERIFY(view->scopeDialog() != nullptr);
    EXPECT_TRUE(says(view->scopeDialog(), u"どの予定を変更しますか？"_s));
    for (QAbstractButton* button : view->scopeDialog()->findChildren<QPushButton*>()) {
        if (button->text() == u"これ以降のすべての予定") {
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        }
    }
    EXPECT_FALSE(model->pendingSeriesChange());
    EXPECT_FALSE(model->draft());
    QTRY_VERIFY(view->scopeDialog() == nullptr);
}

TEST_F(MainViewTest, SnapshotRunsBuildOnlyTheStaticLayout)
{
    LaunchOptions options;
    options.script = u"walk.json"_s;
    show(1300, options);
    EXPECT_TRUE(view->isSnapshotLayout());
    EXPECT_EQ(view->sidebar(), nullptr);
    model->quickNewEvent();
    QCoreApplication::processEvents(); // whatever the view queued for the draft
    EXPECT_EQ(view->sheet(), nullptr);
}

// The main window as the user has it, its sidebar shown and hidden with F9 and the toolbar's button.
class MainWindowSidebarTest : public AppModelTest {
protected:
    std::unique_ptr<AppModel> model = demoModel(demoNow());
    std::unique_ptr<MainWindow> window;
    MainView* view = nullptr;
    QToolButton* sidebarButton = nullptr;

    void open(int width)
    {
        await(model->start());
        waitForLoad(*model);
        window = std::make_unique<MainWindow>(model.get(), LaunchOptions(), nullptr, [] { }, AppCommands::Actions());
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(width, 820);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        view = window->rootView()->mainView();
        ASSERT_TRUE(view);
        auto* toolbar = view->findChild<MainToolbar*>();
        ASSERT_TRUE(toolbar);
        sidebarButton = toolbar->sidebarButton();
        ASSERT_TRUE(sidebarButton);
    }

    void press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(window.get(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
    void clickSidebarButton()
    {
        QTest::mouseClick(sidebarButton, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    void togglePanel() { press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier); }

    // What the window shows, with widths that a column really has, and what its toggle says.
    void expectColumns(bool sidebar, bool panel, bool collapsedForPanel)
    {
        QCoreApplication::processEvents();
        EXPECT_EQ(view->sidebar()->isVisible(), sidebar);
        EXPECT_EQ(view->inspector()->isVisible(), panel);
        // The split's own account: a column shown at no width counts as shut.
        const QList<int> widths = view->findChild<QSplitter*>(u"mainSplit"_s)->sizes();
        EXPECT_EQ(widths.value(0) >= 210, sidebar) << widths.value(0);
        EXPECT_EQ(widths.value(2) >= 250, panel) << widths.value(2);
        EXPECT_EQ(view->columns().collapsedForPanel, collapsedForPanel);
        const QString text = sidebar ? u"サイドバーを隠す"_s : u"サイドバーを表示"_s;
        EXPECT_EQ(view->sidebarToggle()->text(), text);
        EXPECT_EQ(sidebarButton->toolTip(), text + u"（F9）"_s);
        EXPECT_EQ(sidebarButton->accessibleName(), text);
    }
};

TEST_F(MainWindowSidebarTest, InANarrowWindowTheSidebarComesBackByHandWhileThePanelIsOpen)
{
    open(1100);
    // In the "表示" menu beside the panel's item, with its shortcut.
    QStringList items;
    for (QAction* menu : window->menuBar()->actions()) {
        if (menu->text() == u"表示") {
            for (QAction* item : menu->menu()->actions()) {
                items.append(item->text());
            }
        }
    }
    EXPECT_EQ(items.indexOf(u"サイドバーを隠す"_s) + 1, items.indexOf(u"空き時間を表示"_s));
    expectColumns(true, false, false);

    togglePanel();
    expectColumns(false, true, true);
    press(Qt::Key_F9);
    expectColumns(true, true, true);
    togglePanel();
    expectColumns(true, false, false);

    // Hidden by the user, it stays hidden when the panel opens and closes.
    clickSidebarButton();
    expectColumns(false, false, false);
    togglePanel();
    expectColumns(false, true, false);
    togglePanel();
    expectColumns(false, false, false);
    press(Qt::Key_F9);
    expectColumns(true, false, false);

    // Hidden for the panel, then shown and hidden by hand: the panel's closing brings it back.
    togglePanel();
    clickSidebarButton();
    clickSidebarButton();
    expectColumns(false, true, true);
    togglePanel();
    expectColumns(true, false, false);
}

TEST_F(MainWindowSidebarTest, InAWideWindowTheToggleAloneDecides)
{
    open(1300);
    press(Qt::Key_F9);
    expectColumns(false, false, false);
    clickSidebarButton();
    expectColumns(true, false, false);
    togglePanel();
    expectColumns(true, true, false);
    press(Qt::Key_F9);
    expectColumns(false, true, false);
    togglePanel();
    expectColumns(false, false, false);

    // Dragged shut, it comes back at its width.
    auto* split = view->findChild<QSplitter*>(u"mainSplit"_s);
    ASSERT_TRUE(split);
    press(Qt::Key_F9);
    QSplitterHandle* handle = split->handle(1);
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(0, 100));
    QTest::mouseMove(handle, QPoint(-300, 100));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(-300, 100));
    ASSERT_EQ(split->sizes().value(0), 0);
    EXPECT_EQ(view->sidebarToggle()->text(), u"サイドバーを表示");
    press(Qt::Key_F9);
    expectColumns(true, false, false);
}

TEST_F(MainWindowSidebarTest, ThePanelDraggedShutEndsAvailabilityModeAndOpensAgainAtItsWidth)
{
    open(1300);
    auto* split = view->findChild<QSplitter*>(u"mainSplit"_s);
    ASSERT_TRUE(split);
    QToolButton* panelButton = view->findChild<MainToolbar*>()->availabilityButton();
    // The handle at the panel's left edge, dragged through points across the split; the handle moves along.
    const auto drag = [&](const QList<int>& xs) {
        QSplitterHandle* handle = split->handle(2);
        const auto at = [&](int x) { return handle->mapFrom(split, QPoint(x, 100)); };
        QTest::mousePress(handle, Qt::LeftButton, {}, at(handle->x()));
        for (const int x : xs) {
            QTest::mouseMove(handle, at(x));
        }
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at(xs.last()));
        QCoreApplication::processEvents();
    };
    // Each way to open the panel again: the toolbar's button, and the menu's shortcut.
    const std::function<void()> reopen[] = {
        [&] { QTest::mouseClick(panelButton, Qt::LeftButton); },
        [&] { togglePanel(); },
    };
    for (const auto& open : reopen) {
        togglePanel();
        expectColumns(true, true, false);
        // To the window's right edge, past where the panel would still stand.
        drag({ split->width() - 200, split->width() + 20 });
        EXPECT_FALSE(model->availabilityMode());
        EXPECT_FALSE(panelButton->isChecked());
        expectColumns(true, false, false);

        open();
        EXPECT_TRUE(model->availabilityMode());
        EXPECT_TRUE(panelButton->isChecked());
        expectColumns(true, true, false);
        togglePanel();
    }

    // Dragged shut and back before the button is let go, it stays open.
    togglePanel();
    drag({ split->width() + 20, split->width() - 300 });
    EXPECT_TRUE(model->availabilityMode());
    expectColumns(true, true, false);
}

// Saving a change to a recurring event through the calendar API, from the editor's sheet.
class MainViewGoogleTest : public GoogleAppModelTest { };

TEST_F(MainViewGoogleTest, EachScopeOfARecurringSaveIsChosenInTheDialog)
{
    const QString me = u"me@example.com"_s;
    const auto model = startedModel();
    MainView view(model.get(), {});
    view.resize(1300, 800);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QJsonObject tokyo { { u"timeZone"_s, u"Asia/Tokyo"_s } };
    const RecurrenceScope scopes[] = { RecurrenceScope::this_, RecurrenceScope::following, RecurrenceScope::all };
    for (const auto scope : scopes) {
        const QString series = u"series-"_s + rawValue(scope);
        SCOPED_TRACE(series.toStdString());
        QJsonObject start = tokyo;
        start[u"dateTime"_s] = u"2026-12-02T15:00:00+09:00"_s;
        QJsonObject end = tokyo;
        end[u"dateTime"_s] = u"2026-12-02T16:00:00+09:00"_s;
        server.addEvent(me,
            { { u"id"_s, series }, { u"summary"_s, u"定例"_s }, { u"start"_s, start }, { u"end"_s, end },
                { u"recurrence"_s, QJsonArray { u"RRULE:FREQ=WEEKLY;BYDAY=WE;COUNT=6"_s } } });
        model->reloadWeek();
        waitForLoad(*model);
        std::optional<CalEvent> occurrence;
        for (const auto& event : model->eventsByCalendar().value(me)) {
            if (event.recurringEventId == series) {
                occurrence = event;
            }
        }
        ASSERT_TRUE(occurrence);
        model->openEvent(*occurrence);
        QPointer<EventEditor> editor = shownEditor(view);
        ASSERT_TRUE(editor);
        QTest::keyClick(editor->titleField(), Qt::Key_End); // the title opens selected
        test::typeText(editor->titleField(), u"（新）"_s);

        // Cancelling the scope brings the editor back with the edit.
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(view.scopeDialog());
        EXPECT_EQ(model->draft(), std::nullopt);
        QTest::mouseClick(view.scopeDialog()->cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(shownEditor(view));
        EXPECT_EQ(shownEditor(view)->copy().summary, u"定例（新）");

        server.clearRequests();
        const qint64 generation = model->loadGeneration();
        QTest::mouseClick(shownEditor(view)->saveButton(), Qt::LeftButton);
        RecurringScopeDialog* dialog = view.scopeDialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(RecurringScopeDialog::message(*model->pendingSeriesChange()), localized("どの予定を変更しますか？"));
        QTest::mouseClick(dialog->button(scope), Qt::LeftButton);
        EXPECT_FALSE(model->pendingSeriesChange());
        waitForReloadAfter(*model, generation + 1);
        EXPECT_FALSE(shownEditor(view));
        const auto sent = writes();
        ASSERT_FALSE(sent.isEmpty());
        const QByteArray occurrencePath = "/calendars/me@example.com/events/" + occurrence->id.toUtf8();
        EXPECT_EQ(sent.first().path == occurrencePath, scope == RecurrenceScope::this_);
        const auto shownNow = model->eventsByCalendar().value(me);
        EXPECT_TRUE(std::any_of(
            shownNow.cbegin(), shownNow.cend(), [&](const CalEvent& event) { return event.summary == u"定例（新）"; }));
    }
}

// Saves that the calendar API refuses while the user is busy in another editor or sheet: whatever is open stays as
// typed, and each refused draft comes back in turn once nothing else is open.
class FailedSaveTest : public GoogleAppModelTest {
protected:
    std::unique_ptr<AppModel> model;
    std::unique_ptr<MainView> view;

    void SetUp() override
    {
        behindGates = true;
        model = startedModel();
        view = std::make_unique<MainView>(model.get(), LaunchOptions {});
        view->resize(1300, 800);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void TearDown() override
    {
        view.reset();
        waitForWorkToEnd(*model);
    }

    // A new event from the toolbar's button, its title typed into the editor that opens.
    EventEditor* typeNewEvent(const QString& title)
    {
        QTest::mouseClick(view->findChild<MainToolbar*>()->newEventButton(), Qt::LeftButton);
        EventEditor* editor = shownEditor(*view);
        EXPECT_TRUE(editor);
        if (editor) {
            test::typeText(editor->titleField(), title);
        }
        return editor;
    }

    // The editor on display once the state's queued work has run, if it shows this title.
    EventEditor* editorShowing(const QString& title)
    {
        EventEditor* editor = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            editor = shownEditor(*view);
            return editor && editor->titleField()->text() == title;
        });
        return shown ? editor : nullptr;
    }
};

TEST_F(FailedSaveTest, TheOpenEditorKeepsItsTextAndTheRefusedDraftFollowsIt)
{
    for (const bool saveOpenEditor : { false, true }) {
        SCOPED_TRACE(saveOpenEditor ? "the open editor saved" : "the open editor cancelled");
        model->setToast(std::nullopt);
        server.enqueue(FakeCalendarServer::Answer::error(400, "invalid", "Bad Request"), {}, "POST");
        gates->shutWrites();
        EventEditor* refused = typeNewEvent(u"企画会議"_s);
        ASSERT_TRUE(refused);
        QTest::mouseClick(refused->saveButton(), Qt::LeftButton);
        EXPECT_FALSE(shownEditor(*view));

        QPointer<EventEditor> open = typeNewEvent(u"顧客訪問"_s);
        ASSERT_TRUE(open);
        gates->openWrites();
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->toast() == u"Bad Request"; }));
        QCoreApplication::processEvents(); // whatever the failure queued
        EXPECT_EQ(shownEditor(*view), open.data());
        ASSERT_TRUE(open);
        EXPECT_EQ(open->titleField()->text(), u"顧客訪問");
        ASSERT_TRUE(model->draft());
        EXPECT_EQ(model->draft()->id, open->copy().id);

        // Closing the open editor either way brings the refused draft back as it was typed.
        if (saveOpenEditor) {
            QTest::mouseClick(open->saveButton(), Qt::LeftButton);
        } else {
            QTest::keyClick(open->titleField(), Qt::Key_Escape);
        }
        EventEditor* back = editorShowing(u"企画会議"_s);
        ASSERT_TRUE(back);
        QTest::keyClick(back->titleField(), Qt::Key_Escape);
        EXPECT_FALSE(model->draft());
        waitForWorkToEnd(*model);
        const auto stored = server.storedEvents(me);
        EXPECT_EQ(std::count_if(stored.cbegin(), stored.cend(),
                      [](const QJsonObject& event) { return event[u"summary"_s].toString() == u"顧客訪問"; }),
            saveOpenEditor ? 1 : 0);
    }
}

TEST_F(FailedSaveTest, RefusalsWhileTheGroupEditorIsOpenComeBackOneByOneAfterIt)
{
    server.enqueue({ FakeCalendarServer::Answer::error(400, "invalid", "Bad Request"),
                       FakeCalendarServer::Answer::error(400, "invalid", "Bad Request") },
        {}, "POST");
    gates->shutWrites();
    for (const QString& title : { u"企画会議"_s, u"週次報告"_s }) {
        EventEditor* editor = typeNewEvent(title);
        ASSERT_TRUE(editor);
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    }
    QTest::mouseClick(view->sidebar()->findChild<QWidget*>(u"makeGroupFromShown"_s), Qt::LeftButton);
    ASSERT_TRUE(view->sheet());
    auto* name = view->sheet()->findChild<QLineEdit*>(u"name"_s);
    ASSERT_TRUE(name);
    test::typeText(name, u"営業"_s);

    gates->openWrites();
    waitForWorkToEnd(*model);
    QCoreApplication::processEvents(); // whatever the failures queued
    ASSERT_TRUE(view->sheet());
    EXPECT_EQ(view->sheet()->objectName(), u"groupEditorSheet");
    EXPECT_EQ(name->text(), u"営業");
    EXPECT_FALSE(model->draft());

    // In the order the refusals came, which the two requests under way at once leave open.
    QList<QString> titles { u"企画会議"_s, u"週次報告"_s };
    QLineEdit* closing = name;
    while (!titles.isEmpty()) {
        QTest::keyClick(closing, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownEditor(*view); }));
        closing = shownEditor(*view)->titleField();
        ASSERT_TRUE(titles.removeOne(closing->text())) << closing->text().toStdString();
    }
    QTest::keyClick(closing, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->sheet());
    EXPECT_FALSE(model->draft());
}

// Saving an occurrence of a series closes its editor to ask for the scope: the refused draft waits for the answer,
// and for the editor that cancelling the question brings back.
TEST_F(FailedSaveTest, ARefusedDraftWaitsOutTheScopeQuestion)
{
    const QJsonObject tokyo { { u"timeZone"_s, u"Asia/Tokyo"_s } };
    QJsonObject start = tokyo;
    start[u"dateTime"_s] = u"2026-12-02T15:00:00+09:00"_s;
    QJsonObject end = tokyo;
    end[u"dateTime"_s] = u"2026-12-02T16:00:00+09:00"_s;
    server.addEvent(me,
        { { u"id"_s, u"weekly"_s }, { u"summary"_s, u"定例"_s }, { u"start"_s, start }, { u"end"_s, end },
            { u"recurrence"_s, QJsonArray { u"RRULE:FREQ=WEEKLY;BYDAY=WE;COUNT=6"_s } } });
    model->reloadWeek();
    waitForLoad(*model);
    std::optional<CalEvent> occurrence;
    for (const auto& event : model->eventsByCalendar().value(me)) {
        if (event.recurringEventId) {
            occurrence = event;
        }
    }
    ASSERT_TRUE(occurrence);

    server.enqueue(FakeCalendarServer::Answer::error(400, "invalid", "Bad Request"), {}, "POST");
    gates->shutWrites();
    EventEditor* refused = typeNewEvent(u"企画会議"_s);
    ASSERT_TRUE(refused);
    QTest::mouseClick(refused->saveButton(), Qt::LeftButton);
    model->openEvent(*occurrence);
    EventEditor* series = shownEditor(*view);
    ASSERT_TRUE(series);
    QTest::keyClick(series->titleField(), Qt::Key_End); // the title opens selected
    test::typeText(series->titleField(), u"（新）"_s);
    gates->openWrites();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->toast() == u"Bad Request"; }));
    QCoreApplication::processEvents(); // whatever the failure queued
    EXPECT_EQ(shownEditor(*view), series);

    QTest::mouseClick(series->saveButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->scopeDialog());
    EXPECT_FALSE(shownEditor(*view));
    QTest::mouseClick(view->scopeDialog()->cancelButton(), Qt::LeftButton);
    EventEditor* back = editorShowing(u"定例（新）"_s);
    ASSERT_TRUE(back);
    QTest::keyClick(back->titleField(), Qt::Key_Escape);
    back = editorShowing(u"企画会議"_s);
    ASSERT_TRUE(back);
    QTest::keyClick(back->titleField(), Qt::Key_Escape);
}

} // namespace
} // namespace nivlet
