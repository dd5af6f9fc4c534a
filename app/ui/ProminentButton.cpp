#include "app/ui/ProminentButton.h"

#include "app/ui/AppearanceStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace nivlet {

namespace {

constexpr qreal cornerRadius = 5;

} // namespace

ProminentButton::ProminentButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
}

void ProminentButton::paintEvent(QPaintEvent* /*event*/)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    if (!isEnabled()) {
        painter.drawControl(QStyle::CE_PushButton, option);
        return;
    }

    // The fill is the accent itself, resolved at each paint so that it follows the palette; pressed, a step darker.
    const QColor accent = option.palette.color(QPalette::Highlight);
    const QColor onAccent = option.palette.color(textRole);
    const QRectF body = QRectF(rect()).adjusted(0.5, 1.5, -0.5, -1.5);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(accent.darker(115), 1));
    painter.setBrush(isDown() || isChecked() ? accent.darker(115) : accent);
    painter.drawRoundedRect(body, cornerRadius, cornerRadius);

    if (AppearanceStyle::showsFocus(option)) {
        // The style's focus mark is drawn in the accent and would vanish into the fill.
        painter.setPen(QPen(onAccent, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(body.adjusted(3, 3, -3, -3), cornerRadius - 3, cornerRadius - 3);
    }

    // The label as the style lays it out, in the colour drawn on the accent.
    option.palette.setColor(QPalette::ButtonText, onAccent);
    option.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}

} // namespace nivlet
