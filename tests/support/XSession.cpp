/*
 * Runs an X server for one test and works with it in two ways: helper programs act on it as
 * processes of their own, and an xcb connection held by the test reads windows, properties, focus,
 * pixels and the clipboard. The constructor sets the display name, the connection and the root
 * window that the queries use, so isRunning() has to be true before them. A query sends its
 * request and waits for the reply in one expression. Changes that come later are polled for with
 * qWaitFor, which keeps the test's event loop running meanwhile.
 */
#include "tests/support/XSession.h"

#include "tests/support/OwnFolders.h"

#include <QStandardPaths>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>

namespace nivlet::test {

namespace {

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); } // NOLINT: xcb replies are malloc'ed
};
// Owns one xcb reply or event. It is null when the request failed, for example because a window
// went away in the meantime, so it is tested before use.
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// Ends a helper program and waits for it.
void end(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    // SIGTERM lets the program close its display connection itself; one that is still there after
    // five seconds is killed, then waited for so that its process is collected.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
}

} // namespace

XSession::XSession(QSize screen)
{
    // An early return here or below leaves m_connection null, which is what isRunning() reports.
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        return;
    }
    // The server picks a free display and writes its number to standard output. No autorepeat ("-r"): on a busy
    // machine xdotool may let a key go more than the repeat delay after pressing it, and the server would repeat it.
    m_server.start(QStringLiteral("Xvfb"),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()), QStringLiteral("-nolisten"),
            QStringLiteral("tcp"), QStringLiteral("-r") });
    QByteArray number;
    // The number may come in pieces, so reading goes on to the newline. The ten seconds limit each
    // wait, not the whole loop; a server that ends early makes the wait fail and ends it too.
    while (!number.contains('\n') && m_server.waitForReadyRead(10000)) {
        number += m_server.readAllStandardOutput();
    }
    if (number.trimmed().isEmpty()) {
        return;
    }
    // Output of "12\n" becomes the display name ":12".
    m_display = ':' + number.trimmed();
    xcb_connection_t* connection = xcb_connect(m_display.constData(), nullptr);
    // xcb_connect returns an object even when it fails, and that object has to be released too.
    // The member is set only after this check, so it never holds a failed connection.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

XSession::~XSession()
{
    // The helpers are clients of the server, so they end first, while their display still exists;
    // then the test's own connection closes, and the server goes last.
    if (m_trayHost) {
        end(*m_trayHost);
    }
    if (m_windowManager) {
        end(*m_windowManager);
    }
    if (m_connection) {
        xcb_disconnect(m_connection);
    }
    end(m_server);
}

QProcessEnvironment XSession::environment(const QString& home) const
{
    QProcessEnvironment environment = ownFolders(home);
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_display));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // A program that looks for Wayland by itself would otherwise open on the desktop's session
    // instead of this display.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The X and font libraries keep caches for the life of the process; they are no leak of ours.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
        environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    return environment;
}

bool XSession::startWindowManager()
{
    if (!isRunning()) {
        return false;
    }
    m_windowManager = std::make_unique<QProcess>();
    // A configuration folder of its own: the window manager takes its defaults, never the user's settings.
    m_windowManager->setProcessEnvironment(environment(m_home.path()));
    m_windowManager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager->start(QStringLiteral("openbox"), { QStringLiteral("--sm-disable") });
    // A started process does not manage the screen yet. A window manager takes the selection WM_S0
    // for screen 0 when it takes over, so its having an owner is the sign to go on.
    return m_windowManager->waitForStarted(5000) && waitForOwner("WM_S0", true);
}

bool XSession::startTrayHost()
{
    if (!isRunning()) {
        return false;
    }
    // On a restart this replaces the process object that stopTrayHost has already ended.
    m_trayHost = std::make_unique<QProcess>();
    m_trayHost->setProcessEnvironment(environment(m_home.path()));
    m_trayHost->start(QStringLiteral("trayer"),
        { QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
            QStringLiteral("--height"), QStringLiteral("24") });
    return m_trayHost->waitForStarted(5000) && waitForOwner("_NET_SYSTEM_TRAY_S0", true);
}

bool XSession::stopTrayHost()
{
    if (m_trayHost) {
        end(*m_trayHost);
    }
    // The server gives up a selection when it notices that its owner's connection has closed,
    // which can be a little after the process has ended.
    return waitForOwner("_NET_SYSTEM_TRAY_S0", false);
}

