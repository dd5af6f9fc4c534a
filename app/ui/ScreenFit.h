#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

// Windows that fit the screen: frame and all, within the part of it that windows may take (the available area, less
// panels and docks), at whatever scale the screen is drawn.
namespace nivlet::ScreenFit {

// The largest size up to `wanted` whose window, with `frame` around it, fits in `area`; never below `minimum`, which
// a screen too small for it cannot hold whole anyway.
QSize fitted(QSize wanted, QSize minimum, QSize area, QMargins frame);
// Where a window's `frame` goes to lie in `area`: moved no further than it must, its top left kept on the screen
// when it is larger.
QPoint inside(QRect frame, QRect area);

// Keeps a window within the available area of its screen. Shown without a size given to it, the window takes
// `size` (or, without one, the size its layout asks for) as far as the screen holds it, and no less than its minimum.
// Until the window manager has drawn the window's frame, the frame is taken to be that of another window of the
// program, or a usual title bar and border; a window that reaches out of the area with its real frame is fitted again
// and moved in.
void keepOnScreen(QWidget* window, std::optional<QSize> size = std::nullopt);

} // namespace nivlet::ScreenFit
