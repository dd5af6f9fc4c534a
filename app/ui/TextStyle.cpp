#include "app/ui/TextStyle.h"

#include "app/ui/Appearance.h"

namespace nivlet {

QFont textFont(TextStyle style, std::optional<QFont::Weight> weight)
{
    switch (style) {
    case TextStyle::caption2:
        return sizedFont(10, weight.value_or(QFont::Normal));
    case TextStyle::caption:
        return sizedFont(11, weight.value_or(QFont::Normal));
    case TextStyle::body:
        return sizedFont(13, weight.value_or(QFont::Normal));
    case TextStyle::headline:
        return sizedFont(13, weight.value_or(QFont::DemiBold));
    case TextStyle::title3:
        return sizedFont(15, weight.value_or(QFont::Normal));
    }
    return sizedFont(13, weight.value_or(QFont::Normal));
}

QFont sizedFont(int pixelSize, QFont::Weight weight)
{
    QFont font = interfaceFont();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QColor secondaryTextColor(const QPalette& palette)
{
    return palette.color(QPalette::PlaceholderText);
}

} // namespace nivlet
