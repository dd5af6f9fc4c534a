/*
 * Plays whole scripts against a loaded demo model, or against one that signs in to a test
 * provider, and checks the exit code, the lines on standard error and the state left in the model.
 * A test writes its JSON to a temporary file, playFile runs DemoScript::play on it with recordShot
 * in place of real pictures, and Played carries the results back. Code 4 means a script or step
 * that could not be carried out, while a failed shot ends the run with its own code. The helpers
 * share currentShots and the capture of standard error, so one play must end before the next
 * begins.
 */
#include "app/demo/script/DemoScript.h"

#include "app/demo/script/AuthURLFile.h"
#include "app/demo/snapshot/SnapshotLayout.h"
#include "app/event/AvailabilityPanel.h"
#include "app/event/EventEditor.h"
#include "app/state/AppModel.h"
#include "core/model/time/DateOnly.h"
#include "core/service/demo/DemoData.h"
#include "tests/app/demo/FifoPartner.h"
#include "tests/app/state/AppModelTestSupport.h"
#include "tests/support/CurlBrowser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace nivlet;
using namespace nivlet::test;

namespace {

// Short pauses, so a script of many steps runs in a moment; the loads themselves are as real as ever.
constexpr DemoScript::Timing quickScript {
    .poll = std::chrono::milliseconds(10), .pollLimit = 300, .settle = std::chrono::milliseconds(150)
};

// The code starts at -1, which none of the runs here is expected to end with, so a result that was
// not filled in cannot pass for a good one.
struct Played {
    int code = -1;
    QString lines; // what the run wrote to standard error
    QList<SnapshotRequest> shots;
};

// The shots a run asked for, answered with a fixed code.
struct ShotLog {
    QList<SnapshotRequest> requests;
    // What each shot returns to the run. 0 lets the script go on; the shot test sets 3 to see the
    // run end with it.
    int code = 0;
};
// The shot callback receives only the model and the request, so it finds its log through this
// pointer. It is set only while playFile runs, and points to a local variable there.
ShotLog* currentShots = nullptr;

// Needs currentShots to be set, so it can serve as a host's shoot function only inside playFile.
QCoro::Task<int> recordShot(AppModel* /*model*/, SnapshotRequest request)
{
    currentShots->requests.append(request);
    co_return currentShots->code;
}

// The file name is fixed, so a second script in the same folder replaces the first. The file is
// closed when the function returns, and the text is then complete for the run to read.
QString writeScript(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath(QStringLiteral("script.json"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    return path;
}

// The log and the capture must both be in place before the run starts. The await returns only when
// the run has ended, so shots outlives every use of the pointer, and reading the captured text
// also ends the capture, which leaves the next call free to start its own.
Played playFile(const QString& path, AppModel& model, int shotCode = 0)
{
    ShotLog shots { .requests = {}, .code = shotCode };
    currentShots = &shots;
    testing::internal::CaptureStderr();
    const int code = await(
        DemoScript::play(path, DemoScript::Host { .model = &model, .shoot = recordShot, .timing = quickScript }));
    currentShots = nullptr;
    return { code, QString::fromStdString(testing::internal::GetCapturedStderr()), shots.requests };
}

QString line(const QString& text)
{
    return QStringLiteral("[script] ") + text + QLatin1Char('\n');
}

// The lines of a run in which nothing is reported between the steps. Numbers start at 1 on each
// call: { "wait", "wait" } gives "step 1: wait" and "step 2: wait". A test that expects a message
// in between has to write the later step lines by hand.
QString stepLines(std::initializer_list<const char*> ops)
{
    QString lines;
    int number = 0;
    for (const char* op : ops) {
        lines += line(QStringLiteral("step %1: %2").arg(++number).arg(QString::fromUtf8(op)));
    }
    return lines;
}

// Each test gets a fresh demo model and script folder, so what a script changes does not reach the
// next test. Scripts played within one test do share the model, and several tests build on that.
class DemoScriptTest : public AppModelTest {
protected:
    QTemporaryDir scripts;
    std::unique_ptr<AppModel> model;

    // The load has to end before a script plays: the tests read calendars and events straight
    // away, and take calendars by their position.
    void SetUp() override
    {
        model = demoModel(demoNow());
        await(model->start());
        waitForLoad(*model);
    }

    Played play(const char* script, int shotCode = 0)
    {
        return playFile(writeScript(scripts, QByteArray(script)), *model, shotCode);
    }

    // Looks only at the events of the derived week, so an empty list means that none of that title
    // is there. Events that share a title are all returned, which lets a test notice one created
    // twice.
    QList<CalEvent> eventsTitled(const QString& title)
    {
        QList<CalEvent> found;
        for (const auto& event : model->derivedWeek().events) {
            if (event.summary == title) {
                found.append(event);
            }
        }
        return found;
    }

    // Counts days from the start of the model's week and minutes from midnight: at(1, 10, 30) is
    // minute 630 of the week's second day.
    Instant at(int day, int hour, int minute) const
    {
        return model->week().date(model->week().addDays(model->weekStart(), day), hour * 60 + minute);
    }
};

} // namespace

TEST_F(DemoScriptTest, UnreadableScriptsRunNoStep)
{
    const QString missing = scripts.filePath(QStringLiteral("missing.json"));
    auto played = playFile(missing, *model);
    EXPECT_EQ(played.code, 4);
    EXPECT_EQ(played.lines, line(QStringLiteral("台本を読めません: ") + missing));

    // "only" without names would uncheck every calendar, so a list that is unchanged at the end
    // shows that the good first step did not run before the bad second one was found.
    const auto checked = model->checkedIds();
    for (const char* script : { "", "{\"op\": \"only\"}", "[{\"op\": \"only\"}, {\"op\": 2}]",
             "[{\"op\": \"only\"}, {\"op\": \"move\", \"minutes\": -9223372036854775809}]" }) {
        played = play(script);
        EXPECT_EQ(played.code, 4) << script;
        // The reason for the refusal may follow the prefix, so the newline that line() adds is cut
        // off and only the beginning is compared.
        EXPECT_TRUE(played.lines.startsWith(line(QStringLiteral("台本を読めません: ")).chopped(1))) << script;
        EXPECT_FALSE(played.lines.contains(QStringLiteral("step"))) << script;
    }
    EXPECT_EQ(model->checkedIds(), checked); // the readable "only" in front never ran

    // Only a regular file is read: nothing waits for a FIFO's writer or reads a device without end. The FIFO's writer
    // offers a script that plays, so a run that read it would end well.
    const QString fifo = scripts.filePath(QStringLiteral("fifo.json"));
    ASSERT_TRUE(makeFifo(fifo));
    // Has to live through the loop below, or the FIFO would have no writer to offer the script.
    const FifoPartner writer(fifo, FifoPartner::Use::reads, "[]");
    for (const QString& path : { fifo, QStringLiteral("/dev/zero"), scripts.path() }) {
        played = playFile(path, *model);
        EXPECT_EQ(played.code, 4) << path.toStdString();
        EXPECT_EQ(played.lines, line(QStringLiteral("台本を読めません: ") + path));
    }

    played = play("[]");
    EXPECT_EQ(played.code, 0);
    EXPECT_EQ(played.lines, QString());
}

namespace {

// -1 marks that no shot has counted yet, so a run that never reaches its shot fails the lower
// bound of the test below.
int liveEditors = -1;

// Counts every editor that still exists, visible or not. It is called as the shot of a script, so
// the count is taken while the run is still going and not after its end has cleaned up.
QCoro::Task<int> countEditors(AppModel* /*model*/, SnapshotRequest /*request*/)
{
    liveEditors = 0;
    for (QWidget* widget : QApplication::allWidgets()) {
        liveEditors += qobject_cast<EventEditor*>(widget) ? 1 : 0;
    }
    co_return 0;
}

} // namespace

TEST_F(DemoScriptTest, StepsThatOnlySetStateLeaveNoViewsBehind)
{
    // The main window of a script run follows the state while the steps change it.
    SnapshotLayout layout(*model);
    // The layout counts as shown, and so takes part in layout and events, without a window
    // appearing on the screen.
    layout.setAttribute(Qt::WA_DontShowOnScreen);
    layout.resize(1600, 900);
    layout.show();
    // The mode is switched on first so that the panel exists when it is looked up. A QPointer
    // turns null if the panel is deleted, so the comparison at the end never uses a dangling
    // pointer.
    const QPointer<AvailabilityPanel> panel = [&] {
        model->setAvailabilityMode(true);
        return layout.findChild<AvailabilityPanel*>();
    }();
    ASSERT_TRUE(panel);

    // Thirty rounds of three steps and one shot make 91 steps. Each round ends with a comma, which
    // is why the shot can follow without one and the array stays valid JSON.
    QByteArray script = "[";
    for (int i = 0; i < 30; ++i) {
        script += QStringLiteral(R"({"op": "availability", "on": false}, {"op": "availability"}, )"
                                 R"({"op": "editor", "day": %1},)")
                      .arg(i % 7)
                      .toUtf8();
    }
    script += R"({"op": "shot"}])";
    liveEditors = -1;
    testing::internal::CaptureStderr();
    // Calls play directly because playFile would put recordShot in the place of countEditors.
    const int code = await(DemoScript::play(writeScript(scripts, script),
        DemoScript::Host { .model = model.get(), .shoot = countEditors, .timing = quickScript }));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0);
    // The editor open and at most the one closed by the last step: the others are gone, not left listening.
    EXPECT_GE(liveEditors, 1);
    // Thirty editors were opened, so a run that kept them all would count 30 here.
    EXPECT_LE(liveEditors, 2);
    EXPECT_EQ(layout.findChild<AvailabilityPanel*>(), panel.data()) << "the panel is shown and hidden, not rebuilt";
}

// Ops are told apart by case, so "Reload" is unknown. An unknown op is logged as a step, then
// reported, and the run goes on to end with 0. The unknown member "x" is not reported, and
// availability without "on" switches the mode on.
TEST_F(DemoScriptTest, EachStepIsLoggedAndUnknownOpsAreReportedAndSkipped)
{
    const auto played = play(R"([{"op": "reload"}, {"op": "Reload"}, {"op": ""}, {"op": "availability", "x": 1}])");
    EXPECT_EQ(played.code, 0);
    EXPECT_EQ(played.lines,
        line(QStringLiteral("step 1: reload")) + line(QStringLiteral("step 2: Reload"))
            + line(QStringLiteral("知らない op: Reload")) + line(QStringLiteral("step 3: "))
            + line(QStringLiteral("知らない op: ")) + line(QStringLiteral("step 4: availability")));
    EXPECT_TRUE(model->availabilityMode());
    // The reload step waits for its load, so nothing is still loading when the run has ended.
    EXPECT_FALSE(model->isLoading());
}

TEST_F(DemoScriptTest, OnlyShowsTheResolvedCalendarsAndClearsGroups)
{
    // Gives the step a group to clear; without one the check for empty groups below would prove
    // nothing.
    model->toggleGroup(DemoData::groups().first().id, false);
    ASSERT_FALSE(model->activeGroupIds().isEmpty());
    const auto& calendars = model->calendars();
    const QString colleague = calendars.at(1).id;
    // The list holds a title, an id, the title again, a name nobody has and the first five
    // characters of an id. The checked ids must come out in this order, with the unknown name gone
    // and the repeats kept.
    const QByteArray script = QStringLiteral(R"([{"op": "only", "names": ["%1", "%2", "%1", "nobody", "%3"]}])")
                                  .arg(calendars.at(1).summary, calendars.at(2).id, colleague.left(5))
                                  .toUtf8();
    auto played = play(script.constData());
    EXPECT_EQ(played.code, 0);
    EXPECT_TRUE(model->activeGroupIds().isEmpty());
    // By title, by id, twice kept, unknown dropped, by the beginning of an id.
    EXPECT_EQ(model->checkedIds(), (QList<QString> { colleague, calendars.at(2).id, colleague, colleague }));

    // A list in which no name resolves and a missing list both end with nothing checked. Neither
    // counts as an error.
    played = play(R"([{"op": "only", "names": ["nobody"]}, {"op": "only"}])");
    EXPECT_EQ(played.code, 0);
    EXPECT_TRUE(model->checkedIds().isEmpty());
}

TEST_F(DemoScriptTest, ResolvesTitlesAndIdsBeforeBeginnings)
{
    const auto& calendars = model->calendars();
    EXPECT_EQ(DemoScript::resolveCalendarId(calendars.at(2).summary, *model), calendars.at(2).id);
    EXPECT_EQ(DemoScript::resolveCalendarId(calendars.at(2).id, *model), calendars.at(2).id);
    EXPECT_EQ(DemoScript::resolveCalendarId(QString(), *model), calendars.first().id);
    EXPECT_EQ(DemoScript::resolveCalendarId(calendars.at(2).id.toUpper(), *model), std::nullopt); // case counts
}

TEST_F(DemoScriptTest, StartDatesFromDayAndTime)
{
    struct Case {
        std::optional<const char*> time;
        qint64 day;
        std::optional<Instant> expected;
    };
    // Hours and minutes are added up before they are judged: 9:90 is 9 × 60 + 90 = 630 minutes, or
    // 10:30. A sum past the day's end stops there, so 24:00 (1440) and 99:99 (6039) both give the
    // next midnight. Exactly two numbers must remain once empty and unreadable pieces are dropped,
    // which is why "8h:15" fails with one. A day of -7 is allowed and lies in the week before.
    const Case cases[] = {
        { std::nullopt, 0, at(0, 10, 0) }, { "9:90", 2, at(2, 10, 30) }, // neither number is held to a range of its own
        { "24:00", 1, at(2, 0, 0) }, { "99:99", 1, at(2, 0, 0) },
        { "::8::15:", 4, at(4, 8, 15) }, // empty pieces are dropped
        { "8:x:15", 0, at(0, 8, 15) }, // pieces that are not numbers too
        { "+8:-0", -7, at(-7, 8, 0) }, { "10", 0, std::nullopt }, { "10:00:00", 0, std::nullopt },
        { "", 0, std::nullopt }, { "8h:15", 0, std::nullopt }, { "-1:00", 0, std::nullopt }, // before midnight
        { "9223372036854775807:0", 0, std::nullopt }, // hours × 60 overflows
        { "10:00", qint64(1) << 40, std::nullopt }, // a day out of the calendar's reach
    };
    for (const auto& c : cases) {
        DemoScript::Step step { .op = QStringLiteral("editor") };
        // A step without a time stays apart from one with an empty time: the first takes 10:00,
        // the second is refused.
        if (c.time) {
            step.time = QString::fromUtf8(*c.time);
        }
        step.day = c.day;
        EXPECT_EQ(DemoScript::startDate(step, *model), c.expected) << c.time.value_or("(none)") << " day " << c.day;
    }
}

TEST_F(DemoScriptTest, WaitAcceptsPausesFromAboveMinusOneNanosecondToBelowTwoTo64)
{
    struct Case {
        std::optional<double> seconds;
        std::optional<quint64> nanoseconds;
    };
    // Seconds become nanoseconds and the fraction is cut towards zero, so -0.9 ns still counts as
    // 0 while -1 ns is refused. At the top, 18446744073709549568 is 2^64 - 2048, because doubles
    // just below 2^64 lie 2048 apart.
    const Case cases[] = {
        { std::nullopt, 1'000'000'000 },
        { 0.5, 500'000'000 },
        { -0.9e-9, 0 },
        { 0.9e-9, 0 },
        { -1e-9, std::nullopt },
        { -5, std::nullopt },
        { 18446744073.709549568, 18446744073709549568ULL }, // the largest double below 2^64 ns
        { 18446744073.709551616, std::nullopt }, // 2^64 ns
        { 1e300, std::nullopt },
        { std::numeric_limits<double>::infinity(), std::nullopt },
        { std::numeric_limits<double>::quiet_NaN(), std::nullopt },
    };
    for (const auto& c : cases) {
        // -42 only labels the row without seconds in a failure message.
        EXPECT_EQ(DemoScript::waitNanoseconds(DemoScript::Step { .op = QStringLiteral("wait"), .seconds = c.seconds }),
            c.nanoseconds)
            << c.seconds.value_or(-42);
    }

    // A step is logged before it is tried, so the bad wait has its own line in front of the error.
    // The reload after it has none, as the run ends there.
    auto played = play(R"([{"op": "wait", "seconds": 0.01}, {"op": "wait", "seconds": -3}, {"op": "reload"}])");
    EXPECT_EQ(played.code, 4);
    EXPECT_EQ(played.lines, stepLines({ "wait", "wait" }) + line(QStringLiteral("待ち時間が不正: -3")));
    played = play(R"([{"op": "wait", "seconds": 1e300}])");
    EXPECT_EQ(played.code, 4);
}

TEST_F(DemoScriptTest, EditorOpensADraftOfTheStep)
{
    const auto& calendars = model->calendars();
    const QString colleague = calendars.at(1).id;
    const QByteArray script = QStringLiteral(R"([{"op": "editor", "day": 3, "time": "13:15", "minutes": 45,
        "title": "打ち合わせ", "calendar": "%1", "names": ["%2", "nobody"]}])")
                                  .arg(DemoCalendarService::me, colleague)
                                  .toUtf8();
    // Selects something first, so that the check further down can see the step clear the
    // selection.
    model->setSelectedEventKey(QStringLiteral("some key"));
    const auto played = play(script.constData());
    EXPECT_EQ(played.code, 0); // the run ends with the editor open; nothing is saved
    ASSERT_TRUE(model->draft());
    const auto& draft = *model->draft();
    EXPECT_EQ(draft.start, at(3, 13, 15));
    // 13:15 plus 45 minutes.
    EXPECT_EQ(draft.end, at(3, 14, 0));
    EXPECT_EQ(draft.summary, QStringLiteral("打ち合わせ"));
    EXPECT_EQ(draft.calendarId, DemoCalendarService::me);
    // Guests are resolved like calendars, and a name that fits none is dropped without ending the
    // run.
    EXPECT_EQ(draft.guests, QList<QString> { colleague });
    EXPECT_FALSE(draft.sendInvites);
    EXPECT_FALSE(model->selectedEventKey());
    // The load starts with the editor and may already be over by now, so either state is accepted.
    // The wait that follows lets it finish before the model goes away.
    EXPECT_TRUE(model->roomsLoading() || model->roomsRange()); // the rooms of that day load
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model->roomsLoading(); }, 10000));
    EXPECT_TRUE(eventsTitled(QStringLiteral("打ち合わせ")).isEmpty());
}

