// The real program on an X server of the test's own, with a window manager and a tray host, driven as a user drives
// it: clicks on the tray icon and the window frame, the global hot key and shortcuts as real key events. What the
// test sees is what the user sees: which windows are mapped, which is in front, where they lie.
#include "app/tray/MenuBarView.h"
#include "tests/support/XSession.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

namespace nivlet {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::XSession;
using Window = XSession::Window;

// For what happens at once but may be slow on a busy machine under the sanitizers: a new main window took up to 1.6 s
// there. A window that never comes (the program spinning in a loop) fails all the same; how fast it comes is not
// for a test to judge.
constexpr int soon = 10000;
// For what the test itself sets up: the program's start, a helper's start.
constexpr int setUp = 60000;

class DesktopSession : public ::testing::Test {
protected:
    // The size of the screens the faults were seen on; the main window opens 1280 by 820.
    explicit DesktopSession(QSize screen = QSize(1920, 1080))
        : session(screen)
    {
    }

    void SetUp() override
    {
        if (!session.isRunning()) {
            GTEST_SKIP() << "no Xvfb to run an X server";
        }
        ASSERT_TRUE(session.startWindowManager()) << "openbox is missing: tools/install-packages installs it";
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.terminate();
            if (!program.waitForFinished(10000)) {
                program.kill();
                program.waitForFinished();
            }
        }
    }

    // Starts the demo, drawn at `scale` (Qt's own setting, as a user sets it), and waits for its main window.
    void start(double scale = 1)
    {
        QProcessEnvironment environment = session.environment(home.path());
        if (scale != 1) {
            environment.insert(u"QT_SCALE_FACTOR"_s, QString::number(scale));
        }
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(
            QString::fromUtf8(NIVLET_EXECUTABLE), { u"--demo"_s, u"--now"_s, u"2026-12-16T09:00:00+09:00"_s });
        ASSERT_TRUE(program.waitForStarted(10000));
        const std::optional<Window> window = waitFor(&DesktopSession::mainWindow, setUp);
        ASSERT_TRUE(window) << "no main window was mapped";
        ASSERT_TRUE(waitUntil([&] { return session.activeWindow() == window->id; }, setUp));
    }

public:
    std::optional<Window> shownWindow(const std::function<bool(const Window&)>& matches) const
    {
        for (const Window& window : session.windowsOf(program.processId())) {
            if (window.viewable && matches(window)) {
                return window;
            }
        }
        return std::nullopt;
    }
    std::optional<Window> mainWindow() const
    {
        return shownWindow([](const Window& w) { return w.name == u"Nivlet" && w.geometry.width() > 400; });
    }
    // The icon once the tray host holds it. Before that the toolkit shows it a moment at the screen's corner, where
    // the host takes it from (a click there can fall between the two places).
    std::optional<Window> trayIcon() const
    {
        return shownWindow(
            [](const Window& w) { return !w.onRoot && w.geometry.width() <= 64 && w.geometry.height() <= 64; });
    }
    std::optional<Window> popover() const
    {
        return shownWindow([](const Window& w) { return w.geometry.width() == MenuBarView::popoverWidth; });
    }
    std::optional<Window> settingsWindow() const
    {
        return shownWindow([](const Window& w) { return w.name == u"一般"; });
    }
    std::optional<Window> shownWindow(std::uint32_t id) const
    {
        return shownWindow([id](const Window& w) { return w.id == id; });
    }

protected:
    static bool waitUntil(const std::function<bool()>& condition, int milliseconds)
    {
        return QTest::qWaitFor(condition, milliseconds);
    }
    std::optional<Window> waitFor(std::optional<Window> (DesktopSession::*find)() const, int milliseconds) const
    {
        std::optional<Window> found;
        waitUntil([&] { return (found = (this->*find)()).has_value(); }, milliseconds);
        return found;
    }

    // The close button at the right end of the title bar that the window manager draws above the window.
    QPoint closeButton(const Window& window) const
    {
        const QMargins frame = session.frameExtents(window.id);
        return { window.geometry.right() + frame.right() - frame.top() / 2, window.geometry.top() - frame.top() / 2 };
    }

