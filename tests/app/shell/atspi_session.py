"""The demo program on a real accessibility bus, for the scripts that drive it as a keyboard or screen-reader user
does. Everything a session starts (an X server, with a window manager when asked, a session bus, the accessibility
bus launcher with its bus and registry, the program) runs in a folder, on a display and on buses of its own, and ends
with the session: the focus it moves can be taken by no other test's window.
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

TIMEOUT = 90  # seconds for each wait; the sanitizer build starts slowly and the machine may be loaded
DEMO_NOW = "2026-12-16T09:00:00+09:00"


def wait_for(what, condition, timeout=TIMEOUT):
    """Polls `condition` until it gives something true; fails with `what` after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.1)


def start(arguments, environment, log):
    # Its own process group, so that ending it ends what it started (the launcher's bus and registry).
    return subprocess.Popen(arguments, env=environment, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                            start_new_session=True)


def stop(process):
    """Ends the process and what it started in its group, politely first."""
    for ending in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, ending)
        except ProcessLookupError:  # the whole group has ended already
            break
        try:
            process.wait(timeout=10)
            break
        except subprocess.TimeoutExpired:
            continue


def find(root, predicate, limit=20000):
    """The first accessible under `root` (breadth first) for which `predicate` holds; None when there is none."""
    queue = [root]
    seen = 0
    while queue and seen < limit:
        node = queue.pop(0)
        seen += 1
        try:
            if predicate(node):
                return node
            queue.extend(child for child in node if child is not None)
        except Exception:  # an element that went away while we looked
            continue
    return None


def quietly(predicate):
    """`predicate`, false for an element that went away meanwhile."""
    def check(node):
        try:
            return predicate(node)
        except Exception:
            return False
    return check


