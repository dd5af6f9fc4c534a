#!/usr/bin/python3
"""Stepping through the week with the arrow keys (real key events from xdotool, under a window manager), heard as a
screen reader hears it: from the events the program sends on a real accessibility bus, listened to from its start.

1. The grid is named by the days of its week. ↓ from the grid selects the invitation "1on1": its chip is told
   focused with its label, then its popover, named by the event's title.
2. Escape, and the client opens the popover of the week's first chip with its "詳細" action, as a click does. Ten ↓
   presses follow, a user's pause apart, each reaching the next event of the week: its chip is told with its label
   (a later time, or the same, never an event heard before), and the popover that follows it under its title.
3. Escape hands the keys back to the grid; Ctrl+→ shows the next week, of the same month, and the grid's new name
   is told.

Usage: WeekStepWalkTest.py <nivlet executable>. The X server, the window manager, the buses and the program are its
own (see atspi_session.py).
"""

import re
import sys
import time

from atspi_session import quietly, run, wait_for

INVITATION = "1on1"
DETAILS = "詳細"
STEPS = 10
PAUSE = 1.0  # seconds between presses, as a user reading each event takes
WEEK = "2026年12月14日〜12月20日"
NEXT_WEEK = "2026年12月21日〜12月27日"
# A chip's label: its title, "、", the day and the time range, "、" and the calendar.
LABEL = re.compile(r"^(.*?)、(\d+)月(\d+)日\S* (\d+):(\d+)〜")


def walk(session):
    pyatspi = session.pyatspi
    renamed = []
    pyatspi.Registry.registerEventListener(lambda event: renamed.append(event.source),
                                           "object:property-change:accessible-name")
    app = session.start_program()
    session.focus_window()

    invitation = session.wait_find("the chip " + INVITATION, session.button_named(INVITATION + "、"))
    grid = invitation.parent
    main_windows = {app.getChildAtIndex(i).path for i in range(app.childCount)}
    if grid.name != WEEK:
        raise AssertionError("the grid is named %r, not by its week %r" % (grid.name, WEEK))

    def on_grid(source):
        return source.getRole() == pyatspi.ROLE_PUSH_BUTTON and source.parent.path == grid.path

    def popover_named(title):
        def check(source):
            node = source
            while node is not None and node.getRole() not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW,
                                                               pyatspi.ROLE_DIALOG):
                node = node.parent
            return node is not None and node.path not in main_windows and node.name == title
        return quietly(check)

    def step(key, seen=None):
        """Presses `key`; the chip told focused (its label) and then the popover under the chip's title."""
        session.focused.clear()
        session.key(key)
        chip = session.wait_focus("a chip after " + key, quietly(on_grid))
        label = chip.name
        found = LABEL.match(label)
        if not found:
            raise AssertionError("the chip is told as %r" % label)
        if seen is not None and label in seen:
            raise AssertionError("%s went back to %r: the popover had closed" % (key, label))
        session.wait_focus("the popover named " + found.group(1), popover_named(found.group(1)))
        return label, tuple(int(part) for part in found.groups()[1:])

    # 1. From the grid.
    label, _ = step("Down")
    if not label.startswith(INVITATION + "、"):
        raise AssertionError("Down selected %r, not %s" % (label, INVITATION))
    print("1. heard:", label)

    # 2. The first chip's popover opened by the client, then ten steps.
    session.focused.clear()
    session.key("Escape")
    session.wait_focus("the grid after Escape", lambda s: s.path == grid.path or on_grid(s))
    first = grid.getChildAtIndex(0)
    title = LABEL.match(first.name).group(1)
    actions = first.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    session.focused.clear()
    actions.doAction(names.index(DETAILS))
    session.wait_focus("the popover named " + title, popover_named(title))
    print("2. opened:", first.name)
    seen = {first.name}
    when = LABEL.match(first.name).groups()[1:]
    when = tuple(int(part) for part in when)
    for number in range(1, STEPS + 1):
        time.sleep(PAUSE)
        label, at = step("Down", seen)
        if at < when:
            raise AssertionError("step %d went back in time to %r" % (number, label))
        seen.add(label)
        when = at
        print("   %d. heard:" % number, label)

    # 3. The next week's name.
    session.focused.clear()
    session.key("Escape")
    session.wait_focus("the grid after Escape", lambda s: s.path == grid.path or on_grid(s))
    renamed.clear()
    session.key("ctrl+Right")
    wait_for("the grid's new name", session.heard(renamed, lambda s: s.path == grid.path and s.name == NEXT_WEEK))
    print("3. the grid is now", grid.name)


if __name__ == "__main__":
    sys.exit(run(walk, window_manager=True))
