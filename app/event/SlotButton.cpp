/*
 * Paints a free time as a clickable tinted row and turns a click into a new event draft. The slot
 * is fixed at construction; the model is read again on each paint and click, through a guarded
 * pointer that turns null if the model is destroyed first. Hover events only flip a flag and
 * request a repaint, and paintEvent derives the stronger tint and plus from that flag. Painting
 * lays out from the right edge inwards: plus, length, then the time range in what remains.
 */
#include "app/event/SlotButton.h"

#include "app/event/AvailabilityListing.h"
#include "app/state/AppModel.h"
#include "app/ui/AppearanceStyle.h"
#include "app/ui/FocusRing.h"
#include "app/ui/NewEventDraft.h"
#include "app/ui/SymbolIcon.h"
#include "app/ui/TextStyle.h"
#include "app/ui/ThemeColor.h"
#include "app/ui/ViewFormatting.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

#include <algorithm>

namespace nivlet {

namespace {

constexpr int paddingX = 10;
constexpr int paddingY = 7;
constexpr int plusSize = 16;
constexpr int spacing = 8;
constexpr double cornerRadius = 7;

QFont rangeFont()
{
    return textFont(TextStyle::body, QFont::Medium);
}

} // namespace

SlotButton::SlotButton(AppModel& model, Interval slot, QWidget* parent)
    : QAbstractButton(parent)
    , m_model(&model)
    , m_slot(slot)
{
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("この時間で予定を作る（参加者は表示中の全員）"));
    setAccessibleName(AvailabilityListing::slotAccessibleLabel(slot, model.week().calendar));
    // The layout may stretch the width, but the height stays at what sizeHint returns.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &SlotButton::startDraft);
}

QSize SlotButton::sizeHint() const
{
    const QFontMetrics range(rangeFont());
    const QFontMetrics caption(textFont(TextStyle::caption));
    // The tallest of the two fonts and the plus decides the height: if both fonts are under 16
    // pixels high, the row is 16 + 2 * 7 = 30.
    const int contentHeight = std::max({ range.height(), caption.height(), plusSize });
    return { 200, contentHeight + 2 * paddingY };
}

void SlotButton::paintEvent(QPaintEvent*)
{
    if (!m_model) {
        return;
    }
    const GregorianCalendar& calendar = m_model->week().calendar;
    const QPalette& pal = palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QColor fill = Theme::freeFillColor().resolve(pal);
    if (m_hovering) {
        // Capped because alpha must not exceed 1: 0.7 * 1.6 would give 1.12.
        fill.setAlphaF(std::min(1.0F, fill.alphaF() * 1.6F));
    }
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, fill);

    const QRect inner = rect().adjusted(paddingX, paddingY, -paddingX, -paddingY);
    QColor accent = pal.color(QPalette::Highlight);
    accent.setAlphaF(m_hovering ? 1.0F : 0.35F);
    // QRect::right() is the last pixel inside, hence the + 1. At width 200, inner spans 10 to 189
    // and the plus starts at 174.
    const QRect plusRect(inner.right() - plusSize + 1, inner.center().y() - plusSize / 2, plusSize, plusSize);
    painter.drawPixmap(
        plusRect, symbolPixmap(QStringLiteral("plus.circle.fill"), accent, plusSize, devicePixelRatioF()));

    const QString length = durationLabel(m_slot.duration());
    const QFont captionFont = textFont(TextStyle::caption);
    const int lengthWidth = QFontMetrics(captionFont).horizontalAdvance(length);
    const QRect lengthRect(plusRect.left() - spacing - lengthWidth, inner.top(), lengthWidth, inner.height());
    painter.setFont(captionFont);
    // Faint, as far as it reads on the tint.
    painter.setPen(
        Foreground::readable(Foreground::faint(pal), { Foreground::drawnOn(fill, pal.color(QPalette::Window)) }));
    painter.drawText(lengthRect, Qt::AlignVCenter | Qt::AlignRight, length);

    // The range gives way first when space is short. With a length text 40 wide in a 200 wide
    // button, lengthRect starts at 126 and 108 pixels remain; the max keeps a very narrow button
    // from producing a negative width.
    const QRect rangeRect(
        inner.left(), inner.top(), std::max(0, lengthRect.left() - spacing - inner.left()), inner.height());
    painter.setFont(rangeFont());
    painter.setPen(pal.color(QPalette::WindowText));
    painter.drawText(rangeRect, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(rangeFont())
            .elidedText(timeRangeLabel(m_slot.start, m_slot.end, calendar), Qt::ElideRight, rangeRect.width()));

    // Drawn last so that the ring lies over the tint and the texts.
    QStyleOption state;
    state.initFrom(this);
    if (AppearanceStyle::showsFocus(state)) {
        FocusRing::paint(painter, rect(), cornerRadius, pal);
    }
}

void SlotButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    update();
}

void SlotButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

void SlotButton::startDraft()
{
    if (!m_model) {
        return;
    }
    // The draft's times come from draftTimes, which also weighs in the preferred event length, so
    // they need not equal the slot.
    const Interval times = AvailabilityListing::draftTimes(m_slot, m_model->prefs()->defaultEventMinutes());
    beginNewEvent(*m_model, times.start, times.end, false);
}

} // namespace nivlet
