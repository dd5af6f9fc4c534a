#pragma once

#include <QProxyStyle>

namespace nivlet {

// The style of a forced appearance: Fusion, with the edges that Fusion derives from the window colour (and so all
// but loses on a dark window) drawn as clearly as on a light one.
class AppearanceStyle : public QProxyStyle {
    Q_OBJECT

public:
    AppearanceStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
};

} // namespace nivlet
