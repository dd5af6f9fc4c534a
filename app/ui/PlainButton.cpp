#include "app/ui/PlainButton.h"

#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <algorithm>

namespace nivlet {

namespace {

// Between the symbol and the text, as the style lays out a tool button's label.
constexpr int iconTextGap = 4;

} // namespace

PlainButton::PlainButton(QWidget* parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
}

QSize PlainButton::sizeHint() const
{
    QSize content;
    const bool showsIcon = !icon().isNull() && toolButtonStyle() != Qt::ToolButtonTextOnly;
    const bool showsText = !text().isEmpty() && toolButtonStyle() != Qt::ToolButtonIconOnly;
    if (showsIcon) {
        content = iconSize();
    }
    if (showsText) {
        const QFontMetrics metrics(font());
        const int gap = showsIcon ? iconTextGap : 0;
        content = QSize(
            content.width() + gap + metrics.horizontalAdvance(text()), std::max(content.height(), metrics.height()));
    }
    return content.grownBy(contentsMargins());
}

QSize PlainButton::minimumSizeHint() const
{
    return sizeHint();
}

void PlainButton::paintEvent(QPaintEvent* /*event*/)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.rect = contentsRect();
    painter.drawControl(QStyle::CE_ToolButtonLabel, option);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void PlainButton::keyPressEvent(QKeyEvent* event)
{
    // A tool button leaves Return to the window, where a sheet would take it for its default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

} // namespace nivlet