    // Clicks the tray icon where it is now and waits for the popover.
    // Clicks the tray icon until the popover shows. A host that has just taken the icon may still move it while it
    // lays out its row: a click that fell where the icon was is made again where it is now.
    bool openPopover() const
    {
        std::optional<QRect> clickedAt;
        return waitUntil(
            [&] {
                if (popover()) {
                    return true;
                }
                const std::optional<Window> icon = trayIcon();
                if (icon && icon->geometry != clickedAt) {
                    clickedAt = icon->geometry;
                    session.click(icon->geometry.center());
                }
                return false;
            },
            soon);
    }

    // A window is in front of another when the window manager stacks it higher.
    bool inFront(const Window& window, const Window& other) const
    {
        const QList<std::uint32_t> stack = session.stacking();
        return stack.indexOf(window.id) > stack.indexOf(other.id);
    }

    bool keys(const QStringList& presses) const { return session.xdotool(QStringList { u"key"_s } + presses); }
    bool type(const QString& text) const { return session.xdotool({ u"type"_s, text }); }
    bool pointerTo(QPoint at) const
    {
        return session.xdotool({ u"mousemove"_s, QString::number(at.x()), QString::number(at.y()) });
    }

    // A sheet of the main window on screen.
    std::optional<Window> sheetOf(const Window& main) const
    {
        return shownWindow([&](const Window& w) { return w.id != main.id && w.geometry.width() > 64; });
    }

    XSession session;
    QTemporaryDir home;
    QProcess program;
};

TEST_F(DesktopSession, HotKeyAndPopoverAlwaysShowTheMainWindow)
{
    ASSERT_TRUE(session.startTrayHost()) << "trayer is missing: tools/install-packages installs it";
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitFor(&DesktopSession::trayIcon, setUp)) << "no tray icon";

    // The popover opens and closes again; it has installed its own way to open the main window.
    ASSERT_TRUE(openPopover());
    ASSERT_TRUE(session.key(u"Escape"_s));
    ASSERT_TRUE(waitUntil([&] { return !popover(); }, soon));

    // The hot key hides the window in front, and brings it back.
    ASSERT_TRUE(session.key(u"ctrl+alt+c"_s));
    ASSERT_TRUE(waitUntil([&] { return !mainWindow(); }, soon)) << "the hot key did not hide the window";
    ASSERT_TRUE(session.key(u"ctrl+alt+c"_s));
    std::optional<Window> window = waitFor(&DesktopSession::mainWindow, soon);
    ASSERT_TRUE(window) << "the hot key did not bring the window back";
    EXPECT_TRUE(waitUntil([&] { return session.activeWindow() == window->id; }, soon));

    // Closed with its close button, it is opened again from the popover.
    ASSERT_TRUE(session.click(closeButton(*window)));
    ASSERT_TRUE(waitUntil([&] { return !mainWindow(); }, soon)) << "the close button did not close the window";
    ASSERT_TRUE(openPopover());
    ASSERT_TRUE(session.key(u"Return"_s)); // "Nivlet を開く" has the popover's focus
    window = waitFor(&DesktopSession::mainWindow, soon);
    ASSERT_TRUE(window) << "the popover did not open the window";
    EXPECT_TRUE(waitUntil([&] { return session.activeWindow() == window->id; }, soon));
    EXPECT_FALSE(popover());
}

