#pragma once

#include "app/ui/CustomAccessible.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace nivlet {

class AppModel;

// The tray icon's popup: what is left of today in the user's own calendars (time and video-call link), a way back
// to the current week, one shortcut per group to its free time; before sign-in a way to the main window. Its footer
// opens the main window, shows the global hot key and quits. It keeps no state of its own and follows the state
// while it is shown, changing only what shows differently, so that assistive technology hears of nothing else; while
// hidden it does nothing, and it catches up when it is shown. It is always as wide as the popover; its height follows
// its content up to the height it is allowed, beyond which the groups scroll and the rest stays in view. As a window,
// assistive technology finds it as one, named as its tray icon is.
class MenuBarView : public QWidget, public CustomAccessible {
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
    // Shows the state as it is now, if it changed since the popup last did; before the popup is measured to be shown.
    void catchUp();

    void setVisible(bool visible) override;
    QAccessible::Role accessibleRole() const override { return isWindow() ? QAccessible::Window : QAccessible::Client; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void stateChanged();
    void follow();
    void fitHeight();
    void openMainWindow();
    void focusOpenButton();

    AppModel& m_model;
    Actions m_actions;
    QVBoxLayout* m_layout = nullptr;
    QLabel* m_todayHeading = nullptr;
    QLabel* m_nothingLeft = nullptr;
    QPushButton* m_backToThisWeek = nullptr;
    QWidget* m_rows = nullptr; // today's event rows
    QList<QWidget*> m_groupsPart; // the divider, the heading and the groups
    QScrollArea* m_groups = nullptr;
    QLabel* m_signInTitle = nullptr;
    QPushButton* m_signIn = nullptr;
    QPointer<QPushButton> m_openButton;
    QLabel* m_hotKeyHint = nullptr;
    int m_heightLimit = 0;
    bool m_behind = false; // the state changed since the popup last followed it
    bool m_followPending = false;
};

} // namespace nivlet
