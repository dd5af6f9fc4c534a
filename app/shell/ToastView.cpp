/*
 * Shows the model's current message and follows its changes. Each change signal leads to `follow`,
 * which copies the text into `m_text`; measuring and painting read that copy, not the model. A
 * click clears the message in the model and leaves hiding to `follow`.
 */
#include "app/shell/ToastView.h"

#include "app/state/AppModel.h"
#include "app/ui/TextStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace nivlet {

ToastView::ToastView(AppModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setFont(textFont(TextStyle::callout));
    connect(model, &AppModel::toastChanged, this, &ToastView::follow);
    // Picks up a message set before this view was connected.
    follow();
}

QSize ToastView::sizeHint() const
{
    const QFontMetrics metrics(font());
    return { metrics.horizontalAdvance(m_text) + 2 * horizontalPadding, metrics.height() + 2 * verticalPadding };
}

void ToastView::placeIn(const QSize& area)
{
    // A message wider than the area is cut to it. In an 800 by 600 area, a 200 by 34 capsule lands
    // at x 300, y 548.
    const QSize size = sizeHint().boundedTo(area);
    setGeometry(
        (area.width() - size.width()) / 2, area.height() - bottomMargin - size.height(), size.width(), size.height());
    raise();
}

void ToastView::follow()
{
    const QString text = m_model && m_model->toast() ? *m_model->toast() : QString();
    // A message that replaces another in place is announced as one that appears: a client speaks a notification when
    // it is told that it shows.
    const bool replacedInPlace = isVisible() && !text.isEmpty() && text != m_text;
    // Stored only after the comparison above, which needs the old text.
    m_text = text;
    if (m_text.isEmpty()) {
        hide(); // before its name empties: a client never hears a shown message say nothing
    }
    setAccessibleName(m_text);
    setVisible(!m_text.isEmpty());
    // Placed anew on each change, as the width depends on the text.
    if (parentWidget()) {
        placeIn(parentWidget()->size());
    }
    update();
    if (replacedInPlace) {
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
}

void ToastView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    const QRectF box = rect();
    // A radius of half the height makes the ends semicircles: 17 for a height of 34.
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(capsule, QColor::fromRgbF(0, 0, 0, 0.82F));
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(horizontalPadding, 0, -horizontalPadding, 0), Qt::AlignCenter, m_text);
}

void ToastView::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the capsule keeps the message, so a press can be called off by dragging
    // away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_model) {
        m_model->setToast(std::nullopt);
    }
}

} // namespace nivlet
