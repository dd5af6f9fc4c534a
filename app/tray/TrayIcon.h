#pragma once

#include "app/tray/MenuBarView.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

#include <cstdint>

class QSystemTrayIcon;

namespace nivlet {

class AppModel;

// The notification-area icon and its popup (MenuBarView). On X11 the icon is made whether or not a tray host runs:
// a host that starts later (a panel started after the program at login) or starts again takes it. Where no tray can
// exist (off screen) there is no icon and nothing else changes.
class TrayIcon : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    TrayIcon(AppModel& model, MenuBarView::Actions actions, QObject* parent = nullptr);
    ~TrayIcon() override;

    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    bool hasIcon() const { return m_icon != nullptr; }
    // Whether a tray host holds the icon now.
    bool isInTray() const { return m_inTray; }
    QSystemTrayIcon* icon() const { return m_icon; }
    MenuBarView* popup() const { return m_popup; }
    // Shows the popup below (or above) the icon, or hides it when shown.
    void togglePopup();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    // A tray host came or went.
    void inTrayChanged(bool inTray);

private:
    void followTrayHost();

    QSystemTrayIcon* m_icon = nullptr;
    QPointer<MenuBarView> m_popup;
    bool m_inTray = false;
    bool m_followPending = false;
    // The atom with which a new tray host (like any selection manager) announces itself on the root window.
    std::uint32_t m_managerAtom = 0;
};

} // namespace nivlet
