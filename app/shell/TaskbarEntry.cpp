#include "app/shell/TaskbarEntry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QVariant>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace nivlet::TaskbarEntry {

namespace {

// The window's choice, kept on the window.
constexpr const char* shownProperty = "nivletTaskbarEntry";

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); } // NOLINT: xcb replies are malloc'ed
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
}

// Sets the window's skip-taskbar state: before it is mapped, in its state list, which the window manager reads when
// it maps the window; once mapped, when the window manager owns that list, by asking the window manager.
void apply(const QWidget* window, bool mapped)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return;
    }
    const bool skipping = !isShown(window);
    const xcb_atom_t state = atomNamed(connection, "_NET_WM_STATE");
    const xcb_atom_t skip = atomNamed(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    const auto id = static_cast<xcb_window_t>(window->winId());
    if (mapped) {
        const Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
        if (geometry) {
            xcb_client_message_event_t message {};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = id;
            message.type = state;
            message.data.data32[0] = skipping ? 1 : 0; // add or remove
            message.data.data32[1] = skip;
            message.data.data32[3] = 1; // asked by an application
            xcb_send_event(connection, 0, geometry->root,
                XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                reinterpret_cast<const char*>(&message));
        }
    } else {
        const Reply<xcb_get_property_reply_t> list(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr));
        QList<xcb_atom_t> atoms;
        if (list && list->format == 32 && list->type == XCB_ATOM_ATOM) {
            const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get()));
            atoms = QList<xcb_atom_t>(data, data + list->value_len);
        }
        atoms.removeAll(skip);
        if (skipping) {
            atoms.append(skip);
        }
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
            static_cast<std::uint32_t>(atoms.size()), atoms.constData());
    }
    xcb_flush(connection);
}

// Writes the state before each map: the show event comes before the window is mapped.
class MapWatch : public QObject {
public:
    explicit MapWatch(QWidget* window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            apply(static_cast<QWidget*>(watched), false);
        }
        return false;
    }
};

} // namespace

void setShown(QWidget* window, bool shown)
{
    const bool first = !window->property(shownProperty).isValid();
    window->setProperty(shownProperty, shown);
    if (first) {
        new MapWatch(window);
    }
    if (window->isVisible()) {
        apply(window, true);
    }
}

bool isShown(const QWidget* window)
{
    const QVariant shown = window->property(shownProperty);
    return !shown.isValid() || shown.toBool();
}

} // namespace nivlet::TaskbarEntry
