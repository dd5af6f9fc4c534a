/*
 * Paints one day's column head and starts an all-day draft on a double-click. The look is worked
 * out afresh in each paint from the model's calendar and current time, so no style is stored that
 * could go stale. The accessible name is stored, and is therefore renewed whenever the day
 * changes. The model is held by a QPointer, which turns null when the model is destroyed, and the
 * methods check it before use.
 */
#include "app/week/DayHeader.h"

#include "app/state/AppModel.h"
#include "app/ui/NewEventDraft.h"
#include "app/ui/TextStyle.h"
#include "app/ui/ViewFormatting.h"
#include "app/week/DayHeaderStyle.h"

#include <QMouseEvent>
#include <QPainter>

namespace nivlet {

namespace {

// Side of the square that centres the day number, and so also the diameter of today's circle.
constexpr double numberFrame = 34;
constexpr double stackSpacing = 2;

} // namespace

DayHeader::DayHeader(AppModel& model, Instant day, int index, QWidget* parent)
    : QWidget(parent)
    , m_model(&model)
    , m_day(day)
    , m_index(index)
{
    // Today's mark depends on the clock, so a new time has to repaint the header. qOverload picks
    // the update() without arguments.
    connect(&model, &AppModel::nowChanged, this, qOverload<>(&QWidget::update));
    refreshAccessibleName();
}

void DayHeader::setDay(Instant day)
{
    if (m_day == day) {
        return;
    }
    m_day = day;
    refreshAccessibleName();
    update();
}

bool DayHeader::isToday() const
{
    // Without a model no day counts as today.
    return m_model && m_model->week().isSameDay(m_day, m_model->now());
}

void DayHeader::refreshAccessibleName()
{
    if (m_model) {
        setAccessibleName(formattedDate(m_day, QStringLiteral("MMMMdEEEE"), m_model->week().calendar));
    }
}

void DayHeader::paintEvent(QPaintEvent*)
{
    if (!m_model) {
        return;
    }
    const auto style
        = DayHeaderStyle::of(m_index, m_model->week().calendar.components(m_day).day, isToday(), prefersJapanese());
    const QPalette& pal = palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The weekend's tint lies behind, drawn by the header bar on the grid's device pixels.

    const QFont nameFont = textFont(TextStyle::caption, QFont::Medium);
    const QFontMetricsF nameMetrics(nameFont);
    const double stackHeight = nameMetrics.height() + stackSpacing + numberFrame;
    // Name, gap and number are centred as one block: in a header 60 high, a name 14 high makes a
    // block of 50 that starts at 5.
    const double top = (height() - stackHeight) / 2;
    const QRectF nameRect(0, top, width(), nameMetrics.height());
    painter.setFont(nameFont);
    painter.setPen(DayHeaderStyle::resolve(style.nameInk, pal));
    painter.drawText(nameRect, Qt::AlignCenter, style.weekdayName);

    const QRectF numberRect((width() - numberFrame) / 2, nameRect.bottom() + stackSpacing, numberFrame, numberFrame);
    // The circle goes first, as the number is painted over it.
    if (style.todayCircle) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(pal.color(QPalette::Highlight)); // the accent that the white number reads on
        painter.drawEllipse(numberRect);
    }
    painter.setFont(sizedFont(20, style.semiboldNumber ? QFont::DemiBold : QFont::Normal));
    painter.setPen(DayHeaderStyle::resolve(style.numberInk, pal));
    painter.drawText(numberRect, Qt::AlignCenter, style.dayNumber);
}

void DayHeader::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Other buttons go to the base class, so the event gets QWidget's usual handling.
    if (event->button() != Qt::LeftButton || !m_model) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The end is the following day, one day after the start, and the last argument makes the draft
    // all-day.
    beginNewEvent(*m_model, m_day, m_model->week().addDays(m_day, 1), true);
}

} // namespace nivlet
