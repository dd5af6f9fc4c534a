#pragma once

#include "app/state/Preferences.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;

namespace nivlet {

class AppModel;
class UpdateController;

// The main window's menu commands: the update check (only with an update controller), settings and quit in the
// application menu, "新しい予定" in the file menu and the "表示" menu of week navigation, the sidebar and the
// free-time panel, the command palette, reload and zoom. Each is a thin call into the state or the settings; none is
// ever disabled.
class AppCommands : public QObject {
    Q_OBJECT

public:
    static constexpr double zoomStep = 8;
    static constexpr double largestHourHeight = Preferences::largestHourHeight;
    static constexpr double smallestHourHeight = Preferences::smallestHourHeight;

    static double zoomedIn(double hourHeight);
    static double zoomedOut(double hourHeight);
    static QString availabilityTitle(bool on);

    struct Actions {
        std::function<void()> openSettings;
        std::function<void()> quit;
    };

    // Fills the menu bar; the commands live as long as it.
    AppCommands(QMenuBar* menuBar, AppModel* state, UpdateController* updater, const Actions& actions);

    QAction* checkForUpdates() const { return m_checkForUpdates; }
    QAction* newEvent() const { return m_newEvent; }
    QAction* today() const { return m_today; }
    QAction* previousWeek() const { return m_previousWeek; }
    QAction* nextWeek() const { return m_nextWeek; }
    QAction* availability() const { return m_availability; }
    QAction* palette() const { return m_palette; }
    QAction* reload() const { return m_reload; }
    QAction* zoomIn() const { return m_zoomIn; }
    QAction* zoomOut() const { return m_zoomOut; }

    // Puts the main view's sidebar toggle into the "表示" menu, beside the free-time panel's item. The menu holds it
    // while the view that owns it lives.
    void setSidebarToggle(QAction* toggle);

private:
    void showToday();

    QPointer<AppModel> m_model;
    QMenu* m_viewMenu = nullptr;
    QAction* m_checkForUpdates = nullptr;
    QAction* m_newEvent = nullptr;
    QAction* m_today = nullptr;
    QAction* m_previousWeek = nullptr;
    QAction* m_nextWeek = nullptr;
    QAction* m_availability = nullptr;
    QAction* m_palette = nullptr;
    QAction* m_reload = nullptr;
    QAction* m_zoomIn = nullptr;
    QAction* m_zoomOut = nullptr;
};

} // namespace nivlet
