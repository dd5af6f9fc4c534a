#pragma once

class QWidget;

// Whether a window has an entry in the taskbar. On X11 that is the window manager's skip-taskbar state: written on
// the window before each time it is mapped (a window manager drops the state of a window it no longer shows), and
// asked of the window manager while the window is shown. The window keeps its type, place and stacking: it stays an
// ordinary window that other windows of the program can go in front of.
namespace nivlet::TaskbarEntry {

void setShown(QWidget* window, bool shown);
// As last set; true for a window never set.
bool isShown(const QWidget* window);

} // namespace nivlet::TaskbarEntry