TEST_F(DemoScriptTest, EditorWithATimeOfOneOrThreeNumbersEndsTheRun)
{
    // The third script has a good start but a length that does not fit: 200000000000000000 minutes
    // are 1.2 × 10^19 seconds, more than a signed 64-bit integer holds. It ends with the same
    // message as a bad time.
    for (const char* script : { R"([{"op": "editor", "time": "10"}, {"op": "reload"}])",
             R"([{"op": "create", "time": "10:00:00"}])", R"([{"op": "create", "minutes": 200000000000000000}])" }) {
        // Starts each round without a draft, so one found afterwards can only come from the step
        // that should have failed.
        model->setDraft(std::nullopt);
        const auto played = play(script);
        EXPECT_EQ(played.code, 4) << script;
        EXPECT_TRUE(played.lines.endsWith(line(QStringLiteral("日時が不正")))) << script;
        EXPECT_FALSE(model->draft()) << script;
    }
}

TEST_F(DemoScriptTest, CreatesMovesAndDeletesAnEvent)
{
    // The event runs from 11:00 to 11:30 and moves 30 minutes back to 10:30 to 11:00. Both ends
    // must shift, so its length stays. Without a calendar in the step it lands in the primary one.
    auto played = play(R"([
        {"op": "create", "day": 1, "time": "11:00", "minutes": 30, "title": "台本の予定"},
        {"op": "move", "title": "台本の予定", "minutes": -30}
    ])");
    EXPECT_EQ(played.code, 0) << played.lines.toStdString();
    EXPECT_FALSE(model->draft());
    auto found = eventsTitled(QStringLiteral("台本の予定"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().calendarId, model->primaryCalendarId());
    EXPECT_EQ(found.first().start.instant(model->week().calendar), at(1, 10, 30));
    EXPECT_EQ(found.first().end.instant(model->week().calendar), at(1, 11, 0));
    EXPECT_TRUE(found.first().attendees.isEmpty());

    // Both ops delete by title and differ only when nothing is found: delete-if reports it and
    // goes on, delete reports it and ends the run with 4. The first delete-if finds the event and
    // says nothing, so the message appears after the second.
    played = play(R"([
        {"op": "delete-if", "title": "台本の予定"},
        {"op": "delete-if", "title": "台本の予定"},
        {"op": "delete", "title": "台本の予定"},
        {"op": "reload"}
    ])");
    EXPECT_EQ(played.code, 4);
    EXPECT_EQ(played.lines,
        stepLines({ "delete-if", "delete-if" }) + line(QStringLiteral("予定が見つからない: 台本の予定"))
            + line(QStringLiteral("step 3: delete")) + line(QStringLiteral("予定が見つからない: 台本の予定")));
    EXPECT_TRUE(eventsTitled(QStringLiteral("台本の予定")).isEmpty());
}