bool XSession::waitForOwner(const char* selection, bool owned) const
{
    const std::uint32_t name = atom(selection);
    return QTest::qWaitFor(
        [&] {
            const Reply<xcb_get_selection_owner_reply_t> owner(
                xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, name), nullptr));
            // A failed reply counts as "not yet" whichever state is awaited, so it cannot pass for
            // a selection without an owner.
            return owner && (owner->owner != XCB_WINDOW_NONE) == owned;
        },
        10000);
}

bool XSession::xdotool(const QStringList& arguments) const
{
    QProcess tool;
    tool.setProcessEnvironment(environment(m_home.path()));
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(QStringLiteral("xdotool"), arguments);
    // This blocks without running the test's event loop. It also returns false when xdotool could
    // not be started, and the kill then has nothing to do.
    if (!tool.waitForFinished(10000)) {
        tool.kill();
        tool.waitForFinished();
        return false;
    }
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

bool XSession::click(QPoint at) const
{
    // Move and click go in one run, so xdotool sends them in this order. True means that xdotool
    // succeeded, not that the program has handled the click.
    return xdotool({ QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
        QStringLiteral("click"), QStringLiteral("1") });
}

bool XSession::mouseButton(bool down) const
{
    return xdotool({ down ? QStringLiteral("mousedown") : QStringLiteral("mouseup"), QStringLiteral("1") })
        && QTest::qWaitFor(
            [&] {
                const Reply<xcb_query_pointer_reply_t> pointer(
                    xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
                // The pointer's mask is the server's own view of the held buttons, so it changes
                // only once the press or release has been acted on.
                return pointer && ((pointer->mask & XCB_BUTTON_MASK_1) != 0) == down;
            },
            10000);
}

bool XSession::key(const QString& keys) const
{
    return xdotool({ QStringLiteral("key"), keys });
}

std::uint32_t XSession::atom(const char* name) const
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(qstrlen(name)), name), nullptr));
    // The 0 in the request has the server create a name it does not know yet, so a selection can
    // be waited for before its owner exists. A result of 0 means no atom.
    return reply ? reply->atom : 0;
}

QList<XSession::Window> XSession::windowsOf(qint64 pid) const
{
    QList<Window> found;
    if (!isRunning()) {
        return found;
    }
    const std::uint32_t pidAtom = atom("_NET_WM_PID");
    const std::uint32_t nameAtom = atom("_NET_WM_NAME");
    const std::uint32_t utf8 = atom("UTF8_STRING");
    QList<std::pair<xcb_window_t, xcb_window_t>> pending { { m_root, XCB_WINDOW_NONE } }; // a window and its parent
    while (!pending.isEmpty()) {
        // Taking from the front and appending children at the back walks the tree level by level:
        // a root with children A and B, where A holds C, is visited as root, A, B, C.
        const auto [window, parent] = pending.takeFirst();
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
                pending.append({ children[i], window });
            }
        }
        const Reply<xcb_get_property_reply_t> owner(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        // Children were queued before this test, so a program's window is found inside a frame or
        // tray that belongs to another process. A window without the property has a value_len of 0
        // and is passed over.
        if (!owner || owner->value_len != 1
            || *static_cast<const std::uint32_t*>(xcb_get_property_value(owner.get())) != pid) {
            continue;
        }
        Window entry;
        entry.id = window;
        // A window manager that frames a window makes the frame its parent, so the parent is then
        // no longer the root.
        entry.onRoot = parent == m_root;
        const Reply<xcb_get_property_reply_t> name(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, nameAtom, utf8, 0, 1024), nullptr));
        // The request asks for UTF8_STRING only, so a name stored under another type comes back
        // empty. The length 1024 counts units of four bytes, 4096 bytes at most.
        if (name) {
            entry.name = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.get())),
                xcb_get_property_value_length(name.get()));
        }
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        // Viewable means mapped with every ancestor mapped too; a mapped window inside a hidden
        // frame does not count.
        entry.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        const Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        // The geometry's own position is relative to the parent, so the window's corner is
        // translated to the root: a client at (1, 20) in a borderless frame at (100, 50) starts at
        // (101, 70).
        const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
        if (geometry && origin) {
            entry.geometry = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        }
        found.append(entry);
    }
    return found;
}

QList<std::uint32_t> XSession::rootWindows(const char* property) const
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, atom(property), XCB_ATOM_WINDOW, 0, 1024), nullptr));
    // A property that is not set is still answered, with format 0, and gives an empty list just as
    // a failed request does.
    if (!reply || reply->format != 32) {
        return {};
    }
    const auto* windows = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The ids are copied into the list, since the reply's memory is freed on return.
    return QList<std::uint32_t>(windows, windows + reply->value_len);
}

QList<std::uint32_t> XSession::stacking() const
{
    return rootWindows("_NET_CLIENT_LIST_STACKING");
}

