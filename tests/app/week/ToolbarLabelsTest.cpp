/*
 * Checks the toolbar's texts, symbols and tooltips, the week title and the target of the today
 * button, then the colours and weekday names of the day headers. These are plain functions of
 * their arguments, so no window or model is needed. Day indexes count from Monday as 0, and
 * language is chosen by a flag, true for Japanese.
 */
#include "app/week/ToolbarLabels.h"

#include "app/week/DayHeaderStyle.h"
#include "tests/core/service/demo/DemoTestSupport.h"

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using namespace Qt::StringLiterals;
using test::instantAt;

TEST(ToolbarLabels, TextsSymbolsAndHelp)
{
    // The flag means forward: false is the arrow to the previous week, true the one to the next.
    EXPECT_EQ(ToolbarLabels::chevronSymbol(false), u"chevron.left");
    EXPECT_EQ(ToolbarLabels::chevronSymbol(true), u"chevron.right");
    EXPECT_EQ(ToolbarLabels::todayText(), u"今日");
    EXPECT_EQ(ToolbarLabels::newEventLabel(), (ToolbarLabels::Label { u"予定を作成"_s, u"plus"_s }));
    EXPECT_EQ(ToolbarLabels::availabilityLabel(),
        (ToolbarLabels::Label { u"空き時間"_s, u"rectangle.dashed.badge.record"_s }));
    // The count is written into the text as given, while the symbol stays the same.
    EXPECT_EQ(ToolbarLabels::acceptAllLabel(3), (ToolbarLabels::Label { u"3件を承諾"_s, u"checkmark.circle"_s }));
    // The shortcut glyphs read as this platform's key names.
    EXPECT_EQ(ToolbarLabels::previousWeekHelp(), u"前の週（Ctrl+←）");
    EXPECT_EQ(ToolbarLabels::todayHelp(), u"今日の週へ（Ctrl+T）");
    EXPECT_EQ(ToolbarLabels::nextWeekHelp(), u"次の週（Ctrl+→）");
    EXPECT_EQ(ToolbarLabels::acceptAllHelp(), u"この週の未返信の招待をまとめて承諾");
    EXPECT_EQ(ToolbarLabels::newEventHelp(), u"新しい予定（Ctrl+N）");
    EXPECT_EQ(ToolbarLabels::availabilityHelp(), u"表示中の全員が空いている時間を出す（Shift+Ctrl+F）");
}

TEST(ToolbarLabels, WeekTitleAndTodaysWeek)
{
    // The zone is named here, so the results do not depend on the time zone of the machine running
    // the tests.
    const WeekCalendar week = test::weekIn("Asia/Tokyo");
    EXPECT_EQ(ToolbarLabels::weekTitle(week, test::demoMonday(), true), u"2026年12月");
    EXPECT_EQ(ToolbarLabels::weekTitle(week, test::demoMonday(), false), u"Dec 2026");

    const Instant later = instantAt("2027-01-08T12:00:00+09:00");
    // A fixed time wins over the current one; Sunday night in Tokyo still belongs to its Monday's week.
    EXPECT_EQ(ToolbarLabels::todayWeekStart(week, test::demoNow(), later), test::demoMonday());
    // 8 January 2027 is a Friday, so its week starts on Monday the 4th.
    EXPECT_EQ(ToolbarLabels::todayWeekStart(week, std::nullopt, later), instantAt("2027-01-04T00:00:00+09:00"));
    EXPECT_EQ(ToolbarLabels::todayWeekStart(week, instantAt("2026-12-20T23:59:00+09:00"), later), test::demoMonday());
}

TEST(DayHeaderStyle, TodayWeekendAndWeekdays)
{
    using Ink = DayHeaderStyle::Ink;
    // One row gives the header's inputs, index and today, and the style expected from them. The
    // expected mark is compared with two fields, as the circle and the semibold number must come
    // and go together.
    struct Case {
        int index;
        bool today;
        Ink name;
        Ink number;
        bool mark; // the accent circle and a semibold number
        std::optional<ThemeColor> tint;
    };
    // Today's inks replace the weekend's, but the tint depends on the index alone: Sunday has the
    // same tint in both of its rows.
    const Case cases[] = {
        { 2, false, Ink::secondary, Ink::primary, false, std::nullopt },
        { 2, true, Ink::accent, Ink::white, true, std::nullopt },
        { 5, false, Ink::saturday, Ink::saturday, false, Theme::saturdayTint() },
        { 6, false, Ink::sunday, Ink::sunday, false, Theme::sundayTint() },
        // Today on a weekend keeps the day's tint under the accent mark.
        { 6, true, Ink::accent, Ink::white, true, Theme::sundayTint() },
    };
    for (const auto& c : cases) {
        // The day number 16 is the same for all rows: it is turned into text and has no bearing on
        // the inks or the tint.
        const auto style = DayHeaderStyle::of(c.index, 16, c.today, true);
        EXPECT_EQ(style.nameInk, c.name) << c.index << c.today;
        EXPECT_EQ(style.numberInk, c.number) << c.index << c.today;
        EXPECT_EQ(style.todayCircle, c.mark) << c.index << c.today;
        EXPECT_EQ(style.semiboldNumber, c.mark) << c.index << c.today;
        EXPECT_EQ(style.tint, c.tint) << c.index << c.today;
        EXPECT_EQ(style.dayNumber, u"16");
    }

    // The palette's window and text colours are set by hand, so that the colours do not follow the
    // desktop theme of the machine running the tests.
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    EXPECT_EQ(DayHeaderStyle::resolve(Ink::saturday, light), Theme::saturdayTextColor().resolve(light));
    // The ink for today's number stays white even where the window itself is white, as it is drawn
    // on the accent circle.
    EXPECT_EQ(DayHeaderStyle::resolve(Ink::white, light), QColor(Qt::white));
}

TEST(DayHeaderStyle, WeekdayNamesByLanguage)
{
    QStringList japanese;
    QStringList english;
    // The names are joined in index order, so one comparison checks the spelling and that the week
    // begins on Monday.
    for (int i = 0; i < 7; ++i) {
        japanese.append(weekdayName(i, true));
        english.append(weekdayName(i, false));
    }
    EXPECT_EQ(japanese.join(u' '), u"月 火 水 木 金 土 日");
    EXPECT_EQ(english.join(u' '), u"Mon Tue Wed Thu Fri Sat Sun");
    // An index outside 0 to 6 gives an empty name in either language; it does not wrap round to
    // another day.
    EXPECT_TRUE(weekdayName(7, true).isEmpty());
    EXPECT_TRUE(weekdayName(-1, false).isEmpty());
}

} // namespace
} // namespace nivlet
