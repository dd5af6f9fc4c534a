#!/usr/bin/python3
"""The demo program's editing sheets met with the mouse wheel and the keys alone (real wheel turns and key presses from
xdotool, under a window manager), read on a real accessibility bus, at the scale given (1 when none is).

1. Ctrl+N opens the event editor with the focus in its title. Without a click into a picker, a notch up with the
   pointer over the start's hour steps the hour (the end follows), and a notch down over the end's minutes steps the
   minutes; no year moves, and the form does not scroll under the pointer.
2. A title typed, Tab goes round the whole sheet, past 作成, back to the title; Return saves it: the sheet goes and the
   event's chip comes into the week at the time the wheel chose.
3. The sidebar's グループを作る opens the group editor; a name typed, Tab goes round past 保存 back to the name; Return
   saves it: the group's row comes into the sidebar.

Usage: SheetKeysWalkTest.py <nivlet executable> [scale]. The X server, the window manager, the buses and the program are its
own (see atspi_session.py).
"""

import re
import sys

from atspi_session import Session, quietly, wait_for

TITLE = "Wheel walk"
GROUP = "Walkers"
MAX_STOPS = 80  # Tab presses to look for the way round before giving up
FIELDS = re.compile(r"(\d+)/(\d+)/(\d+) (\d+):(\d+)")  # the pickers' "2026/12/16 9:30"


def walk(session, scale):
    pyatspi = session.pyatspi
    session.x_environment["QT_SCALE_FACTOR"] = scale
    session.start_program()
    session.focus_window()
    desktop = pyatspi.DESKTOP_COORDS

    def text_of(node):
        return node.queryText().getText(0, -1)

    def fields(picker):
        match = FIELDS.fullmatch(text_of(picker))
        if not match:
            raise AssertionError("the picker %s shows %r" % (picker.name, text_of(picker)))
        return match

    def point(x, y, *then):
        """The pointer to a point the bus gave, and `then` there. The bus gives points of the program's own unscaled
        coordinates; the screen's are the scale times larger."""
        session.xdotool("mousemove", str(round(x * float(scale))), str(round(y * float(scale))), *then)

    def click(node):
        extents = node.queryComponent().getExtents(desktop)
        point(extents.x + extents.width / 2, extents.y + extents.height / 2, "click", "1")

    def turn(picker, group, button):
        """One notch of the wheel (button 4 up, 5 down) with the pointer over the digits of a field of the picker,
        where the bus says they are drawn; the picker's text once it has changed."""
        before = text_of(picker)
        span = fields(picker).span(group)
        text = picker.queryText()
        left, top, _, height = text.getCharacterExtents(span[0], desktop)
        right, _, width, _ = text.getCharacterExtents(span[1] - 1, desktop)
        point((left + right + width) / 2, top + height / 2, "click", str(button))
        return wait_for("the notch on " + picker.name, lambda: (lambda now: now != before and now)(text_of(picker)))

    def focus_on():
        """Where the bus last told the focus went, and for a picker the field its caret is in."""
        session.pump()
        node = session.focused[-1] if session.focused else None
        try:
            caret = node.queryText().caretOffset if node.getRole() == pyatspi.ROLE_SPIN_BUTTON else None
            return node, (node.path, caret)
        except Exception:  # gone, or nothing told yet
            return None, None

    def round_to(node, what, passing):
        """Tab until the focus is back on `node`; each press waits until the bus has told a step (another control, or
        another field of a picker). True when one of the controls passed on the way was `passing`."""
        passed = False
        here = (node.path, None)
        for _ in range(MAX_STOPS):
            session.key("Tab")
            there, state = wait_for("a step of Tab in " + what, lambda: (lambda found: found[1] not in (None, here)
                                                                         and found)(focus_on()))
            here = state
            if state[0] == node.path:
                return passed
            passed = passed or quietly(passing)(there)
        raise AssertionError("Tab never came back round to " + what)

    is_text = quietly(lambda s: s.getRole() == pyatspi.ROLE_TEXT)

    # 1. The wheel over pickers the user never clicked into.
    session.focused.clear()
    session.key("ctrl+n")
    title = session.wait_focus("the editor's title", is_text)
    start = session.wait_find("the start picker", quietly(
        lambda s: s.getRole() == pyatspi.ROLE_SPIN_BUTTON and s.name == "開始"))
    end = session.find(quietly(lambda s: s.getRole() == pyatspi.ROLE_SPIN_BUTTON and s.name == "終了"))
    sheet = start
    while sheet.getRole() != pyatspi.ROLE_DIALOG:
        sheet = sheet.parent
    form = session.find(quietly(lambda s: s.getRole() == pyatspi.ROLE_SCROLL_BAR and (
        lambda box: box.height > box.width)(s.queryComponent().getExtents(desktop))), sheet)
    scrolled = form.queryValue().currentValue
    year, hour = fields(start).group(1), int(fields(start).group(4))
    turn(start, 4, 4)
    if fields(start).group(1) != year or int(fields(start).group(4)) != hour + 1:
        raise AssertionError("a notch up over the start's hour %d gave %s" % (hour, text_of(start)))
    minute = int(fields(end).group(5))
    turn(end, 5, 5)
    if fields(end).group(1) != year or int(fields(end).group(5)) != minute - 1:
        raise AssertionError("a notch down over the end's minute %d gave %s" % (minute, text_of(end)))
    if form.queryValue().currentValue != scrolled:
        raise AssertionError("the form scrolled under the wheel")
    chosen = "%d:%s" % (hour + 1, fields(start).group(5))
    print("1. at scale %s the wheel chose %s 〜 %s" % (scale, text_of(start), text_of(end)))

    # 2. A title, a round of Tab past 作成, Return.
    click(title)
    wait_for("the title's focus", lambda: session.is_focused(title))
    session.xdotool("type", TITLE)
    if not round_to(title, "the title", lambda s: s.getRole() == pyatspi.ROLE_PUSH_BUTTON and s.name == "作成"):
        raise AssertionError("the round of Tab did not pass 作成")
    session.key("Return")
    chip = session.wait_find("the saved event's chip", session.button_named(TITLE + "、"))
    if chosen not in chip.name:
        raise AssertionError("the event was saved as %r, not at %s" % (chip.name, chosen))
    print("2. Return after a round of Tab saved", chip.name)

    # 3. The group editor: a name, a round of Tab past 保存, Return.
    make = session.wait_find("グループを作る", quietly(lambda s: s.getRole() == pyatspi.ROLE_PUSH_BUTTON
                                                     and s.name == "グループを作る"))
    session.focused.clear()
    click(make)
    name = session.wait_focus("the group's name", is_text)
    session.xdotool("type", GROUP)
    if not round_to(name, "the group's name", lambda s: s.getRole() == pyatspi.ROLE_PUSH_BUTTON
                    and s.name == "保存"):
        raise AssertionError("the round of Tab did not pass 保存")
    session.key("Return")
    row = session.wait_find("the saved group's row", session.button_named(GROUP + "、"))
    print("3. Return after a round of Tab saved", row.name)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    scale = sys.argv[2] if len(sys.argv) == 3 else "1"
    with Session(sys.argv[1], window_manager=True) as session:
        try:
            walk(session, scale)
            return 0
        except AssertionError as failure:
            return session.fail(failure)


if __name__ == "__main__":
    sys.exit(main())