TEST_F(DesktopSession, TrayIconComesWithATrayHostThatStartsLaterAndAgainAfterItsRestart)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The hot key works once the program has set up its hot key and its tray item, which no host holds yet.
    ASSERT_TRUE(waitUntil(
        [&] { return session.key(u"ctrl+alt+c"_s) && waitUntil([&] { return !mainWindow(); }, soon / 2); }, setUp));
    ASSERT_TRUE(session.key(u"ctrl+alt+c"_s));
    std::optional<Window> window = waitFor(&DesktopSession::mainWindow, soon);
    ASSERT_TRUE(window);
    EXPECT_FALSE(trayIcon());

    ASSERT_TRUE(session.startTrayHost()) << "trayer is missing: tools/install-packages installs it";
    ASSERT_TRUE(waitFor(&DesktopSession::trayIcon, soon)) << "no icon in a tray host that started after the program";
    EXPECT_TRUE(openPopover());
    ASSERT_TRUE(session.key(u"Escape"_s));

    ASSERT_TRUE(session.stopTrayHost());
    EXPECT_TRUE(waitUntil([&] { return !trayIcon(); }, soon)) << "the icon stayed without its tray host";
    ASSERT_TRUE(session.startTrayHost());
    ASSERT_TRUE(waitFor(&DesktopSession::trayIcon, soon)) << "no icon after the tray host started again";

    // With its item in the tray, the program outlives its window: the popover still opens.
    ASSERT_TRUE(waitUntil([&] { return session.activeWindow() == window->id; }, soon));
    ASSERT_TRUE(session.click(closeButton(*window)));
    ASSERT_TRUE(waitUntil([&] { return !mainWindow(); }, soon));
    EXPECT_TRUE(openPopover());
    EXPECT_EQ(program.state(), QProcess::Running)
        << (program.exitStatus() == QProcess::CrashExit ? "the program crashed" : "the program quit") << ", exit code "
        << program.exitCode();
}

// A suite of its own, so that it runs beside the others.
class DesktopSheets : public DesktopSession { };

TEST_F(DesktopSheets, HotKeyTakesTheOpenSheetAlongAndBringsItBackInFront)
{
    // The icon comes once the program has set up its hot key.
    ASSERT_TRUE(session.startTrayHost()) << "trayer is missing: tools/install-packages installs it";
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitFor(&DesktopSession::trayIcon, setUp)) << "no tray icon";
    const Window main = *mainWindow();
    const auto sheet = [&]() -> std::optional<Window> {
        return shownWindow([&](const Window& w) { return w.id != main.id && w.geometry.width() > 64; });
    };
    // Each sheet as a shortcut in the window opens it, and as the user closes it: a key, or a click on its title
    // bar's close button.
    struct Case {
        const char* name;
        QString open;
        std::function<bool(const Window&)> close;
    };
    const Case cases[] = {
        { "editor", u"ctrl+n"_s, [&](const Window&) { return session.key(u"Escape"_s); } },
        { "palette", u"ctrl+k"_s, [&](const Window& shown) { return session.click(closeButton(shown)); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(session.key(c.open));
        std::optional<Window> opened;
        ASSERT_TRUE(waitUntil([&] { return (opened = sheet()) && session.activeWindow() == opened->id; }, soon));
        for (int press = 1; press <= 4; ++press) {
            SCOPED_TRACE(press);
            ASSERT_TRUE(session.key(u"ctrl+alt+c"_s));
            if (press % 2 == 1) {
                EXPECT_TRUE(waitUntil([&] { return !shownWindow(main.id) && !shownWindow(opened->id); }, soon))
                    << "the window or its sheet stayed";
                continue;
            }
            // Both where they were, the sheet in front with the focus.
            std::optional<Window> window;
            std::optional<Window> shown;
            EXPECT_TRUE(waitUntil(
                [&] {
                    window = shownWindow(main.id);
                    shown = shownWindow(opened->id);
                    return window && shown && session.activeWindow() == shown->id && inFront(*shown, *window);
                },
                soon))
                << "the sheet is not back in front with the focus";
            ASSERT_TRUE(window && shown);
            EXPECT_EQ(window->geometry, main.geometry);
            EXPECT_EQ(shown->geometry, opened->geometry);
        }
        // The sheet takes what the user does, and once it is closed the window does.
        ASSERT_TRUE(c.close(*opened));
        EXPECT_TRUE(waitUntil([&] { return !sheet() && session.activeWindow() == main.id; }, soon))
            << "the sheet did not close";
    }
    ASSERT_TRUE(session.key(u"ctrl+n"_s));
    EXPECT_TRUE(waitUntil([&] { return sheet().has_value(); }, soon)) << "the window takes no key";
}

// The hot key hides the window with its sheet and brings them back: the field the user was typing in carries on with
// its text, its caret and its selection. What it holds is read as the user would: selected and copied.
TEST_F(DesktopSheets, HotKeyTwiceLeavesTheFieldAsTheUserHadIt)
{
    // The icon comes once the program has set up its hot key.
    ASSERT_TRUE(session.startTrayHost()) << "trayer is missing: tools/install-packages installs it";
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitFor(&DesktopSession::trayIcon, setUp)) << "no tray icon";
    const Window main = *mainWindow();
    const auto hotKeyTwice = [&](const Window& sheet) {
        return session.key(u"ctrl+alt+c"_s)
            && waitUntil([&] { return !shownWindow(main.id) && !shownWindow(sheet.id); }, soon)
            && session.key(u"ctrl+alt+c"_s) && waitUntil([&] { return session.activeWindow() == sheet.id; }, soon);
    };
    const auto expectCopied = [&](const QString& expected) {
        QString copied;
        EXPECT_TRUE(keys({ u"ctrl+a"_s, u"ctrl+c"_s })
            && waitUntil([&] { return (copied = session.clipboardText()) == expected; }, soon))
            << "the field holds \"" << copied.toStdString() << "\"";
    };
    // The event editor's title, and the palette's search.
    for (const QString& open : { u"ctrl+n"_s, u"ctrl+k"_s }) {
        SCOPED_TRACE(open.toStdString());
        ASSERT_TRUE(session.key(open));
        std::optional<Window> sheet;
        ASSERT_TRUE(waitUntil([&] { return (sheet = sheetOf(main)) && session.activeWindow() == sheet->id; }, soon));

        ASSERT_TRUE(type(u"Meeting"_s));
        ASSERT_TRUE(hotKeyTwice(*sheet));
        ASSERT_TRUE(type(u" notes"_s));
        expectCopied(u"Meeting notes"_s);

        // "ing" selected from its end back to its start: the caret is at the start, so Shift+Left reaches further.
        ASSERT_TRUE(keys({ u"Home"_s, u"Right"_s, u"Right"_s, u"Right"_s, u"Right"_s, u"Right"_s, u"Right"_s,
            u"Right"_s, u"shift+Left"_s, u"shift+Left"_s, u"shift+Left"_s }));
        ASSERT_TRUE(hotKeyTwice(*sheet));
        ASSERT_TRUE(keys({ u"shift+Left"_s }) && type(u"X"_s));
        expectCopied(u"MeeX notes"_s);

        ASSERT_TRUE(session.key(u"Escape"_s));
        ASSERT_TRUE(waitUntil([&] { return !sheetOf(main) && session.activeWindow() == main.id; }, soon));
    }
}

