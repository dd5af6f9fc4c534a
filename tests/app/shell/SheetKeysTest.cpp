// Return in the event editor and the group editor as the main window shows them, driven with the keys alone: it saves
// from a one-line field wherever the focus went before, and presses the button that has the focus.
#include "app/event/ColorPickerRow.h"
#include "app/event/EventEditor.h"
#include "app/event/GuestChip.h"
#include "app/shell/AppCommands.h"
#include "app/shell/MainView.h"
#include "app/shell/MainWindow.h"
#include "app/shell/RootView.h"
#include "app/state/AppModel.h"
#include "core/model/base/Localized.h"
#include "tests/app/state/AppModelTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace nivlet {
namespace {

using namespace nivlet::test;
using namespace Qt::Literals::StringLiterals;

using Is = std::function<bool(const QWidget*)>;

void type(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

// Tabs on from the focused control until one that `is`; false after a whole round without it. Every control passed
// on the way is told to `passed`.
bool tabTo(const Is& is, const std::function<void(QWidget*)>& passed = [](QWidget*) { })
{
    for (int step = 0; step < 80; ++step) {
        type(Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        if (!focused) {
            return false;
        }
        if (is(focused)) {
            return true;
        }
        passed(focused);
    }
    return false;
}

Is is(const QWidget* widget)
{
    return [widget](const QWidget* focused) { return focused == widget; };
}

class SheetKeysTest : public AppModelTest {
protected:
    std::unique_ptr<AppModel> model = demoModel(demoNow());
    std::unique_ptr<MainWindow> window;
    MainView* view = nullptr;

    void SetUp() override
    {
        await(model->start());
        waitForLoad(*model);
        window = std::make_unique<MainWindow>(model.get(), LaunchOptions(), nullptr, [] { }, AppCommands::Actions());
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1300, 820);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        view = window->rootView()->mainView();
        ASSERT_TRUE(view);
    }

    // Ctrl+N, and the editor's sheet with the focus in its title.
    EventEditor* newEvent()
    {
        if (!window->isActiveWindow()) {
            window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        }
        QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
        EventEditor* editor = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            editor = window->findChild<EventEditor*>();
            return editor && editor->isActiveWindow() && editor->titleField()->hasFocus();
        }));
        return editor;
    }

    // The group editor's sheet for a new group, with the focus in its name.
    QDialog* newGroup()
    {
        model->setShowGroupEditor(model->groupFromShown());
        QDialog* sheet = view->sheet();
        EXPECT_TRUE(sheet);
        if (!sheet) {
            return nullptr;
        }
        sheet->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->isActiveWindow(); }));
        sheet->findChild<QLineEdit*>(u"name"_s)->setFocus(Qt::TabFocusReason);
        return sheet;
    }

    bool saved(const QString& title) const
    {
        const auto events = model->eventsByCalendar().value(DemoCalendarService::me);
        return std::any_of(
            events.cbegin(), events.cend(), [&](const CalEvent& event) { return event.summary == title; });
    }
};

TEST_F(SheetKeysTest, ReturnInTheEditorsTitleSavesAfterTheFocusWentRoundPastCreate)
{
    const QPointer<EventEditor> editor = newEvent();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor->titleField(), u"Round"_s);
    bool pastCreate = false;
    ASSERT_TRUE(
        tabTo(is(editor->titleField()), [&](QWidget* passed) { pastCreate |= passed == editor->saveButton(); }));
    ASSERT_TRUE(pastCreate);
    const qint64 generation = model->loadGeneration();
    type(Qt::Key_Return);
    ASSERT_TRUE(editor.isNull() || !editor->isVisible()) << "Return after a round of Tab did not save";
    waitForReloadAfter(*model, generation + 1);
    EXPECT_TRUE(saved(u"Round"_s));
    EXPECT_EQ(model->toast(), localized("予定を作成しました"));
}

// A button with the focus takes Return itself: it is pressed, and the sheet saves nothing on its account.
TEST_F(SheetKeysTest, ReturnPressesTheEditorsFocusedButton)
{
    QPointer<EventEditor> editor = newEvent();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor->titleField(), u"Kept"_s);
    // The colour's button opens its palette, and the sheet stays.
    ASSERT_TRUE(tabTo(is(editor->colorRow())));
    type(Qt::Key_Return);
    ASSERT_TRUE(editor && editor->isVisible());
    ASSERT_TRUE(editor->colorRow()->palettePopup());
    QTest::keyClick(editor->windowHandle(), Qt::Key_Escape); // as the system sends it, to the popup that has the keys
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->colorRow()->palettePopup(); }));
    ASSERT_TRUE(editor && editor->isVisible());
    // The test platform leaves no window active once the popup has gone, where a window manager gives the sheet its
    // keys back.
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->colorRow()->hasFocus(); }));

    // A guest's remove button: the guest goes, and the sheet stays.
    ASSERT_FALSE(editor->guestChips().isEmpty());
    const qsizetype guests = editor->copy().guests.size();
    ASSERT_TRUE(tabTo(is(editor->guestChips().constFirst()->removeButton())));
    type(Qt::Key_Return);
    ASSERT_TRUE(editor && editor->isVisible());
    EXPECT_EQ(editor->copy().guests.size(), guests - 1);

    // キャンセル closes the sheet without saving.
    QSignalSpy finished(editor.data(), &QDialog::finished);
    ASSERT_TRUE(tabTo(is(editor->cancelButton())));
    type(Qt::Key_Return);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toInt(), QDialog::Rejected);
    EXPECT_FALSE(model->draft());
}

TEST_F(SheetKeysTest, ReturnInTheGroupEditorSavesAfterTheFocusWentRoundAndPressesItsFocusedButton)
{
    const qsizetype groups = model->groups().size();
    QPointer<QDialog> sheet = newGroup();
    ASSERT_TRUE(sheet);
    auto* name = sheet->findChild<QLineEdit*>(u"name"_s);
    QTest::keyClicks(name, u"Team"_s);
    auto* save = sheet->findChild<QPushButton*>(u"save"_s);
    bool pastSave = false;
    ASSERT_TRUE(tabTo(is(name), [&](QWidget* passed) { pastSave |= passed == save; }));
    ASSERT_TRUE(pastSave);
    type(Qt::Key_Return);
    ASSERT_EQ(model->groups().size(), groups + 1) << "Return after a round of Tab did not save";
    EXPECT_EQ(model->groups().constLast().name, u"Team");
    EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());

    // A member's remove button takes its Return; キャンセル closes without saving.
    sheet = newGroup();
    ASSERT_TRUE(sheet);
    const qsizetype members = model->showGroupEditor()->memberIds.size();
    ASSERT_GE(members, 1);
    ASSERT_TRUE(tabTo([](const QWidget* focused) { return focused->objectName() == u"remove"; }));
    type(Qt::Key_Return);
    ASSERT_TRUE(sheet && sheet->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->findChildren<QToolButton*>(u"remove"_s).size() == members - 1; }));
    ASSERT_TRUE(tabTo(is(sheet->findChild<QPushButton*>(u"cancel"_s))));
    type(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.isNull() || !sheet->isVisible(); }));
    EXPECT_EQ(model->groups().size(), groups + 1);
}

} // namespace
} // namespace nivlet
