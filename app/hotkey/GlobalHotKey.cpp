#include "app/hotkey/GlobalHotKey.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace nivlet {

namespace {

// Keysyms of the keys the choices use, and of the modifier keys whose modifier bit the server's map decides.
constexpr xcb_keysym_t spaceKey = 0x0020;
constexpr xcb_keysym_t cKey = 0x0063;
constexpr xcb_keysym_t kKey = 0x006b;
constexpr xcb_keysym_t altKey = 0xffe9;
constexpr xcb_keysym_t superKey = 0xffeb;
constexpr xcb_keysym_t numLockKey = 0xff7f;

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); } // NOLINT: xcb replies are malloc'ed
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// The keycodes that produce a keysym, those with it unshifted first.
QList<xcb_keycode_t> keycodesFor(xcb_connection_t* connection, xcb_keysym_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr));
    if (!mapping || mapping->keysyms_per_keycode == 0) {
        return {};
    }
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKeycode = mapping->keysyms_per_keycode;
    const int total = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    QList<xcb_keycode_t> unshifted;
    QList<xcb_keycode_t> other;
    for (int index = 0; index < total; ++index) {
        if (keysyms[index] == keysym) {
            const auto keycode = static_cast<xcb_keycode_t>(setup->min_keycode + index / perKeycode);
            (index % perKeycode == 0 ? unshifted : other).append(keycode);
        }
    }
    return unshifted + other;
}

// The modifier bit that a modifier key sets in this server's modifier map, or the usual one.
std::uint16_t modifierMaskFor(xcb_connection_t* connection, xcb_keysym_t keysym, std::uint16_t usual)
{
    const QList<xcb_keycode_t> keycodes = keycodesFor(connection, keysym);
    const Reply<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!map || keycodes.isEmpty()) {
        return usual;
    }
    const xcb_keycode_t* entries = xcb_get_modifier_mapping_keycodes(map.get());
    const int perModifier = map->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int slot = 0; slot < perModifier; ++slot) {
            if (keycodes.contains(entries[modifier * perModifier + slot])) {
                return static_cast<std::uint16_t>(1U << modifier);
            }
        }
    }
    return usual;
}

struct KeyCombination {
    xcb_keysym_t key = 0;
    bool control = false;
    bool alt = false;
    bool super = false;
};

// The choices name the other platform's modifiers: Option is Alt here and Command is Super.
std::optional<KeyCombination> combinationFor(HotKeyChoice choice)
{
    switch (choice) {
    case HotKeyChoice::none:
        return std::nullopt;
    case HotKeyChoice::controlOptionSpace:
        return KeyCombination { .key = spaceKey, .control = true, .alt = true };
    case HotKeyChoice::optionCommandK:
        return KeyCombination { .key = kKey, .alt = true, .super = true };
    case HotKeyChoice::controlCommandC:
        return KeyCombination { .key = cKey, .control = true, .super = true };
    case HotKeyChoice::controlOptionC:
        return KeyCombination { .key = cKey, .control = true, .alt = true };
    }
    return std::nullopt;
}

xcb_window_t rootOfDisplayScreen(xcb_connection_t* connection)
{
    int screenNumber = 0;
    char* host = nullptr;
    int displayNumber = 0;
    if (xcb_parse_display(nullptr, &host, &displayNumber, &screenNumber) != 0) {
        std::free(host);
    } else {
        screenNumber = 0;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    xcb_window_t root = screens.data ? screens.data->root : 0;
    for (int index = 0; screens.rem > 0; ++index, xcb_screen_next(&screens)) {
        if (index == screenNumber) {
            root = screens.data->root;
            break;
        }
    }
    return root;
}

} // namespace