// The free-time panel dragged shut by its handle is closed, as its button closes it: the window looks as it did before
// the panel opened (no free bands, no dimmed chips, the button up), and the panel opens again at its width.
TEST_F(DesktopSession, FreeTimePanelDraggedShutIsClosed)
{
    // The pointer rests in a corner of the screen from before the window opens: a window that opened under it would
    // light up what lies there until the pointer left.
    const QPoint rest(0, 0);
    ASSERT_TRUE(pointerTo(rest));
    ASSERT_NO_FATAL_FAILURE(start());
    const Window main = *mainWindow();
    ASSERT_FALSE(main.geometry.contains(rest)) << "the window lies under the pointer's resting place";
    // The week is on screen once the window's lower part shows anything. Until then that part is bare: the server
    // shows the window empty until the program first paints it, and on a busy machine the program shows a busy
    // indicator in the middle of the window a while; either stays unchanged long enough to pass for settled.
    const QRect lowerPart(main.geometry.left(), main.geometry.top() + main.geometry.height() * 3 / 4,
        main.geometry.width(), main.geometry.height() / 4);
    const auto bare = [](const QImage& look) {
        QImage plain(look.size(), look.format());
        plain.fill(look.isNull() ? QColor() : look.pixelColor(0, 0));
        return look.isNull() || look == plain;
    };
    ASSERT_TRUE(waitUntil([&] { return !bare(session.grab(lowerPart)); }, setUp)) << "the week never came";
    // What the window shows once it no longer changes: the same after a while.
    const auto settledLook = [&] {
        QImage look = session.grab(main.geometry);
        EXPECT_TRUE(waitUntil(
            [&] {
                QTest::qWait(200);
                return !look.isNull() && std::exchange(look, session.grab(main.geometry)) == look;
            },
            soon))
            << "the window keeps changing";
        return look;
    };
    const QImage closed = settledLook();
    ASSERT_TRUE(keys({ u"shift+ctrl+f"_s }));
    ASSERT_TRUE(waitUntil([&] { return session.grab(main.geometry) != closed; }, soon)) << "the panel did not open";
    const QImage open = settledLook();

    // Its handle, one point left of the panel's 280, dragged past the window's right edge.
    const QPoint handle(main.geometry.right() - 280, main.geometry.center().y());
    ASSERT_TRUE(pointerTo(handle) && session.mouseButton(true));
    for (int x = handle.x() + 40; x < main.geometry.right() + 40; x += 40) {
        ASSERT_TRUE(pointerTo({ x, handle.y() }));
    }
    ASSERT_TRUE(session.mouseButton(false) && pointerTo(rest));
    EXPECT_TRUE(waitUntil([&] { return session.grab(main.geometry) == closed; }, soon))
        << "the window does not look as it did with the panel closed";

    ASSERT_TRUE(keys({ u"shift+ctrl+f"_s }));
    EXPECT_TRUE(waitUntil([&] { return session.grab(main.geometry) == open; }, soon))
        << "the panel did not open again as it was";
}

