#include "app/event/AvailabilityPanel.h"

#include "app/event/PeopleSummary.h"
#include "app/event/SlotButton.h"
#include "app/ui/LineLimitedLabel.h"
#include "tests/app/state/AppModelTestSupport.h"
#include "tests/support/AccessibleEvents.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace nivlet;
using namespace nivlet::test;
using namespace Qt::StringLiterals;
using Content = AvailabilityListing::Content;

namespace {

CalendarInfo calendar(const QString& id, const QString& summary, bool primary = false)
{
    return { id, summary, u"#039be5"_s, u"#ffffff"_s, primary, u"owner"_s, true };
}

// The panel rebuilds once the state's changes have all arrived.
void settle()
{
    QTest::qWait(5);
}

} // namespace

// The panel over the demo week, loaded: Wednesday 16 December 2026, 9:00 in Tokyo.
TEST_F(AppModelTest, FreeTimePanelListsTheDemoWeeksSlotsAndAClickMakesADraft)
{
    const auto model = demoModel(demoNow());
    await(model->start());
    waitForLoad(*model);
    model->setAvailabilityMode(true);
    AvailabilityPanel panel(*model);
    panel.resize(300, 900);
    panel.show();
    settle();

    const QList<Interval> slots = model->upcomingFreeSlots();
    ASSERT_FALSE(slots.isEmpty());
    EXPECT_EQ(panel.content(), Content::slotList);
    const QList<SlotButton*> buttons = panel.slotButtons();
    ASSERT_EQ(buttons.size(), slots.size());
    const auto headings = panel.dayHeadings();
    ASSERT_FALSE(headings.isEmpty());
    EXPECT_EQ(headings[0]->text(), u"12月16日(水)");
    EXPECT_TRUE(headings[0]->property("today").toBool());
    for (qsizetype i = 1; i < headings.size(); ++i) {
        EXPECT_FALSE(headings[i]->property("today").toBool()) << i;
    }
    EXPECT_EQ(panel.peopleSummary()->countLabel()->text(),
        QString::number(model->loadedPeopleIds().size()) + u"人の予定から計算"_s);
    EXPECT_EQ(panel.workingHoursLabel()->text(), u"勤務時間 9:00〜19:00・平日のみ");

    SlotButton* first = buttons.first();
    EXPECT_EQ(first->slot(), slots.first());
    EXPECT_EQ(first->toolTip(), u"この時間で予定を作る（参加者は表示中の全員）");
    model->setSelectedEventKey(u"some-event"_s);
    const qint64 rooms = model->roomsGeneration();
    QTest::mouseClick(first, Qt::LeftButton);
    ASSERT_TRUE(model->draft());
    const EventDraft& draft = *model->draft();
    EXPECT_EQ(draft.start, slots.first().start);
    EXPECT_EQ(
        draft.end, std::min(slots.first().end, slots.first().start.addingSeconds(prefs.defaultEventMinutes() * 60.0)));
    EXPECT_FALSE(draft.allDay);
    EXPECT_EQ(draft.guests, model->makeDraft(draft.start, draft.end, false).guests);
    EXPECT_EQ(model->selectedEventKey(), std::nullopt);
    EXPECT_GT(model->roomsGeneration(), rooms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model->roomsLoading(); }, 10000));
}

TEST_F(AppModelTest, FreeTimePanelDraftIsCutAtAShortSlotsEnd)
{
    const auto model = demoModel(instantAt("2026-12-16T08:00:00+09:00"));
    model->setCalendars({ calendar(me, me, true) });
    model->setCheckedIds({ me });
    // Free from 9:00 to 9:20 only, on Wednesday.
    CalEvent busy { .id = u"b"_s, .calendarId = me, .summary = u"b"_s };
    busy.start.dateTime = u"2026-12-16T09:20:00+09:00"_s;
    busy.end.dateTime = u"2026-12-20T00:00:00+09:00"_s;
    busy.attendees = { Attendee { .email = me }, Attendee { .email = bob } }; // a meeting: it keeps me busy
    model->setEventsByCalendar({ { me, { busy } } });
    prefs.setMinimumSlotMinutes(15);
    prefs.setDefaultEventMinutes(60);
    AvailabilityPanel panel(*model);
    settle();
    ASSERT_EQ(panel.slotButtons().size(), 1);
    QTest::mouseClick(panel.slotButtons().first(), Qt::LeftButton);
    ASSERT_TRUE(model->draft());
    EXPECT_EQ(model->draft()->start, instantAt("2026-12-16T09:00:00+09:00"));
    EXPECT_EQ(model->draft()->end, instantAt("2026-12-16T09:20:00+09:00"));
}

class FreeTimePanelStates : public AppModelTest {
protected:
    // Shown, as in availability mode: a hidden panel waits until it is shown.
    void SetUp() override { panel.show(); }

    std::unique_ptr<AppModel> model = demoModel(demoNow());
    AvailabilityPanel panel { *model };
};