TEST_F(DemoScriptTest, MoveOfAnAllDayEventShiftsItsDays)
{
    // Takes the first all-day event in a calendar the user owns. The script can name it only by
    // its title, while the check below follows it by its key.
    CalEvent allDay;
    for (const auto& event : model->derivedWeek().events) {
        if (event.start.isAllDay() && model->calendarInfo(event.calendarId).accessRole == QStringLiteral("owner")) {
            allDay = event;
            break;
        }
    }
    ASSERT_FALSE(allDay.id.isEmpty()) << "the demo week holds an all-day event of the user";
    // Read before the move, since this is the day the result is measured from. 1440 minutes are 24
    // × 60, one whole day.
    const auto start = DateOnly::parse(*allDay.start.date, model->week().calendar);
    const QByteArray script
        = QStringLiteral(R"([{"op": "move", "title": "%1", "minutes": 1440}])").arg(allDay.summary).toUtf8();
    const auto played = play(script.constData());
    EXPECT_EQ(played.code, 0);
    const auto moved = model->eventForKey(allDay.key());
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->start.instant(model->week().calendar), model->week().addDays(*start, 1));
}

TEST_F(DemoScriptTest, MoveOfAMissingEventEndsTheRun)
{
    const auto played = play(R"([{"op": "move"}, {"op": "reload"}])");
    EXPECT_EQ(played.code, 4);
    EXPECT_EQ(played.lines, stepLines({ "move" }) + line(QStringLiteral("予定が見つからない: ")));
}