// Another for the settings window.
class DesktopSettings : public DesktopSession { };

TEST_F(DesktopSettings, SettingsWindowOpensOnScreenAndComesToTheFront)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(session.key(u"ctrl+comma"_s));
    std::optional<Window> settings = waitFor(&DesktopSession::settingsWindow, setUp);
    ASSERT_TRUE(settings);
    ASSERT_TRUE(waitUntil([&] { return !session.frameExtents(settings->id).isNull(); }, soon));
    const QRect frame = settings->geometry.marginsAdded(session.frameExtents(settings->id));
    EXPECT_TRUE(session.workArea().contains(frame)) << "the settings window's frame reaches out of the screen";
    EXPECT_TRUE(waitUntil([&] { return session.activeWindow() == settings->id; }, soon));

    // The taskbar switch, turned off with a click: the main window leaves the taskbar and stays behind.
    ASSERT_TRUE(session.click(settings->geometry.topLeft() + QPoint(35, 131)));
    std::optional<Window> main;
    EXPECT_TRUE(waitUntil(
        [&] {
            main = mainWindow();
            return main && session.states(main->id).contains(u"_NET_WM_STATE_SKIP_TASKBAR");
        },
        soon))
        << "the main window is still in the taskbar";
    ASSERT_TRUE(main);
    EXPECT_TRUE(inFront(*settings, *main));
    EXPECT_EQ(session.activeWindow(), settings->id);

    // A click in the main window brings it to the front; Ctrl+, brings the settings window back before it.
    ASSERT_TRUE(session.click(main->geometry.topLeft() + QPoint(60, main->geometry.height() - 120)));
    ASSERT_TRUE(waitUntil([&] { return session.activeWindow() == main->id && inFront(*main, *settings); }, soon));
    ASSERT_TRUE(session.key(u"ctrl+comma"_s));
    EXPECT_TRUE(waitUntil([&] { return session.activeWindow() == settings->id && inFront(*settings, *main); }, soon))
        << "Ctrl+, left the settings window behind";
}

