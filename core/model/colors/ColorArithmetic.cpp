/*
 * Reads hexadecimal colour texts, mixes them toward white or black, and measures contrast to find
 * text that can be read on a background. Colours travel as text, so each operation parses its
 * input again and writes "#rrggbb". A text that is no colour comes back unchanged from tint,
 * darken and readableOn, and counts as black in luminance and contrast.
 */
#include "core/model/colors/ColorArithmetic.h"

#include "core/model/base/UnicodeText.h"

#include <algorithm>
#include <cmath>

namespace nivlet {

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

// A signed hexadecimal number: an optional "+" or "-", then at least one digit. Six characters cannot leave
// the 64-bit range.
std::optional<qint64> signedHex(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty()) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (QChar c : text) {
        const int digit = hexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        // "1f" gives 1, then 1 * 16 + 15 = 31.
        value = value * 16 + digit;
    }
    return negative ? -value : value;
}

// Rounds halves away from zero. Out-of-range ratios could push a channel past its ends (or make it NaN);
// clamping keeps the result a colour text.
int channel(double value)
{
    const double rounded = std::round(value);
    // Negated because every comparison with NaN is false: this way NaN also ends up as 0.
    if (!(rounded > 0)) {
        return 0;
    }
    return rounded >= 255 ? 255 : static_cast<int>(rounded);
}

QString hexText(int red, int green, int blue)
{
    return QString::asprintf("#%02x%02x%02x", red, green, blue);
}

double linear(int value)
{
    const double c = value / 255.0;
    // Undoes the sRGB curve: a straight line near black, a power above it. Channel value 10
    // (0.0392) is still on the line, 11 (0.0431) is not.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QString& color)
{
    const auto channels = rgb(color);
    if (!channels) {
        return 0;
    }
    return 0.2126 * linear(channels->red) + 0.7152 * linear(channels->green) + 0.0722 * linear(channels->blue);
}

} // namespace

std::optional<RGB> rgb(const QString& text)
{
    QStringView digits = UnicodeText::trimmedSpacesAndTabs(text);
    if (digits.startsWith(u'#')) {
        digits = digits.sliced(1);
    }
    // Declared outside the branch because the clusters taken below are views into it.
    QString doubled;
    // Anything after the sixth cluster is ignored: "#ff880080" reads as ff8800. Four or five
    // clusters are too few and give nothing.
    auto clusters = UnicodeText::leadingGraphemes(digits, 6);
    if (clusters.size() == 3) { // the short form: f80 stands for ff8800
        for (QStringView cluster : clusters) {
            doubled += cluster;
            doubled += cluster;
        }
        clusters = UnicodeText::leadingGraphemes(doubled, 6);
    }
    if (clusters.size() < 6) {
        return std::nullopt;
    }
    // The clusters lie side by side in one text, so the view from the first's start to the last's
    // end covers all six.
    const QStringView six(clusters.front().data(), clusters.back().data() + clusters.back().size());
    const auto number = signedHex(six);
    if (!number) {
        return std::nullopt;
    }
    const auto bits = static_cast<quint64>(*number); // a negative number gives its two's-complement bits
    return RGB {
        .red = static_cast<int>((bits >> 16) & 0xff),
        .green = static_cast<int>((bits >> 8) & 0xff),
        .blue = static_cast<int>(bits & 0xff),
    };
}

QString tint(const QString& color, double ratio)
{
    const auto c = rgb(color);
    if (!c) {
        return color;
    }
    // `ratio` is the share of the colour, the rest is white: channel 0 at ratio 0.25 gives 191.25,
    // so 191.
    const auto mix = [ratio](int value) { return channel(value * ratio + (1 - ratio) * 255); };
    return hexText(mix(c->red), mix(c->green), mix(c->blue));
}

QString darken(const QString& color, double by)
{
    const auto c = rgb(color);
    if (!c) {
        return color;
    }
    // `by` is the share taken away: channel 200 darkened by 0.35 gives 130.
    const auto mix = [by](int value) { return channel(value * (1 - by)); };
    return hexText(mix(c->red), mix(c->green), mix(c->blue));
}

double contrastRatio(const QString& first, const QString& second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    // The lighter one goes on top, so the order of the arguments does not matter. Results run from
    // 1 for equal luminance to 1.05 / 0.05 = 21 for black on white.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QString readableText(const QString& on)
{
    // White wins as soon as it reaches 3, even where the dark text would contrast more.
    return contrastRatio(QStringLiteral("#ffffff"), on) >= 3 ? QStringLiteral("#ffffff") : QStringLiteral("#1f1f1f");
}

QString readableOn(const QString& color, const QList<QString>& backgrounds, double ratio)
{
    const auto standsOut = [&](const QString& candidate) {
        return std::all_of(backgrounds.cbegin(), backgrounds.cend(),
            [&](const QString& background) { return contrastRatio(candidate, background) >= ratio; });
    };
    // An unreadable colour must leave here, since tint and darken would return it unchanged at
    // every step.
    if (!rgb(color) || backgrounds.isEmpty() || standsOut(color)) {
        return color;
    }
    double around = 0;
    for (const QString& background : backgrounds) {
        around += relativeLuminance(background) / static_cast<double>(backgrounds.size());
    }
    // The mean luminance of the backgrounds settles the direction once: darker on lighter
    // surroundings, otherwise lighter.
    const bool darker = around > relativeLuminance(color);
    constexpr int steps = 200;
    QString candidate = color;
    for (int step = 1; step <= steps; ++step) {
        const double by = step / double(steps);
        // Each step starts from `color`, not from the last candidate, so rounding does not add up.
        // Steps grow by 0.5 %, so the loop stops at the smallest tried change that is enough.
        candidate = darker ? darken(color, by) : tint(color, 1 - by);
        if (standsOut(candidate)) {
            break;
        }
    }
    // When no step reaches the ratio, this is the last one tried: plain black or plain white.
    return candidate;
}

} // namespace nivlet