TEST_F(FreeTimePanelStates, ChoosePeopleProgressAndUnreadable)
{
    settle();
    EXPECT_EQ(panel.content(), Content::choosePeople);
    EXPECT_EQ(panel.peopleSummary()->countLabel()->text(), u"0人の予定から計算");
    EXPECT_TRUE(panel.peopleSummary()->namesLabel()->isHidden());
    EXPECT_TRUE(panel.peopleSummary()->unreadableRow()->isHidden());
    model->setIsLoading(true);
    settle();
    EXPECT_EQ(panel.content(), Content::choosePeople);

    // Bob is in the calendar list under his bare address; Carol was added by address and is not in it.
    model->setCalendars({ calendar(me, me, true), calendar(bob, bob) });
    model->setCheckedIds({ bob, carol });
    settle();
    EXPECT_EQ(panel.content(), Content::progress);

    model->setIsLoading(false);
    settle();
    EXPECT_EQ(panel.content(), Content::unreadable);
    EXPECT_EQ(panel.peopleSummary()->countLabel()->text(), u"0人の予定から計算");
    EXPECT_FALSE(panel.peopleSummary()->unreadableRow()->isHidden());
    EXPECT_EQ(panel.peopleSummary()->unreadableLabel()->text(), u"bob、carolの予定は読めないため含めていません");
}

TEST_F(FreeTimePanelStates, NamesOfTheLoadedAndNoFreeTimeOnAOneMinuteDay)
{
    model->setCalendars({ calendar(me, u"自分"_s, true), calendar(bob, u"Bob Smith"_s) });
    model->setCheckedIds({ me, bob, carol });
    model->setEventsByCalendar({ { me, {} }, { bob, {} } });
    // Working hours of one minute: the free times exist but none is long enough to list.
    prefs.setWorkingHours({ 540, 541, true });
    settle();
    EXPECT_EQ(panel.content(), Content::noFreeTime);
    EXPECT_FALSE(model->weekFreeSlots().isEmpty());
    EXPECT_EQ(panel.peopleSummary()->countLabel()->text(), u"2人の予定から計算");
    EXPECT_EQ(panel.peopleSummary()->namesLabel()->text(), u"自分、Bob Smith");
    EXPECT_EQ(panel.peopleSummary()->unreadableLabel()->text(), u"carolの予定は読めないため含めていません");
    EXPECT_EQ(panel.workingHoursLabel()->text(), u"勤務時間 9:00〜9:01");

    prefs.setMinimumSlotMinutes(15);
    settle();
    EXPECT_EQ(panel.content(), Content::noFreeTime);

    EXPECT_EQ(panel.nextWeekButton()->text(), u"次の週を見る");
    const Instant before = model->weekStart();
    QTest::mouseClick(panel.nextWeekButton(), Qt::LeftButton);
    EXPECT_EQ(model->weekStart(), model->week().addDays(before, 7));
    waitForLoad(*model);
}

// Outside availability mode the panel is hidden in its shown window: clients hear nothing of it while the state
// changes, and shown, it tells what the state became.
TEST_F(AppModelTest, AHiddenPanelTellsNothingAndCatchesUpWhenShown)
{
    const auto model = demoModel(demoNow());
    QWidget window;
    auto* panel = new AvailabilityPanel(*model, &window);
    panel->hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();
    AccessibleEvents told;
    await(model->start());
    waitForLoad(*model);
    model->shiftWeek(1);
    waitForLoad(*model);
    prefs.setWorkingHours({ 600, 1020, true });
    settle();
    QStringList heard;
    for (const ToldEvent& event : told.all()) {
        const auto* widget = qobject_cast<const QWidget*>(event.object.data());
        if (!event.object || widget == panel || (widget && panel->isAncestorOf(widget))) {
            heard.append(event.name);
        }
    }
    EXPECT_TRUE(heard.isEmpty()) << heard.join(u" / ").toStdString();

    panel->show();
    settle();
    EXPECT_EQ(panel->content(), Content::slotList);
    EXPECT_EQ(panel->workingHoursLabel()->text(), u"勤務時間 10:00〜17:00");
    EXPECT_FALSE(panel->slotButtons().isEmpty());
}

