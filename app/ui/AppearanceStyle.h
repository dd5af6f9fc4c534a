#pragma once

#include <QProxyStyle>

namespace nivlet {

// The style of the program: Fusion, with the edges that Fusion derives from the window colour (and so all but
// loses on a dark window) drawn as clearly as on a light one, and the edges of text fields, list boxes, pickers and
// pop-up buttons drawn whole, 3:1 against the window behind them, at every scale; in dark, the selected tab stands
// out from the others as it does in light; a date picker's text keeps clear of its arrow; the keyboard's focus is a
// ring in the accent on every control that has it.
class AppearanceStyle : public QProxyStyle {
    Q_OBJECT

public:
    AppearanceStyle();

    // Whether a control shows the keyboard's focus: it has the focus, and the keyboard has moved the focus in its
    // window (a click alone shows no mark).
    static bool showsFocus(const QStyleOption& option);

    // The edge of a field on a window of this palette: the least step from the window colour towards its text
    // that stands out 3:1 from the window.
    static QColor fieldEdge(const QPalette& palette);

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
        const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
};

} // namespace nivlet