TEST_F(DemoScriptTest, CreateWithGuestsTakesAFreeRoomWhenTheRoomsHaveLoaded)
{
    prefs.setAutoSelectRoom(true);
    const QString colleague = model->calendars().at(1).id;
    // The pause gives the rooms time to load, so that a free one can be chosen before the commit.
    // The second commit has to pass without an error and without saving the event again.
    const QByteArray script = QStringLiteral(R"([
        {"op": "editor", "day": 0, "time": "7:00", "title": "部屋つき", "names": ["%1"]},
        {"op": "wait", "seconds": 0.5},
        {"op": "commit"},
        {"op": "commit"}
    ])")
                                  .arg(colleague)
                                  .toUtf8();
    const auto played = play(script.constData());
    EXPECT_EQ(played.code, 0);
    const auto found = eventsTitled(QStringLiteral("部屋つき"));
    ASSERT_EQ(found.size(), 1);
    // A room joins an event as an attendee whose email is the id of the room's calendar, so the
    // two lists are matched on that.
    QList<QString> roomIds;
    for (const auto& room : model->roomCalendars()) {
        roomIds.append(room.id);
    }
    bool hasRoom = false;
    for (const auto& attendee : found.first().attendees) {
        hasRoom = hasRoom || roomIds.contains(attendee.email);
    }
    EXPECT_TRUE(hasRoom);
}

