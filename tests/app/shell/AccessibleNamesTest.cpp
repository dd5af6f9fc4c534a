// Every window of the program as a screen reader walks it: the window itself, and every control in it, says what it
// is by a name.
#include "app/settings/SettingsView.h"
#include "app/shell/MainView.h"
#include "app/shell/MainWindow.h"
#include "app/shell/RootView.h"
#include "app/tray/MenuBarView.h"
#include "core/service/demo/DemoCalendarService.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/SpokenName.h"

#include <QAccessible>
#include <QDialog>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using namespace Qt::StringLiterals;

// The roles of what a user acts on, or chooses among: each is spoken by its name.
bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::Link:
    case QAccessible::PageTab:
    case QAccessible::PageTabList:
    case QAccessible::ListItem:
    case QAccessible::MenuItem:
        return true;
    default:
        return false;
    }
}

QString describe(QAccessibleInterface* element)
{
    QObject* object = element->object();
    return u"role 0x%1 %2 %3"_s.arg(QString::number(element->role(), 16),
        object ? QString::fromLatin1(object->metaObject()->className()) : u"(painted)"_s,
        object ? object->objectName() : QString());
}

// The controls under `element` that are shown and have no name.
void collectNameless(QAccessibleInterface* element, QStringList& nameless, int depth = 0)
{
    if (!element || depth > 40 || element->state().invisible) {
        return;
    }
    if (isControl(element->role()) && test::spokenName(element).trimmed().isEmpty()) {
        nameless.append(describe(element));
    }
    for (int index = 0; index < element->childCount(); ++index) {
        collectNameless(element->child(index), nameless, depth + 1);
    }
}

class AccessibleNames : public test::ShellTest {
protected:
    // The window is one by role and by its name, and none of its shown controls lacks one.
    static void expectNamed(QWidget& window, const char* what, const QString& windowName = {})
    {
        SCOPED_TRACE(what);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&window);
        ASSERT_TRUE(element);
        EXPECT_TRUE(element->role() == QAccessible::Window || element->role() == QAccessible::Dialog)
            << describe(element).toStdString();
        if (windowName.isEmpty()) {
            EXPECT_FALSE(element->text(QAccessible::Name).isEmpty());
        } else {
            EXPECT_EQ(element->text(QAccessible::Name), windowName);
        }
        QStringList nameless;
        collectNameless(element, nameless);
        EXPECT_TRUE(nameless.isEmpty()) << nameless.join(u"\n").toStdString();
    }
};

TEST_F(AccessibleNames, TheMainWindowAndEachSheetNameEveryControl)
{
    const auto model = startedDemo(test::demoNow());
    MainWindow window(model.get(), LaunchOptions(), nullptr, [] { }, AppCommands::Actions());
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1300, 820);
    model->setAvailabilityMode(true); // the free-time panel with its slots
    expectNamed(window, "main window", u"Nivlet"_s);
    MainView* view = window.rootView()->mainView();
    ASSERT_TRUE(view);

    const auto sheet = [&]() -> QWidget& {
        settle();
        EXPECT_TRUE(view->sheet());
        return *view->sheet();
    };
    model->quickNewEvent();
    expectNamed(sheet(), "new event");
    model->setDraft(std::nullopt);
    const QList<CalEvent> events = model->derivedWeek().events; // a copy: opening one makes the views read anew
    for (const CalEvent& event : events) {
        if (event.calendarId == DemoCalendarService::me && !event.isAllDay() && !event.attendees.isEmpty()) {
            model->openEvent(event);
            break;
        }
    }
    expectNamed(sheet(), "event with guests");
    model->setDraft(std::nullopt);
    model->setShowGroupEditor(model->groups().at(0));
    expectNamed(sheet(), "group editor");
    model->setShowGroupEditor(std::nullopt);
    model->setShowPalette(true);
    expectNamed(sheet(), "palette");
    model->setShowPalette(false);

    // Without an account connection the window shows the setup form, or the sign-in button.
    for (const AppModel::Phase phase : { AppModel::Phase::needsSetup, AppModel::Phase::signedOut }) {
        model->setPhase(phase);
        expectNamed(window, phase == AppModel::Phase::needsSetup ? "setup" : "sign-in", u"Nivlet"_s);
    }
}

TEST_F(AccessibleNames, EachSettingsTabNamesEveryControl)
{
    const auto model = startedDemo();
    SettingsView settings(*model, u"general"_s, LoginItem(dir.path() + u"/autostart/nivlet.desktop"_s));
    for (const QString& tab : SettingsView::tabTags()) {
        ASSERT_TRUE(settings.setTab(tab));
        expectNamed(settings, tab.toUtf8().constData(), settings.tabs()->tabText(settings.tabs()->currentIndex()));
    }
}

TEST_F(AccessibleNames, TheTrayPopoverNamesItselfAndEveryControl)
{
    const auto model = startedDemo(test::demoNow());
    MenuBarView popover(*model, {});
    popover.setWindowFlags(Qt::Popup);
    expectNamed(popover, "signed in", u"Nivlet"_s);
    popover.hide();
    model->setPhase(AppModel::Phase::signedOut);
    expectNamed(popover, "signed out", u"Nivlet"_s);
}

} // namespace
} // namespace nivlet
