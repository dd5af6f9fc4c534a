#include "core/model/colors/ColorArithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

using namespace nivlet;

namespace nivlet {

static void PrintTo(const RGB& c, std::ostream* out)
{
    *out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

} // namespace nivlet

TEST(ColorArithmetic, ReadsColorTextsLenientlyButOnlyHexadecimal)
{
    struct Case {
        const char* text;
        std::optional<RGB> expected;
    };
    const Case cases[] = {
        { "#7986cb", RGB { 121, 134, 203 } },
        { "7986CB", RGB { 121, 134, 203 } },
        { " \t#7986cb  ", RGB { 121, 134, 203 } },
        { "\u3000#7986cb\u00a0", RGB { 121, 134, 203 } }, // ideographic and no-break spaces are spaces too
        { "#fff", RGB { 255, 255, 255 } },
        { "#F80", RGB { 255, 136, 0 } },
        { "#7986cbff", RGB { 121, 134, 203 } }, // an alpha pair is ignored
        { "#7986cb\n", RGB { 121, 134, 203 } }, // a trailing line break lies after the sixth digit
        { "#+12345", RGB { 0x01, 0x23, 0x45 } }, // a sign is read as part of the number
        { "#-00001", RGB { 255, 255, 255 } }, // the low bits of the two's complement
        { "#-12345", RGB { 0xfe, 0xdc, 0xbb } },
        { "", std::nullopt },
        { "#", std::nullopt },
        { "##7986cb", std::nullopt }, // only one "#" is dropped
        { "7986c", std::nullopt },
        { "#ff", std::nullopt },
        { "#ffff", std::nullopt },
        { "#+ab", std::nullopt }, // three characters double to "++aabb"
        { "#+-1234", std::nullopt },
        { "#+", std::nullopt },
        { "0x7986cb", std::nullopt },
        { "#79 86cb", std::nullopt },
        { "\n#7986cb", std::nullopt }, // line breaks are not trimmed
        { "\u0085#7986cb", std::nullopt },
        { "#ｆｆｆｆｆｆ", std::nullopt }, // full-width letters are no hexadecimal digits
        { "#٣٣٣٣٣٣", std::nullopt }, // nor are other scripts' digits
        { "#7986cb\u0301", std::nullopt }, // the accent joins the sixth character, which is then no digit
        { "#ab\u0301", std::nullopt },
        { "#7986c\U0001F600", std::nullopt },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rgb(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

TEST(ColorArithmetic, TintAndDarkenMixRoundingHalvesUp)
{
    struct Case {
        QString result;
        const char* expected;
    };
    const Case cases[] = {
        { tint(QStringLiteral("#000000"), 0.5), "#808080" }, // 127.5 rounds up
        { tint(QStringLiteral("#3F51B5"), 1), "#3f51b5" }, // computed colours are written in lower case
        { tint(QStringLiteral("#3f51b5"), 0), "#ffffff" },
        { tint(QStringLiteral("#3f51b5"), 0.25), "#cfd4ed" }, // 211.5 and 236.5 round up
        { tint(QStringLiteral(" #fa0 "), 1), "#ffaa00" },
        { darken(QStringLiteral("#ffffff"), 0.35), "#a6a6a6" }, // 165.75
        { darken(QStringLiteral("#3f51b5"), 0.35), "#293576" },
        { darken(QStringLiteral("#3f51b5"), 0), "#3f51b5" },
        { darken(QStringLiteral("#3f51b5"), 1), "#000000" },
        { tint(QStringLiteral("not a colour"), 0.5), "not a colour" },
        { darken(QString(), 0.5), "" },
        { tint(QStringLiteral("#12"), 0.5), "#12" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, QString::fromUtf8(c.expected));
    }
}

TEST(ColorArithmetic, RatiosOutsideTheRangeStillGiveColourTexts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const QString& result : { tint(QStringLiteral("#3f51b5"), 3), tint(QStringLiteral("#3f51b5"), -2),
             darken(QStringLiteral("#3f51b5"), -4), darken(QStringLiteral("#3f51b5"), 9),
             tint(QStringLiteral("#3f51b5"), nan), darken(QStringLiteral("#3f51b5"), nan) }) {
        EXPECT_EQ(result.size(), 7) << qPrintable(result);
        EXPECT_TRUE(rgb(result)) << qPrintable(result);
    }
    EXPECT_EQ(tint(QStringLiteral("#000000"), 2), QStringLiteral("#000000"));
    EXPECT_EQ(darken(QStringLiteral("#808080"), -2), QStringLiteral("#ffffff"));
}

TEST(ColorArithmetic, ContrastFollowsRelativeLuminance)
{
    EXPECT_DOUBLE_EQ(contrastRatio(QStringLiteral("#ffffff"), QStringLiteral("#000000")), 21);
    EXPECT_DOUBLE_EQ(contrastRatio(QStringLiteral("#000000"), QStringLiteral("#ffffff")), 21);
    EXPECT_DOUBLE_EQ(contrastRatio(QStringLiteral("#3f51b5"), QStringLiteral("#3F51B5")), 1);
    EXPECT_DOUBLE_EQ(contrastRatio(QStringLiteral("garbage"), QStringLiteral("#000000")), 1); // black
    // The linear segment of the curve: 10/255 lies below its knee.
    EXPECT_NEAR(
        contrastRatio(QStringLiteral("#0a0a0a"), QStringLiteral("#000000")), (10 / 255.0 / 12.92 + 0.05) / 0.05, 1e-12);
}

TEST(ColorArithmetic, ReadableTextIsWhiteUpToLuminanceThreeTenths)
{
    struct Case {
        const char* background;
        const char* text;
    };
    const Case cases[] = {
        { "#3f51b5", "#ffffff" },
        { "#f6bf26", "#1f1f1f" },
        { "#949494", "#ffffff" }, // luminance 0.296
        { "#959595", "#1f1f1f" }, // luminance 0.300 and a little more
        { "#ffffff", "#1f1f1f" },
        { "#000000", "#ffffff" },
        { "not a colour", "#ffffff" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readableText(QString::fromUtf8(c.background)), QString::fromUtf8(c.text)) << c.background;
    }
}

// The least change of lightness that reads, in steps of half a percent towards black or white.
TEST(ColorArithmetic, ReadableOnMovesAColourAwayFromItsBackgroundsJustFarEnough)
{
    struct Case {
        const char* color;
        QList<QString> backgrounds;
        double ratio;
        const char* readable;
    };
    const QList<QString> light { QStringLiteral("#efefef"), QStringLiteral("#ffffff") };
    const Case cases[] = {
        { "#000000", light, 4.5, "#000000" }, // reads already
        { "#ff9500", light, 4.5, "#9f5d00" }, // darker, the hue kept
        { "#0a84ff", { QStringLiteral("#ffffff") }, 4.5, "#0975e3" }, // a fill that white text reads on
        { "#0975e3", { QStringLiteral("#1e1e1e"), QStringLiteral("#161616") }, 4.5,
            "#2987e7" }, // lighter on dark backgrounds
        { "#808080", { QStringLiteral("#606060") }, 7, "#ffffff" }, // as far as it goes, though never enough
        { "not a colour", light, 4.5, "not a colour" },
        { "#ff9500", {}, 4.5, "#ff9500" },
    };
    for (const Case& c : cases) {
        const QString color = QString::fromLatin1(c.color);
        EXPECT_EQ(readableOn(color, c.backgrounds, c.ratio), QString::fromLatin1(c.readable)) << c.color;
    }
}
