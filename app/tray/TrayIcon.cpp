#include "app/tray/TrayIcon.h"

#include "app/ui/SymbolIcon.h"
#include "core/model/base/Localized.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>

namespace nivlet {

TrayIcon::TrayIcon(AppModel& model, MenuBarView::Actions actions, QObject* parent)
    : QObject(parent)
{
    // Qt shows an icon without complaint where no tray host exists; nothing would ever be drawn.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        return;
    }
    const auto openMainWindow = actions.openMainWindow;
    actions.openMainWindow = [this, openMainWindow] {
        if (m_popup) {
            m_popup->hide();
        }
        if (openMainWindow) {
            openMainWindow();
        }
    };
    m_popup = new MenuBarView(model, std::move(actions));
    m_popup->setWindowFlags(Qt::Popup);
    m_icon = new QSystemTrayIcon(this);
    m_icon->setIcon(symbolIcon(QStringLiteral("calendar.badge.checkmark")));
    m_icon->setToolTip(localized("Nivlet"));
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
            togglePopup();
        }
    });
    m_icon->show();
}

TrayIcon::~TrayIcon()
{
    delete m_popup;
}

void TrayIcon::togglePopup()
{
    if (!m_popup) {
        return;
    }
    if (m_popup->isVisible()) {
        m_popup->hide();
        return;
    }
    const QRect anchor = m_icon && m_icon->geometry().isValid() ? m_icon->geometry() : QRect(QCursor::pos(), QSize());
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QSize size = m_popup->sizeHint().expandedTo(QSize(MenuBarView::popoverWidth, 0));
    QPoint at(anchor.center().x() - size.width() / 2, anchor.bottom() + 4);
    if (area.isValid()) {
        // A tray at the bottom of the screen opens the popup upwards.
        if (at.y() + size.height() > area.bottom()) {
            at.setY(anchor.top() - 4 - size.height());
        }
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        at.setY(std::max(at.y(), area.top()));
    }
    m_popup->move(at);
    m_popup->show();
}

} // namespace nivlet
