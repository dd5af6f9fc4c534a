/*
 * Builds a top-level window around one layout without margins or gaps; content is added through
 * host, then showSized fixes the size and shows it.
 */
#include "app/demo/snapshot/OffscreenWindow.h"

#include <QVBoxLayout>

namespace nivlet {

OffscreenWindow::OffscreenWindow()
    : QWidget(nullptr, Qt::Window)
    , m_layout(new QVBoxLayout(this))
{
    setAttribute(Qt::WA_DontShowOnScreen);
    setWindowTitle(QStringLiteral("Nivlet"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->setSizeConstraint(QLayout::SetNoConstraint); // the picture has the asked size
}

void OffscreenWindow::host(QWidget* content, Qt::Alignment alignment)
{
    // The layout makes this window the content's parent, so both are deleted together.
    m_layout->addWidget(content, 0, alignment);
}

void OffscreenWindow::showSized(QSize size)
{
    resize(size);
    move(-20000, -20000);
    show();
}

} // namespace nivlet
