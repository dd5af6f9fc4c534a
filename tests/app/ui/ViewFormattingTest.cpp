/*
 * Checks the text, colour and icon helpers of the UI by comparing their results with fixed values.
 * The label tests turn UTC texts into instants and read them through a calendar, whose time zone
 * decides the hour and the weekday shown. The colour tests build their own palettes, so the
 * results don't depend on the desktop's theme. The icon test covers both lookup by name and the
 * tinted drawing.
 */
#include "app/ui/ViewFormatting.h"

#include "app/ui/SymbolIcon.h"
#include "app/ui/ThemeColor.h"
#include "core/model/time/ISO8601.h"
#include "tests/core/model/TimeTestSupport.h"

#include <QPalette>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using test::at;

const GregorianCalendar inTokyo(QTimeZone("Asia/Tokyo"));

TEST(ViewFormatting, ClockAndRangeLabelsUseTheCalendarsZone)
{
    // Tokyo is nine hours ahead of UTC, so 15:05 becomes 0:05 on the next day. The hour has no
    // leading zero, but the minutes keep theirs.
    EXPECT_EQ(clockLabel(at("2025-05-11T15:05:00Z"), inTokyo), u"0:05");
    EXPECT_EQ(clockLabel(at("2025-05-12T14:59:00Z"), inTokyo), u"23:59");
    EXPECT_EQ(clockLabel(at("2025-05-12T05:30:00Z"), inTokyo), u"14:30");
    // With no preferred language set (the test runs in the C locale) the range reads as Japanese.
    EXPECT_EQ(timeRangeLabel(at("2025-05-12T00:00:00Z"), at("2025-05-12T01:30:00Z"), inTokyo), u"9:00〜10:30");
    // An end at midnight reads 0:00, not 24:00, and the label doesn't say that it belongs to the
    // next day.
    EXPECT_EQ(timeRangeLabel(at("2025-05-12T14:00:00Z"), at("2025-05-12T15:00:00Z"), inTokyo), u"23:00〜0:00");
}

TEST(ViewFormatting, DurationLabels)
{
    // Seconds are cut off, not rounded: 3659 is 60 whole minutes and gives one hour, and 30 gives
    // zero minutes. Hours don't roll over into days, so 90000 reads as 25 hours.
    const std::pair<double, const char16_t*> cases[] = {
        { 1800, u"30分" },
        { 3540, u"59分" },
        { 3600, u"1時間" },
        { 5400, u"1時間30分" },
        { 3659, u"1時間" },
        { 30, u"0分" },
        { 0, u"0分" },
        { 90000, u"25時間" },
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(durationLabel(seconds), QString::fromUtf16(text)) << seconds;
    }
}

TEST(ViewFormatting, FormattedDateIsJapaneseInTheCalendarsZone)
{
    // 2025-05-11 20:00 UTC is Monday 12 May in Tokyo, still Sunday in UTC.
    const Instant instant = at("2025-05-11T20:00:00Z");
    EXPECT_EQ(formattedDate(instant, QStringLiteral("MMMdEEE"), inTokyo), u"5月12日(月)");
    EXPECT_EQ(formattedDate(instant, QStringLiteral("MMMdEEEE"), inTokyo), u"5月12日月曜日");
    EXPECT_EQ(formattedDate(instant, QStringLiteral("EEEE"), inTokyo), u"月曜日");
    // Same instant and pattern as the line before; the zone alone turns Monday into Sunday.
    EXPECT_EQ(formattedDate(instant, QStringLiteral("EEEE"), GregorianCalendar(QTimeZone::utc())), u"日曜日");
}

TEST(ViewFormatting, ColorFromHex)
{
    QPalette palette;
    // A dark base makes the replacement of white visible, as a white base would give equal colours
    // either way.
    palette.setColor(QPalette::Base, QColor(20, 20, 20));
    EXPECT_EQ(colorFromHex(QStringLiteral("#FFFFFF"), palette), QColor(20, 20, 20));
    EXPECT_EQ(colorFromHex(QStringLiteral("#ffffff"), palette), QColor(20, 20, 20));
    // Without the "#" the text still parses, but it is not swapped for the palette's base.
    EXPECT_EQ(colorFromHex(QStringLiteral("ffffff"), palette), QColor(Qt::white));
    EXPECT_EQ(colorFromHex(QStringLiteral("#33b679"), palette), QColor(0x33, 0xb6, 0x79));
    // Empty and unparsable texts share one fallback colour.
    EXPECT_EQ(colorFromHex(QString(), palette), QColor(3, 155, 229));
    EXPECT_EQ(colorFromHex(QStringLiteral("blue"), palette), QColor(3, 155, 229));
    // Without a palette white stays white; the rest reads the same.
    EXPECT_EQ(colorFromHex(QStringLiteral("#FFFFFF")), QColor(Qt::white));
    EXPECT_EQ(colorFromHex(QStringLiteral("#33b679")), QColor(0x33, 0xb6, 0x79));
    EXPECT_EQ(colorFromHex(QStringLiteral("blue")), QColor(3, 155, 229));
}

TEST(ThemeColor, ResolvesByThePalettesAppearance)
{
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::Highlight, QColor(0, 122, 255));
    // The copy keeps the highlight, so the two palettes differ in window and text colours alone.
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);

    EXPECT_EQ(Theme::saturdayTint().resolve(light), QColor(0xf2, 0xf7, 0xff));
    EXPECT_EQ(Theme::saturdayTint().resolve(dark), QColor(0x1b, 0x24, 0x33));
    EXPECT_EQ(Theme::nowLineColor().resolve(dark), QColor(0xea, 0x43, 0x35));
    EXPECT_NEAR(Theme::gridLineColor().resolve(light).alphaF(), 0.08, 0.005);
    // rgb() sets the top byte to full alpha, so the mask is needed to compare just red, green and
    // blue.
    EXPECT_EQ(Theme::gridLineColor().resolve(dark).rgb() & 0xffffff, 0xffffffu);

    const QColor fill = Theme::freeFillColor().resolve(dark);
    EXPECT_EQ(fill.rgb() & 0xffffff, QColor(0, 122, 255).rgb() & 0xffffff);
    EXPECT_NEAR(fill.alphaF(), 0.16, 0.005);
}

TEST(SymbolIcon, BundledSymbolsLoadAndMissingOnesAreNull)
{
    EXPECT_FALSE(symbolIcon(QStringLiteral("chevron.left")).isNull());
    EXPECT_TRUE(symbolIcon(QStringLiteral("no.such.symbol")).isNull());
    const QImage image = symbolPixmap(QStringLiteral("plus"), Qt::red, 16).toImage();
    // Stops here on a wrong size, since the pixel read next must lie inside the image. The middle
    // pixel is where the strokes of the plus cross.
    ASSERT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(image.pixelColor(8, 8).rgb() & 0xffffff, 0xff0000u);
}

} // namespace
} // namespace nivlet
