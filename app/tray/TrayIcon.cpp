#include "app/tray/TrayIcon.h"

#include "app/ui/SymbolIcon.h"
#include "core/model/base/Localized.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace nivlet {

TrayIcon::TrayIcon(AppModel& model, MenuBarView::Actions actions, QObject* parent)
    : QObject(parent)
{
    // Qt shows an icon without complaint where no tray can exist; nothing would ever be drawn. On X11 a tray host
    // may come at any time, and Qt embeds the icon whenever one takes it.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    m_inTray = QSystemTrayIcon::isSystemTrayAvailable();
    if (!m_inTray && !connection) {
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
    if (connection) {
        const QByteArray manager = QByteArrayLiteral("MANAGER");
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, manager.size(), manager.constData()), nullptr);
        if (atom) {
            m_managerAtom = atom->atom;
            std::free(atom); // NOLINT: xcb replies are malloc'ed
        }
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

TrayIcon::~TrayIcon()
{
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    delete m_popup;
}

bool TrayIcon::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    // A new tray host announces itself on the root window; a host that ends destroys its window.
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const int type = event->response_type & 0x7f;
    const bool announced = type == XCB_CLIENT_MESSAGE
        && reinterpret_cast<const xcb_client_message_event_t*>(event)->type == m_managerAtom;
    if ((announced || type == XCB_DESTROY_NOTIFY) && !m_followPending) {
        // Asked once Qt has seen the event too.
        m_followPending = true;
        QMetaObject::invokeMethod(this, &TrayIcon::followTrayHost, Qt::QueuedConnection);
    }
    return false;
}

void TrayIcon::followTrayHost()
{
    m_followPending = false;
    const bool inTray = QSystemTrayIcon::isSystemTrayAvailable();
    if (inTray == m_inTray) {
        return;
    }
    m_inTray = inTray;
    if (!inTray && m_popup) {
        m_popup->hide(); // it hung from an icon that is gone
    }
    Q_EMIT inTrayChanged(inTray);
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
    m_popup->catchUp(); // measured as it will show
    const QRect anchor = m_icon && m_icon->geometry().isValid() ? m_icon->geometry() : QRect(QCursor::pos(), QSize());
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // Below the icon or above it, whichever side has more room: the popup never covers its icon.
    const int room = std::max(area.bottom() - anchor.bottom() - 4, anchor.top() - 4 - area.top());
    m_popup->setHeightLimit(area.isValid() ? std::clamp(room, 0, area.height()) : 0);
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