GlobalHotKey::GlobalHotKey(QObject* parent)
    : QObject(parent)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection()) {
        m_connection = x11->connection();
        m_root = rootOfDisplayScreen(m_connection);
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

GlobalHotKey::GlobalHotKey(xcb_connection_t* connection, std::uint32_t root, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
    , m_root(root)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

GlobalHotKey::~GlobalHotKey()
{
    unregister();
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

QList<std::uint16_t> GlobalHotKey::lockVariants() const
{
    // The grab must hold whatever the state of CapsLock and NumLock.
    const std::uint16_t caps = XCB_MOD_MASK_LOCK;
    return { 0, caps, m_numLockMask, static_cast<std::uint16_t>(caps | m_numLockMask) };
}

bool GlobalHotKey::registerHotKey(HotKeyChoice choice)
{
    unregister();
    const std::optional<KeyCombination> combination = combinationFor(choice);
    if (!combination) {
        return true;
    }
    if (!m_connection) {
        return false;
    }
    const QList<xcb_keycode_t> keycodes = keycodesFor(m_connection, combination->key);
    if (keycodes.isEmpty()) {
        return false;
    }
    Grab grab { .keycode = keycodes.first() };
    if (combination->control) {
        grab.modifiers |= XCB_MOD_MASK_CONTROL;
    }
    if (combination->alt) {
        grab.modifiers |= modifierMaskFor(m_connection, altKey, XCB_MOD_MASK_1);
    }
    if (combination->super) {
        grab.modifiers |= modifierMaskFor(m_connection, superKey, XCB_MOD_MASK_4);
    }
    m_numLockMask = modifierMaskFor(m_connection, numLockKey, XCB_MOD_MASK_2);

    // Checked requests: the server answers each before we go on, so a refusal (BadAccess: another client holds
    // the combination) is known here and now.
    QList<xcb_void_cookie_t> cookies;
    for (const std::uint16_t lock : lockVariants()) {
        cookies.append(xcb_grab_key_checked(
            m_connection, 1, m_root, grab.modifiers | lock, grab.keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    m_grabbedFrom = cookies.first().sequence;
    bool refused = false;
    for (const xcb_void_cookie_t& cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            refused = true;
            std::free(error); // NOLINT: xcb errors are malloc'ed
        }
    }
    m_grab = grab;
    if (refused) {
        unregister(); // the variants that were granted would otherwise hold half of the combination
        return false;
    }
    m_held = false;
    m_releaseTime.reset();
    return true;
}

void GlobalHotKey::unregister()
{
    if (!m_grab || !m_connection) {
        m_grab.reset();
        return;
    }
    for (const std::uint16_t lock : lockVariants()) {
        xcb_ungrab_key(m_connection, m_grab->keycode, m_root, m_grab->modifiers | lock);
    }
    // A round trip: once this returns the combination is free for other programs.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); // NOLINT
    m_grab.reset();
}

bool GlobalHotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/)
{
    if (!m_grab || eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const int type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) {
        return false;
    }
    // Press and release events share one layout.
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (key->detail != m_grab->keycode || key->root != m_root) {
        return false;
    }
    // A key the server reported before it took the grab was typed into one of our windows, not caught by the grab.
    // It is no press of the hot key's: its release goes wherever the focus is by then, maybe to no window of ours,
    // and the key would stay held here and the next real press be dropped as a repeat.
    if (static_cast<std::int32_t>(event->full_sequence - m_grabbedFrom) < 0) {
        return false;
    }
    if (type == XCB_KEY_RELEASE) {
        const bool wasHeld = m_held;
        m_held = false;
        m_releaseTime = key->time;
        return wasHeld;
    }
    const std::uint16_t locks = XCB_MOD_MASK_LOCK | m_numLockMask;
    const std::uint16_t modifiers = key->state & 0xff & ~locks;
    if (modifiers != m_grab->modifiers) {
        return false;
    }
    // A held key repeats either as presses alone (detectable auto-repeat) or as a release and a press with the
    // same time stamp; neither is a new press.
    const bool repeat = m_held || (m_releaseTime && *m_releaseTime == key->time);
    m_held = true;
    if (!repeat) {
        QMetaObject::invokeMethod(this, &GlobalHotKey::pressed, Qt::QueuedConnection);
    }
    return true;
}

} // namespace nivlet
