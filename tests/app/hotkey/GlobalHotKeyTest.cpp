#include "app/hotkey/GlobalHotKey.h"

#include "tests/support/XSession.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace nivlet {
namespace {

using namespace Qt::Literals::StringLiterals;

// Xvfb's default modifier map.
constexpr std::uint16_t control = XCB_MOD_MASK_CONTROL;
constexpr std::uint16_t alt = XCB_MOD_MASK_1;
constexpr std::uint16_t numLock = XCB_MOD_MASK_2;
constexpr std::uint16_t super = XCB_MOD_MASK_4;

// A client of an X server.
class X11Client {
public:
    explicit X11Client(const QByteArray& display)
    {
        if (display.isEmpty()) {
            return;
        }
        int screenNumber = 0;
        m_connection = xcb_connect(display.constData(), &screenNumber);
        if (xcb_connection_has_error(m_connection)) {
            return;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int index = 0; index < screenNumber; ++index) {
            xcb_screen_next(&screens);
        }
        m_root = screens.data->root;
    }
    ~X11Client()
    {
        if (m_connection) {
            xcb_disconnect(m_connection);
        }
    }
    X11Client(const X11Client&) = delete;
    X11Client& operator=(const X11Client&) = delete;

    bool isConnected() const { return m_connection && xcb_connection_has_error(m_connection) == 0; }
    xcb_connection_t* connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    xcb_keycode_t keycode(xcb_keysym_t keysym) const
    {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, count), nullptr);
        xcb_keycode_t found = 0;
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
        for (int index = 0; index < xcb_get_keyboard_mapping_keysyms_length(mapping) && !found; ++index) {
            if (keysyms[index] == keysym) {
                found = static_cast<xcb_keycode_t>(setup->min_keycode + index / mapping->keysyms_per_keycode);
            }
        }
        std::free(mapping); // NOLINT: xcb replies are malloc'ed
        return found;
    }

    // Grabs a combination as another program would; false when someone else holds it.
    bool grab(xcb_keycode_t keycode, std::uint16_t modifiers) const
    {
        xcb_generic_error_t* error = xcb_request_check(m_connection,
            xcb_grab_key_checked(
                m_connection, 1, m_root, modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        const bool granted = error == nullptr;
        std::free(error); // NOLINT: xcb errors are malloc'ed
        return granted;
    }
    // Returns once the server has let go: it orders requests only within one client, so a grab that another client
    // sends next could otherwise still meet this one.
    void ungrab(xcb_keycode_t keycode, std::uint16_t modifiers) const
    {
        xcb_generic_error_t* error
            = xcb_request_check(m_connection, xcb_ungrab_key_checked(m_connection, keycode, m_root, modifiers));
        std::free(error); // NOLINT: xcb errors are malloc'ed
    }

    // A window of this client's, shown and holding the keyboard focus.
    xcb_window_t focusedWindow() const
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = xcb_generate_id(m_connection);
        const std::uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 200, 200, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
        xcb_map_window(m_connection, window);
        focus(window);
        return window;
    }
    // Gives the keyboard focus to a window; returns once the server has done it.
    void focus(xcb_window_t window) const
    {
        xcb_generic_error_t* error = xcb_request_check(
            m_connection, xcb_set_input_focus_checked(m_connection, XCB_INPUT_FOCUS_NONE, window, XCB_CURRENT_TIME));
        std::free(error); // NOLINT: xcb errors are malloc'ed
    }
    // The next press of this key that reaches this client, or null. It waits without running the event loop, so
    // that the pump leaves the event for the test to hand over.
    std::unique_ptr<xcb_generic_event_t, void (*)(void*)> waitForPress(xcb_keycode_t key) const
    {
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                if ((event->response_type & 0x7f) == XCB_KEY_PRESS
                    && reinterpret_cast<xcb_key_press_event_t*>(event)->detail == key) {
                    return { event, std::free };
                }
                std::free(event); // NOLINT: xcb events are malloc'ed
            }
            pollfd ready { .fd = xcb_get_file_descriptor(m_connection), .events = POLLIN, .revents = 0 };
            ::poll(&ready, 1, static_cast<int>(deadline.remainingTime()));
        }
        return { nullptr, std::free };
    }

    // Hands this connection's events to the application's native event filters, as Qt does with its own.
    void pumpEvents()
    {
        m_pump.setInterval(5);
        QObject::connect(&m_pump, &QTimer::timeout, [this] {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                qintptr result = 0;
                QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", event, &result);
                std::free(event); // NOLINT: xcb events are malloc'ed
            }
        });
        m_pump.start();
    }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    QTimer m_pump;
};

