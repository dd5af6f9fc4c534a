#pragma once

#include "app/shell/DelegateParts.h"
#include "app/shell/LaunchOptions.h"
#include "app/state/Clock.h"
#include "app/state/UserDefaults.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QApplication;
class QWidget;

namespace nivlet {

class AppModel;
class FirstFrameGate;
class MainWindow;
class Preferences;
class UpdateController;

// The application's spine: owns the one AppModel, made on first use with the settings store, time zone and fixed
// time that the launch options ask for; runs the launch sequence and the launch task; shows, opens and hides the
// main window; removes a snapshot run's throw-away settings store at exit. Main thread only.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    // What the demo layer above this one lends the launch task: the script runner and the snapshot renderer.
    struct LaunchHooks {
        std::function<QCoro::Task<>(QString path, AppModel* model)> runScript;
        std::function<QCoro::Task<>(AppModel* model, QString path, bool settings, QString settingsTab, double width,
            double height, bool exitAfter)>
            renderSnapshot;
    };

    // Where the delegate's parts come from; tests give folders and a clock of their own.
    struct Environment {
        QString settingsFolder = UserDefaults::defaultFolder();
        std::optional<QString> dataFolder;
        std::shared_ptr<Clock> clock;
        LaunchHooks hooks;
        std::optional<QString> updateFeed; // absent: the feed the build names, if any
    };

    explicit AppDelegate(LaunchOptions options);
    AppDelegate(LaunchOptions options, Environment environment, QObject* parent = nullptr);
    ~AppDelegate() override;

    const LaunchOptions& options() const { return m_options; }
    const std::optional<QString>& snapshotSuite() const { return m_snapshotSuite; }
    AppModel* model();
    UpdateController* updater();

    // The launch sequence: update controller, appearance, watching the settings, the first main window, taskbar
    // policy, then the launch task; the hot key and the tray once the window has painted its first frame. The
    // window shows once the launch task has applied the options and the first week is in (see FirstFrameGate).
    void finishLaunching(QApplication& app);
    // Starts the state, then applies the start-up options, runs the script or renders the snapshot.
    QCoro::Task<> launchTask();

    // The main window, if one exists.
    QWidget* mainWindow() const;
    // Brings the main window forward, opening a new one when none exists.
    void showMainWindow();
    // The hot key's action: hides a main window that is in front, with its sheets; shows them otherwise.
    void toggleMainWindow();
    // Opens a main window (or brings the existing one forward) and returns it.
    MainWindow* openMainWindow();
    void applyHotKeyAndDockPolicy();

    // The process-exit clean-up of a snapshot run's store.
    static void removeSnapshotSuite();

private:
    std::unique_ptr<AppModel> makeModel();
    // The main window, made when there is none, and left as it is (hidden when new).
    MainWindow* makeMainWindow();
    // Grabs the hot key and puts the item into the tray; without a tray, closing the last window quits.
    void setUpHotKeyAndTray();
    void observePreferences();
    void activate(QWidget* window);

    LaunchOptions m_options;
    Environment m_environment;
    std::optional<QString> m_snapshotSuite;
    std::unique_ptr<Preferences> m_prefs;
    std::unique_ptr<AppModel> m_model;
    DelegateParts::HotKeyRegistration m_hotKey;
    bool m_updaterDecided = false;
    UpdateController* m_updater = nullptr;
    QPointer<MainWindow> m_mainWindow;
    bool m_showingMainWindow = false;
    QPointer<FirstFrameGate> m_firstFrame; // holds the launch's window back until the state has settled
};

} // namespace nivlet
