/*
 * Turns the text of a number into an exact qint64 without passing through a double, which would
 * round long values. One pass gathers the significant digits and a power of ten, into which the
 * exponent is folded; only then is the value tested for a fraction and for range, and built. The
 * steps share the position i, so they must run in the order of the text.
 */
#include "core/model/json/JSONNumberText.h"

#include <QVarLengthArray>

#include <algorithm>
#include <limits>

namespace nivlet::JSONNumberText {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

std::optional<qint64> wholeNumber(QStringView text)
{
    // The value is digits × 10^scale, read without rounding.
    qsizetype i = 0;
    const bool negative = i < text.size() && text[i] == u'-';
    if (negative) {
        ++i;
    }
    QVarLengthArray<int, 24> digits; // significant ones: no leading zeros
    qint64 scale = 0;
    const auto readDigits = [&](bool fraction) {
        const qsizetype first = i;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            const int digit = text[i].unicode() - u'0';
            if (!digits.isEmpty() || digit != 0) {
                digits.append(digit);
            }
            // Counts zeros that were not stored too: "0.05" keeps the digit 5 with scale -2.
            if (fraction) {
                --scale;
            }
        }
        return i > first;
    };
    if (!readDigits(false)) {
        return std::nullopt;
    }
    if (i < text.size() && text[i] == u'.') {
        ++i;
        if (!readDigits(true)) {
            return std::nullopt;
        }
    }
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        const bool negativeExponent = i < text.size() && text[i] == u'-';
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
            ++i;
        }
        // Held far beyond any exponent that could still give a whole 64-bit number, and far from overflow.
        constexpr qint64 exponentCap = qint64 { 1 } << 40;
        qint64 exponent = 0;
        const qsizetype first = i;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            exponent = std::min(exponent * 10 + (text[i].unicode() - u'0'), exponentCap);
        }
        if (i == first) {
            return std::nullopt;
        }
        scale += negativeExponent ? -exponent : exponent;
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    // Must precede the test for a negative scale: "12.50e1" arrives as 1250 with scale -1 and
    // becomes 125 with scale 0, a whole number. Once the last digit is not zero, a negative scale
    // means a real fraction.
    while (!digits.isEmpty() && digits.last() == 0) {
        digits.removeLast();
        ++scale;
    }
    // Zero returns before the scale is looked at, so "0.00" and "0e999" both give 0.
    if (digits.isEmpty()) {
        return 0;
    }
    // 2^63 has nineteen digits: more cannot fit.
    if (scale < 0 || static_cast<qint64>(digits.size()) + scale > 19) {
        return std::nullopt;
    }
    quint64 magnitude = 0;
    for (const int digit : digits) {
        magnitude = magnitude * 10 + static_cast<quint64>(digit);
    }
    for (qint64 step = 0; step < scale; ++step) {
        magnitude *= 10; // nineteen digits at most, below 2^64
    }
    constexpr auto largest = static_cast<quint64>(std::numeric_limits<qint64>::max());
    if (negative) {
        if (magnitude > largest + 1) {
            return std::nullopt;
        }
        // The magnitude 2^63 has no positive qint64 to negate, so the minimum is returned
        // directly.
        return magnitude == largest + 1 ? std::numeric_limits<qint64>::min() : -static_cast<qint64>(magnitude);
    }
    if (magnitude > largest) {
        return std::nullopt;
    }
    return static_cast<qint64>(magnitude);
}

} // namespace nivlet::JSONNumberText
