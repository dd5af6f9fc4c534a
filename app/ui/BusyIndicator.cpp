/*
 * Draws a ring of fading spokes and moves the darkest one on by a step per timer tick. The timer
 * runs from showEvent to hideEvent and shares just m_step with the painting; at 100 ms a step, a
 * full turn takes 0.8 seconds.
 */
#include "app/ui/BusyIndicator.h"

#include <QPainter>

#include <algorithm>

namespace nivlet {

namespace {

constexpr int spokes = 8;

} // namespace

BusyIndicator::BusyIndicator(int size, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % spokes;
        update();
    });
}

QSize BusyIndicator::sizeHint() const
{
    return { m_size, m_size };
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const double radius = m_size / 2.0;
    QColor color = palette().color(foregroundRole());
    // With m_step at 2, spoke 2 has age 0, spoke 1 age 1 and spoke 3 age (2 - 3 + 8) % 8 = 7;
    // adding `spokes` keeps the remainder from going negative.
    for (int i = 0; i < spokes; ++i) {
        // The spoke at the current step is darkest; the ones behind it fade.
        const int age = (m_step - i + spokes) % spokes;
        // Opacity falls from 1.0 at age 0 to 0.23 at age 7, so the oldest spoke still shows.
        color.setAlphaF(static_cast<float>(1.0 - age * 0.11));
        painter.setPen(QPen(color, std::max(1.5, m_size / 9.0), Qt::SolidLine, Qt::RoundCap));
        painter.save();
        painter.rotate(i * 360.0 / spokes);
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.9));
        painter.restore();
    }
}

void BusyIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void BusyIndicator::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

} // namespace nivlet
