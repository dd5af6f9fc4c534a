#pragma once

#include "app/tray/MenuBarView.h"

#include <QObject>
#include <QPointer>

class QSystemTrayIcon;

namespace nivlet {

class AppModel;

// The notification-area icon and its popup (MenuBarView). Where the desktop has no tray there is no icon and
// nothing else changes.
class TrayIcon : public QObject {
    Q_OBJECT

public:
    TrayIcon(AppModel& model, MenuBarView::Actions actions, QObject* parent = nullptr);
    ~TrayIcon() override;

    bool hasIcon() const { return m_icon != nullptr; }
    QSystemTrayIcon* icon() const { return m_icon; }
    MenuBarView* popup() const { return m_popup; }
    // Shows the popup below (or above) the icon, or hides it when shown.
    void togglePopup();

private:
    QSystemTrayIcon* m_icon = nullptr;
    QPointer<MenuBarView> m_popup;
};

} // namespace nivlet
