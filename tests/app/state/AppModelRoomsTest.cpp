/*
 * Checks how AppModel loads the bookings of meeting rooms and tells which rooms are free for an
 * event draft. A load covers two whole days from the midnight that begins the draft's day and
 * raises a generation counter; a draft that does not fit in the loaded range gets no free rooms.
 * The first fixture runs on the demo service, which may answer at once, the second on a fake
 * calendar server whose delays and errors the tests choose. Both start the model in SetUp, so room
 * loads are the work left to watch.
 */
#include "app/state/AppModel.h"
#include "core/model/time/ISO8601.h"
#include "tests/app/state/AppModelTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace nivlet;
using namespace nivlet::test;

namespace {

const QString roomA = QStringLiteral("example.com_room-a@resource.calendar.google.com");
const QString roomB = QStringLiteral("example.com_room-b@resource.calendar.google.com");

// Each call makes a new id, so two drafts with equal times are still different drafts. `existing`
// is the saved event being edited; left out, the draft stands for a new event.
EventDraft draft(const char* start, const char* end, std::optional<CalEvent> existing = std::nullopt)
{
    return { .id = QUuid::createUuid(),
        .existing = std::move(existing),
        .calendarId = DemoCalendarService::me,
        .start = instantAt(start),
        .end = instantAt(end) };
}

Interval window(const char* start, const char* end)
{
    return { instantAt(start), instantAt(end) };
}

QList<FakeCalendarServer::Request> eventReads(const FakeCalendarServer& server, const QString& calendarId)
{
    QList<FakeCalendarServer::Request> reads;
    for (const auto& request : server.requests()) {
        // The path is decoded before the comparison, because the "@" of a calendar id may arrive
        // as "%40" and the plain id would then not be found.
        if (request.method == "GET"
            && QUrl::fromPercentEncoding(request.path)
                .contains(QStringLiteral("/calendars/") + calendarId + QStringLiteral("/events"))) {
            reads.append(request);
        }
    }
    return reads;
}

} // namespace

// The demo account's two rooms: room A is taken on Tuesday from 13:00 to 15:00, room B is always free.
class RoomsTest : public AppModelTest {
protected:
    std::unique_ptr<AppModel> model = demoModel();

    void SetUp() override
    {
        await(model->start());
        // start can return while the week is still loading, so that load is waited for as well.
        waitForLoad(*model);
    }

    void waitForRooms()
    {
        // Runs the event loop, which the answers need to arrive. It returns at once when no load
        // is running, so it has to follow the call that starts one. A timeout is recorded as a
        // failure, but the test goes on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model->roomsLoading(); }, 10000));
    }
};

TEST_F(RoomsTest, FreeRoomsAreTheRoomsWithoutAnOverlapInTheLoadedWindow)
{
    const EventDraft tuesday = draft("2026-12-15T13:30:00+09:00", "2026-12-15T14:00:00+09:00");
    // The demo service may answer before loadRooms returns, so the flag's rise is read from its announcements.
    QList<bool> loading;
    QObject::connect(model.get(), &AppModel::roomsLoadingChanged, [&] { loading.append(model->roomsLoading()); });
    model->loadRooms(tuesday);
    // value(0) gives false for an empty list, so a missing announcement fails here instead of
    // reading out of bounds.
    EXPECT_EQ(loading.value(0), true);
    if (model->roomsLoading()) {
        EXPECT_EQ(model->roomsRange(), std::nullopt);
        // Not loaded yet means unknown, and an unknown room is not offered as free.
        EXPECT_TRUE(model->freeRooms(tuesday).isEmpty());
    }
    EXPECT_EQ(model->roomsGeneration(), 1);
    waitForRooms();
    EXPECT_EQ(loading, (QList<bool> { true, false }));
    // The draft lies on the 15th, so the window runs from that midnight in Tokyo to the midnight
    // 48 hours later. The second day is what lets a draft across midnight be answered.
    EXPECT_EQ(model->roomsRange(), window("2026-12-15T00:00:00+09:00", "2026-12-17T00:00:00+09:00"));
    // Room B has no bookings and still gets a key: a key means "loaded", not "booked".
    EXPECT_EQ(model->roomEvents().keys(), (QList<QString> { roomA, roomB }));

    struct Case {
        const char* start;
        const char* end;
        QList<QString> free;
    };
    // Intervals that only touch do not overlap: against A's 13:00 to 15:00, a draft from 15:00 or
    // one until 13:00 leaves A free, while 13:30 to 14:00 does not. A draft that is partly outside
    // the window, empty or reversed gets no rooms at all, not even B.
    const Case cases[] = {
        { "2026-12-15T13:30:00+09:00", "2026-12-15T14:00:00+09:00", { roomB } },
        { "2026-12-15T15:00:00+09:00", "2026-12-15T16:00:00+09:00", { roomA, roomB } }, // A's meeting ends at start
        { "2026-12-15T12:00:00+09:00", "2026-12-15T13:00:00+09:00", { roomA, roomB } },
        { "2026-12-15T23:00:00+09:00", "2026-12-16T01:00:00+09:00", { roomA, roomB } }, // across midnight
        { "2026-12-16T10:00:00+09:00", "2026-12-17T00:00:00+09:00", { roomA, roomB } }, // to the window's end
        { "2026-12-16T10:00:00+09:00", "2026-12-17T00:30:00+09:00", {} }, // beyond it
        { "2026-12-14T23:00:00+09:00", "2026-12-15T10:00:00+09:00", {} }, // from before it
        { "2026-12-15T14:00:00+09:00", "2026-12-15T14:00:00+09:00", {} }, // empty
        { "2026-12-15T14:00:00+09:00", "2026-12-15T13:00:00+09:00", {} }, // reversed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ids(model->freeRooms(draft(c.start, c.end))), c.free) << c.start << " " << c.end;
    }
}