// The palette is a sheet of one size: a double click on its title bar, which maximises other windows, leaves it as
// it is, and the window manager offers neither maximising nor resizing it.
TEST_F(DesktopSheets, PaletteKeepsItsSize)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(session.key(u"ctrl+k"_s));
    const auto palette
        = [this] { return shownWindow([](const Window& w) { return w.geometry.size() == QSize(520, 380); }); };
    std::optional<Window> sheet;
    ASSERT_TRUE(waitUntil([&] { return (sheet = palette()) && !session.frameExtents(sheet->id).isNull(); }, soon));
    const QMargins frame = session.frameExtents(sheet->id);
    const QPoint title(sheet->geometry.center().x(), sheet->geometry.top() - frame.top() / 2);
    ASSERT_TRUE(session.xdotool({ u"mousemove"_s, QString::number(title.x()), QString::number(title.y()), u"click"_s,
        u"--repeat"_s, u"2"_s, u"1"_s }));
    // Then dragged by its title: once it has moved, the window manager has handled the double click. The pointer
    // moves on, as a user's hand does, until the window follows: a busy window manager takes the motions that reached
    // it before it began the move as one, and moves the window only with the motions after.
    ASSERT_TRUE(session.xdotool({ u"mousedown"_s, u"1"_s }));
    std::optional<Window> moved;
    int step = 0;
    const bool followed = waitUntil(
        [&] {
            const QPoint to = title + (++step % 2 == 1 ? QPoint(20, 16) : QPoint(30, 24));
            moved = shownWindow([&](const Window& w) { return w.id == sheet->id; });
            return (moved && moved->geometry.topLeft() != sheet->geometry.topLeft())
                || !session.xdotool({ u"mousemove"_s, QString::number(to.x()), QString::number(to.y()) });
        },
        soon);
    ASSERT_TRUE(session.xdotool({ u"mouseup"_s, u"1"_s }));
    ASSERT_TRUE(followed && moved && moved->geometry.topLeft() != sheet->geometry.topLeft())
        << "the sheet was not moved";
    EXPECT_EQ(moved->geometry.size(), QSize(520, 380));
    EXPECT_FALSE(session.states(sheet->id).contains(u"_NET_WM_STATE_MAXIMIZED_VERT"));
}

struct Screen {
    QSize size;
    double scale;
};

// A screen of its own for each size and scale.
class DesktopScreens : public DesktopSession, public ::testing::WithParamInterface<Screen> {
protected:
    DesktopScreens()
        : DesktopSession(GetParam().size)
    {
    }
};

// The first window fits the screen whole, and so do its sheets and the settings window, on screens smaller than the
// window's usual size, or made smaller by a scale: nothing lies beyond the screen's edges.
TEST_P(DesktopScreens, WindowsFitTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(start(GetParam().scale));
    const QRect area = session.workArea();
    // With the frame the window manager draws around it.
    const auto fits = [&](const std::optional<Window>& window) {
        const QMargins frame = window ? session.frameExtents(window->id) : QMargins();
        return !frame.isNull() && area.contains(window->geometry.marginsAdded(frame));
    };
    std::optional<Window> main;
    EXPECT_TRUE(waitUntil([&] { return fits(main = mainWindow()); }, soon))
        << "the main window reaches out of the screen: " << (main ? main->geometry.width() : 0) << "x"
        << (main ? main->geometry.height() : 0);
    ASSERT_TRUE(main);
    ASSERT_TRUE(waitUntil([&] { return session.activeWindow() == main->id; }, soon));

    for (const QString& open : { u"ctrl+n"_s, u"ctrl+k"_s }) {
        SCOPED_TRACE(open.toStdString());
        ASSERT_TRUE(session.key(open));
        std::optional<Window> sheet;
        EXPECT_TRUE(waitUntil([&] { return fits(sheet = sheetOf(*main)); }, soon)) << "the sheet reaches out";
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(waitUntil([&] { return session.activeWindow() == sheet->id; }, soon));
        ASSERT_TRUE(session.key(u"Escape"_s));
        ASSERT_TRUE(waitUntil([&] { return !sheetOf(*main) && session.activeWindow() == main->id; }, soon));
    }
    ASSERT_TRUE(session.key(u"ctrl+comma"_s));
    EXPECT_TRUE(waitUntil([&] { return fits(settingsWindow()); }, setUp)) << "the settings window reaches out";
}

INSTANTIATE_TEST_SUITE_P(SmallAndScaled, DesktopScreens,
    ::testing::Values(
        Screen { QSize(1280, 720), 1 }, Screen { QSize(1440, 900), 1.5 }, Screen { QSize(2560, 1440), 2 }),
    [](const ::testing::TestParamInfo<Screen>& shown) {
        return QStringLiteral("%1x%2Scale%3")
            .arg(shown.param.size.width())
            .arg(shown.param.size.height())
            .arg(shown.param.scale * 100)
            .toStdString();
    });

} // namespace
} // namespace nivlet