TEST_F(FreeTimePanelStates, NamesTakeAtMostTwoWholeLinesEndingInAnEllipsis)
{
    // A group of 44, the last of whom is named by an address far longer than a line of the panel.
    const QString address
        = u"kenta.suzuki.design-and-research.tokyo-office.project-x@corporate-division.example.co.jp"_s;
    ASSERT_EQ(address.size(), 88);
    QList<CalendarInfo> calendars { calendar(me, u"自分"_s, true) };
    QMap<QString, QList<CalEvent>> weeks;
    QList<QString> ids;
    for (int i = 0; i < 44; ++i) {
        const QString id = u"person%1@example.com"_s.arg(i);
        calendars.append(calendar(id, i == 43 ? address : u"佐藤 美咲%1"_s.arg(i)));
        weeks.insert(id, {});
        ids.append(id);
    }
    model->setCalendars(calendars);
    model->setEventsByCalendar(weeks);
    panel.resize(280, 900);
    panel.show();

    LineLimitedLabel* names = panel.peopleSummary()->namesLabel();
    const QFontMetricsF metrics(names->font(), names);
    // Every line whole: no ink in the label's first row or, for names without descenders, its last (a line cut in
    // half leaves some there), nor in its last column (a letter cut at the edge), and each line within the width.
    const auto expectWhole = [&](const char* what, bool descenders) {
        // The label's new height comes through layouts that settle in posted events, over several passes on a
        // loaded machine.
        const int lineSpacing = QFontMetrics(names->font(), names).lineSpacing();
        static_cast<void>(
            QTest::qWaitFor([&] { return names->height() == names->shownLines().size() * lineSpacing; }, 5000));
        const QImage picture = names->grab().toImage();
        ASSERT_FALSE(picture.isNull()) << what;
        const QColor background = picture.pixelColor(picture.width() - 1, 0);
        for (int x = 0; x < picture.width(); ++x) {
            EXPECT_EQ(picture.pixelColor(x, 0), background) << what << " first row at " << x;
            if (!descenders) {
                EXPECT_EQ(picture.pixelColor(x, picture.height() - 1), background) << what << " last row at " << x;
            }
        }
        for (int y = 0; y < picture.height(); ++y) {
            EXPECT_EQ(picture.pixelColor(picture.width() - 1, y), background) << what << " last column at " << y;
        }
        const QStringList lines = names->shownLines();
        EXPECT_EQ(names->height(), lines.size() * lineSpacing) << what;
        for (const QString& line : lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), names->contentsRect().width()) << what;
        }
    };

    model->setCheckedIds(ids);
    settle();
    QStringList lines = names->shownLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(u'…'));
    EXPECT_TRUE(names->text().startsWith(lines.join(QString()).chopped(1)));
    expectWhole("44 names", false);

    // The address alone: the start of it on two lines, elided, never cut in a letter.
    model->setCheckedIds({ ids.at(43) });
    settle();
    lines = names->shownLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(u'…'));
    EXPECT_TRUE(address.startsWith(lines.join(QString()).chopped(1)));
    expectWhole("the address", true);

    // Two short names: one line, nothing left out.
    model->setCheckedIds({ ids.at(0), ids.at(1) });
    settle();
    EXPECT_EQ(names->shownLines(), QStringList { u"佐藤 美咲0、佐藤 美咲1"_s });
    expectWhole("two names", false);
}

TEST_F(FreeTimePanelStates, LengthPickerIsBoundToTheSetting)
{
    QComboBox* picker = panel.lengthPicker();
    EXPECT_EQ(picker->count(), 5);
    EXPECT_EQ(picker->currentText(), u"30分"); // the default
    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(prefs.minimumSlotMinutes(), 60);
    EXPECT_EQ(Preferences(UserDefaults::standard(dir.path() + u"/config"_s)).minimumSlotMinutes(), 60); // stored

    prefs.setMinimumSlotMinutes(90);
    settle();
    EXPECT_EQ(picker->currentText(), u"1.5時間");
    prefs.setMinimumSlotMinutes(45); // not a choice: nothing is picked
    settle();
    EXPECT_EQ(picker->currentIndex(), -1);
}

// A week with the spring clock change in New York: the day of the change is 23 hours long, and its free time
// is listed under its own day.
TEST_F(AppModelTest, FreeTimePanelAcrossAClockChange)
{
    AppModelParts parts;
    parts.clock = clock;
    parts.dataFolder = dataFolder();
    AppModel model(
        &prefs, instantAt("2026-03-02T00:00:00-05:00"), true, QTimeZone("America/New_York"), std::move(parts));
    model.setNow(instantAt("2026-03-02T00:00:00-05:00"));
    model.setWeekStart(instantAt("2026-03-02T00:00:00-05:00"));
    model.setCalendars({ calendar(me, me, true) });
    model.setCheckedIds({ me });
    model.setEventsByCalendar({ { me, {} } });
    prefs.setWorkingHours({ 0, 1440, true });
    AvailabilityPanel panel(model);
    settle();
    ASSERT_EQ(panel.content(), Content::slotList);
    const auto headings = panel.dayHeadings();
    ASSERT_FALSE(headings.isEmpty());
    EXPECT_EQ(headings.last()->text(), u"3月8日(日)");
    const SlotButton* sunday = panel.slotButtons().last();
    EXPECT_EQ(sunday->slot().start, instantAt("2026-03-08T00:00:00-05:00"));
    EXPECT_EQ(sunday->slot().duration(), 23 * 3600);
    EXPECT_EQ(sunday->accessibleName(), u"3月8日日曜日 0:00〜0:00、23時間、予定を作る");
}
