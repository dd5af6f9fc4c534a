#include "app/ui/AppearanceStyle.h"

#include "app/ui/FocusRing.h"
#include "app/ui/ThemeColor.h"
#include "core/model/colors/ColorArithmetic.h"

#include <QAbstractScrollArea>
#include <QDateTimeEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextEdit>

#include <algorithm>

namespace nivlet {

namespace {

constexpr int pickerTextRoom = 6;
constexpr qreal focusRadius = 4;

// Part of the way from the window colour to the text colour.
QColor towardsText(const QPalette& palette, float share)
{
    const QColor from = palette.color(QPalette::Window);
    const QColor to = palette.color(QPalette::WindowText);
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * share,
        from.greenF() + (to.greenF() - from.greenF()) * share, from.blueF() + (to.blueF() - from.blueF()) * share);
}

// On a dark window, a grey that stands out from the window and from a box's dark inside about twice as much as
// Fusion's own edge does on a light window.
QColor boxEdge(const QPalette& palette)
{
    return towardsText(palette, 0.4F);
}

// The outermost logical pixel of the rectangle, filled: Fusion strokes a line centred on the pixel inside it,
// which at a fractional scale lands partly under a frame's viewport and leaves the last device pixel empty. A
// filled band always owns the outermost device pixel on every side.
void drawEdge(QPainter* painter, const QRect& rect, const QColor& color, qreal radius)
{
    const QRectF outer(rect);
    QPainterPath band;
    band.addRoundedRect(outer, radius, radius);
    QPainterPath inside;
    inside.addRoundedRect(outer.adjusted(1, 1, -1, -1), std::max<qreal>(radius - 1, 0), std::max<qreal>(radius - 1, 0));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->fillPath(band.subtracted(inside), color);
    painter->restore();
}

// A field's edge: with the focus, the accent (which stands out 3:1 on the windows of both appearances); else the
// grey of its window.
QColor edgeOf(const QStyleOption& option, bool focused)
{
    return focused ? option.palette.color(QPalette::Highlight) : AppearanceStyle::fieldEdge(option.palette);
}

} // namespace

AppearanceStyle::AppearanceStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

bool AppearanceStyle::showsFocus(const QStyleOption& option)
{
    return option.state.testFlag(QStyle::State_HasFocus) && option.state.testFlag(QStyle::State_KeyboardFocusChange);
}

QColor AppearanceStyle::fieldEdge(const QPalette& palette)
{
    constexpr double wanted = 3;
    const QString window = palette.color(QPalette::Window).name();
    QColor edge = towardsText(palette, 0.3F);
    // In steps of a twentieth of the way, until the edge stands out enough.
    for (int twentieths = 7; twentieths <= 20 && contrastRatio(edge.name(), window) < wanted; ++twentieths) {
        edge = towardsText(palette, float(twentieths) / 20);
    }
    return edge;
}

QSize AppearanceStyle::sizeFromContents(
    ContentsType type, const QStyleOption* option, const QSize& size, const QWidget* widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    // A picker with a date pop-up is measured as a spin box but drawn as a pop-up button, whose field ends further
    // from the edge: without more room its last digit runs into the arrow.
    if (const auto* picker = qobject_cast<const QDateTimeEdit*>(widget);
        type == CT_SpinBox && picker && picker->calendarPopup()) {
        result.rwidth() += pickerTextRoom;
    }
    return result;
}

void AppearanceStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    if (element == PE_FrameFocusRect) {
        // Fusion's mark is a faint tint that all but vanishes, on a dark window most of all.
        if (showsFocus(*option)) {
            FocusRing::paint(*painter, option->rect, focusRadius, option->palette);
        }
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    switch (element) {
    case PE_IndicatorCheckBox:
        if (isDarkPalette(option->palette) && !showsFocus(*option)) {
            // Over Fusion's edge, on the same pixels: the box's outermost ring.
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->setPen(boxEdge(option->palette));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
        break;
    case PE_FrameLineEdit:
        drawEdge(painter, option->rect, edgeOf(*option, option->state.testFlag(State_HasFocus)), 2);
        break;
    case PE_Frame:
        // The frame of a box that scrolls: a multi-line field, ringed with the focus as a line is, or a list.
        if (qobject_cast<const QAbstractScrollArea*>(widget)) {
            const bool field = qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
            drawEdge(painter, option->rect, edgeOf(*option, field && option->state.testFlag(State_HasFocus)), 0);
        }
        break;
    default:
        break;
    }
}

void AppearanceStyle::drawControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option); element == CE_PushButton && button
        && button->features.testFlag(QStyleOptionButton::Flat) && showsFocus(*option)) {
        // Fusion marks a button's focus on its panel, which a flat button has none of.
        FocusRing::paint(*painter, option->rect, focusRadius, option->palette);
        return;
    }
    if (element != CE_TabBarTabShape || !option->state.testFlag(State_Selected) || !isDarkPalette(option->palette)) {
        return;
    }
    // Fusion tells the selected tab from the others by a shade that all but vanishes on a dark window: inside its
    // edge, the tab is filled a fifth of the way towards the text.
    QPainterPath inside;
    inside.addRoundedRect(QRectF(option->rect).adjusted(1, 1, -1, 2), 1, 1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setClipRect(option->rect);
    painter->fillPath(inside, towardsText(option->palette, 0.2F));
    painter->restore();
}

void AppearanceStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (const auto* spinBox = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        control == CC_SpinBox && spinBox && spinBox->frame) {
        drawEdge(painter, option->rect, edgeOf(*option, option->state.testFlag(State_HasFocus)), 2);
    }
    if (const auto* comboBox = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        control == CC_ComboBox && comboBox && comboBox->frame) {
        drawEdge(painter, option->rect, edgeOf(*option, showsFocus(*option)), 2);
    }
}

} // namespace nivlet
