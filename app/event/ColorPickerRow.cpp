#include "app/event/ColorPickerRow.h"

#include "app/ui/FocusRing.h"
#include "app/ui/SymbolIcon.h"
#include "app/ui/TextStyle.h"
#include "app/ui/ViewFormatting.h"
#include "core/model/base/Localized.h"
#include "core/model/colors/Palette.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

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

constexpr int swatchSide = 22;
constexpr int swatchColumns = 6;
constexpr int columnWidth = 26; // with 8 between columns and rows, and 12 of padding
// A swatch's cell is wider than its column by the ring the keyboard's focus draws around the circle, with a gap. It
// takes that room from the spacing and the padding, so the circles keep their places.
constexpr int swatchCell = swatchSide + 2 * (FocusRing::width + 2);
constexpr int ringRoom = (swatchCell - columnWidth) / 2;

// One colour of the palette: its circle, the check mark on the chosen one, and a ring in the accent colour while it
// has the keyboard's focus, which stands out on the popup's own background whatever the colour.
class Swatch : public QToolButton {
public:
    Swatch(const QColor& color, bool chosen, QWidget* parent)
        : QToolButton(parent)
        , m_color(color)
        , m_chosen(chosen)
    {
        setFixedSize(swatchCell, swatchCell);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const qreal ratio = devicePixelRatioF();
        const qreal inset = (swatchCell - swatchSide) / 2.0;
        painter.drawPixmap(QPointF(inset, inset), dot(m_color, swatchSide, ratio, m_chosen));
        if (hasFocus()) {
            FocusRing::paint(painter, rect(), swatchCell / 2.0, palette());
        }
    }

private:
    QColor m_color;
    bool m_chosen;
};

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
    setAccessibleName(localized("予定の色"));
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

void ColorPickerRow::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    // A flat button shows no focus of its own, and the palette hands the focus back here.
    if (hasFocus()) {
        QPainter painter(this);
        FocusRing::paint(painter, rect(), 6, palette());
    }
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
    setAccessibleDescription(shown.name);
    updateGeometry();
}

void ColorPickerRow::toggle()
{
    if (m_popup && m_popup->isVisible()) {
        m_popup->close();
        return;
    }
    m_popup = new QFrame(this, Qt::Popup); // a closed one goes by itself
    m_popup->setAttribute(Qt::WA_DeleteOnClose);
    m_popup->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(m_popup);
    column->setContentsMargins(12 - ringRoom, 12 - ringRoom, 12 - ringRoom, 12);
    column->setSpacing(10 - ringRoom);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8 - 2 * ringRoom);
    grid->setVerticalSpacing(8 - 2 * ringRoom);
    const bool japanese = prefersJapanese();
    const QList<EventColor>& colors = Palette::eventColors();
    QToolButton* current = nullptr;
    for (qsizetype i = 0; i < colors.size(); ++i) {
        const EventColor& color = colors[i];
        auto* swatch = new Swatch(colorFromHex(color.hex, palette()), m_colorId == color.id, m_popup);
        swatch->setObjectName(QStringLiteral("swatch"));
        const QString name = japanese ? color.nameJa : color.nameEn;
        swatch->setToolTip(name);
        swatch->setAccessibleName(name);
        swatch->installEventFilter(this);
        const QString id = color.id;
        connect(swatch, &QToolButton::clicked, this, [this, id] { choose(id); });
        grid->addWidget(swatch, int(i / swatchColumns), int(i % swatchColumns), Qt::AlignCenter);
        if (m_colorId == color.id || !current) {
            current = swatch;
        }
    }
    column->addLayout(grid);
    auto* reset = new QPushButton(localized("カレンダーの色に戻す"), m_popup);
    reset->setObjectName(QStringLiteral("reset"));
    reset->setFlat(true);
    reset->setFont(textFont(TextStyle::caption));
    reset->setCursor(Qt::PointingHandCursor);
    // In line with the circles.
    reset->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; padding: 0 0 0 %2px; text-align: left; }")
            .arg(Foreground::accentText(palette()).name())
            .arg(ringRoom));
    reset->installEventFilter(this);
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
    // The popup holds the keyboard from the start: the chosen colour (else the first) has the focus.
    focusSwatch(current);
    m_popup->show();
}

void ColorPickerRow::focusSwatch(QToolButton* swatch)
{
    // The swatches are one Tab stop, at the one with the focus; the arrows move among them.
    for (QToolButton* each : swatches()) {
        each->setFocusPolicy(each == swatch ? Qt::TabFocus : Qt::NoFocus);
    }
    swatch->setFocus(Qt::OtherFocusReason);
}

bool ColorPickerRow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_popup) {
        return QPushButton::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return QPushButton::eventFilter(watched, event);
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        button->click(); // as Space does
        return true;
    }
    const QList<QToolButton*> all = swatches();
    const qsizetype at = all.indexOf(button);
    if (at < 0) {
        return QPushButton::eventFilter(watched, event);
    }
    // Left and Right run through the colours in order, Up and Down through the columns of the grid.
    qsizetype to = at;
    switch (key->key()) {
    case Qt::Key_Left:
        to = std::max<qsizetype>(at - 1, 0);
        break;
    case Qt::Key_Right:
        to = std::min(at + 1, all.size() - 1);
        break;
    case Qt::Key_Up:
        if (at >= swatchColumns) {
            to = at - swatchColumns;
        }
        break;
    case Qt::Key_Down:
        if (at + swatchColumns < all.size()) {
            to = at + swatchColumns;
        }
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = all.size() - 1;
        break;
    default:
        return QPushButton::eventFilter(watched, event);
    }
    focusSwatch(all.at(to));
    return true;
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
