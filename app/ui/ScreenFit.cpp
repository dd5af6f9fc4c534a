#include "app/ui/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace nivlet::ScreenFit {

namespace {

// A title bar and borders as wide as most window managers draw them.
constexpr QMargins usualFrame { 4, 32, 4, 8 };

// The frame the window manager has drawn around a window on screen; none before, and none on a platform that draws
// no frames.
QMargins drawnFrame(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle && handle->isVisible() ? handle->frameMargins() : QMargins();
}

// The window manager draws much the same frame around every window of the program.
QMargins likelyFrame(const QWidget* window)
{
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible()) {
            if (const QMargins frame = drawnFrame(other); !frame.isNull()) {
                return frame;
            }
        }
    }
    return usualFrame;
}

class Keeper : public QObject {
public:
    Keeper(QWidget* window, std::optional<QSize> size)
        : QObject(window)
        , m_window(window)
        , m_size(size)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window) {
            return QObject::eventFilter(watched, event);
        }
        // Sent before the window manager maps the window, so the size it asks for is the one it gets. A size the
        // window was given (by the user, or by what made it) stays.
        if (event->type() == QEvent::Show && !event->spontaneous() && !m_window->testAttribute(Qt::WA_Resized)) {
            const QSize size = std::exchange(m_size, std::nullopt).value_or(m_window->size()); // the first time only
            resize(size, m_frame.isNull() ? likelyFrame(m_window) : m_frame);
        } else if (event->type() == QEvent::Move && m_frame.isNull()) {
            m_frame = drawnFrame(m_window);
            if (!m_frame.isNull()) {
                fitWithDrawnFrame();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QRect area() const
    {
        const QScreen* screen = m_window->screen();
        return screen ? screen->availableGeometry() : QRect();
    }

    void resize(QSize size, QMargins frame)
    {
        if (const QRect available = area(); available.isValid()) {
            size = fitted(size, m_window->minimumSize(), available.size(), frame);
        }
        if (size != m_window->size()) {
            m_window->resize(size);
        }
    }

    // The frame turned out wider than the one the window was fitted for: it fits again, and is moved in.
    void fitWithDrawnFrame()
    {
        const QRect available = area();
        if (!available.isValid() || available.contains(m_window->geometry().marginsAdded(m_frame))) {
            return;
        }
        resize(m_window->size(), m_frame);
        const QRect frame = m_window->geometry().marginsAdded(m_frame);
        if (const QPoint to = inside(frame, available); to != frame.topLeft()) {
            m_window->move(to); // a window's position is that of its frame
        }
    }

    QWidget* m_window;
    std::optional<QSize> m_size;
    QMargins m_frame; // as the window manager drew it
};

} // namespace

QSize fitted(QSize wanted, QSize minimum, QSize area, QMargins frame)
{
    return wanted.boundedTo(area.shrunkBy(frame)).expandedTo(minimum);
}

QPoint inside(QRect frame, QRect area)
{
    // Right and bottom first: a frame larger than the area then keeps its top left on it.
    const int x = std::max(area.left(), std::min(frame.left(), area.left() + area.width() - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.top() + area.height() - frame.height()));
    return { x, y };
}

void keepOnScreen(QWidget* window, std::optional<QSize> size)
{
    new Keeper(window, size);
}

} // namespace nivlet::ScreenFit
