#include "app/shell/AppDelegate.h"

#include "app/event/EventEditor.h"
#include "app/shell/MainView.h"
#include "app/shell/MainWindow.h"
#include "app/shell/RootView.h"
#include "app/state/AppModel.h"
#include "tests/app/state/AppModelTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace nivlet {
namespace {

using namespace nivlet::test;
using namespace Qt::Literals::StringLiterals;

class AppDelegateTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    AppDelegate::Environment environment(AppDelegate::LaunchHooks hooks = {}) const
    {
        AppDelegate::Environment environment;
        environment.settingsFolder = dir.path() + u"/config"_s;
        environment.dataFolder = dir.path() + u"/data"_s;
        environment.clock = std::make_shared<ManualClock>(demoNow());
        environment.hooks = std::move(hooks);
        return environment;
    }

    static LaunchOptions demo(const std::function<void(LaunchOptions&)>& set = {})
    {
        LaunchOptions options;
        options.demo = true;
        if (set) {
            set(options);
        }
        return options;
    }
};

TEST_F(AppDelegateTest, MakesTheDemoStateOnce)
{
    AppDelegate delegate(demo(), environment());
    AppModel* model = delegate.model();
    EXPECT_EQ(delegate.model(), model);
    EXPECT_TRUE(model->isDemo());
    EXPECT_EQ(model->week().timeZone().id(), "Asia/Tokyo");
    EXPECT_TRUE(model->prefs()->defaults().name().startsWith(u"NivletDemo-"));
    EXPECT_EQ(delegate.updater(), nullptr);
    EXPECT_FALSE(delegate.snapshotSuite());
}

TEST_F(AppDelegateTest, LaunchTaskAppliesTheOptionsInOrder)
{
    // The group first, then the listed calendars replace it; the panel stays open; the editor opens on Saturday.
    AppDelegate delegate(demo([](LaunchOptions& o) {
        o.group = u"デザインチーム"_s;
        o.only = QList<QString> { u"someone@example.com"_s };
        o.editor = true;
        o.editorDay = 4;
        o.editorMinutes = 1440;
    }),
        environment());
    await(delegate.launchTask());
    AppModel& model = *delegate.model();
    EXPECT_EQ(model.phase(), AppModel::Phase::ready);
    EXPECT_TRUE(model.activeGroupIds().isEmpty());
    EXPECT_EQ(model.checkedIds(), QList<QString> { u"someone@example.com"_s });
    EXPECT_TRUE(model.availabilityMode());
    ASSERT_TRUE(model.draft());
    EXPECT_EQ(model.draft()->start, instantAt("2026-12-19T00:00:00+09:00"));
    EXPECT_EQ(model.draft()->end, instantAt("2026-12-19T01:00:00+09:00"));
    EXPECT_FALSE(model.selectedEventKey());
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.roomsRange().has_value(); }, 5000)); // rooms of the draft's day
}

TEST_F(AppDelegateTest, LaunchTaskShowsAGroupAndSkipsWhatIsOutOfRange)
{
    AppDelegate delegate(demo([](LaunchOptions& o) {
        o.group = u"demo-design"_s;
        o.editor = true;
        o.editorMinutes = -30;
    }),
        environment());
    await(delegate.launchTask());
    AppModel& model = *delegate.model();
    EXPECT_EQ(model.activeGroupIds(), QList<QString> { u"demo-design"_s });
    EXPECT_TRUE(model.availabilityMode());
    EXPECT_FALSE(model.draft());

    AppDelegate unknown(demo([](LaunchOptions& o) { o.group = u"nobody"_s; }), environment());
    await(unknown.launchTask());
    EXPECT_TRUE(unknown.model()->activeGroupIds().isEmpty());
    EXPECT_FALSE(unknown.model()->availabilityMode());
}

// The arguments a snapshot run hands the renderer.
struct Rendered {
    AppModel* model = nullptr;
    QString path;
    bool settings = false;
    QString tab;
    double width = 0;
    double height = 0;
    bool exitAfter = false;
    AppModel::Phase phase = AppModel::Phase::starting;
};

Rendered& rendered()
{
    static Rendered last;
    return last;
}

QCoro::Task<> recordSnapshot(
    AppModel* model, QString path, bool settings, QString settingsTab, double width, double height, bool exitAfter)
{
    rendered() = { model, path, settings, settingsTab, width, height, exitAfter, model->phase() };
    co_return;
}

QList<QString>& scripted()
{
    static QList<QString> paths;
    return paths;
}

QCoro::Task<> recordScript(QString path, AppModel*)
{
    scripted().append(path);
    co_return;
}