TEST_F(DemoScriptTest, ShotsAskForTheStepsPictureAndAFailedShotEndsTheRun)
{
    auto played = play(R"([{"op": "shot"}, {"op": "shot", "path": "/p.png", "width": 800, "height": 600,
        "settingsTab": "rooms"}])");
    EXPECT_EQ(played.code, 0);
    ASSERT_EQ(played.shots.size(), 2);
    // A bare shot gets these defaults. The second request shows that naming a settingsTab is what
    // turns settings on; the tab alone is filled in either way.
    EXPECT_EQ(played.shots[0],
        (SnapshotRequest { .path = QStringLiteral("/tmp/shot.png"),
            .settings = false,
            .settingsTab = QStringLiteral("general"),
            .width = 1600,
            .height = 900 }));
    EXPECT_EQ(played.shots[1],
        (SnapshotRequest { .path = QStringLiteral("/p.png"),
            .settings = true,
            .settingsTab = QStringLiteral("rooms"),
            .width = 800,
            .height = 600 }));

    // The shot's own code, 3, becomes the code of the run, and the reload after it is not even
    // logged.
    played = play(R"([{"op": "shot"}, {"op": "reload"}])", 3);
    EXPECT_EQ(played.code, 3);
    EXPECT_EQ(played.lines, stepLines({ "shot" }));
}

