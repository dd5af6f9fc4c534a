#include "app/event/ColorPickerRow.h"
#include "app/event/EventEditor.h"
#include "app/event/GuestChip.h"
#include "app/event/SlotButton.h"
#include "app/shell/MainView.h"
#include "app/shell/MainWindow.h"
#include "app/shell/RootView.h"
#include "app/sidebar/GroupEditorView.h"
#include "app/state/AppModel.h"
#include "app/ui/Appearance.h"
#include "app/ui/TextStyle.h"
#include "app/week/WeekGrid.h"
#include "tests/app/event/EventViewTestSupport.h"
#include "tests/app/state/AppModelTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace nivlet {
namespace {

using namespace nivlet::test;
using namespace Qt::Literals::StringLiterals;

using Is = std::function<bool(const QWidget*)>;

void activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Tabs from the focused control until one that `is`; null after a whole round without it.
QWidget* tabTo(QWidget* window, const Is& is)
{
    for (int step = 0; step < 80; ++step) {
        QWidget* focused = QApplication::focusWidget();
        if (focused && is(focused)) {
            return focused;
        }
        QTest::keyClick(focused ? focused : window, Qt::Key_Tab);
    }
    return nullptr;
}

// The controls Tab stops at, in order, one round from the focused one (a date picker takes a Tab for each of its
// parts).
QList<QWidget*> tabRound()
{
    QList<QWidget*> stops;
    for (int step = 0; step < 80; ++step) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused || (!stops.isEmpty() && focused == stops.first())) {
            break;
        }
        if (!stops.contains(focused)) {
            stops.append(focused);
        }
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return stops;
}

QString describe(const QWidget* widget)
{
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName() + u' '
        + (button ? button->text() : QString()) + u' ' + widget->accessibleName();
}

// A stop that shows nothing and does nothing: a scroll area, or a bare widget that only holds others.
bool isContainer(const QWidget* widget)
{
    return qobject_cast<const QScrollArea*>(widget) || widget->metaObject() == &QWidget::staticMetaObject;
}

// The pixels of a control in the colour of the focus mark.
int accentPixels(QWidget* control)
{
    const QColor accent = Foreground::accent(control->palette());
    const QImage image = control->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += std::abs(pixel.red() - accent.red()) + std::abs(pixel.green() - accent.green())
                    + std::abs(pixel.blue() - accent.blue())
                < 24;
        }
    }
    return count;
}

class KeyboardFocusTest : public AppModelTest {
protected:
    void TearDown() override
    {
        useAppearance(*qobject_cast<QApplication*>(QCoreApplication::instance()), Appearance::system);
    }

    std::unique_ptr<AppModel> model = demoModel(demoNow());
    std::unique_ptr<MainWindow> window;
    MainView* view = nullptr;

    void open()
    {
        await(model->start());
        waitForLoad(*model);
        window = std::make_unique<MainWindow>(model.get(), LaunchOptions(), nullptr, [] { }, AppCommands::Actions());
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1300, 820);
        activate(window.get());
        view = window->rootView()->mainView();
        ASSERT_TRUE(view);
    }
    void press(QWidget* to, int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(to, Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
    void togglePanel() { press(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier); }

    // A draft with two guests, in the editor, on its own.
    std::unique_ptr<EventEditor> editor()
    {
        EventDraft draft
            = model->makeDraft(instantAt("2026-12-18T10:00:00+09:00"), instantAt("2026-12-18T11:00:00+09:00"), false);
        draft.guests = { u"bob@example.jp"_s, u"carol@example.jp"_s };
        return std::make_unique<EventEditor>(*model, draft);
    }
};

bool isSlot(const QWidget* widget)
{
    return qobject_cast<const SlotButton*>(widget);
}
bool isGuestRemove(const QWidget* widget)
{
    return widget->parentWidget() && qobject_cast<const GuestChip*>(widget->parentWidget());
}
bool isRoom(const QWidget* widget)
{
    return widget->objectName().startsWith(u"room:"_s);
}
bool hasText(const QWidget* widget, const QString& text)
{
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    return button && button->text() == text;
}

// Controls that paint themselves, or that the style drew without a visible mark, show the keyboard's focus in the
// accent, in light and in dark; the mark goes with the focus.
TEST_F(KeyboardFocusTest, EveryControlShowsTheFocusInLightAndDark)
{
    open();
    togglePanel();
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    const std::unique_ptr<EventEditor> sheet = editor();
    struct Case {
        const char* name;
        QWidget* window;
        Is is;
    };
    const QList<Case> cases {
        { "slot", window.get(), isSlot },
        { "make group", window.get(),
            [](const QWidget* widget) { return widget->objectName() == u"makeGroupFromShown"; } },
        { "guest remove", sheet.get(), isGuestRemove },
        { "colour", sheet.get(), [](const QWidget* widget) { return qobject_cast<const ColorPickerRow*>(widget); } },
    };
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        useAppearance(*app, appearance);
        for (const Case& each : cases) {
            SCOPED_TRACE(std::string(each.name) + (appearance == Appearance::dark ? " dark" : " light"));
            activate(each.window);
            QWidget* control = tabTo(each.window, each.is);
            ASSERT_TRUE(control);
            const int focused = accentPixels(control);
            QTest::keyClick(control, Qt::Key_Tab);
            ASSERT_FALSE(control->hasFocus());
            const int unfocused = accentPixels(control);
            // At least the ring's two long sides.
            EXPECT_GE(focused - unfocused, 2 * control->width()) << focused << " " << unfocused;
        }
    }
}

