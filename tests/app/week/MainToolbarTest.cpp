/*
 * Drives the main toolbar with real button clicks over a demo model and checks both directions of
 * their link: a click changes the model, and a change in the model shows in the toolbar. Tests
 * start the model and wait for its first load before building the toolbar, so that later loads and
 * signals come from the step under test. The last test records what accessibility clients are told
 * while the model changes without clicks.
 */
#include "app/week/MainToolbar.h"

#include "app/ui/BusyIndicator.h"
#include "tests/app/state/AppModelTestSupport.h"
#include "tests/support/AccessibleEvents.h"

#include <QAccessible>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace nivlet;
using namespace nivlet::test;
using namespace Qt::StringLiterals;

namespace {

// QTest delivers the press and release before it returns, so effects that do not wait for a load
// can be checked on the next line.
void click(QToolButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// The toolbar over the demo week (Monday 14 December 2026, two unanswered invitations).
class MainToolbarTest : public AppModelTest {
protected:
    Instant current = instantAt("2027-01-13T10:00:00+09:00"); // what "今日" reads without a fixed time

    // The toolbar keeps a function that reads this fixture's current time, so it must not outlive
    // the fixture. It is shown because a child such as the loading indicator reports itself
    // visible only when its parents are shown too.
    std::unique_ptr<MainToolbar> toolbarOver(AppModel& model)
    {
        auto toolbar = std::make_unique<MainToolbar>(model, nullptr, [this] { return current; });
        toolbar->resize(1100, 40);
        toolbar->show();
        return toolbar;
    }
};

TEST_F(MainToolbarTest, NavigationMovesTheWeekAndTheTitleFollowsAtOnce)
{
    const auto model = demoModel();
    await(model->start());
    waitForLoad(*model);
    const auto toolbar = toolbarOver(*model);
    EXPECT_EQ(toolbar->titleLabel()->text(), u"2026年12月");
    EXPECT_EQ(toolbar->previousButton()->toolTip(), u"前の週（Ctrl+←）");
    EXPECT_TRUE(toolbar->previousButton()->shortcut().isEmpty()); // the menu commands own the shortcuts

    click(toolbar->nextButton());
    EXPECT_EQ(model->weekStart(), instantAt("2026-12-21T00:00:00+09:00"));
    click(toolbar->nextButton());
    EXPECT_EQ(model->weekStart(), instantAt("2026-12-28T00:00:00+09:00"));
    // The week from 28 December ends on 3 January, so the title names both months and both years.
    EXPECT_EQ(toolbar->titleLabel()->text(), u"2026年12月〜2027年1月");
    click(toolbar->previousButton());
    EXPECT_EQ(model->weekStart(), instantAt("2026-12-21T00:00:00+09:00"));

    // Without a fixed time, "今日" goes to the week of the current time, not of the model's last clock tick.
    click(toolbar->todayButton());
    // The current time is Wednesday 13 January 2027, whose week starts on Monday the 11th.
    EXPECT_EQ(model->weekStart(), instantAt("2027-01-11T00:00:00+09:00"));
    EXPECT_EQ(toolbar->titleLabel()->text(), u"2027年1月");
    waitForLoad(*model);
}

TEST_F(MainToolbarTest, TodayKeepsToAFixedTimeWhenTheClockHasMovedOn)
{
    // The fixed time must win over two others: the clock, moved 70 days on, and the toolbar's
    // current time in January.
    const auto model = demoModel(demoNow());
    await(model->start());
    waitForLoad(*model);
    const auto toolbar = toolbarOver(*model);
    model->shiftWeek(5);
    clock->advance(70 * 86400.0);
    click(toolbar->todayButton());
    EXPECT_EQ(model->weekStart(), demoMonday());
    waitForLoad(*model);
}

TEST_F(MainToolbarTest, LoadingIndicatorShowsWhileAWeekLoads)
{
    const auto model = demoModel(demoNow());
    await(model->start());
    waitForLoad(*model);
    const auto toolbar = toolbarOver(*model);
    EXPECT_FALSE(toolbar->loadingIndicator()->isVisible());
    // The demo service may answer before the click returns, so the indicator is read at each change of the flag.
    QList<bool> shown;
    // Qt runs slots in the order they were connected. This one is connected after the toolbar was
    // built, so it reads the indicator as the toolbar's own handling of the change left it.
    QObject::connect(model.get(), &AppModel::isLoadingChanged, toolbar.get(),
        [&] { shown.append(toolbar->loadingIndicator()->isVisible()); });
    click(toolbar->nextButton());
    waitForLoad(*model);
    // One showing and one hiding: a flicker during the load would add entries and fail here.
    EXPECT_EQ(shown, (QList<bool> { true, false }));
    EXPECT_FALSE(toolbar->loadingIndicator()->isVisible());
}

TEST_F(MainToolbarTest, AcceptAllShowsTheCountAndGoesWhenNothingIsOpen)
{
    const auto model = demoModel(demoNow());
    await(model->start());
    waitForLoad(*model);
    const auto toolbar = toolbarOver(*model);
    ASSERT_EQ(model->pendingInvitations().size(), 2);
    EXPECT_TRUE(toolbar->acceptAllShown());
    EXPECT_EQ(toolbar->acceptAllButton()->text(), u"2件を承諾");
    EXPECT_EQ(toolbar->acceptAllButton()->toolTip(), u"この週の未返信の招待をまとめて承諾");

    // Read before the click, so that the wait below counts from the state before the invitations
    // were answered.
    const qint64 generation = model->loadGeneration();
    click(toolbar->acceptAllButton());
    EXPECT_FALSE(toolbar->acceptAllShown()); // answered locally at once
    waitForReloadAfter(*model, generation + 1);
    // Checked again because the reload replaces the local answers with the service's, which must
    // not bring the button back.
    EXPECT_FALSE(toolbar->acceptAllShown());
    // The message still counts the two that were answered, although none is open by now.
    EXPECT_EQ(model->toast(), u"2件の招待を承諾しました");
}

TEST_F(MainToolbarTest, NewEventAndTheAvailabilityToggle)
{
    const auto model = demoModel(demoNow());
    await(model->start());
    waitForLoad(*model);
    const auto toolbar = toolbarOver(*model);
    EXPECT_EQ(toolbar->newEventButton()->text(), u"予定を作成");
    EXPECT_EQ(toolbar->availabilityButton()->text(), u"空き時間");
    EXPECT_EQ(toolbar->availabilityButton()->toolTip(), u"表示中の全員が空いている時間を出す（Shift+Ctrl+F）");

    // A selection is put in place first, so that the new draft can be seen to clear it.
    model->setSelectedEventKey(u"x"_s);
    const qint64 rooms = model->roomsGeneration();
    click(toolbar->newEventButton());
    ASSERT_TRUE(model->draft());
    EXPECT_EQ(model->selectedEventKey(), std::nullopt);
    EXPECT_FALSE(model->draft()->allDay);
    EXPECT_GT(model->roomsGeneration(), rooms); // rooms load for the new draft
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model->roomsLoading(); }, 10000));

    QSignalSpy changes(model.get(), &AppModel::availabilityModeChanged);
    click(toolbar->availabilityButton());
    EXPECT_TRUE(model->availabilityMode());
    EXPECT_TRUE(toolbar->availabilityButton()->isChecked());
    model->setAvailabilityMode(false); // from elsewhere (the menu, closing the panel)
    EXPECT_FALSE(toolbar->availabilityButton()->isChecked());
    // One change from the click and one from the model: unchecking the button to follow the model
    // adds no third.
    EXPECT_EQ(changes.count(), 2);
}

