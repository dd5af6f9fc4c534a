/*
 * Builds a guest's capsule from child widgets in a row and paints the background and the coloured
 * dot itself. The name and colour are looked up in the model once, during construction; the model
 * is not kept. A click on the remove button only emits the address, and taking the guest out is
 * left to whoever listens.
 */
#include "app/event/GuestChip.h"

#include "app/state/AppModel.h"
#include "app/ui/CalendarDisplayName.h"
#include "app/ui/PlainButton.h"
#include "app/ui/SymbolIcon.h"
#include "app/ui/TextStyle.h"
#include "app/ui/ViewFormatting.h"
#include "core/model/base/Localized.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace nivlet {

GuestChip::GuestChip(const AppModel& model, const QString& email, QWidget* parent)
    : QWidget(parent)
    , m_email(email)
    , m_dot(colorFromHex(model.calendarInfo(email).backgroundColor, palette()))
    , m_remove(new PlainButton(this))
{
    const QString name = calendarDisplayName(model, email);
    setToolTip(email);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    auto* dot = new QWidget(this); // the place of the dot, painted below
    dot->setFixedSize(7, 7);
    row->addWidget(dot);
    auto* label = new QLabel(name, this);
    // A name that happens to contain markup is shown literally instead of being rendered as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(textFont(TextStyle::callout));
    row->addWidget(label);
    m_remove->setFixedSize(18, 18);
    m_remove->setIconSize(QSize(8, 8));
    m_remove->setIcon(
        QIcon(symbolPixmap(QStringLiteral("xmark"), Foreground::secondary(palette()), 8, devicePixelRatioF())));
    m_remove->setAccessibleName(localized("%1を外す").arg(name));
    m_remove->setCursor(Qt::PointingHandCursor);
    connect(m_remove, &QToolButton::clicked, this, [this] { Q_EMIT removeRequested(m_email); });
    row->addWidget(m_remove);
    // The capsule keeps the size its row asks for; a layout with room to spare must not stretch
    // it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void GuestChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A faint tint of the text colour, read from the palette at each paint, so it suits light and
    // dark backgrounds alike.
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.07f);
    painter.setBrush(fill);
    // Half a pixel of inset keeps the antialiased edge inside the widget, and a radius of half the
    // height makes the ends round.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setBrush(m_dot);
    // The 8 and the 7 repeat the left margin and the placeholder's size from the constructor and
    // must change with them. At a height of 26 the dot's top is at 9.5.
    painter.drawEllipse(QRectF(8, (height() - 7) / 2.0, 7, 7)); // over the placeholder at the left margin
}

} // namespace nivlet
