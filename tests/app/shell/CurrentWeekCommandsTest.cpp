// The palette's "今日へ移動" and the tray popup's way back to this week read the clock when the user runs them, not
// the state's time, which the clock brings up to date only every thirty seconds.
#include "app/palette/CommandPalette.h"
#include "app/tray/MenuBarView.h"
#include "tests/app/event/EventViewTestSupport.h"
#include "tests/app/shell/ShellTestSupport.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using namespace Qt::Literals::StringLiterals;

class CurrentWeekCommands : public test::ShellTest {
protected:
    std::unique_ptr<AppModel> model;

    // Started ten seconds before a Monday, then three weeks back; the clock then passes midnight between two of the
    // state's readings of it.
    void SetUp() override
    {
        clock = std::make_shared<test::ManualClock>(test::instantAt("2026-12-20T23:59:50+09:00"));
        model = startedDemo();
        model->shiftWeek(-3);
        waitForLoad(*model);
        clock->advance(20);
        ASSERT_EQ(model->now(), test::instantAt("2026-12-20T23:59:50+09:00")); // the next reading is still due
    }

    void TearDown() override { waitForLoad(*model); }

    static Instant thisMonday() { return test::instantAt("2026-12-21T00:00:00+09:00"); }
};

TEST_F(CurrentWeekCommands, PaletteGoesToTheWeekOfTheClock)
{
    CommandPalette palette(*model);
    palette.show();
    auto* search = palette.findChild<QLineEdit*>(u"search"_s);
    ASSERT_TRUE(search);
    test::typeText(search, u"今日へ"_s);
    ASSERT_EQ(palette.rows().size(), 1);
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(model->weekStart(), thisMonday());
}

TEST_F(CurrentWeekCommands, TrayGoesBackToTheWeekOfTheClock)
{
    MenuBarView view(*model, { [] { }, [] { } });
    view.show();
    settle();
    auto* back = view.findChild<QPushButton*>(u"backToThisWeek"_s);
    ASSERT_TRUE(back);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(model->weekStart(), thisMonday());
}

} // namespace
} // namespace nivlet