TEST_F(RoomsTest, TheEventBeingEditedDoesNotBookItsOwnRoom)
{
    model->loadRooms(draft("2026-12-15T13:00:00+09:00", "2026-12-15T15:00:00+09:00"));
    waitForRooms();
    const QList<CalEvent> booked = model->roomEvents().value(roomA);
    ASSERT_EQ(booked.size(), 1);
    // Same times as the booking, but the draft carries the booked event itself, which must not
    // count as a conflict. Without it, the same times leave only room B.
    const EventDraft editing = draft("2026-12-15T13:00:00+09:00", "2026-12-15T15:00:00+09:00", booked.first());
    EXPECT_EQ(ids(model->freeRooms(editing)), (QList<QString> { roomA, roomB }));
    EXPECT_EQ(ids(model->freeRooms(draft("2026-12-15T13:00:00+09:00", "2026-12-15T15:00:00+09:00"))),
        QList<QString> { roomB });
}

// The demo service may answer before a load call returns; these tests read which case they met.
TEST_F(RoomsTest, EnsureLoadsOnlyWhenTheDraftLeavesTheWindow)
{
    model->ensureRoomsLoaded(draft("2026-12-15T10:00:00+09:00", "2026-12-15T11:00:00+09:00"));
    EXPECT_EQ(model->roomsGeneration(), 1);
    // Read before the second call, since that call may itself finish a load and set the range.
    const bool nothingLoadedYet = !model->roomsRange();
    model->ensureRoomsLoaded(draft("2026-12-15T10:00:00+09:00", "2026-12-15T11:00:00+09:00"));
    EXPECT_EQ(model->roomsGeneration(), nothingLoadedYet ? 2 : 1); // nothing loaded yet: loads again
    waitForRooms();

    const qint64 loaded = model->roomsGeneration();
    // Ends exactly at the window's end, which still counts as inside, so no new load starts.
    model->ensureRoomsLoaded(draft("2026-12-16T22:00:00+09:00", "2026-12-17T00:00:00+09:00"));
    EXPECT_EQ(model->roomsGeneration(), loaded);
    EXPECT_FALSE(model->roomsLoading());
    // The 17th begins where the window ends, so this draft is outside and one more load starts.
    model->ensureRoomsLoaded(draft("2026-12-17T10:00:00+09:00", "2026-12-17T11:00:00+09:00"));
    EXPECT_EQ(model->roomsGeneration(), loaded + 1);
    waitForRooms();
}

TEST_F(RoomsTest, OfTwoQuickLoadsOnlyTheLaterOneApplies)
{
    QSignalSpy ranges(model.get(), &AppModel::roomsRangeChanged);
    model->loadRooms(draft("2026-12-15T10:00:00+09:00", "2026-12-15T11:00:00+09:00"));
    // True if the first load is still running when the second begins. If it has already finished,
    // its window was rightly shown and the number of range changes is not checked.
    const bool overtaken = model->roomsLoading();
    model->loadRooms(draft("2026-12-18T10:00:00+09:00", "2026-12-18T11:00:00+09:00"));
    waitForRooms();
    // Lets the overtaken load run to its end too, so the checks below would catch a late answer
    // replacing the newer window.
    waitForWorkToEnd(*model);
    EXPECT_EQ(model->roomsRange(), window("2026-12-18T00:00:00+09:00", "2026-12-20T00:00:00+09:00"));
    if (overtaken) {
        EXPECT_EQ(ranges.size(), 1); // the first load's window never showed
    }
    EXPECT_TRUE(model->roomEvents().value(roomA).isEmpty()); // room A's Tuesday meeting is outside
}

// Meeting rooms on the calendar service: "Room 10", "Room 2" and "Room 3", listed in that order.
class GoogleRoomsTest : public GoogleAppModelTest {
protected:
    const QString room10 = QStringLiteral("c_10@resource.calendar.google.com");
    const QString room2 = QStringLiteral("c_2@resource.calendar.google.com");
    const QString room3 = QStringLiteral("c_3@resource.calendar.google.com");
    std::unique_ptr<AppModel> model;
    const EventDraft morning = draft("2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00");

