#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace nivlet::test {

// An X server of a test's own, with a window manager and a tray host when the test asks for them, and what the test
// reads from it as a user would see it: a program's windows, whether they are shown, which one is in front. Grabs,
// windows and trays of tests that run at the same time never meet. Skipped (not running) where Xvfb is missing.
class XSession {
public:
    struct Window {
        std::uint32_t id = 0;
        QString name;
        QRect geometry; // the client area, in screen coordinates
        bool viewable = false;
        bool onRoot = false; // a child of the root window: not framed by the window manager, not embedded in a tray
    };

    explicit XSession(QSize screen = QSize(1280, 800));
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool isRunning() const { return m_connection != nullptr; }
    const QByteArray& display() const { return m_display; }
    // For a program on this display: the X11 platform, and folders of its own under `home`.
    QProcessEnvironment environment(const QString& home) const;

    // Openbox, with its own default configuration; true once it manages the screen.
    bool startWindowManager();
    // Trayer at the top right; true once it holds the tray. Starting it again after `stopTrayHost` is a restart.
    bool startTrayHost();
    // Ends the tray host; true once the tray is gone.
    bool stopTrayHost();

    // xdotool with these arguments, run to its end; true when it succeeded.
    bool xdotool(const QStringList& arguments) const;
    bool click(QPoint at) const;
    // Presses or lets go of the first button where the pointer is; true once the server has acted on it. The server
    // queues a press or release and acts on it later, while xdotool moves the pointer at once: a move that followed
    // at once could overtake it on a busy machine, and the press or release would land where the pointer went next.
    bool mouseButton(bool down) const;
    bool key(const QString& keys) const;

    // Every window of the process, top-level or embedded (a tray icon), in the window tree's order.
    QList<Window> windowsOf(qint64 pid) const;
    // The client windows the window manager manages, bottom to top.
    QList<std::uint32_t> stacking() const;
    // The window the window manager names active, while the keyboard's focus is on it (keys typed now reach it), or 0.
    std::uint32_t activeWindow() const;
    QList<QString> states(std::uint32_t window) const;
    // The window manager's frame around a client window.
    QMargins frameExtents(std::uint32_t window) const;
    // The part of the screen that windows may take.
    QRect workArea() const;
    // What the screen shows in `area`.
    QImage grab(QRect area) const;
    // The text on the clipboard, as its owner hands it to a program that pastes it; empty when there is none.
    QString clipboardText() const;

private:
    std::uint32_t atom(const char* name) const;
    QList<std::uint32_t> rootWindows(const char* property) const;
    bool waitForOwner(const char* selection, bool owned) const;

    QProcess m_server;
    QByteArray m_display;
    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    QTemporaryDir m_home; // the helpers' own settings
    std::unique_ptr<QProcess> m_windowManager;
    std::unique_ptr<QProcess> m_trayHost;
};

} // namespace nivlet::test
