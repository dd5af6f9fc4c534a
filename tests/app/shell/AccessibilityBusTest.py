#!/usr/bin/env python3
"""The demo program on a real accessibility bus: a client finds the timed chip "週次定例" by its name, invokes its
"詳細" action and sees the event's popover open.

Usage: AccessibilityBusTest.py <nivlet executable>. Needs the X server that tools/test provides (TEST_X11_DISPLAY);
exits 77 (skipped) without one. Everything it starts (a session bus, the accessibility bus launcher, the program)
runs in a folder and on buses of its own, and ends with the test.
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
CHIP = "週次定例"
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
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
            process.wait(timeout=10)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()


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
    display = os.environ.get("TEST_X11_DISPLAY")
    if not display:
        print("skipped: no X server (TEST_X11_DISPLAY is set by tools/test)")
        return SKIP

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
            actions = chip.queryAction()
            names = [actions.getName(i) for i in range(actions.nActions)]
            if DETAILS not in names:
                raise AssertionError("the chip's actions are %r" % names)
            windows_before = app.childCount
            actions.doAction(names.index(DETAILS))

            # The popover is a window of its own whose title reads the event's name.
            def popover():
                for window in app:
                    if window is None:
                        continue
                    title = find(window, lambda node: node.name == CHIP and node.getRole() in (
                        pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC, pyatspi.ROLE_TEXT))
                    if title is not None and window.childCount and app.childCount > windows_before:
                        return window
                return None

            wait_for("the popover of " + CHIP, popover)
            print("the popover opened")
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