// A sign-in that fails is reported in a line and does not end the run: the code is still 0. No
// address file is made, as there is no address to write.
TEST_F(DemoScriptTest, LoginShowsTheSignInScreenAndSignInWithoutAnAccountServiceReportsFalse)
{
    const QString file = scripts.filePath(QStringLiteral("url.txt"));
    const QByteArray script = QStringLiteral(R"([{"op": "login"}, {"op": "signin", "path": "%1"}])").arg(file).toUtf8();
    const auto played = play(script.constData());
    EXPECT_EQ(played.code, 0);
    EXPECT_EQ(model->phase(), AppModel::Phase::signedOut);
    EXPECT_TRUE(played.lines.endsWith(line(QStringLiteral("signed in: false"))));
    EXPECT_FALSE(QFile::exists(file));
}

namespace {

class DemoScriptSignInTest : public GoogleAppModelTest {
protected:
    QTemporaryDir scripts;

    // Plays the script while a browser follows the address as soon as it appears in `file`.
    Played playSigningIn(AppModel& model, const QByteArray& script, const QString& file, CurlBrowser& browser)
    {
        // The run waits for the sign-in while the browser waits for the address, so the file is
        // watched from a timer that fires while playFile waits. The watch has to start before the
        // play, which does not return until the sign-in is over.
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QFile written(file);
            if (written.open(QIODevice::ReadOnly)) {
                const QByteArray address = written.readAll();
                // An empty file is not the address yet and is looked at again 20 ms later. This
                // matters where the path starts out as a link to an empty file, which opens well
                // but has nothing in it.
                if (!address.isEmpty()) {
                    // Stopped before the browser opens, so the address is followed only once.
                    watch.stop();
                    browser.open(QUrl::fromEncoded(address));
                }
            }
        });
        watch.start();
        return playFile(writeScript(scripts, script), model);
    }
};

