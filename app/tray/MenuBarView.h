#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace nivlet {

class AppModel;

// The tray icon's popup: what is left of today in the user's own calendars (time and video-call link), a way back
// to the current week, one shortcut per group to its free time; before sign-in a way to the main window. Its footer
// opens the main window, shows the global hot key and quits. It keeps no state; it is rebuilt when the state changes.
class MenuBarView : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> openMainWindow; // activates the application and shows the main window
        std::function<void()> quit; // default: the application quits
    };

    MenuBarView(AppModel& model, Actions actions, QWidget* parent = nullptr);

    static constexpr int popoverWidth = 300;

    // Installs the state's action that opens the main window; run each time the popup is shown.
    void registerOpenMainWindow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scheduleRebuild();
    void rebuild();
    void openMainWindow();
    void focusOpenButton();

    AppModel& m_model;
    Actions m_actions;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QPushButton> m_openButton;
    bool m_rebuildPending = false;
};

} // namespace nivlet
