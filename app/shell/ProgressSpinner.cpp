/*
 * Draws a faint full ring with a stronger arc over it, and turns the arc by a timer that starts
 * when the widget is shown and stops when it is hidden.
 */
#include "app/shell/ProgressSpinner.h"

#include <QPainter>
#include <QTimerEvent>

namespace nivlet {

namespace {

// A full turn takes 360 / 30 = 12 frames of 50 ms, or 600 ms.
constexpr int frameMilliseconds = 50;
constexpr int degreesPerFrame = 30;

} // namespace

ProgressSpinner::ProgressSpinner(int diameter, QWidget* parent)
    : QWidget(parent)
    , m_diameter(diameter)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize ProgressSpinner::sizeHint() const
{
    return { m_diameter, m_diameter };
}

void ProgressSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Diameter 16 gives a pen of 2, diameter 8 the minimum of 1.5. The inset keeps the outer half
    // of the stroke inside the widget.
    const qreal pen = qMax(1.5, m_diameter / 8.0);
    const QRectF box = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    QColor track = palette().color(QPalette::WindowText);
    track.setAlphaF(0.15F);
    painter.setPen(QPen(track, pen));
    painter.drawEllipse(box);
    QColor arc = palette().color(QPalette::WindowText);
    arc.setAlphaF(0.6F);
    painter.setPen(QPen(arc, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, anticlockwise, so the negated start makes the
    // growing angle turn clockwise.
    painter.drawArc(box, -m_angle * 16, 100 * 16);
}

void ProgressSpinner::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    m_angle = (m_angle + degreesPerFrame) % 360;
    update();
}

void ProgressSpinner::showEvent(QShowEvent* event)
{
    m_timer.start(frameMilliseconds, this);
    QWidget::showEvent(event);
}

void ProgressSpinner::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

} // namespace nivlet