// Each change a client may be reading is told as it happens: the week's title, the count of the invitations to accept
// and the availability toggle.
TEST_F(MainToolbarTest, ClientsAreToldOfEachChange)
{
    const auto model = demoModel(demoNow());
    await(model->start());
    waitForLoad(*model);
    const auto toolbar = toolbarOver(*model);
    // Recording begins after the toolbar is built, so the names it was given at the start are not
    // among those expected below.
    AccessibleEvents told;
    const auto namesTold = [&](const QObject* object) { return namesOf(told.about(object, QAccessible::NameChanged)); };

    model->shiftWeek(2);
    EXPECT_EQ(namesTold(toolbar->titleLabel()), "2026年12月〜2027年1月");
    waitForLoad(*model);
    EXPECT_EQ(namesTold(toolbar->acceptAllButton()), "0件を承諾");
    model->shiftWeek(-2);
    waitForLoad(*model);
    // The record grows over the whole test, so the 0 told on the way out is still listed before
    // the 2 told on the way back.
    EXPECT_EQ(namesTold(toolbar->acceptAllButton()), "0件を承諾 / 2件を承諾");

    model->setAvailabilityMode(true);
    const QList<ToldEvent> checks = told.about(toolbar->availabilityButton(), QAccessible::StateChanged);
    // Asserted, not just expected, because the next line reads the first entry.
    ASSERT_EQ(checks.size(), 1);
    // changedStates says which state changed, and state holds its new value: both are needed to
    // tell checking from unchecking.
    EXPECT_TRUE(checks.at(0).changedStates.checked && checks.at(0).state.checked);
}
