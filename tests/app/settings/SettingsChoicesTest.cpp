/*
 * Checks the functions behind the settings pickers and the hour height slider, which turn stored
 * numbers into choices and labels. A stored value need not be one of the choices: the picker list
 * takes it in, the slider moves to a nearby step, and the label still tells the stored value.
 */
#include "app/settings/SettingsChoices.h"

#include <gtest/gtest.h>

#include <limits>

namespace nivlet {
namespace {

using namespace Qt::StringLiterals;

using namespace SettingsChoices;

TEST(SettingsChoices, TimePickersOfferEveryHalfHour)
{
    const QList<int> starts = startMinuteChoices();
    const QList<int> ends = endMinuteChoices();
    // Both ends count: (720 - 360) / 30 + 1 = 13 and (1380 - 900) / 30 + 1 = 17.
    ASSERT_EQ(starts.size(), 13);
    ASSERT_EQ(ends.size(), 17);
    EXPECT_EQ(starts.front(), 360);
    EXPECT_EQ(starts.back(), 720);
    EXPECT_EQ(ends.front(), 900);
    EXPECT_EQ(ends.back(), 1380);
    EXPECT_EQ(clockMinutesLabel(360), u"6:00");
    EXPECT_EQ(clockMinutesLabel(390), u"6:30");
    EXPECT_EQ(clockMinutesLabel(1380), u"23:00");
    EXPECT_EQ(clockMinutesLabel(1500), u"25:00"); // a stored end past midnight
    // Integer division makes the hour of -30 a plain 0, so the minus sign has to be added
    // separately.
    EXPECT_EQ(clockMinutesLabel(-30), u"-0:30");
}

TEST(SettingsChoices, EventLengths)
{
    QList<QString> labels;
    for (const int minutes : eventLengthChoices()) {
        labels.append(eventLengthLabel(minutes));
    }
    EXPECT_EQ(labels, (QList<QString> { u"15分"_s, u"30分"_s, u"45分"_s, u"1時間"_s, u"1.5時間"_s }));
    EXPECT_EQ(eventLengthLabel(20), u"20分");
    EXPECT_EQ(eventLengthLabel(120), u"2時間");
    EXPECT_EQ(eventLengthLabel(0), u"0分");
}

TEST(SettingsChoices, StoredValueOutsideTheChoicesIsShownInItsPlace)
{
    // A value already among the choices is not repeated; others go in by size, so 20 lands between
    // 15 and 30.
    EXPECT_EQ(pickerValues({ 15, 30, 45 }, 30), (QList<int> { 15, 30, 45 }));
    EXPECT_EQ(pickerValues({ 15, 30, 45 }, 20), (QList<int> { 15, 20, 30, 45 }));
    EXPECT_EQ(pickerValues({ 15, 30, 45 }, 5), (QList<int> { 5, 15, 30, 45 }));
    EXPECT_EQ(pickerValues({ 15, 30, 45 }, 500), (QList<int> { 15, 30, 45, 500 }));
}

TEST(SettingsChoices, HourHeight)
{
    struct Case {
        double points;
        int slider;
        const char* label;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Slider steps are 4 apart from 32 to 96: 50.5 is nearer 52 than 48, while 49.9 goes to 48.
    // Values that aren't finite have no integer part, so they get 48 and an empty label.
    const Case cases[] = {
        { 48, 48, "48pt" },
        { 50.5, 52, "50pt" }, // between steps: the label keeps the stored value's integer part
        { 49.9, 48, "49pt" },
        { 10, 32, "10pt" }, // outside the slider's range
        { 200, 96, "200pt" },
        { nan, 48, "" },
        { std::numeric_limits<double>::infinity(), 48, "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hourHeightSliderPoints(c.points), c.slider) << c.points;
        EXPECT_EQ(hourHeightLabel(c.points), QString::fromUtf8(c.label)) << c.points;
    }
}

} // namespace
} // namespace nivlet