TEST_F(AppDelegateTest, SnapshotRunRendersAfterStartAndRemovesItsStore)
{
    AppDelegate::LaunchHooks hooks;
    hooks.renderSnapshot = &recordSnapshot;
    hooks.runScript = &recordScript;
    AppDelegate delegate(demo([](LaunchOptions& o) {
        o.snapshot = u"/tmp/shot.png"_s;
        o.settings = true;
        o.settingsTab = u"rooms"_s;
        o.snapshotSize = QSizeF(1600, 1000);
    }),
        environment(hooks));
    rendered() = {};
    await(delegate.launchTask());
    EXPECT_EQ(rendered().model, delegate.model());
    EXPECT_EQ(rendered().phase, AppModel::Phase::ready);
    EXPECT_EQ(rendered().path, u"/tmp/shot.png");
    EXPECT_TRUE(rendered().settings);
    EXPECT_EQ(rendered().tab, u"rooms");
    EXPECT_EQ(rendered().width, 1600);
    EXPECT_EQ(rendered().height, 1000);
    EXPECT_TRUE(rendered().exitAfter);
    EXPECT_TRUE(scripted().isEmpty());

    // A script run with a snapshot runs the script and takes no start-up snapshot.
    rendered() = {};
    AppDelegate scriptRun(demo([](LaunchOptions& o) {
        o.script = u"walk.json"_s;
        o.snapshot = u"/tmp/shot.png"_s;
    }),
        environment(hooks));
    await(scriptRun.launchTask());
    EXPECT_EQ(scripted(), QList<QString> { u"walk.json"_s });
    EXPECT_EQ(rendered().model, nullptr);
}

TEST_F(AppDelegateTest, ExitCleanUpRemovesTheSnapshotStore)
{
    AppDelegate::LaunchHooks hooks;
    hooks.renderSnapshot = &recordSnapshot;
    LaunchOptions options;
    options.snapshot = u"/tmp/shot.png"_s;
    AppDelegate delegate(options, environment(hooks));
    await(delegate.launchTask());
    ASSERT_TRUE(delegate.snapshotSuite());
    const QString file = dir.path() + u"/config/"_s + *delegate.snapshotSuite() + u".json"_s;
    delegate.model()->prefs()->setHourHeight(64); // the store is written
    EXPECT_TRUE(QFile::exists(file));
    AppDelegate::removeSnapshotSuite();
    EXPECT_FALSE(QFile::exists(file));
}

class AppDelegateWindowTest : public AppDelegateTest {
protected:
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == u"main") {
                delete window;
            }
        }
    }
};

TEST_F(AppDelegateWindowTest, ClosedMainWindowIsReopenedNotTheSettingsWindow)
{
    AppDelegate delegate(demo(), environment());
    MainWindow* first = delegate.openMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
    EXPECT_EQ(delegate.mainWindow(), first);

    // A wide settings window stays open while the main window is closed.
    QWidget settings;
    settings.setWindowTitle(u"設定"_s);
    settings.resize(700, 500);
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    QPointer<MainWindow> closed(first);
    first->close();
    QTRY_VERIFY(!closed);
    EXPECT_EQ(delegate.mainWindow(), nullptr);

    // The hot key or the tray: a new main window, never the settings window.
    delegate.showMainWindow();
    QWidget* reopened = delegate.mainWindow();
    ASSERT_NE(reopened, nullptr);
    EXPECT_NE(reopened, &settings);
    EXPECT_EQ(reopened->objectName(), u"main");
    EXPECT_TRUE(reopened->isVisible());
}

TEST_F(AppDelegateWindowTest, ToggleHidesTheWindowInFrontAndShowsItAgain)
{
    AppDelegate delegate(demo(), environment());
    MainWindow* window = delegate.openMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    delegate.toggleMainWindow();
    EXPECT_FALSE(window->isVisible());
    delegate.toggleMainWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(delegate.mainWindow(), window);
    // The root view installed the way to open the window.
    EXPECT_TRUE(delegate.model()->openMainWindowAction());
}

TEST_F(AppDelegateWindowTest, AnOpenActionThatShowsTheWindowNeverRunsIntoItself)
{
    // An installed action that asks the delegate to show the window again, as one that brings the application
    // forward would: hidden by the hot key or closed, the window comes back shown and in front.
    AppDelegate delegate(demo(), environment());
    MainWindow* window = delegate.openMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    int calls = 0;
    const auto showAgain = [&] {
        ++calls;
        delegate.showMainWindow();
    };
    delegate.model()->setOpenMainWindowAction(showAgain);
    delegate.toggleMainWindow();
    ASSERT_FALSE(window->isVisible());
    delegate.toggleMainWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(calls, 1);

    delegate.model()->setOpenMainWindowAction(showAgain);
    QPointer<MainWindow> closed(window);
    window->close();
    QTRY_VERIFY(!closed);
    delegate.showMainWindow();
    ASSERT_TRUE(delegate.mainWindow());
    EXPECT_TRUE(delegate.mainWindow()->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(delegate.mainWindow()));
    EXPECT_EQ(calls, 2);
}

