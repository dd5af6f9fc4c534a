#!/usr/bin/python3
"""The demo program on a real accessibility bus, as a screen reader walks its tree and follows its focus (under a
window manager, beside a tray host):

1. Every row of the sidebar that the arrows reach is focusable, though the list is one Tab stop; a row that is not
   the stop takes the focus when the client asks, and the focus is told on it.
2. Ctrl+N opens the editor: the focus is told on its title field, named by its placeholder, in a window named
   新しい予定, and on nothing hidden before it (the date pickers' months are not shown).
3. A click on the tray icon opens the popover, which the client finds from the application down: a window of it,
   named Nivlet as its icon is, that holds 今日の予定 and the rows of what is left of today.
4. Ctrl+, opens the settings: a window of the application named by its title, 一般.

Usage: AccessibilityTreeTest.py <nivlet executable>. The X server, the window manager, the tray host, the buses and
the program are its own (see atspi_session.py).
"""

import sys

from atspi_session import find, quietly, run, wait_for

TITLE = "タイトルを追加"
EDITOR_WINDOW = "新しい予定"
TODAY = "今日の予定"
POPOVER = "Nivlet"
SETTINGS = "一般"
TODAYS_EVENT = "ランチ"  # 12:00 to 13:00 on the demo's Wednesday, whose morning the program starts at
GROUP = "デザインチーム、"
COLLEAGUE = "佐藤 美咲"


def walk(session):
    pyatspi = session.pyatspi
    session.start_tray_host()
    app = session.start_program()
    session.focus_window()

    def showing(node):
        return node.getState().contains(pyatspi.STATE_SHOWING)

    # 1. The sidebar's rows: the group and calendar rows beside the first group's.
    group = session.wait_find("the row of " + GROUP, session.button_named(GROUP))
    rows = [row for row in (group.parent.getChildAtIndex(i) for i in range(group.parent.childCount))
            if row is not None and row.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    names = [row.name for row in rows]
    if COLLEAGUE not in names or len(rows) < 4:
        raise AssertionError("the sidebar's rows are %r" % names)
    unfocusable = [row.name for row in rows if not row.getState().contains(pyatspi.STATE_FOCUSABLE)]
    if unfocusable:
        raise AssertionError("rows told not focusable: %r" % unfocusable)
    colleague = rows[names.index(COLLEAGUE)]
    # A focus asked for over the bus takes only in the window the program itself counts active; the window manager
    # may have named it active a while before a busy program has heard so.
    wait_for("the program's window active", lambda: any(
        window is not None and window.getState().contains(pyatspi.STATE_ACTIVE)
        for window in (app.getChildAtIndex(i) for i in range(app.childCount))))
    session.focused.clear()
    if not colleague.queryComponent().grabFocus():
        raise AssertionError("the row %s did not take the focus" % COLLEAGUE)
    session.wait_focus(COLLEAGUE, lambda source: source.path == colleague.path)
    print("1. every one of %d rows focusable; %s took the focus" % (len(rows), COLLEAGUE))

    # 2. The editor: the focus goes to its title, and on nothing hidden before it.
    session.focus_window()
    session.focused.clear()
    session.key("ctrl+n")
    title = session.wait_focus(TITLE, lambda source: source.getRole() == pyatspi.ROLE_TEXT and source.name == TITLE)
    hidden = []
    for source in list(session.focused):
        try:
            if source.path == title.path:
                break
            if not showing(source):
                hidden.append("%s %r" % (source.getRoleName(), source.name))
        except Exception:  # gone since: nothing the editor shows
            continue
    if hidden:
        raise AssertionError("the focus was told on hidden elements before the title: %s" % ", ".join(hidden))
    window = title
    while window is not None and window.getRole() not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW,
                                                         pyatspi.ROLE_DIALOG):
        window = window.parent
    if window is None or window.name != EDITOR_WINDOW:
        raise AssertionError("the editor's window is named %r" % (window.name if window else None))
    print("2. the editor opened with the focus on %s in %s" % (title.name, window.name))
    session.key("Escape")
    wait_for("the editor to close", lambda: find(app, quietly(
        lambda node: node.getRole() == pyatspi.ROLE_TEXT and node.name == TITLE)) is None)

    # 3. The tray's popover, from the application down.
    session.click_tray_icon()

    def popover():
        for index in range(app.childCount):
            window = app.getChildAtIndex(index)
            if window is not None and find(window, quietly(lambda node: node.name == TODAY and showing(node))):
                return window
        return None

    window = wait_for("the popover among the application's windows", popover)
    if window.getRole() != pyatspi.ROLE_FRAME or window.name != POPOVER:
        raise AssertionError("the popover's window is a %s named %r" % (window.getRoleName(), window.name))
    row = find(window, quietly(lambda node: node.name == TODAYS_EVENT))
    if row is None:
        raise AssertionError("the popover has no row %s" % TODAYS_EVENT)
    print("3. the popover from the application: %s %s with %s, %s" % (window.getRoleName(), window.name, TODAY,
                                                                      row.name))
    session.key("Escape")

    # 4. The settings window, from the application down.
    session.focus_window()
    session.key("ctrl+comma")

    def settings():
        windows = (app.getChildAtIndex(index) for index in range(app.childCount))
        return next((window for window in windows if window is not None and window.name == SETTINGS), None)

    window = wait_for("the settings among the application's windows", settings)
    if window.getRole() != pyatspi.ROLE_FRAME:
        raise AssertionError("the settings window is a %s" % window.getRoleName())
    print("4. the settings from the application: %s %s" % (window.getRoleName(), window.name))
    session.key("Escape")


if __name__ == "__main__":
    sys.exit(run(walk, window_manager=True))
