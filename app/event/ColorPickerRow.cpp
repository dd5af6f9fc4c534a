#include "app/event/ColorPickerRow.h"

#include "app/ui/SymbolIcon.h"
#include "app/ui/TextStyle.h"
#include "app/ui/ViewFormatting.h"
#include "core/model/base/Localized.h"
#include "core/model/colors/Palette.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace nivlet {

namespace {

QPixmap dot(const QColor& color, int side, qreal ratio, bool checked = false)
{
    QPixmap pixmap(qRound(side * ratio), qRound(side * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, side, side));
    if (checked) {
        const int mark = 10;
        const QPixmap check = symbolPixmap(QStringLiteral("checkmark"), Qt::white, mark, ratio);
        painter.drawPixmap(QPointF((side - mark) / 2.0, (side - mark) / 2.0), check);
    }
    return pixmap;
}

} // namespace

ColorPickerRow::Label ColorPickerRow::label(
    const std::optional<QString>& colorId, const QString& calendarColor, bool japanese)
{
    if (const auto color = Palette::eventColor(colorId)) {
        return { color->hex, japanese ? color->nameJa : color->nameEn };
    }
    return { Palette::modernCalendarColor(calendarColor), localized("カレンダーの色") };
}

ColorPickerRow::ColorPickerRow(std::optional<QString> colorId, QString calendarColor, QWidget* parent)
    : QPushButton(parent)
    , m_colorId(std::move(colorId))
    , m_calendarColor(std::move(calendarColor))
    , m_dot(new QLabel(this))
    , m_name(new QLabel(this))
{
    setFlat(true);
    setToolTip(localized("予定の色"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(6);
    row->addWidget(m_dot);
    m_name->setFont(textFont(TextStyle::callout));
    row->addWidget(m_name);
    auto* chevron = new QLabel(this);
    chevron->setPixmap(
        symbolPixmap(QStringLiteral("chevron.down"), Foreground::secondary(palette()), 9, devicePixelRatioF()));
    row->addWidget(chevron);
    for (QLabel* part : { m_dot, m_name, chevron }) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    connect(this, &QPushButton::clicked, this, &ColorPickerRow::toggle);
    refreshLabel();
}

void ColorPickerRow::setColorId(std::optional<QString> colorId)
{
    m_colorId = std::move(colorId);
    refreshLabel();
}

void ColorPickerRow::setCalendarColor(const QString& calendarColor)
{
    m_calendarColor = calendarColor;
    refreshLabel();
}

QSize ColorPickerRow::sizeHint() const
{
    return layout()->sizeHint();
}

QSize ColorPickerRow::minimumSizeHint() const
{
    return layout()->sizeHint();
}

QList<QToolButton*> ColorPickerRow::swatches() const
{
    if (!m_popup) {
        return {};
    }
    return m_popup->findChildren<QToolButton*>(QStringLiteral("swatch"));
}

QPushButton* ColorPickerRow::resetButton() const
{
    return m_popup ? m_popup->findChild<QPushButton*>(QStringLiteral("reset")) : nullptr;
}

void ColorPickerRow::refreshLabel()
{
    const Label shown = label(m_colorId, m_calendarColor, prefersJapanese());
    m_dot->setPixmap(dot(colorFromHex(shown.hex, palette()), 14, devicePixelRatioF()));
    m_name->setText(shown.name);
    updateGeometry();
}

void ColorPickerRow::toggle()
{
    if (m_popup) {
        m_popup->close();
        return;
    }
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setAttribute(Qt::WA_DeleteOnClose);
    m_popup->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(m_popup);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    const bool japanese = prefersJapanese();
    const QList<EventColor>& colors = Palette::eventColors();
    for (qsizetype i = 0; i < colors.size(); ++i) {
        const EventColor& color = colors[i];
        auto* swatch = new QToolButton(m_popup);
        swatch->setObjectName(QStringLiteral("swatch"));
        swatch->setAutoRaise(true);
        swatch->setFixedSize(26, 26);
        swatch->setIconSize(QSize(22, 22));
        swatch->setIcon(QIcon(dot(colorFromHex(color.hex, palette()), 22, devicePixelRatioF(), m_colorId == color.id)));
        const QString name = japanese ? color.nameJa : color.nameEn;
        swatch->setToolTip(name);
        swatch->setAccessibleName(name);
        swatch->setStyleSheet(QStringLiteral("QToolButton { border: none; }"));
        const QString id = color.id;
        connect(swatch, &QToolButton::clicked, this, [this, id] { choose(id); });
        grid->addWidget(swatch, int(i / 6), int(i % 6), Qt::AlignCenter);
    }
    column->addLayout(grid);
    auto* reset = new QPushButton(localized("カレンダーの色に戻す"), m_popup);
    reset->setObjectName(QStringLiteral("reset"));
    reset->setFlat(true);
    reset->setFont(textFont(TextStyle::caption));
    reset->setCursor(Qt::PointingHandCursor);
    reset->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; text-align: left; }")
            .arg(Foreground::accent(palette()).name()));
    connect(reset, &QPushButton::clicked, this, [this] { choose(std::nullopt); });
    column->addWidget(reset, 0, Qt::AlignLeft);
    m_popup->adjustSize();
    // Above the button, as a popover with its arrow on the bottom edge.
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    int y = corner.y() - m_popup->height() - 4;
    if (screen() && y < screen()->availableGeometry().top()) {
        y = corner.y() + height() + 4; // no room above
    }
    m_popup->move(corner.x() + (width() - m_popup->width()) / 2, y);
    m_popup->show();
}

void ColorPickerRow::choose(const std::optional<QString>& colorId)
{
    setColorId(colorId);
    if (m_popup) {
        m_popup->close();
    }
    Q_EMIT colorChosen(colorId);
}

} // namespace nivlet
