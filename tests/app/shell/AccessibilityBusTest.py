#!/usr/bin/python3
"""The demo program on a real accessibility bus, as a screen reader meets it: the keyboard's step through the week
moves the focus to a timed chip's element; the client finds the chip "週次定例" by its name, invokes its "詳細" action
and sees the event's popover open (the focus moves into it); after a week switch there, typed into the popover, and
back the grid holds no element of the other week, and the grid and the all-day row tell of their new children.

Usage: AccessibilityBusTest.py <nivlet executable>. Everything it starts (an X server, a session bus, the
accessibility bus launcher with its bus and registry, the program) runs in a folder, on a display and on buses of its
own, and ends with the test: the focus it moves can be taken by no other test's window.
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

CHIP = "週次定例"
ALL_DAY_CHIP = "終日 出張（大阪）"
DETAILS = "詳細"
TIMEOUT = 90  # seconds for each wait; the sanitizer build starts slowly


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


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = sys.argv[1]
    processes = []
    with tempfile.TemporaryDirectory(prefix="nivlet-atspi-") as home:
        log = open(os.path.join(home, "log.txt"), "w+")
        try:
            base = {key: value for key, value in os.environ.items()
                    if key not in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "DISPLAY")}
            runtime = os.path.join(home, "run")
            os.mkdir(runtime, 0o700)
            base.update(HOME=home, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(home, "config"),
                        XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"))

            # An X server of our own; it writes its display number when it is ready.
            read_end, write_end = os.pipe()
            processes.append(subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24",
                                               "-nolisten", "tcp"], env=base, stdin=subprocess.DEVNULL, stdout=log,
                                              stderr=log, pass_fds=(write_end,), start_new_session=True))
            os.close(write_end)
            with os.fdopen(read_end) as numbers:
                number = numbers.readline().strip()
            if not number:
                raise AssertionError("the X server did not start")
            display = ":" + number

            # A session bus of our own, and on it the launcher of the accessibility bus.
            session = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"], env=base,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=log,
                                       start_new_session=True)
            processes.append(session)
            address = session.stdout.readline().decode().strip()
            if not address:
                raise AssertionError("the session bus did not start")
            base["DBUS_SESSION_BUS_ADDRESS"] = address
            processes.append(start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"], base,
                                   log))

            os.environ.clear()
            os.environ.update(base)
            import gi  # after the environment names our buses: the client connects on first use
            gi.require_version("Gio", "2.0")
            from gi.repository import Gio
            bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

            def a11y_bus_owned():
                reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                      "NameHasOwner", gi.repository.GLib.Variant("(s)", ("org.a11y.Bus",)), None,
                                      Gio.DBusCallFlags.NONE, -1, None)
                return reply.unpack()[0]

            wait_for("the accessibility bus launcher", a11y_bus_owned)
            import pyatspi
            from gi.repository import GLib

            # Listening before the program starts: it sends only the events some client listens for.
            focused = []
            added = []

            def heard(event):
                if event.type.startswith("object:children-changed"):
                    added.append(event.source)
                elif event.type.startswith("focus") or event.detail1 == 1:
                    focused.append(event.source)

            pyatspi.Registry.registerEventListener(heard, "focus:", "object:state-changed:focused",
                                                   "object:children-changed")

            def pump():
                while GLib.MainContext.default().iteration(False):
                    pass

            def focus_on(predicate):
                def check():
                    pump()
                    for source in focused:
                        try:
                            if predicate(source):
                                return source
                        except Exception:  # gone since
                            continue
                    return None
                return check

            nivlet = start([program, "--demo", "--now", "2026-12-16T09:00:00+09:00"],
                           dict(base, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                                QT_ACCESSIBILITY="1", LANG="C.UTF-8", TZ="Asia/Tokyo"), log)
            processes.append(nivlet)

            desktop = pyatspi.Registry.getDesktop(0)

            def application():
                if nivlet.poll() is not None:
                    raise AssertionError("the program ended with %s" % nivlet.returncode)
                for app in desktop:
                    try:
                        if app is not None and app.get_process_id() == nivlet.pid:
                            return app
                    except Exception:
                        continue
                return None

            app = wait_for("the program on the accessibility bus", application)

            def is_chip(node):
                return node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name.startswith(CHIP + "、")

            chip = wait_for("the chip " + CHIP, lambda: find(app, is_chip))
            print("found:", chip.name)

            def is_all_day_chip(node):
                return node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == ALL_DAY_CHIP

            all_day_row = wait_for("the chip " + ALL_DAY_CHIP, lambda: find(app, is_all_day_chip)).parent
            grid = chip.parent
            chips = {grid.getChildAtIndex(i).name for i in range(grid.childCount)}

            main_windows = {app.getChildAtIndex(i).path for i in range(app.childCount)}

            # The keyboard: the grid's window and the grid take the focus, and the down arrow selects a chip.
            window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(nivlet.pid)],
                                    env=dict(base, DISPLAY=display), capture_output=True, text=True,
                                    timeout=TIMEOUT).stdout.split()[0]
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=dict(base, DISPLAY=display), check=True,
                           timeout=TIMEOUT)
            if not grid.queryComponent().grabFocus():
                raise AssertionError("the grid did not take the focus")
            focused.clear()
            subprocess.run(["xdotool", "key", "--window", window, "Down"], env=dict(base, DISPLAY=display),
                           check=True, timeout=TIMEOUT)
            stepped = wait_for("the focus on a chip", focus_on(
                lambda source: source.getRole() == pyatspi.ROLE_PUSH_BUTTON and source.name in chips))
            print("focus on:", stepped.name)

            actions = chip.queryAction()
            names = [actions.getName(i) for i in range(actions.nActions)]
            if DETAILS not in names:
                raise AssertionError("the chip's actions are %r" % names)
            focused.clear()
            actions.doAction(names.index(DETAILS))

            # The popover is a window of its own (not one of the windows listed before any was open) that takes the
            # focus; its title reads the event's name.

            def popover_window(source):
                node = source
                while node is not None and node.getRole() not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW):
                    node = node.parent
                return node is not None and node.path not in main_windows and find(
                    node, lambda n: n.name == CHIP and n.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC,
                                                                        pyatspi.ROLE_TEXT)) is not None

            wait_for("the popover of " + CHIP, focus_on(popover_window))
            print("the popover opened")

            # The next week has no events: no element of this one stays. Back again, the grid tells of its children.
            def press(name):
                button = find(app, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name.startswith(name))
                if button is None:
                    raise AssertionError("no button " + name)
                button.queryAction().doAction(0)

            # Ctrl+→ typed into the popover that holds the focus, as the keyboard gives it (no window named): the
            # window's command takes it, next week.
            subprocess.run(["xdotool", "key", "ctrl+Right"], env=dict(base, DISPLAY=display), check=True,
                           timeout=TIMEOUT)
            wait_for("the grid to empty after Ctrl+Right in the popover", lambda: grid.childCount == 0)
            wait_for("the all-day row to empty", lambda: all_day_row.childCount == 0)
            added.clear()
            press("前の週")

            def told(parent):
                def check():
                    pump()
                    return any(source.path == parent.path for source in added)
                return check

            wait_for("the grid's new children", told(grid))
            wait_for("the chip " + CHIP + " again", lambda: find(grid, is_chip))
            wait_for("the all-day row's new children", told(all_day_row))
            wait_for("the chip " + ALL_DAY_CHIP + " again", lambda: find(all_day_row, is_all_day_chip))
            print("the week came back with", grid.childCount, "elements")
            return 0
        except AssertionError as failure:
            print("FAILED:", failure, file=sys.stderr)
            log.flush()
            log.seek(0)
            sys.stderr.write(log.read()[-20000:])
            return 1
        finally:
            for process in reversed(processes):
                stop(process)
            log.close()


if __name__ == "__main__":
    sys.exit(main())
