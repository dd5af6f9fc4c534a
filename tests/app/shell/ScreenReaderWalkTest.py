#!/usr/bin/python3
"""The demo program walked with the keyboard (real key events from xdotool, under a window manager) while a listener
hears the accessibility bus from the program's start, as a screen reader does: each step waits for what a reader
would be told, and reads the words as they arrive.

1. Ctrl+K opens the palette, a window named 移動・検索; the first row is told highlighted. The arrows and typing move
   the highlight: each row it reaches is told selected with its title and subtitle, the row it leaves unselected.
2. A group row of the sidebar, shown by Space, tells its new name and that it is checked.
3. Return in the empty add-person field: the error appears as a notification with its words. Accepting the
   invitations from the toolbar (as a client does, by the button's action) tells the button's new count and brings the
   next message, told in its own words whether or not it replaced the first.
4. Ctrl+, opens the settings on 一般; Ctrl+Tab chooses 空き時間: the tab is told selected and focused, 一般 let go,
   and the tab list and the window tell their new names.

Usage: ScreenReaderWalkTest.py <nivlet executable>. The X server, the window manager, the buses and the program are
its own (see atspi_session.py).
"""

import re
import sys

from atspi_session import quietly, run, wait_for

LISTENED = ("object:state-changed", "object:property-change:accessible-name", "object:selection-changed",
            "object:active-descendant-changed", "object:announcement", "focus:", "window:activate")
PALETTE = "移動・検索"
GROUP = "デザインチーム"
ADDRESS_FIELD = "メールアドレスで追加"
NO_ADDRESS = "メールアドレスを入力してください"
ACCEPTED = "2件の招待を承諾しました"


def walk(session):
    pyatspi = session.pyatspi
    heard = session.listen(*LISTENED)
    session.start_program()
    session.focus_window()

    def selected(role, name, description=None):
        return lambda e: (e.detail1 == 1 and e.role == role and e.name == name
                          and (description is None or e.description == description))

    # 1. The palette: its window's name, then the highlight row by row.
    heard.clear()
    session.key("ctrl+k")
    heard.wait("the palette's window", "window:activate", lambda e: e.name == PALETTE)
    heard.wait("the first row highlighted", "object:state-changed:selected",
               selected(pyatspi.ROLE_LIST_ITEM, GROUP, "グループの空き時間を見る"))
    heard.wait("the focus in the search field", "focus:", lambda e: e.role == pyatspi.ROLE_TEXT)
    steps = (("Down", "プロジェクトX", "グループの空き時間を見る"), ("Down", "佐藤 美咲", "misaki.sato@example.com"),
             ("Up", "プロジェクトX", "グループの空き時間を見る"))
    for key, title, subtitle in steps:
        heard.clear()
        session.key(key)
        row = heard.wait(title + " highlighted after " + key, "object:state-changed:selected",
                         selected(pyatspi.ROLE_LIST_ITEM, title, subtitle))
        heard.wait("the row left by " + key, "object:state-changed:selected",
                   lambda e: e.detail1 == 0 and e.role == pyatspi.ROLE_LIST_ITEM and e.name != title)
        print("1. %s: %s, %s" % (key, row.name, row.description))
    heard.clear()
    session.xdotool("type", "kenta")
    row = heard.wait("鈴木 健太 highlighted by typing", "object:state-changed:selected",
                     selected(pyatspi.ROLE_LIST_ITEM, "鈴木 健太", "kenta.suzuki@example.com"))
    print("   typed: %s, %s" % (row.name, row.description))
    session.key("Escape")

    # 2. A group row shown by Space: its new name and its check.
    session.focus_window()
    group_row = session.wait_find("the row of " + GROUP, session.button_named(GROUP + "、"))
    if not group_row.queryComponent().grabFocus():
        raise AssertionError("the group row did not take the focus")
    session.wait_focus(GROUP, lambda s: s.path == group_row.path)
    heard.clear()
    session.key("space")
    renamed = heard.wait("the group row's new name", "object:property-change:accessible-name",
                         lambda e: e.role == pyatspi.ROLE_PUSH_BUTTON and e.name.startswith(GROUP + "、")
                         and e.name.endswith("、表示中"))
    heard.wait("the group row checked", "object:state-changed:checked",
               lambda e: e.detail1 == 1 and e.name == renamed.name)
    print("2. the group row:", renamed.name)

    # 3. The messages: an error from the add-person field, then the invitations accepted from the toolbar.
    field = session.wait_find("the add-person field", quietly(
        lambda n: n.getRole() == pyatspi.ROLE_TEXT and ADDRESS_FIELD in (n.name, n.description)))
    if not field.queryComponent().grabFocus():
        raise AssertionError("the add-person field did not take the focus")
    session.wait_focus("the add-person field", lambda s: s.path == field.path)
    heard.clear()
    session.key("Return")
    error = heard.wait("the error announced", "object:state-changed:showing",
                       lambda e: e.detail1 == 1 and e.role == pyatspi.ROLE_NOTIFICATION and e.name == NO_ADDRESS)
    print("3. announced:", error.name)
    accept = session.wait_find("the toolbar's 件を承諾", session.button_named("2件を承諾"))
    heard.clear()
    accept.queryAction().doAction(0)
    count = heard.wait("the new count of 件を承諾", "object:property-change:accessible-name",
                       lambda e: e.role == pyatspi.ROLE_PUSH_BUTTON and re.fullmatch(r"[0-9]+件を承諾", e.name)
                       and e.name != "2件を承諾")
    message = heard.wait("the message announced", "object:state-changed:showing",
                         lambda e: e.detail1 == 1 and e.role == pyatspi.ROLE_NOTIFICATION and e.name == ACCEPTED)
    print("   the toolbar's button: %s; announced: %s" % (count.name, message.name))

    # 4. The settings' tabs.
    session.focus_window()
    heard.clear()
    session.key("ctrl+comma")
    heard.wait("the tab list focused", "focus:", lambda e: e.role == pyatspi.ROLE_PAGE_TAB_LIST and e.name == "一般")
    heard.clear()
    session.key("ctrl+Tab")
    chosen = heard.wait("空き時間 chosen", "object:state-changed:selected",
                        selected(pyatspi.ROLE_PAGE_TAB, "空き時間"))
    heard.wait("一般 let go", "object:state-changed:selected",
               lambda e: e.detail1 == 0 and e.role == pyatspi.ROLE_PAGE_TAB and e.name == "一般")
    heard.wait("the focus on 空き時間", "focus:", lambda e: e.role == pyatspi.ROLE_PAGE_TAB and e.name == "空き時間")
    heard.wait("the tab list's new name", "object:property-change:accessible-name",
               lambda e: e.role == pyatspi.ROLE_PAGE_TAB_LIST and e.name == "空き時間")
    heard.wait("the window's new name", "object:property-change:accessible-name", quietly(
        lambda e: e.name == "空き時間" and e.source.parent.getRole() == pyatspi.ROLE_APPLICATION))
    selected_and_focused = quietly(lambda tab: session.is_focused(tab) and tab.getState().contains(
        pyatspi.STATE_SELECTED))
    wait_for("空き時間 read as selected and focused", lambda: selected_and_focused(chosen.source))
    print("4. the settings' tab:", chosen.name)
    session.key("Escape")


if __name__ == "__main__":
    sys.exit(run(walk, window_manager=True))