class GlobalHotKeyX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (display.isEmpty()) {
            GTEST_SKIP() << "no Xvfb to run an X server";
        }
        ASSERT_TRUE(app.isConnected());
        ASSERT_TRUE(other.isConnected());
        app.pumpEvents();
    }

    // Presses keys as the user would, through the X server's test extension.
    void press(const char* keys) const { ASSERT_TRUE(server.key(QString::fromLatin1(keys))); }

    // An X server of the test's own: grabs and presses of tests that run at the same time must not meet.
    test::XSession server { QSize(640, 480) };
    QByteArray display = server.display();
    X11Client app { display };
    X11Client other { display };
};

TEST_F(GlobalHotKeyX11, PressingTheCombinationRunsTheActionOnce)
{
    GlobalHotKey hotKey(app.connection(), app.root());
    QSignalSpy pressed(&hotKey, &GlobalHotKey::pressed);
    ASSERT_TRUE(hotKey.isAvailable());
    ASSERT_TRUE(hotKey.registerHotKey(HotKeyChoice::controlOptionC));

    press("ctrl+alt+c");
    ASSERT_TRUE(QTest::qWaitFor([&] { return pressed.count() == 1; }, 5000));
    press("ctrl+alt+c");
    press("ctrl+alt+c");
    ASSERT_TRUE(QTest::qWaitFor([&] { return pressed.count() == 3; }, 5000));

    // Registering the same choice again replaces the grab and still works.
    ASSERT_TRUE(hotKey.registerHotKey(HotKeyChoice::controlOptionC));
    press("ctrl+alt+c");
    EXPECT_TRUE(QTest::qWaitFor([&] { return pressed.count() == 4; }, 5000));
}

TEST_F(GlobalHotKeyX11, CombinationHeldByAnotherClientIsRefused)
{
    const xcb_keycode_t c = other.keycode(0x63);
    ASSERT_TRUE(other.grab(c, control | alt)); // without the lock variants

    GlobalHotKey hotKey(app.connection(), app.root());
    QSignalSpy pressed(&hotKey, &GlobalHotKey::pressed);
    EXPECT_FALSE(hotKey.registerHotKey(HotKeyChoice::controlOptionC));
    // None of its variants is left held: the other client can take the NumLock one.
    EXPECT_TRUE(other.grab(c, control | alt | numLock));
    other.ungrab(c, control | alt);
    other.ungrab(c, control | alt | numLock);

    // Once the other program lets go, choosing again works.
    ASSERT_TRUE(hotKey.registerHotKey(HotKeyChoice::controlOptionC));
    press("ctrl+alt+c");
    EXPECT_TRUE(QTest::qWaitFor([&] { return pressed.count() == 1; }, 5000));
}

TEST_F(GlobalHotKeyX11, AnotherChoiceOrNoneReleasesTheCombination)
{
    const xcb_keycode_t c = other.keycode(0x63);
    GlobalHotKey hotKey(app.connection(), app.root());
    QSignalSpy pressed(&hotKey, &GlobalHotKey::pressed);
    ASSERT_TRUE(hotKey.registerHotKey(HotKeyChoice::controlOptionC));
    EXPECT_FALSE(other.grab(c, control | alt));

    ASSERT_TRUE(hotKey.registerHotKey(HotKeyChoice::optionCommandK));
    EXPECT_TRUE(other.grab(c, control | alt));
    other.ungrab(c, control | alt);
    press("alt+super+k");
    EXPECT_TRUE(QTest::qWaitFor([&] { return pressed.count() == 1; }, 5000));

    const xcb_keycode_t k = other.keycode(0x6b);
    EXPECT_TRUE(hotKey.registerHotKey(HotKeyChoice::none));
    EXPECT_TRUE(other.grab(k, alt | super));
    other.ungrab(k, alt | super);
}

