#!/usr/bin/python3
"""The demo program walked with the keyboard alone (real key events from xdotool, under a window manager), read on a
real accessibility bus: each step waits for the bus to tell where the focus went.

1. The week grid holds the focus; the down arrow steps the selection to the invitation "1on1", and the focus is told
   on its chip.
2. Tab reaches the popover's はい, Space answers; the popover's content is made anew and the focus is told on the
   new はい, which is told selected (the answer bar's choice).
3. The Menu key opens the event's context menu, the arrows reach 色 and トマト, Return recolours the chip: its pixels
   on the screen turn the new colour.
4. Escape closes the popover, the focus is told back on the grid; Tab into the sidebar and the arrows to a
   colleague's calendar row; Space hides the calendar (her chip leaves the grid, the focused row is unchecked),
   Space again brings it back.
5. Home to the first group row, Space shows that group, Down and Ctrl+Space stack the second: both rows are checked.

Usage: KeyboardOnlyWalkTest.py <nivlet executable>. The X server, the window manager, the buses and the program are its
own (see atspi_session.py).
"""

import subprocess
import sys

from atspi_session import TIMEOUT, quietly, run, wait_for

INVITATION = "1on1"
ANSWER = "はい"
COLOR_MENU = "色"
COLOR_NAMES = ("トマト", "Tomato")
COLOR = (0xd5, 0x00, 0x00)
COLLEAGUE = "佐藤 美咲"
COLLEAGUE_CHIP = "取材"
GROUPS = ("デザインチーム", "プロジェクトX")
MAX_STEPS = 40  # key presses to look for something before giving up


