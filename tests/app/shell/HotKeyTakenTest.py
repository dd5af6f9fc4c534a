#!/usr/bin/python3
"""A global hot key that another program holds, and the change that frees it, as the user meets them: two copies of
the demo on one display, under a window manager, read on a real accessibility bus.

1. The first copy holds Ctrl+Alt+C (the default), so the second cannot have it: its general settings show the
   warning.
2. Ctrl+Alt+Space chosen in the second's hot-key menu (opened with a click, the choice taken with the keys): the
   warning goes, and Ctrl+Alt+Space hides and shows the second's main window.
3. Ctrl+Alt+C chosen again: the warning is back. The first copy ends; the taskbar switch, clicked, grabs the key
   again, the warning goes and Ctrl+Alt+C reaches the second copy.

Usage: HotKeyTakenTest.py <nivlet executable>. The X server, the window manager, the buses and the programs are its
own (see atspi_session.py).
"""

import os
import subprocess
import sys
import tempfile
import time

from atspi_session import DEMO_NOW, TIMEOUT, quietly, run, start, stop, wait_for

WARNING = "このショートカットは他のアプリが使っているため登録できませんでした。"
TAKEN = "Ctrl+Alt+C"
FREE = "Ctrl+Alt+Space"
TASKBAR = "タスクバーに表示する"


def walk(session):
    pyatspi = session.pyatspi

    def hides(keys):
        """Presses `keys` in the second copy's main window and waits for the window to go, and to come back on the
        next press."""
        main = session.window
        session.focus_window()
        session.key(keys)
        wait_for(keys + " to hide the main window", lambda: main not in session.shown_windows(session.nivlet.pid))
        session.key(keys)
        wait_for(keys + " to show the main window", lambda: main in session.shown_windows(session.nivlet.pid))

    # The first copy, with a runtime folder of its own: in the second's it would be the copy the second hands over to.
    with tempfile.TemporaryDirectory(prefix="nivlet-first-") as runtime:
        os.chmod(runtime, 0o700)
        first = start([session.program, "--demo", "--now", DEMO_NOW],
                      dict(session.x_environment, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime), session.log)
        session.processes.append(first)
        first_window = wait_for("the first copy's window", lambda: session.shown_windows(first.pid))[0]

        # It grabs the key once its window has painted; until then the key goes into its window. Pressed until it
        # hides the window.
        def first_holds_key():
            session.key("ctrl+alt+c")
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline:
                if first_window not in session.shown_windows(first.pid):
                    return True
                time.sleep(0.1)
            return False

        wait_for("the first copy to hold " + TAKEN, first_holds_key)

        session.start_program()
        session.focus_window()
        session.key("ctrl+comma")

        def named(role, prefix):
            return quietly(lambda n: n.getRole() == role and n.name.startswith(prefix))

        warning = session.wait_find("the hot key's warning", named(pyatspi.ROLE_LABEL, WARNING))

        def showing(node):
            return node.getState().contains(pyatspi.STATE_SHOWING)

        wait_for("the warning of a taken hot key", lambda: showing(warning))

        def hot_key_menu(node):
            if node.getRole() != pyatspi.ROLE_COMBO_BOX:
                return False
            return session.find(named(pyatspi.ROLE_LIST_ITEM, FREE), node) is not None

        menu = session.wait_find("the hot-key menu", quietly(hot_key_menu))

        def click(node):
            x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            session.xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", "1")

        def choose(choice, key):
            """Opens the hot-key menu with a click, steps to `choice` with `key` and takes it with Return."""
            session.focused.clear()
            click(menu)
            session.wait_focus("the menu's list", lambda source: source.getRole() in (pyatspi.ROLE_LIST,
                                                                                      pyatspi.ROLE_LIST_ITEM))
            for _ in range(8):
                session.focused.clear()
                session.key(key)
                if session.wait_focus("a choice", lambda source: source.getRole() == pyatspi.ROLE_LIST_ITEM).name \
                        == choice:
                    break
            else:
                raise AssertionError(choice + " is not in the hot-key menu")
            session.key("Return")

        # 2. A free combination: the warning goes, and the key reaches the second copy.
        choose(FREE, "Up")
        wait_for("the warning to go after choosing " + FREE, lambda: not showing(warning))
        hides("ctrl+alt+space")

        # 3. The taken one again: the warning is back. Once the first copy has let go of it, the taskbar switch
        # makes the second grab it again.
        session.key("ctrl+comma")
        choose(TAKEN, "Down")
        wait_for("the warning back after choosing " + TAKEN, lambda: showing(warning))
        stop(first)
        # Its grab ends with its connection to the X server, as its windows do.
        wait_for("the first copy's windows to go", lambda: not subprocess.run(
            ["xdotool", "search", "--pid", str(first.pid)], env=session.x_environment, capture_output=True,
            text=True, timeout=TIMEOUT).stdout.split())
        taskbar = session.wait_find("the taskbar switch", named(pyatspi.ROLE_CHECK_BOX, TASKBAR))
        click(taskbar)
        wait_for("the warning to go after the taskbar switch", lambda: not showing(warning))
        hides("ctrl+alt+c")


if __name__ == "__main__":
    sys.exit(run(walk, window_manager=True))