std::uint32_t XSession::activeWindow() const
{
    // The window manager's record alone may name a window that no longer has the focus: when the window with the focus
    // is hidden and no other takes it, openbox leaves the record as it was. Keys go where the server's focus is.
    const std::uint32_t active = rootWindows("_NET_ACTIVE_WINDOW").value(0);
    const Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    // With no record `active` is 0, and the result is 0 whatever has the focus.
    return focus && focus->focus == active ? active : 0;
}

QList<QString> XSession::states(std::uint32_t window) const
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 1024), nullptr));
    QList<QString> names;
    if (!reply || reply->format != 32) {
        return names;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    for (std::uint32_t index = 0; index < reply->value_len; ++index) {
        const Reply<xcb_get_atom_name_reply_t> name(
            xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atoms[index]), nullptr));
        if (name) {
            // The name in the reply has no terminating null, so its length has to be passed along.
            names.append(
                QString::fromLatin1(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get())));
        }
    }
    return names;
}

QMargins XSession::frameExtents(std::uint32_t window) const
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!reply || reply->format != 32 || reply->value_len != 4) {
        return {};
    }
    // Left, right, top, bottom.
    const auto* extents = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // QMargins takes left, top, right, bottom, so the middle two change places: a property of 1,
    // 2, 20, 5 becomes left 1, top 20, right 2, bottom 5.
    return { int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]) };
}

QRect XSession::workArea() const
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, m_root, atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 0, 4), nullptr));
    // The property holds four numbers for each desktop, and the request reads the first four,
    // those of the first desktop.
    if (reply && reply->format == 32 && reply->value_len >= 4) {
        const auto* area = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        return { int(area[0]), int(area[1]), int(area[2]), int(area[3]) };
    }
    // Without a window manager to publish a work area, the whole screen counts.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    return { 0, 0, screen->width_in_pixels, screen->height_in_pixels };
}

QImage XSession::grab(QRect area) const
{
    const Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, std::int16_t(area.x()), std::int16_t(area.y()),
            std::uint16_t(area.width()), std::uint16_t(area.height()), ~0U),
        nullptr));
    // The server refuses an area that reaches beyond the screen, which gives a null reply and so a
    // null image.
    if (!reply || reply->depth != 24) {
        return {};
    }
    // Four bytes a pixel at depth 24, as the server keeps it and as the image reads it.
    const qsizetype bytesPerLine = qsizetype(area.width()) * 4;
    // QImage only wraps the reply's pixels here; copy() gives the result memory of its own before
    // the reply is freed.
    return QImage(xcb_get_image_data(reply.get()), area.width(), area.height(), bytesPerLine, QImage::Format_RGB32)
        .copy();
}

QString XSession::clipboardText() const
{
    // The owner hands the text to a window of the test's own, in a property of that window.
    const xcb_window_t requestor = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, requestor, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
        XCB_COPY_FROM_PARENT, 0, nullptr);
    const std::uint32_t property = atom("NIVLET_TEST_PASTE");
    xcb_convert_selection(m_connection, requestor, atom("CLIPBOARD"), atom("UTF8_STRING"), property, XCB_CURRENT_TIME);
    // xcb keeps requests in a buffer, and polling for events does not send them, so without this
    // flush the owner would never be asked.
    xcb_flush(m_connection);
    QString text;
    bool done = false;
    const bool answered = QTest::qWaitFor(
        [&] {
            while (const Reply<xcb_generic_event_t> event { xcb_poll_for_event(m_connection) }) {
                const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
                // The mask removes the bit that marks an event sent by another client, as the
                // owner's answer is: 159 & 0x7f is 31, XCB_SELECTION_NOTIFY. Other events in the
                // queue are dropped.
                if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY || notify->requestor != requestor) {
                    continue;
                }
                done = true;
                if (notify->property == XCB_NONE) {
                    break; // nothing on the clipboard
                }
                // The 1 after the connection deletes the property once it has been read to its
                // end. The length counts units of four bytes, so 1 << 16 allows 262144 bytes.
                const Reply<xcb_get_property_reply_t> value(xcb_get_property_reply(m_connection,
                    xcb_get_property(m_connection, 1, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16),
                    nullptr));
                if (value) {
                    text = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(value.get())),
                        xcb_get_property_value_length(value.get()));
                }
            }
            return done;
        },
        10000);
    xcb_destroy_window(m_connection, requestor);
    xcb_flush(m_connection);
    // An empty string stands alike for empty text, a clipboard without usable text and an owner
    // that did not answer in ten seconds.
    return answered ? text : QString();
}

} // namespace nivlet::test