TEST_F(GlobalHotKeyX11, RepeatsOfAHeldKeyAreDroppedAndPressesWaitATurn)
{
    GlobalHotKey hotKey(app.connection(), app.root());
    QSignalSpy pressed(&hotKey, &GlobalHotKey::pressed);
    ASSERT_TRUE(hotKey.registerHotKey(HotKeyChoice::controlOptionC));
    const xcb_keycode_t c = app.keycode(0x63);

    // Events as xcb hands them over: with the full sequence number, here that of a request after the grab.
    const std::uint32_t sequence = xcb_get_input_focus(app.connection()).sequence;
    xcb_discard_reply(app.connection(), sequence);
    const auto send = [&](std::uint8_t type, std::uint32_t time, std::uint16_t state, xcb_keycode_t key) {
        union {
            xcb_generic_event_t generic;
            xcb_key_press_event_t key;
        } event {};
        event.key.response_type = type;
        event.key.detail = key;
        event.key.time = time;
        event.key.root = app.root();
        event.key.event = app.root();
        event.key.state = state;
        event.generic.full_sequence = sequence;
        qintptr result = 0;
        return hotKey.nativeEventFilter("xcb_generic_event_t", &event, &result);
    };
    EXPECT_TRUE(send(XCB_KEY_PRESS, 100, control | alt, c));
    EXPECT_EQ(pressed.count(), 0); // not inside the event's dispatch
    EXPECT_TRUE(send(XCB_KEY_PRESS, 130, control | alt, c)); // a repeat reported as a press alone
    EXPECT_TRUE(send(XCB_KEY_RELEASE, 160, control | alt, c));
    EXPECT_TRUE(send(XCB_KEY_PRESS, 160, control | alt, c)); // a repeat as a release and press at one time
    EXPECT_TRUE(send(XCB_KEY_RELEASE, 190, control | alt, c));
    EXPECT_TRUE(send(XCB_KEY_PRESS, 400, control | alt | XCB_MOD_MASK_LOCK | numLock, c)); // CapsLock and NumLock on
    EXPECT_TRUE(send(XCB_KEY_RELEASE, 450, control, c));
    EXPECT_FALSE(send(XCB_KEY_PRESS, 500, control | alt | XCB_MOD_MASK_SHIFT, c)); // another combination
    EXPECT_FALSE(send(XCB_KEY_PRESS, 600, control | alt, app.keycode(0x6b)));
    QCoreApplication::processEvents();
    EXPECT_EQ(pressed.count(), 2);
}

TEST_F(GlobalHotKeyX11, TheCombinationTypedIntoAWindowBeforeTheGrabIsNoPressAndLosesNone)
{
    // The program's focused window. Its press reaches the filter as Qt hands over what it has read: late, once the
    // grab has come into force.
    app.focusedWindow();
    GlobalHotKey hotKey(app.connection(), app.root());
    QSignalSpy pressed(&hotKey, &GlobalHotKey::pressed);
    ASSERT_TRUE(server.xdotool({ u"keydown"_s, u"ctrl+alt+c"_s }));
    const auto typed = app.waitForPress(app.keycode(0x63));
    ASSERT_TRUE(typed) << "the window did not get the key";
    ASSERT_TRUE(hotKey.registerHotKey(HotKeyChoice::controlOptionC));
    // The window hides before the key is let go: the focus goes to the desktop, the release to no window of ours.
    app.focus(app.root());
    ASSERT_TRUE(server.xdotool({ u"keyup"_s, u"c"_s, u"alt"_s, u"ctrl"_s }));
    qintptr result = 0;
    EXPECT_FALSE(hotKey.nativeEventFilter("xcb_generic_event_t", typed.get(), &result));
    QCoreApplication::processEvents();
    EXPECT_EQ(pressed.count(), 0);

    press("ctrl+alt+c");
    EXPECT_TRUE(QTest::qWaitFor([&] { return pressed.count() == 1; }, 5000)) << "the press through the grab was lost";
}

TEST(GlobalHotKey, WithoutX11OnlyNoneCanBeRegistered)
{
    // The tests' application draws offscreen: there is no X11 connection to grab on.
    GlobalHotKey hotKey;
    EXPECT_FALSE(hotKey.isAvailable());
    EXPECT_FALSE(hotKey.registerHotKey(HotKeyChoice::controlOptionC));
    EXPECT_TRUE(hotKey.registerHotKey(HotKeyChoice::none));
}

} // namespace
} // namespace nivlet
