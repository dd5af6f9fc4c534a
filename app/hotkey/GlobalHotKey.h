#pragma once

#include "app/state/HotKeyChoice.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace nivlet {

// One system-wide key combination, grabbed on the X11 root window, whichever program is in front. Each press made
// once the grab is in force emits `pressed` one event-loop turn later on the main thread, never inside the event
// dispatch; held-key repeats are dropped. Without X11 (Wayland, offscreen) nothing can be grabbed and every
// combination reports unavailable. Main thread only.
class GlobalHotKey : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // On the application's own X11 connection, when it has one.
    explicit GlobalHotKey(QObject* parent = nullptr);
    // On a given connection and root window whose events reach the application's native event filters.
    GlobalHotKey(xcb_connection_t* connection, std::uint32_t root, QObject* parent = nullptr);
    ~GlobalHotKey() override;

    GlobalHotKey(const GlobalHotKey&) = delete;
    GlobalHotKey& operator=(const GlobalHotKey&) = delete;

    bool isAvailable() const { return m_connection != nullptr; }
    // Releases the combination in force, then grabs the chosen one. True when the choice is now in force (`none`
    // always is); false when the X server refused it (another client holds it) or there is no X11.
    bool registerHotKey(HotKeyChoice choice);
    void unregister();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    void pressed();

private:
    struct Grab {
        std::uint8_t keycode = 0;
        std::uint16_t modifiers = 0;
    };
    QList<std::uint16_t> lockVariants() const;

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::optional<Grab> m_grab;
    std::uint32_t m_grabbedFrom = 0; // the sequence number of the grab's first request
    std::uint16_t m_numLockMask = 0;
    bool m_held = false;
    std::optional<std::uint32_t> m_releaseTime;
};

} // namespace nivlet
