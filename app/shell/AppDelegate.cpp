#include "app/shell/AppDelegate.h"

#include "app/shell/FirstFrameGate.h"
#include "app/shell/MainWindow.h"
#include "app/shell/OpenMainWindowNotice.h"
#include "app/shell/StartupChoices.h"
#include "app/shell/UpdateController.h"
#include "app/state/AppModel.h"
#include "app/state/Preferences.h"
#include "app/ui/Appearance.h"
#include "app/ui/ApplicationAccessible.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace nivlet {

namespace {

using namespace std::chrono_literals;

// A window manager may refuse to hand focus over; after this long the taskbar is asked to flag the window instead.
constexpr auto activationGrace = 300ms;

// The throw-away store that the exit clean-up removes.
struct RecordedSuite {
    QString name;
    QString folder;
};

std::optional<RecordedSuite>& recordedSuite()
{
    static std::optional<RecordedSuite> suite;
    return suite;
}

} // namespace

AppDelegate::AppDelegate(LaunchOptions options)
    : AppDelegate(std::move(options), Environment())
{
}

AppDelegate::AppDelegate(LaunchOptions options, Environment environment, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_environment(std::move(environment))
{
}

AppDelegate::~AppDelegate()
{
    delete m_mainWindow;
}

AppModel* AppDelegate::model()
{
    if (!m_model) {
        m_model = makeModel();
    }
    return m_model.get();
}

std::unique_ptr<AppModel> AppDelegate::makeModel()
{
    auto store = StartupChoices::chooseSettingsStore(m_options, m_environment.settingsFolder);
    m_snapshotSuite = store.snapshotSuite;
    m_prefs = std::make_unique<Preferences>(std::move(store.defaults));
    AppModelParts parts;
    parts.dataFolder = m_environment.dataFolder;
    parts.clock = m_environment.clock;
    // After a browser sign-in the program comes back to the front.
    parts.activate = [self = QPointer<AppDelegate>(this)] {
        if (self) {
            self->showMainWindow();
        }
    };
    return std::make_unique<AppModel>(
        m_prefs.get(), m_options.now, m_options.demo, StartupChoices::timeZone(m_options), std::move(parts));
}

UpdateController* AppDelegate::updater()
{
    if (!m_updaterDecided) {
        m_updaterDecided = true;
        const QString feed = m_environment.updateFeed.value_or(UpdateController::buildFeedURL());
        if (StartupChoices::wantsUpdater(m_options, feed)) {
            m_updater = new UpdateController(QUrl(feed), model(), this);
        }
    }
    return m_updater;
}

void AppDelegate::finishLaunching(QApplication& app)
{
    ApplicationAccessible::install(); // before a client first asks for the application
    updater();
    Appearance appearance = Appearance::system;
    if (m_options.appearance) {
        appearance = *m_options.appearance == u"dark" ? Appearance::dark : Appearance::light;
    }
    useAppearance(app, appearance);
    AppModel* state = model();
    observePreferences();
    MainWindow* window = makeMainWindow();
    m_firstFrame = new FirstFrameGate(*state, window, [this, window] { activate(window); });
    DelegateParts::applyTaskbarPolicy(m_mainWindow, state->prefs()->showInDock());
    launchTask();
    // The hot key's grabs and the tray's look for a tray host (which opens the session bus) cost X and D-Bus round
    // trips that the first frame does not need: they come right after it.
    DelegateParts::afterFirstPaint(m_mainWindow, this, [this] { setUpHotKeyAndTray(); });
}

void AppDelegate::setUpHotKeyAndTray()
{
    AppModel* state = model();
    QPointer<AppDelegate> self(this);
    m_hotKey = DelegateParts::makeHotKey(
        [self] {
            if (self) {
                self->toggleMainWindow();
            }
        },
        this);
    state->setHotKeyUnavailable(m_hotKey && !m_hotKey(state->prefs()->hotKey()));
    // The popover opens the window itself: its action is also the state's way to open it, which showMainWindow
    // calls. The process stays alive with its tray item when the last window closes; while no tray holds the item
    // nothing would be left to bring the window back, so closing it quits.
    DelegateParts::makeTray(
        *state,
        [self] {
            if (self) {
                self->openMainWindow();
            }
        },
        [](bool inTray) { QApplication::setQuitOnLastWindowClosed(!inTray); }, this);
}

void AppDelegate::observePreferences()
{
    Preferences* prefs = model()->prefs();
    // The reaction runs after the change is stored, so it sees the new values.
    connect(prefs, &Preferences::hotKeyChanged, this, &AppDelegate::applyHotKeyAndDockPolicy, Qt::QueuedConnection);
    connect(prefs, &Preferences::showInDockChanged, this, &AppDelegate::applyHotKeyAndDockPolicy, Qt::QueuedConnection);
}

void AppDelegate::applyHotKeyAndDockPolicy()
{
    AppModel* state = model();
    state->setHotKeyUnavailable(m_hotKey && !m_hotKey(state->prefs()->hotKey()));
    DelegateParts::applyTaskbarPolicy(m_mainWindow, state->prefs()->showInDock());
}

QCoro::Task<> AppDelegate::launchTask()
{
    QPointer<AppDelegate> self(this);
    AppModel* state = model();
    QPointer<AppModel> guard(state);
    co_await state->start();
    if (!self || !guard) {
        co_return;
    }
    const LaunchOptions options = m_options;
    if (options.group) {
        if (const auto id = StartupChoices::groupNamed(state->groups(), *options.group)) {
            state->showGroupAvailability(*id);
        }
    }
    if (options.only) {
        state->setActiveGroupIds({});
        state->setCheckedIds(*options.only);
        state->reloadWeek();
    }
    if (options.availability) {
        state->setAvailabilityMode(true);
    }
    if (options.editor) {
        // Out-of-range day or minute counts open no editor.
        if (const auto start = StartupChoices::editorStart(
                state->week(), state->weekStart(), options.editorDay, options.editorMinutes)) {
            state->setSelectedEventKey(std::nullopt);
            state->setDraft(state->makeDraft(*start, std::nullopt, false));
            state->loadRooms(*state->draft());
        }
    }
    if (m_firstFrame) {
        m_firstFrame->launchApplied();
    }
    if (options.script) {
        if (!m_environment.hooks.runScript) {
            std::fputs("[script] script runs are not available in this build\n", stderr);
            std::exit(4);
        }
        co_await m_environment.hooks.runScript(*options.script, state);
        co_return;
    }
    if (options.snapshot) {
        if (m_snapshotSuite) {
            recordedSuite() = RecordedSuite { *m_snapshotSuite, m_environment.settingsFolder };
            std::atexit(&AppDelegate::removeSnapshotSuite);
        }
        if (!m_environment.hooks.renderSnapshot) {
            std::fputs("snapshots are not available in this build\n", stderr);
            std::exit(2);
        }
        co_await m_environment.hooks.renderSnapshot(state, *options.snapshot, options.settings, options.settingsTab,
            options.snapshotSize.width(), options.snapshotSize.height(), true);
    }
}

void AppDelegate::removeSnapshotSuite()
{
    if (const auto& suite = recordedSuite()) {
        UserDefaults::removeNamed(suite->name, suite->folder);
    }
}

QWidget* AppDelegate::mainWindow() const
{
    return StartupChoices::findMainWindow(QApplication::topLevelWidgets(), m_mainWindow);
}

MainWindow* AppDelegate::openMainWindow()
{
    activate(makeMainWindow());
    return m_mainWindow;
}

MainWindow* AppDelegate::makeMainWindow()
{
    if (!m_mainWindow) {
        QPointer<AppDelegate> self(this);
        AppCommands::Actions actions;
        actions.openSettings = [self] {
            if (self) {
                DelegateParts::showSettingsWindow(*self->model());
            }
        };
        actions.quit = [] { QApplication::quit(); };
        m_mainWindow = new MainWindow(
            model(), m_options, updater(),
            [self] {
                if (self) {
                    self->openMainWindow();
                }
            },
            actions);
        DelegateParts::applyTaskbarPolicy(m_mainWindow, model()->prefs()->showInDock());
    }
    return m_mainWindow;
}

void AppDelegate::activate(QWidget* window)
{
    // The main window comes with its sheets, the front one taking the focus.
    QWidget* front = window;
    if (auto* main = qobject_cast<MainWindow*>(window)) {
        front = main->showWithSheets();
    } else if (window->isMinimized()) {
        window->showNormal();
    } else {
        window->show();
    }
    front->raise();
    front->activateWindow();
    QTimer::singleShot(activationGrace, front, [front] {
        if (!front->isActiveWindow()) {
            QApplication::alert(front);
        }
    });
}

void AppDelegate::showMainWindow()
{
    QWidget* window = mainWindow();
    if (window && (window->isVisible() || window->isMinimized())) {
        activate(window);
        return;
    }
    // The installed action, or a root view that hears the notice, opens the window. Either may come back here (an
    // action that shows the window): that call goes straight on to open it, so no path runs into itself.
    if (!m_showingMainWindow) {
        const QScopedValueRollback showing(m_showingMainWindow, true);
        // A copy: the window it opens installs its own action in place of this one while it runs.
        if (const std::function<void()> open = model()->openMainWindowAction()) {
            open();
        } else if (window) {
            OpenMainWindowNotice::post();
        }
    }
    // Whatever they did, the window ends shown and in front.
    window = mainWindow();
    if (!window || !window->isVisible()) {
        openMainWindow();
    }
}

void AppDelegate::toggleMainWindow()
{
    // In front when it, or one of its sheets, has the focus; the sheets go and come back with it.
    auto* window = qobject_cast<MainWindow*>(mainWindow());
    if (window && window->isVisible() && window->holdsFocus()) {
        window->hideWithSheets();
        return;
    }
    showMainWindow();
}

} // namespace nivlet
