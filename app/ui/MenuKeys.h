#pragma once

class QMenu;

// Menus opened from the keyboard (the Menu key, Shift+F10) open with their first item ready, in every part of the
// program alike: the arrows go on from there, and Return right away takes that item.
namespace nivlet::MenuKeys {

// Makes the first item that can be chosen the menu's active one; call it before the menu is shown.
void readyFirstItem(QMenu& menu);

} // namespace nivlet::MenuKeys
