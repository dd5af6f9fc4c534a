#!/usr/bin/python3
"""The demo program on a real accessibility bus, as a screen reader meets it: the keyboard's step through the week
moves the focus to a timed chip's element; the client finds the chip "週次定例" by its name, invokes its "詳細" action
and sees the event's popover open (the focus moves into it); after a week switch there, typed into the popover, and
back the grid holds no element of the other week, and the grid and the all-day row tell of their new children. In the
sidebar the arrow keys move the focus from group row to group row, and Space shows a group, whose row is then told
checked.

Usage: AccessibilityBusTest.py <nivlet executable>. The X server, the buses and the program are its own (see
atspi_session.py).
"""

import sys

from atspi_session import find, run, wait_for

CHIP = "週次定例"
ALL_DAY_CHIP = "終日 出張（大阪）"
DETAILS = "詳細"


def walk(session):
    pyatspi = session.pyatspi
    app = session.start_program()

    def is_chip(node):
        return node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name.startswith(CHIP + "、")

    chip = session.wait_find("the chip " + CHIP, is_chip)
    print("found:", chip.name)

    def is_all_day_chip(node):
        return node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == ALL_DAY_CHIP

    all_day_row = session.wait_find("the chip " + ALL_DAY_CHIP, is_all_day_chip).parent
    grid = chip.parent
    chips = {grid.getChildAtIndex(i).name for i in range(grid.childCount)}

    main_windows = {app.getChildAtIndex(i).path for i in range(app.childCount)}

    # The keyboard: the grid's window and the grid take the focus, and the down arrow selects a chip.
    session.focus_window()
    if not grid.queryComponent().grabFocus():
        raise AssertionError("the grid did not take the focus")
    session.focused.clear()
    session.key("Down")
    stepped = session.wait_focus("a chip", lambda source: source.getRole() == pyatspi.ROLE_PUSH_BUTTON
                                 and source.name in chips)
    print("focus on:", stepped.name)

    actions = chip.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if DETAILS not in names:
        raise AssertionError("the chip's actions are %r" % names)
    session.focused.clear()
    actions.doAction(names.index(DETAILS))

    # The popover is a window of its own (not one of the windows listed before any was open) that takes the focus;
    # its title reads the event's name.
    def popover_window(source):
        node = source
        while node is not None and node.getRole() not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW):
            node = node.parent
        return node is not None and node.path not in main_windows and find(
            node, lambda n: n.name == CHIP and n.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC,
                                                                pyatspi.ROLE_TEXT)) is not None

    session.wait_focus("the popover of " + CHIP, popover_window)
    print("the popover opened")

    # Ctrl+→ typed into the popover that holds the focus: the window's command takes it, next week. It has no
    # events: no element of this one stays. Back again, the grid tells of its children.
    session.key("ctrl+Right")
    wait_for("the grid to empty after Ctrl+Right in the popover", lambda: grid.childCount == 0)
    wait_for("the all-day row to empty", lambda: all_day_row.childCount == 0)
    session.added.clear()
    back = session.find(session.button_named("前の週"))
    if back is None:
        raise AssertionError("no button 前の週")
    back.queryAction().doAction(0)

    def told(parent):
        return session.heard(session.added, lambda source: source.path == parent.path)

    wait_for("the grid's new children", told(grid))
    wait_for("the chip " + CHIP + " again", lambda: find(grid, is_chip))
    wait_for("the all-day row's new children", told(all_day_row))
    wait_for("the chip " + ALL_DAY_CHIP + " again", lambda: find(all_day_row, is_all_day_chip))
    print("the week came back with", grid.childCount, "elements")

    # The sidebar from the keys: the focus on its first group row, the down arrow moves it to the next group, and
    # Space shows that group, its row now checked.
    def group_row(name):
        return session.button_named(name + "、")

    session.focus_window()
    first = session.wait_find("the row of デザインチーム", group_row("デザインチーム"))
    session.focused.clear()
    if not first.queryComponent().grabFocus():
        raise AssertionError("the group row did not take the focus")
    session.wait_focus("デザインチーム", group_row("デザインチーム"))
    session.focused.clear()
    session.key("Down")
    second = session.wait_focus("プロジェクトX", group_row("プロジェクトX"))
    session.checked.clear()
    session.key("space")
    told_checked = session.heard(session.checked, lambda source: source.path == second.path)
    wait_for("プロジェクトX shown and told", lambda: told_checked() and session.is_checked(second))
    print("the sidebar's row:", second.name)


if __name__ == "__main__":
    sys.exit(run(walk))