    void SetUp() override
    {
        server.addCalendar({ room10, QStringLiteral("Room 10"), QStringLiteral("reader") });
        server.addCalendar({ room2, QStringLiteral("Room 2"), QStringLiteral("reader") });
        server.addCalendar({ room3, QStringLiteral("Room 3"), QStringLiteral("reader") });
        // Overlaps `morning` by half an hour, 10:30 to 11:00, and ends at 12:00.
        server.addEvent(
            room3, timedEvent(QStringLiteral("taken"), "2026-12-16T10:30:00+09:00", "2026-12-16T12:00:00+09:00"));
        model = startedModel();
        // Starting the model makes requests of its own; cleared, the counts in the tests hold only
        // what follows.
        server.clearRequests();
    }

    void waitForRooms(int timeout = 10000)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model->roomsLoading(); }, timeout));
    }
};

TEST_F(GoogleRoomsTest, OneLoadAsksForEveryRoomOverTheWindowAndDropsFailedRooms)
{
    server.enqueue(FakeCalendarServer::Answer::error(404, "notFound", "Not Found"), QStringLiteral("/c_10@"));
    model->loadRooms(morning);
    waitForRooms();
    const Interval expected = window("2026-12-16T00:00:00+09:00", "2026-12-18T00:00:00+09:00");
    for (const auto& room : { room10, room2, room3 }) {
        const auto reads = eventReads(server, room);
        // One read for each room, the failing one included: a 404 is not tried again.
        ASSERT_EQ(reads.size(), 1) << room.toStdString();
        EXPECT_EQ(reads.first().query.value(QStringLiteral("timeMin")), ISO8601::utcString(expected.start));
        EXPECT_EQ(reads.first().query.value(QStringLiteral("timeMax")), ISO8601::utcString(expected.end));
    }
    EXPECT_EQ(server.requests().size(), 3); // the rooms only, never the shown week
    EXPECT_EQ(model->roomsRange(), expected);
    // A failed room has no key, which sets it apart from room 2, loaded with an empty list.
    EXPECT_EQ(model->roomEvents().keys(), (QList<QString> { room2, room3 }));
    // Sorted by the number in the name: plain text order would put "Room 10" before "Room 2". The
    // failed room stays listed here, as it is still a room of the account.
    EXPECT_EQ(ids(model->roomCalendars()), (QList<QString> { room2, room3, room10 }));
    // Room 10 holds no events but failed to load; Room 3 is taken.
    EXPECT_EQ(ids(model->freeRooms(morning)), QList<QString> { room2 });
    // Room 3's booking ends at 12:00, just as this draft begins, so it is free again. Room 10
    // stays out because its bookings are unknown.
    EXPECT_EQ(ids(model->freeRooms(draft("2026-12-16T12:00:00+09:00", "2026-12-16T13:00:00+09:00"))),
        (QList<QString> { room2, room3 }));
}

TEST_F(GoogleRoomsTest, WithoutRoomsNothingIsLoaded)
{
    // Leaves the account with its own calendar and no rooms.
    model->setCalendars({ model->calendarInfo(QStringLiteral("me@example.com")) });
    QSignalSpy generations(model.get(), &AppModel::roomsGenerationChanged);
    model->loadRooms(morning);
    model->ensureRoomsLoaded(morning);
    EXPECT_EQ(generations.size(), 0);
    EXPECT_FALSE(model->roomsLoading());
    EXPECT_TRUE(model->freeRooms(morning).isEmpty());
    // Without this wait, a request sent a little later would escape the check below.
    waitForWorkToEnd(*model);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(GoogleRoomsTest, AnOvertakenLoadNeverChangesTheState)
{
    server.setLatency(std::chrono::milliseconds(300));
    model->loadRooms(morning);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 3; }, 5000));
    // Raised only after the first load's three requests have reached the server, so those are
    // answered well before the three of the second load.
    server.setLatency(std::chrono::milliseconds(3000));
    const EventDraft friday = draft("2026-12-18T10:00:00+09:00", "2026-12-18T11:00:00+09:00");
    model->loadRooms(friday);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 6; }, 5000));

    // The first load has its answers; the second waits for its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->tasksUnderWay() == 1; }, 30000));
    // The end of the overtaken load must not lower the flag, which now belongs to the newer load.
    EXPECT_TRUE(model->roomsLoading());
    EXPECT_EQ(model->roomsRange(), std::nullopt);
    EXPECT_TRUE(model->roomEvents().isEmpty());

    waitForRooms();
    EXPECT_EQ(model->roomsRange(), window("2026-12-18T00:00:00+09:00", "2026-12-20T00:00:00+09:00"));
    // Rooms without bookings in the window count too, so all three have a key.
    EXPECT_EQ(model->roomEvents().size(), 3);
    EXPECT_TRUE(model->roomEvents().value(room3).isEmpty()); // Wednesday's booking lies outside
}

TEST_F(GoogleRoomsTest, SignOutDropsARunningRoomLoad)
{
    server.setLatency(std::chrono::milliseconds(300));
    model->loadRooms(morning);
    await(model->signOut());
    // The flag falls with the sign-out itself, without waiting for the delayed answers; the checks
    // after the wait show that these answers change nothing.
    EXPECT_FALSE(model->roomsLoading());
    waitForWorkToEnd(*model);
    EXPECT_TRUE(model->roomEvents().isEmpty());
    EXPECT_EQ(model->roomsRange(), std::nullopt);
}