// Tab stops only at controls: the scroll areas that hold the sidebar, the slot list, the editor's form, the
// palette's list and the group editor's members take no turn.
TEST_F(KeyboardFocusTest, ContainersAreNoTabStops)
{
    open();
    togglePanel();
    ASSERT_FALSE(view->findChildren<SlotButton*>().isEmpty());
    for (QWidget* stop : tabRound()) {
        EXPECT_FALSE(isContainer(stop)) << describe(stop).toStdString();
    }
    const std::unique_ptr<EventEditor> sheet = editor();
    GroupEditorView group(*model, model->groups().first());
    for (QWidget* each : { static_cast<QWidget*>(sheet.get()), static_cast<QWidget*>(&group) }) {
        activate(each);
        for (QWidget* stop : tabRound()) {
            EXPECT_FALSE(isContainer(stop)) << describe(stop).toStdString();
        }
    }
    activate(window.get());
    model->setShowPalette(true);
    ASSERT_TRUE(view->sheet());
    activate(view->sheet());
    for (QWidget* stop : tabRound()) {
        EXPECT_FALSE(isContainer(stop)) << describe(stop).toStdString();
    }
}

// Tab goes down the screen: the chips made after the editor was (guests, rooms) come before its buttons, the group
// editor's remove buttons before 保存.
TEST_F(KeyboardFocusTest, TabFollowsTheScreenAfterRowsAreMadeAnew)
{
    open();
    const std::unique_ptr<EventEditor> sheet = editor();
    activate(sheet.get());
    // The rooms free at the time come once their calendars are read, after the buttons were made.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QList<QWidget*> all = sheet->findChildren<QWidget*>();
        return std::any_of(
            all.begin(), all.end(), [](const QWidget* widget) { return isRoom(widget) && widget->isVisible(); });
    }));
    const QList<QWidget*> stops = tabRound();
    const auto first = [&](const Is& is) {
        return std::find_if(stops.begin(), stops.end(), [&](const QWidget* stop) { return is(stop); }) - stops.begin();
    };
    const auto cancel = first([](const QWidget* widget) { return hasText(widget, u"キャンセル"_s); });
    ASSERT_LT(cancel, stops.size());
    EXPECT_LT(first(isGuestRemove), cancel);
    EXPECT_LT(first(isRoom), cancel);
    EXPECT_LT(cancel, first([](const QWidget* widget) { return hasText(widget, u"作成"_s); }));

    GroupEditorView group(*model, model->groups().first());
    activate(&group);
    const QList<QWidget*> groupStops = tabRound();
    qsizetype lastRemove = -1;
    qsizetype save = -1;
    for (qsizetype index = 0; index < groupStops.size(); ++index) {
        lastRemove = groupStops[index]->objectName() == u"remove" ? index : lastRemove;
        save = groupStops[index]->objectName() == u"save" ? index : save;
    }
    ASSERT_GE(lastRemove, 0);
    EXPECT_LT(lastRemove, save);
}

// A control that goes away with the focus hands it to the week, not to the next control in line, whose next key
// would do what the user never aimed at (前の週 goes back a week on Space).
TEST_F(KeyboardFocusTest, FocusGoesToTheWeekWhenItsControlGoes)
{
    open();
    togglePanel();
    const Instant week = model->weekStart();
    QWidget* slot = tabTo(window.get(), isSlot);
    ASSERT_TRUE(slot);
    togglePanel();
    ASSERT_FALSE(view->inspector()->isVisible());
    EXPECT_TRUE(qobject_cast<WeekGrid*>(QApplication::focusWidget()))
        << describe(QApplication::focusWidget()).toStdString();
    press(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(model->weekStart(), week);
}

// The sheet's opener comes back with the focus when the sheet closes, also when the sidebar made it anew meanwhile.
TEST_F(KeyboardFocusTest, FocusGoesBackToTheControlThatOpenedASheet)
{
    open();
    const Instant week = model->weekStart();
    const auto isMakeGroup = [](const QWidget* widget) { return widget->objectName() == u"makeGroupFromShown"; };
    QWidget* makeGroup = tabTo(window.get(), isMakeGroup);
    ASSERT_TRUE(makeGroup);
    const qsizetype groups = model->groups().size();
    press(makeGroup, Qt::Key_Space);
    ASSERT_TRUE(view->sheet());
    QDialog* sheet = view->sheet();
    activate(sheet);
    auto* name = sheet->findChild<QLineEdit*>(u"name"_s);
    ASSERT_TRUE(name);
    name->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(name, u"Team"_s);
    press(name, Qt::Key_Return);
    ASSERT_EQ(model->groups().size(), groups + 1);
    activate(window.get());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QWidget* focused = QApplication::focusWidget();
        return focused && focused->isVisible() && (isMakeGroup(focused) || qobject_cast<const WeekGrid*>(focused));
    })) << (QApplication::focusWidget() ? describe(QApplication::focusWidget()).toStdString() : "none");
    EXPECT_TRUE(isMakeGroup(QApplication::focusWidget()));
    EXPECT_EQ(model->weekStart(), week);
}

} // namespace
} // namespace nivlet