// The hot key hides the window and its sheet and shows them again: the field the user was typing in carries on
// with its text, its caret and its selection, as if nothing had happened. A dialog shown again hands its focus
// back as if the user had tabbed into the field, which selected all its text for the next key to replace; the
// week took the window's own focus as it was shown.
TEST_F(AppDelegateWindowTest, HotKeyTwiceGivesBackTheFocusedFieldAsItWas)
{
    // Keys go to the window with the focus, and there to its control with the focus, as the user's do.
    QWidget* const focused = nullptr;
    const auto press
        = [focused](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(focused, key, modifiers); };
    const auto sheetOf = [](MainWindow& window) {
        QWidget* sheet = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (sheet = QApplication::activeWindow()) && sheet != &window; }, 5000));
        return sheet;
    };
    const auto editorSheet = [&](MainWindow& window) {
        QTest::keySequence(&window, QKeySequence(u"Ctrl+N"_s));
        QWidget* sheet = sheetOf(window);
        return qobject_cast<EventEditor*>(sheet); // the editor is its own sheet
    };
    const auto clicked = [](QLineEdit* field) {
        if (field) {
            QTest::mouseClick(field, Qt::LeftButton);
        }
        return field;
    };
    // Where the user types, and how the field got the focus: the key that opens its sheet, or a click.
    struct Field {
        const char* name;
        std::function<QLineEdit*(MainWindow&)> open;
    };
    const Field fields[] = {
        { "title",
            [&](MainWindow& window) {
                EventEditor* editor = editorSheet(window);
                return editor ? editor->titleField() : nullptr;
            } },
        { "location",
            [&](MainWindow& window) {
                EventEditor* editor = editorSheet(window);
                return editor ? clicked(editor->locationField()) : nullptr;
            } },
        { "group name",
            [&](MainWindow& window) {
                QTest::mouseClick(window.findChild<QToolButton*>(u"makeGroupFromShown"_s), Qt::LeftButton);
                QWidget* sheet = sheetOf(window);
                return sheet ? clicked(sheet->findChild<QLineEdit*>(u"name"_s)) : nullptr;
            } },
        { "palette search",
            [&](MainWindow& window) {
                QTest::keySequence(&window, QKeySequence(u"Ctrl+K"_s));
                QWidget* sheet = sheetOf(window);
                return sheet ? sheet->findChild<QLineEdit*>(u"search"_s) : nullptr;
            } },
        { "the window's own field",
            [&](MainWindow& window) { return clicked(window.findChild<QLineEdit*>(u"addPerson"_s)); } },
    };
    // What the user types before the hot key's two presses and after them.
    struct Typing {
        const char* name;
        std::function<void()> before;
        std::function<void()> after;
        QString text;
    };
    const Typing typings[] = {
        { "the caret at the end", [&] { QTest::keyClicks(focused, u"Meeting"_s); },
            [&] { QTest::keyClicks(focused, u" notes"_s); }, u"Meeting notes"_s },
        // "ing" selected from its end back to its start: the caret is at the start, so Shift+Left reaches further.
        { "a selection made backwards",
            [&] {
                QTest::keyClicks(focused, u"Meeting notes"_s);
                press(Qt::Key_Home);
                for (int step = 0; step < 7; ++step) {
                    press(Qt::Key_Right);
                }
                for (int step = 0; step < 3; ++step) {
                    press(Qt::Key_Left, Qt::ShiftModifier);
                }
            },
            [&] {
                press(Qt::Key_Left, Qt::ShiftModifier);
                QTest::keyClicks(focused, u"X"_s);
            },
            u"MeeX notes"_s },
    };
    for (const Field& field : fields) {
        for (const Typing& typing : typings) {
            SCOPED_TRACE(std::string(field.name) + ", " + typing.name);
            AppDelegate delegate(demo(), environment());
            await(delegate.model()->start());
            MainWindow* window = delegate.openMainWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            QLineEdit* edit = field.open(*window);
            ASSERT_TRUE(edit);
            ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 5000));
            QWidget* front = edit->window();

            press(Qt::Key_A, Qt::ControlModifier);
            typing.before();
            delegate.toggleMainWindow();
            ASSERT_FALSE(front->isVisible());
            // The second press comes once the first has taken effect.
            ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeWindow(); }, 5000));
            delegate.toggleMainWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(front));
            typing.after();
            EXPECT_EQ(edit->text(), typing.text);
        }
    }
}

} // namespace
} // namespace nivlet