// Uses lstat, which describes a link itself and not its target, so a link left in place would not
// pass as a regular file.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode;
}

} // namespace

TEST_F(DemoScriptSignInTest, SignsInThroughTheAddressFileWrittenOwnerOnly)
{
    auto model = googleModel();
    await(model->start());
    ASSERT_EQ(model->phase(), AppModel::Phase::signedOut);

    // The given path is an existing link to a file of someone else's: the link is replaced, never written through.
    const QString victim = scripts.filePath(QStringLiteral("victim.txt"));
    // Creates the file empty and closes it at once. It must still have size 0 at the end, which
    // shows that nothing went through the link.
    QFile(victim).open(QIODevice::WriteOnly);
    const QString file = scripts.filePath(QStringLiteral("auth-url.txt"));
    ASSERT_TRUE(QFile::link(victim, file));

    CurlBrowser browser;
    const QByteArray script = QStringLiteral(R"([{"op": "signin", "path": "%1"}])").arg(file).toUtf8();
    const auto played = playSigningIn(*model, script, file, browser);
    EXPECT_EQ(played.code, 0);
    EXPECT_EQ(played.lines, stepLines({ "signin" }) + line(QStringLiteral("signed in: true")));
    EXPECT_EQ(model->phase(), AppModel::Phase::ready);
    EXPECT_FALSE(model->isLoading());

    EXPECT_TRUE(S_ISREG(modeOf(file)));
    EXPECT_EQ(modeOf(file) & 0777, 0600);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith(provider.endpoints().authorization.toEncoded()));
    EXPECT_EQ(QFileInfo(victim).size(), 0);
    // The three are the script, the victim and the address file.
    EXPECT_EQ(QDir(scripts.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3)
        << "no temporary file is left beside the address file";
}