class Session:
    """One run of the demo program with its own X server, buses and listener. Use as `with Session(program) as s:`;
    `run(main)` reports a failed assertion with the end of everyone's log."""

    def __init__(self, program, window_manager=False):
        self.program = program
        self.window_manager = window_manager
        self.processes = []
        self.focused = []
        self.added = []
        self.checked = []

    # -- the setting --------------------------------------------------------------------------------------------

    def __enter__(self):
        self._home = tempfile.TemporaryDirectory(prefix="nivlet-atspi-")
        home = self._home.name
        self.log = open(os.path.join(home, "log.txt"), "w+")
        try:
            self._start_buses(home)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exception):
        for process in reversed(self.processes):
            stop(process)
        self.processes.clear()
        self.log.close()
        self._home.cleanup()
        return False

    def _start_buses(self, home):
        base = {key: value for key, value in os.environ.items()
                if key not in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "DISPLAY")}
        runtime = os.path.join(home, "run")
        os.mkdir(runtime, 0o700)
        base.update(HOME=home, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(home, "config"),
                    XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"))

        # An X server of our own; it writes its display number when it is ready. No autorepeat ("-r"): on a loaded
        # machine a typed key can stay down long enough for the server to repeat it, which no script meant.
        read_end, write_end = os.pipe()
        self.processes.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-r"],
            env=base,
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log, pass_fds=(write_end,),
            start_new_session=True))
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise AssertionError("the X server did not start")
        self.display = ":" + number

        # A session bus of our own, and on it the launcher of the accessibility bus.
        session = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"], env=base,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=self.log,
                                   start_new_session=True)
        self.processes.append(session)
        address = session.stdout.readline().decode().strip()
        if not address:
            raise AssertionError("the session bus did not start")
        base["DBUS_SESSION_BUS_ADDRESS"] = address
        self.processes.append(start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"], base,
                                    self.log))
        self.base = base
        self.x_environment = dict(base, DISPLAY=self.display)

        if self.window_manager:
            self._start_window_manager()

        os.environ.clear()
        os.environ.update(base)
        import gi  # after the environment names our buses: the client connects on first use
        gi.require_version("Gio", "2.0")
        from gi.repository import Gio, GLib
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

        def a11y_bus_owned():
            reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), None,
                                  Gio.DBusCallFlags.NONE, -1, None)
            return reply.unpack()[0]

        wait_for("the accessibility bus launcher", a11y_bus_owned)
        import pyatspi
        self.pyatspi = pyatspi
        self._context = GLib.MainContext.default()

        # Listening before the program starts: it sends only the events some client listens for.
        def heard(event):
            if event.type.startswith("object:children-changed"):
                self.added.append(event.source)
            elif event.type.startswith("object:state-changed:checked"):
                self.checked.append(event.source)
            elif event.type.startswith("focus") or event.detail1 == 1:
                self.focused.append(event.source)

        pyatspi.Registry.registerEventListener(heard, "focus:", "object:state-changed:focused",
                                               "object:state-changed:checked", "object:children-changed")

    def _start_window_manager(self):
        # Under heavy load openbox now and then fails to open a display that has just come up ("Failed to open the
        # display"), while a second start on the same server works: a few starts before the session gives up.
        for attempt in range(3):
            manager = start(["openbox", "--sm-disable"], self.x_environment, self.log)
            self.processes.append(manager)

            # The desktops are a property the window manager sets once it manages the screen.
            def managing():
                if manager.poll() is not None:
                    return "ended"
                return subprocess.run(["xdotool", "get_num_desktops"], env=self.x_environment,
                                      capture_output=True).returncode == 0

            if wait_for("the window manager", managing) is True:
                return
            print("the window manager ended with %s" % manager.returncode, file=self.log, flush=True)
        raise AssertionError("the window manager ended at each of its starts")

    def start_tray_host(self):
        """A tray host on the session's display, before the program starts: its icon then has a place."""
        host = start(["trayer", "--edge", "top", "--align", "right", "--height", "24"], self.x_environment, self.log)
        self.processes.append(host)
        wait_for("the tray host", lambda: host.poll() is None and subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--class", "trayer"], env=self.x_environment,
            capture_output=True).returncode == 0)

    def shown_windows(self, pid):
        """The X ids of the process's shown windows."""
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=self.x_environment,
                              capture_output=True, text=True, timeout=TIMEOUT).stdout.split()

    def geometry(self, window):
        """The window's place and size on the screen, (x, y, width, height); None once it is gone."""
        shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=self.x_environment,
                               capture_output=True, text=True, timeout=TIMEOUT).stdout
        values = dict(line.split("=", 1) for line in shell.split())
        if not all(key in values for key in ("X", "Y", "WIDTH", "HEIGHT")):
            return None
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def click_tray_icon(self):
        """Clicks the program's icon in the tray host: its one small window in the host's. Before the host takes it,
        the toolkit shows it a moment at the screen's corner."""
        def inside(point, area):
            return area and area[0] <= point[0] < area[0] + area[2] and area[1] <= point[1] < area[1] + area[3]

        def icon():
            hosts = [self.geometry(window) for window in subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--class", "trayer"], env=self.x_environment,
                capture_output=True, text=True, timeout=TIMEOUT).stdout.split()]
            for window in self.shown_windows(self.nivlet.pid):
                geometry = self.geometry(window)
                if geometry and geometry[2] <= 64 and geometry[3] <= 64:
                    x, y, width, height = geometry
                    center = (x + width // 2, y + height // 2)
                    if any(inside(center, host) for host in hosts):
                        return center
            return None

        x, y = wait_for("the program's tray icon", icon)
        self.xdotool("mousemove", str(x), str(y), "click", "1")

    # -- the program ----------------------------------------------------------------------------------------------

    def start_program(self, *arguments):
        """Starts the demo program at the demo's Wednesday morning; returns its application on the bus."""
        self.nivlet = start([self.program, "--demo", "--now", DEMO_NOW, *arguments],
                            dict(self.x_environment, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                                 QT_ACCESSIBILITY="1", LANG="C.UTF-8", TZ="Asia/Tokyo"), self.log)
        self.processes.append(self.nivlet)
        desktop = self.pyatspi.Registry.getDesktop(0)

        def application():
            if self.nivlet.poll() is not None:
                raise AssertionError("the program ended with %s" % self.nivlet.returncode)
            for app in desktop:
                try:
                    if app is not None and app.get_process_id() == self.nivlet.pid:
                        return app
                except Exception:
                    continue
            return None

        self.app = wait_for("the program on the accessibility bus", application)
        self.window = wait_for("the program's main window", self.main_window)
        return self.app

    def main_window(self):
        """The program's largest shown window: its main window, never its tray icon, which a tray host shows too."""
        def area(window):
            geometry = self.geometry(window)
            return geometry[2] * geometry[3] if geometry else 0

        largest = max(self.shown_windows(self.nivlet.pid), key=area, default=None)
        return largest if largest is not None and area(largest) > 400 * 400 else None

    def find(self, predicate, root=None):
        return find(root if root is not None else self.app, predicate)

    def wait_find(self, what, predicate, root=None):
        return wait_for(what, lambda: self.find(predicate, root))

    # -- the keyboard -----------------------------------------------------------------------------------------

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *arguments], env=self.x_environment, check=True, timeout=TIMEOUT)

    def focus_window(self):
        if self.window_manager:
            self.xdotool("windowactivate", "--sync", self.window)
        self.xdotool("windowfocus", "--sync", self.window)

    def key(self, *keys):
        """Types `keys` where the keyboard's focus is, as a keyboard does. Never `key --window`: xdotool then chooses
        per key between the server's input and a sent event by where the focus is, so a press that moves the focus
        to another window (a chip's popover) has its release sent, and the server keeps the key held down."""
        self.xdotool("key", *keys)

    # -- what the bus tells -------------------------------------------------------------------------------------

    def pump(self):
        while self._context.iteration(False):
            pass

    def heard(self, sources, predicate):
        """A check for `predicate` on one of the `sources` heard so far (the listener's lists)."""
        def check():
            self.pump()
            for source in list(sources):
                try:
                    if predicate(source):
                        return source
                except Exception:  # gone since
                    continue
            return None
        return check

    def wait_focus(self, what, predicate):
        """The element the bus told took the focus and matches `predicate`, since `focused` was last cleared."""
        return wait_for("the focus on " + what, self.heard(self.focused, predicate))

    def is_focused(self, node):
        return node.getState().contains(self.pyatspi.STATE_FOCUSED)

    def is_checked(self, node):
        return node.getState().contains(self.pyatspi.STATE_CHECKED)

    def button_named(self, prefix):
        pyatspi = self.pyatspi
        return quietly(lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name.startswith(prefix))

    def listen(self, *event_types):
        """A listener for `event_types` as a screen reader keeps one: call it before the program starts, so that it
        hears everything from the start. Returns its `Heard`."""
        return Heard(self, event_types)

    # -- a run ----------------------------------------------------------------------------------------------------

    def fail(self, failure):
        print("FAILED:", failure, file=sys.stderr)
        self.log.flush()
        self.log.seek(0)
        sys.stderr.write(self.log.read()[-20000:])
        return 1


