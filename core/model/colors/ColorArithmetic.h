#pragma once

#include <QList>
#include <QString>

#include <optional>

// Arithmetic on colour texts ("#" and six hexadecimal digits); computed colours are written in lower case.
namespace nivlet {

struct RGB {
    int red = 0; // 0 to 255
    int green = 0;
    int blue = 0;

    friend bool operator==(const RGB&, const RGB&) = default;
};

// The three channels of a colour text, or nothing when the text is not one. Reads leniently: spaces around it,
// one leading "#", the three-digit short form and anything after the sixth digit (an alpha pair) are accepted.
std::optional<RGB> rgb(const QString& text);

// Mixes towards white: ratio 1 keeps the colour, 0 gives white. A text that is not a colour comes back unchanged.
QString tint(const QString& color, double ratio);
// Mixes towards black: fraction 0 keeps the colour, 1 gives black. A text that is not a colour comes back unchanged.
QString darken(const QString& color, double by);

// The WCAG contrast ratio, from 1 to 21; a text that is not a colour counts as black.
double contrastRatio(const QString& first, const QString& second);
// "#ffffff" when white text reads well enough on the colour, else "#1f1f1f".
QString readableText(const QString& on);
// The colour, mixed towards black or white by as little as it takes (in steps of half a percent) to stand out
// `ratio`:1 from each of `backgrounds`: away from them, darker where they are lighter than the colour. Its hue stays.
// The colour itself when it stands out so already, or when it is no colour text; black or white when nothing does.
QString readableOn(const QString& color, const QList<QString>& backgrounds, double ratio);

} // namespace nivlet
