#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace nivlet {

class AppModel;
class CalEvent;

// The tray icon's popup: what is left of today in the user's own calendars (time and video-call link), a way back
// to the current week, one shortcut per group to its free time; before sign-in a way to the main window. Its footer
// opens the main window, shows the global hot key and quits. It keeps no state; it is rebuilt when the state changes.
// It is always as wide as the popover; its height follows its content up to the height it is allowed, beyond which
// the groups scroll and the rest stays in view.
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
    // The most the popup may take in height (the screen's available area); 0: no limit.
    void setHeightLimit(int pixels);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scheduleRebuild();
    void rebuild();
    void clear();
    void addToday();
    void addEventRow(const CalEvent& event);
    void addGroups();
    void addSignIn();
    void addFooter();
    void fitHeight();
    void openMainWindow();
    void focusOpenButton();

    AppModel& m_model;
    Actions m_actions;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QPushButton> m_openButton;
    QPointer<QScrollArea> m_groups;
    int m_heightLimit = 0;
    bool m_rebuildPending = false;
};

} // namespace nivlet