class Heard:
    """What a listener was told, each event with what its source said when it arrived: its role, name and
    description, read then as a screen reader reads them to speak."""

    class Event:
        def __init__(self, event, role, name, description):
            self.type = event.type
            self.detail1 = event.detail1
            self.source = event.source
            self.role = role
            self.name = name
            self.description = description

        def __repr__(self):
            return "%s %s %r (%r) %s" % (self.type, self.role, self.name, self.description, self.detail1)

    def __init__(self, session, event_types):
        self.session = session
        self.events = []
        session.pyatspi.Registry.registerEventListener(self._heard, *event_types)

    def _heard(self, event):
        try:
            source = event.source
            self.events.append(Heard.Event(event, source.getRole(), source.name, source.description))
        except Exception:  # gone before it could be read: nothing a reader could say
            pass

    def clear(self):
        self.session.pump()
        self.events.clear()

    def wait(self, what, event_type, predicate=lambda event: True):
        """The first event heard since the last `clear` of a type starting with `event_type` that matches
        `predicate`; fails, with what was heard, when none comes."""
        def found():
            self.session.pump()
            return next((e for e in self.events if e.type.startswith(event_type) and predicate(e)), None)
        try:
            return wait_for(what, found)
        except AssertionError as failure:
            raise AssertionError("%s; heard:\n  %s" % (failure, "\n  ".join(map(repr, self.events[-40:]))))


def run(walk, window_manager=False):
    """The entry of a script: `walk(session)` on the program named by the command line; 0 when it passes."""
    if len(sys.argv) != 2:
        print(sys.modules["__main__"].__doc__, file=sys.stderr)
        return 2
    with Session(sys.argv[1], window_manager) as session:
        try:
            walk(session)
            return 0
        except AssertionError as failure:
            return session.fail(failure)