def walk(session):
    pyatspi = session.pyatspi
    session.start_program()
    session.focus_window()

    def chip(title):
        return session.button_named(title + "、")

    invitation = session.wait_find("the chip " + INVITATION, chip(INVITATION))
    grid = invitation.parent

    def on_grid(source):
        return source.getRole() == pyatspi.ROLE_PUSH_BUTTON and source.parent.path == grid.path

    def press_until(key, what, predicate, step_heard=lambda source: True):
        """Presses `key` until the focus is told on an element matching `predicate`; each press waits for the bus
        to tell of a focus that `step_heard` accepts before the next."""
        for _ in range(MAX_STEPS):
            session.focused.clear()
            session.key(key)
            source = session.wait_focus(what + " (after " + key + ")", quietly(
                lambda s: predicate(s) or step_heard(s)))
            if quietly(predicate)(source):
                return source
        raise AssertionError("%s never took the focus by %s" % (what, key))

    # 1. The arrows select: the focus is told on each chip they reach, up to the invitation's.
    selected = press_until("Down", "the chip " + INVITATION,
                           lambda s: on_grid(s) and s.name.startswith(INVITATION + "、"), on_grid)
    print("1. focus on the chip:", selected.name)

    # 2. Tab into the popover to はい; Space answers.
    answer = press_until("Tab", ANSWER, lambda s: s.getRole() == pyatspi.ROLE_PUSH_BUTTON and s.name == ANSWER)
    is_selected = lambda node: node.getState().contains(pyatspi.STATE_SELECTED)
    if is_selected(answer):
        raise AssertionError("the invitation was answered before the walk")
    session.focused.clear()
    session.key("space")
    # The answer makes the popover's content anew: the focus is told on the new はい, which is told the chosen one
    # (selected, as the answer bar tells its choice).
    answer = session.wait_focus("the answered " + ANSWER, lambda s: s.getRole() == pyatspi.ROLE_PUSH_BUTTON
                                and s.name == ANSWER and is_selected(s))
    print("2. answered:", answer.name)

    # 3. The Menu key opens the context menu; the arrows reach 色, Right opens it, the arrows reach the colour and
    # Return takes it: the chip's pixels turn that colour.
    before = colour_share(session, invitation)
    if before > 0.05:
        raise AssertionError("the chip was %s before" % COLOR_NAMES[1])
    session.key("Menu")
    menu_item = lambda s: s.getRole() in (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU)
    colours = press_until("Down", COLOR_MENU, lambda s: menu_item(s) and s.name == COLOR_MENU, menu_item)
    print("3. the context menu's focus on", colours.name)
    session.focused.clear()
    session.key("Right")
    entry = session.wait_focus("the colours", lambda s: menu_item(s) and s.path != colours.path)
    if entry.name not in COLOR_NAMES:
        entry = press_until("Down", COLOR_NAMES[0], lambda s: menu_item(s) and s.name in COLOR_NAMES, menu_item)
    print("   and on", entry.name)
    session.key("Return")
    after = wait_for("the chip in " + COLOR_NAMES[0], lambda: (lambda share: share > 0.3 and share)(
        colour_share(session, invitation)))
    print("   the chip's share of %s: %.2f before, %.2f after" % (COLOR_NAMES[1], before, after))

    # 4. Escape closes the popover and the focus is told back on the grid; Tab reaches the sidebar's rows, Home the
    # first, the arrows the colleague's calendar. Space hides it: her chip leaves the grid, and the row keeps the
    # focus, unchecked. Space again brings both back.
    session.focused.clear()
    session.key("Escape")
    session.wait_focus("the grid after Escape", lambda s: s.path == grid.path or on_grid(s))
    group_names = tuple(name + "、" for name in GROUPS)
    is_row = lambda s: s.getRole() == pyatspi.ROLE_PUSH_BUTTON and (s.name == COLLEAGUE or s.name.startswith(
        group_names))
    row = press_until("Tab", "a row of the sidebar", is_row)
    print("4. Tab reached the sidebar's row", row.name)
    if not row.name.startswith(group_names[0]):
        press_until("Home", "the first group's row", lambda s: is_row(s) and s.name.startswith(group_names[0]))
    press_until("Down", COLLEAGUE, lambda s: is_row(s) and s.name == COLLEAGUE)

    def colleague_row():
        return session.find(quietly(lambda s: is_row(s) and s.name == COLLEAGUE and session.is_focused(s)))

    colleague_chip = chip(COLLEAGUE_CHIP)
    if session.find(colleague_chip, grid) is None:
        raise AssertionError("the chip %s is not in the grid" % COLLEAGUE_CHIP)
    session.key("space")
    wait_for("the chip %s to leave the grid" % COLLEAGUE_CHIP, lambda: session.find(colleague_chip, grid) is None)
    wait_for(COLLEAGUE + " unchecked and focused", lambda: (lambda r: r and not session.is_checked(r))(
        colleague_row()))
    session.key("space")
    wait_for("the chip %s back" % COLLEAGUE_CHIP, lambda: session.find(colleague_chip, grid))
    wait_for(COLLEAGUE + " checked and focused", lambda: (lambda r: r and session.is_checked(r))(colleague_row()))
    print("   Space hid and showed", COLLEAGUE)

    # 5. Home to the first group's row, Space shows the group; Down to the second, Ctrl+Space stacks it: both rows
    # are checked.
    press_until("Home", GROUPS[0], lambda s: is_row(s) and s.name.startswith(group_names[0]))
    session.key("space")
    first_group = lambda: session.find(quietly(lambda s: is_row(s) and s.name.startswith(group_names[0])))
    wait_for(GROUPS[0] + " shown", lambda: session.is_checked(first_group()))
    press_until("Down", GROUPS[1], lambda s: is_row(s) and s.name.startswith(group_names[1]))
    session.key("ctrl+space")
    second_group = lambda: session.find(quietly(lambda s: is_row(s) and s.name.startswith(group_names[1])))
    wait_for(GROUPS[1] + " stacked", lambda: session.is_checked(second_group()))
    if not session.is_checked(first_group()):
        raise AssertionError(GROUPS[0] + " was dropped when " + GROUPS[1] + " was stacked")
    print("5. both groups shown:", first_group().name, "/", second_group().name)


def colour_share(session, element):
    """The share of the element's pixels on the screen (at the extents the bus gives) near COLOR."""
    extents = element.queryComponent().getExtents(session.pyatspi.DESKTOP_COORDS)
    if extents.width <= 0 or extents.height <= 0:
        raise AssertionError("the element %s has no extents" % element.name)
    grab = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (
        extents.width, extents.height, extents.x, extents.y), "-depth", "8", "rgb:-"], env=session.x_environment,
        capture_output=True, check=True, timeout=TIMEOUT).stdout
    pixels = [grab[i:i + 3] for i in range(0, len(grab) - 2, 3)]
    near = sum(1 for p in pixels if all(abs(p[c] - COLOR[c]) <= 24 for c in range(3)))
    return near / max(1, len(pixels))


if __name__ == "__main__":
    sys.exit(run(walk, window_manager=True))
