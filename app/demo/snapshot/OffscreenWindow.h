#pragma once

#include <QWidget>

class QVBoxLayout;

namespace nivlet {

// The window a snapshot draws in: a real top-level window that lays out and draws as the program's own windows do,
// but is never mapped on a screen (on a real display it stays off it, off screen it needs nothing).
class OffscreenWindow : public QWidget {
public:
    OffscreenWindow();

    // Puts `content` in the window: filling it, or at its own size in the middle with Qt::AlignCenter.
    void host(QWidget* content, Qt::Alignment alignment = {});
    // Gives the window the asked size, even below its content's minimum, far from any screen, and draws it.
    void showSized(QSize size);

private:
    QVBoxLayout* m_layout = nullptr;
};

} // namespace nivlet