TEST_F(DemoScriptSignInTest, TheDefaultAddressFileIsInTheUsersRuntimeFolder)
{
    QTemporaryDir runtime;
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    // Set before the play, because the step names no path and the default is looked up from this
    // variable. The old value is put back as soon as the run ends, ahead of the checks.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    auto model = googleModel();
    await(model->start());

    const QString file = runtime.filePath(QStringLiteral("nivlet-auth-url.txt"));
    CurlBrowser browser;
    const auto played = playSigningIn(*model, QByteArray(R"([{"op": "signin"}])"), file, browser);
    qputenv("XDG_RUNTIME_DIR", saved);
    EXPECT_EQ(played.code, 0);
    EXPECT_TRUE(played.lines.contains(line(QStringLiteral("signed in: true"))));
    EXPECT_EQ(modeOf(file) & 0777, 0600);
    EXPECT_EQ(model->phase(), AppModel::Phase::ready);
}

TEST(DemoScriptAuthURL, WithoutARuntimeFolderTheDefaultIsAPrivateTemporaryFolder)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    const QString path = AuthURLFile::defaultPath();
    qputenv("XDG_RUNTIME_DIR", saved);
    // The default must be a file inside a folder of its own, open to the owner alone (0700), and
    // not lie directly in the shared temporary folder.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    EXPECT_TRUE(folder.isDir());
    EXPECT_NE(folder.absoluteFilePath(), QDir::tempPath());
    EXPECT_EQ(modeOf(folder.absoluteFilePath()) & 0777, 0700);
    DemoScript::writeAuthURL(QUrl(QStringLiteral("https://accounts.example/auth?state=s")), path);
    EXPECT_EQ(modeOf(path) & 0777, 0600);
    // No QTemporaryDir owns this folder, so the test removes it itself.
    QDir(folder.absoluteFilePath()).removeRecursively();

    // A folder that does not exist: nothing is written, nothing is said.
    testing::internal::CaptureStderr();
    DemoScript::writeAuthURL(QUrl(QStringLiteral("https://a.example/")), QStringLiteral("/nonexistent/folder/url"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string());
}

TEST_F(DemoScriptTest, AShotInTheMiddleWritesItsPictureAndTheRunGoesOn)
{
    const QString png = scripts.filePath(QStringLiteral("middle.png"));
    const QByteArray script = QStringLiteral(R"([{"op": "shot", "path": "%1", "width": 640, "height": 400},
        {"op": "availability"}])")
                                  .arg(png)
                                  .toUtf8();
    testing::internal::CaptureStderr();
    // Only the model is given, so the host's own shoot function and timing are used and a real
    // picture is written. The size of the image shows that the step's width and height reached it.
    const int code = await(DemoScript::play(writeScript(scripts, script), DemoScript::Host { .model = model.get() }));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(QImage(png).size(), QSize(640, 400));
    EXPECT_TRUE(model->availabilityMode());
}

// run ends the whole process, so each call is made in a child process. The "threadsafe" style
// starts the test program anew for each child, which then repeats this test up to its own
// EXPECT_EXIT with a model and folder of its own.
TEST_F(DemoScriptTest, ARunEndsTheProcessWithItsCode)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(await(DemoScript::run(scripts.filePath(QStringLiteral("missing.json")), model.get())),
        testing::ExitedWithCode(4), "台本を読めません: ");
    const QString empty = writeScript(scripts, "[]");
    EXPECT_EXIT(await(DemoScript::run(empty, model.get())), testing::ExitedWithCode(0), "");
    // The folder in the path does not exist, so the picture cannot be written and the shot's code
    // 3 becomes the exit code of the process.
    const QByteArray unwritable = QStringLiteral(R"([{"op": "shot", "path": "%1"}, {"op": "reload"}])")
                                      .arg(scripts.filePath(QStringLiteral("no/such/folder.png")))
                                      .toUtf8();
    const QString shot = writeScript(scripts, unwritable);
    EXPECT_EXIT(await(DemoScript::run(shot, model.get())), testing::ExitedWithCode(3), "write failed: ");
}
