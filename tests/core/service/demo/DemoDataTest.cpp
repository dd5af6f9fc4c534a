/*
 * Checks the demo calendars, groups and sample week that DemoData builds, by comparing them with
 * tables and literals written out here. The events come in a map keyed by calendar id and are
 * mostly built for the Tokyo week of Monday 14 December 2026. Calendars are addressed by their
 * position in DemoData::calendars(), so the first test, which pins that order, carries the others:
 * 0 is the user, 1 to 3 the colleagues, 4 the holidays, 5 and 6 the rooms. Event ids repeat
 * between calendars, which is why look-ups take a calendar as well as an id.
 */
#include "core/service/demo/DemoData.h"

#include "core/model/records/ResponseStatus.h"
#include "core/model/rules/PersonCalendarId.h"
#include "core/model/rules/RoomRules.h"
#include "core/model/rules/WeekActions.h"
#include "core/service/demo/DemoCalendarService.h"
#include "tests/core/service/demo/DemoTestSupport.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace nivlet;
using namespace nivlet::test;

namespace {

// Builds the week anew on each call, counted from midnight in Tokyo on the Monday. Callers must
// keep the returned map in a variable while they use pointers from findEvent.
QMap<QString, QList<CalEvent>> tokyoWeekEvents()
{
    return DemoData::events(demoMonday(), weekIn("Asia/Tokyo"));
}

// Returns a pointer into the given map, so it holds only as long as that map lives unchanged.
// Gives null both when the calendar has no entry and when its list lacks the id. The id alone
// would be ambiguous: "m1" stands in the lists of calendars 0, 1 and 2.
const CalEvent* findEvent(const QMap<QString, QList<CalEvent>>& events, const QString& calendarId, const char* id)
{
    const auto list = events.constFind(calendarId);
    if (list == events.cend()) {
        return nullptr;
    }
    for (const auto& event : *list) {
        if (event.id == QLatin1String(id)) {
            return &event;
        }
    }
    return nullptr;
}

QString calendarId(int index)
{
    return DemoData::calendars().at(index).id;
}

} // namespace

TEST(DemoData, CalendarsAreTheUsersColleaguesHolidaysAndRooms)
{
    struct Row {
        // null: the summary must equal the calendar's id
        const char* summary; // empty: a colleague's personal name
        const char* backgroundColor;
        bool primary;
        const char* accessRole;
        bool selected;
    };
    const Row rows[] = {
        { nullptr, "#039be5", true, "owner", true },
        { "", "#33b679", false, "writer", true },
        { "", "#f4511e", false, "reader", true },
        { "", "#8e24aa", false, "reader", true },
        { "日本の祝日", "#0b8043", false, "reader", true },
        { "会議室A（6名）", "#616161", false, "reader", false },
        { "会議室B（12名）", "#616161", false, "reader", false },
    };
    const auto& calendars = DemoData::calendars();
    ASSERT_EQ(calendars.size(), std::size(rows));
    for (int i = 0; i < calendars.size(); ++i) {
        const auto& calendar = calendars[i];
        const auto& row = rows[i];
        SCOPED_TRACE(calendar.id.toStdString());
        if (!row.summary) {
            EXPECT_EQ(calendar.summary, calendar.id);
        } else if (!*row.summary) {
            // Family name, one half-width space, given name.
            EXPECT_EQ(calendar.summary.count(QLatin1Char(' ')), 1);
            EXPECT_FALSE(calendar.summary.startsWith(QLatin1Char(' ')) || calendar.summary.endsWith(QLatin1Char(' ')));
        } else {
            EXPECT_EQ(calendar.summary, QString::fromUtf8(row.summary));
        }
        EXPECT_EQ(calendar.backgroundColor, QLatin1String(row.backgroundColor));
        EXPECT_EQ(calendar.foregroundColor, QStringLiteral("#ffffff"));
        EXPECT_EQ(calendar.primary, row.primary);
        EXPECT_EQ(calendar.accessRole, QLatin1String(row.accessRole));
        EXPECT_EQ(calendar.selected, row.selected);
    }
    EXPECT_EQ(calendars[0].id, DemoCalendarService::me);
    for (int i : { 1, 2, 3 }) {
        EXPECT_TRUE(calendars[i].id.endsWith(QLatin1String("@example.com"))) << calendars[i].id.toStdString();
    }
    // The user and colleagues are people; the holiday calendar is none, and the rooms are rooms by their ids alone,
    // since the default room rules name no keyword.
    const RoomRules defaultRooms;
    for (int i = 0; i < calendars.size(); ++i) {
        EXPECT_EQ(isPersonCalendarId(calendars[i].id), i < 4) << i;
        EXPECT_EQ(defaultRooms.isRoom(calendars[i]), i >= 5) << i;
    }
    EXPECT_NE(calendars[5].id, calendars[6].id);
}

TEST(DemoData, GroupsNameTheUserAndColleaguesInOrder)
{
    const auto& groups = DemoData::groups();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0],
        (CalGroup { QStringLiteral("demo-design"), QStringLiteral("デザインチーム"),
            { calendarId(0), calendarId(1), calendarId(2) } }));
    EXPECT_EQ(groups[1],
        (CalGroup { QStringLiteral("demo-all"), QStringLiteral("プロジェクトX"),
            { calendarId(0), calendarId(1), calendarId(2), calendarId(3) } }));
}

TEST(DemoData, WeekHasOneListPerCalendarEvenWhenEmpty)
{
    const auto events = tokyoWeekEvents();
    ASSERT_EQ(events.size(), 7);
    // By calendar index. The holiday calendar (4) and the second room (6) have no events in this
    // week but still need an entry. The sum 13 + 4 + 3 + 2 + 0 + 1 + 0 gives the total of 23
    // checked below.
    const int counts[] = { 13, 4, 3, 2, 0, 1, 0 };
    qsizetype total = 0;
    QSet<QString> keys;
    for (int i = 0; i < 7; ++i) {
        // Reading a missing key of a const QMap yields an empty list, so without this check an
        // absent calendar 4 or 6 would pass as one with no events.
        ASSERT_TRUE(events.contains(calendarId(i))) << i;
        EXPECT_EQ(events[calendarId(i)].size(), counts[i]) << i;
        for (const auto& event : events[calendarId(i)]) {
            EXPECT_EQ(event.calendarId, calendarId(i));
            // A set drops repeated keys. The 23 events have just 20 different ids, as "m1" occurs
            // three times and "m11" twice, so 23 keys show that the calendar is part of the key.
            keys.insert(event.key());
        }
        total += events[calendarId(i)].size();
    }
    EXPECT_EQ(total, 23);
    EXPECT_EQ(keys.size(), 23); // calendar and event id together are unique
}

// The whole timed part of the week as it stands in Tokyo; each calendar keeps the order of its table.
TEST(DemoData, TimedEventsFallOnTheirDaysAndClockTimes)
{
    struct Row {
        int calendar;
        const char* id;
        const char* summary;
        const char* start;
        const char* end;
        const char* colorId;
        const char* location = "";
    };
    // Rows of one calendar must stand in the order DemoData gives, which is not the order of time:
    // m10 on Wednesday comes after m9 on Friday. The all-day m13 is left to the next test.
    const Row rows[] = {
        { 0, "m1", "週次定例", "2026-12-14T10:00:00+09:00", "2026-12-14T11:00:00+09:00", nullptr },
        { 0, "m2", "デザインレビュー", "2026-12-14T13:30:00+09:00", "2026-12-14T15:00:00+09:00", "9" },
        { 0, "m3", "資料作成", "2026-12-15T09:30:00+09:00", "2026-12-15T12:00:00+09:00", nullptr },
        { 0, "m4", "クライアントMTG", "2026-12-15T15:00:00+09:00", "2026-12-15T16:30:00+09:00", "11", "先方オフィス" },
        { 0, "m5", "1on1", "2026-12-16T11:00:00+09:00", "2026-12-16T11:30:00+09:00", nullptr },
        { 0, "m6", "撮影立ち会い", "2026-12-16T13:00:00+09:00", "2026-12-16T17:00:00+09:00", "5" },
        { 0, "m7", "全社会議", "2026-12-17T16:00:00+09:00", "2026-12-17T17:00:00+09:00", nullptr },
        { 0, "m8", "移動", "2026-12-18T09:00:00+09:00", "2026-12-18T10:00:00+09:00", "8" },
        { 0, "m9", "展示会", "2026-12-18T10:00:00+09:00", "2026-12-18T16:00:00+09:00", "2" },
        { 0, "m10", "ランチ", "2026-12-16T12:00:00+09:00", "2026-12-16T13:00:00+09:00", nullptr },
        { 0, "m11", "企画会議", "2026-12-17T10:00:00+09:00", "2026-12-17T11:30:00+09:00", nullptr },
        { 0, "m12", "企画会議（延長枠）", "2026-12-17T11:00:00+09:00", "2026-12-17T12:00:00+09:00", "7" },
        { 1, "m1", "週次定例", "2026-12-14T10:00:00+09:00", "2026-12-14T11:00:00+09:00", nullptr },
        { 1, "a2", "取材", "2026-12-15T13:00:00+09:00", "2026-12-15T15:00:00+09:00", nullptr },
        // Paid leave fills the day but stays a timed event.
        { 1, "a3", "有給", "2026-12-18T00:00:00+09:00", "2026-12-18T23:59:00+09:00", nullptr },
        { 1, "m11", "企画会議", "2026-12-17T10:00:00+09:00", "2026-12-17T11:30:00+09:00", nullptr },
        { 2, "m1", "週次定例", "2026-12-14T10:00:00+09:00", "2026-12-14T11:00:00+09:00", nullptr },
        { 2, "k2", "営業同行", "2026-12-16T09:00:00+09:00", "2026-12-16T12:00:00+09:00", nullptr },
        { 2, "k3", "勉強会", "2026-12-17T17:00:00+09:00", "2026-12-17T18:30:00+09:00", nullptr },
        { 3, "t1", "移動", "2026-12-15T10:00:00+09:00", "2026-12-15T11:00:00+09:00", nullptr },
        { 3, "t2", "現場確認", "2026-12-15T11:00:00+09:00", "2026-12-15T14:00:00+09:00", nullptr },
        { 5, "r1", "使用中", "2026-12-15T13:00:00+09:00", "2026-12-15T15:00:00+09:00", nullptr },
    };
    const auto events = tokyoWeekEvents();
    // Counts the rows seen so far for each calendar. operator[] starts a new calendar at 0 and the
    // increment happens after the read, so the rows "m1" and "a2" of calendar 1 are compared with
    // positions 0 and 1 of its list, wherever they stand in the table.
    QMap<int, int> position;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const auto& list = events[calendarId(row.calendar)];
        const int index = position[row.calendar]++;
        ASSERT_LT(index, list.size());
        const auto& event = list[index];
        EXPECT_EQ(event.id, QLatin1String(row.id));
        EXPECT_EQ(event.summary, QString::fromUtf8(row.summary));
        EXPECT_EQ(event.start, (GTime { .dateTime = QString::fromLatin1(row.start) }));
        EXPECT_EQ(event.end, (GTime { .dateTime = QString::fromLatin1(row.end) }));
        EXPECT_EQ(
            event.colorId, row.colorId ? std::optional(QString::fromLatin1(row.colorId)) : std::optional<QString>());
        EXPECT_EQ(event.location, QString::fromUtf8(row.location));
        EXPECT_EQ(event.description, QString());
        // Every timed copy is organised by the calendar it lies in: m1 names the user in calendar
        // 0 and the colleague in calendar 1.
        EXPECT_EQ(event.organizerEmail, event.calendarId);
        EXPECT_FALSE(event.recurringEventId || event.htmlLink || event.hangoutLink || event.eventType
            || event.transparency || event.isBusyBlock);
    }
}

// The trip is the last of the user's 13 events, after the twelve timed ones. Its dates are whole
// days without a zone, so 17 December to the exclusive 19 December makes two days.
TEST(DemoData, TripIsTheOnlyAllDayEventAndCoversThursdayAndFriday)
{
    const auto events = tokyoWeekEvents();
    const auto& mine = events[DemoCalendarService::me];
    ASSERT_EQ(mine.size(), 13);
    const auto& trip = mine.last();
    EXPECT_EQ(trip.id, QStringLiteral("m13"));
    EXPECT_EQ(trip.summary, QStringLiteral("出張（大阪）"));
    EXPECT_EQ(trip.start, (GTime { .date = QStringLiteral("2026-12-17") }));
    EXPECT_EQ(trip.end, (GTime { .date = QStringLiteral("2026-12-19") })); // exclusive: Saturday
    EXPECT_EQ(trip.colorId, QStringLiteral("6"));
    EXPECT_FALSE(trip.organizerEmail);
    EXPECT_TRUE(trip.attendees.isEmpty());
    for (const auto& list : events) {
        for (const auto& event : list) {
            EXPECT_EQ(event.isAllDay(), event.id == QLatin1String("m13")) << event.id.toStdString();
        }
    }
}

TEST(DemoData, AttendeeListsAreInvitationsOrContacts)
{
    const auto events = tokyoWeekEvents();
    const QString& me = DemoCalendarService::me;
    // The user's own entry. The address stays that of the user in a colleague's copy as well; what
    // differs between events is the answer and the organizer flag.
    const auto self = [&me](const char* answer, bool organizer) {
        return Attendee {
            .email = me, .responseStatus = QString::fromLatin1(answer), .organizer = organizer, .isSelf = true
        };
    };
    const auto guest = [](const QString& email) {
        return Attendee { .email = email, .responseStatus = QStringLiteral("accepted") };
    };
    const QString a = calendarId(1), b = calendarId(2), c = calendarId(3);

    // The user's own copy of the weekly meeting, and a colleague's copy with another guest list and organizer.
    EXPECT_EQ(findEvent(events, me, "m1")->attendees, (QList<Attendee> { self("accepted", true), guest(a), guest(b) }));
    const auto* copyOfA = findEvent(events, a, "m1");
    EXPECT_EQ(copyOfA->attendees, (QList<Attendee> { self("accepted", true), guest(a) }));
    EXPECT_EQ(copyOfA->organizerEmail, a);
    EXPECT_EQ(findEvent(events, a, "m11")->attendees, (QList<Attendee> { self("accepted", true), guest(c) }));
    EXPECT_EQ(findEvent(events, me, "m7")->attendees,
        (QList<Attendee> { self("tentative", false), guest(a), guest(b), guest(c) }));

    // A contact list: the owner and the contact, with no answers and no flags.
    const auto& interview = findEvent(events, a, "a2")->attendees;
    ASSERT_EQ(interview.size(), 2);
    EXPECT_EQ(interview[0], Attendee { .email = a });
    EXPECT_EQ(interview[1].email.section(QLatin1Char('@'), 1), QStringLiteral("example.net"));
    // Rebuilds the contact from its own address: the name before the @ is left open, but an answer
    // or a flag would make the two differ.
    EXPECT_EQ(interview[1], Attendee { .email = interview[1].email });
    for (const char* id : { "k2", "k3" }) {
        EXPECT_EQ(findEvent(events, b, id)->attendees.value(0), Attendee { .email = b });
    }
    EXPECT_EQ(findEvent(events, c, "t2")->attendees.value(0), Attendee { .email = c });
}

TEST(DemoData, OnlyTwoInvitationsAwaitTheUsersAnswer)
{
    const auto events = tokyoWeekEvents();
    QList<QString> open;
    for (const auto& calendar : DemoData::calendars()) {
        if (!calendar.isWritable()) {
            continue;
        }
        for (const auto& event : events[calendar.id]) {
            if (WeekActions::needsAcceptance(event)) {
                open.append(event.key());
            }
        }
    }
    const QString& me = DemoCalendarService::me;
    const auto keyOf = [&events, &me](const char* id) { return findEvent(events, me, id)->key(); };
    // Both a missing answer (m5, needsAction) and a tentative one (m7) count as open. The keys
    // include the calendar, so a colleague's copy with the same id would not match.
    EXPECT_EQ(open, (QList<QString> { keyOf("m5"), keyOf("m7") }));
    for (const char* id : { "m5", "m7" }) {
        EXPECT_EQ(findEvent(events, me, id)->organizerEmail, me);
    }
    EXPECT_EQ(findEvent(events, me, "m5")->selfAttendee()->responseStatus, QStringLiteral("needsAction"));
}

// The sample week is set in clock times, not instants: the weekly meeting is at 10:00 in New York
// as in Tokyo, and just the offset changes. The day is counted from the given Monday in the week's
// zone.
TEST(DemoData, ClockTimesFollowTheWeeksZone)
{
    struct Case {
        const char* zone;
        const char* monday;
        int calendar;
        const char* id;
        const char* start;
        const char* end;
    };
    // Wednesday and Friday of one Cairo week show that the offset belongs to the day: m5 on 23
    // April still has +02:00, a3 on 25 April has +03:00.
    const Case cases[] = {
        { "America/New_York", "2026-12-14T00:00:00-05:00", 0, "m1", "2026-12-14T10:00:00-05:00",
            "2026-12-14T11:00:00-05:00" },
        { "America/St_Johns", "2026-12-14T00:00:00-03:30", 0, "m2", "2026-12-14T13:30:00-03:30",
            "2026-12-14T15:00:00-03:30" },
        { "UTC", "2026-12-14T00:00:00Z", 0, "m3", "2026-12-15T09:30:00+00:00", "2026-12-15T12:00:00+00:00" },
        // Cairo's clocks skip from 00:00 to 01:00 on Friday 25 April 2025: midnight moves to the next existing time.
        { "Africa/Cairo", "2025-04-21T00:00:00+02:00", 1, "a3", "2025-04-25T01:00:00+03:00",
            "2025-04-25T23:59:00+03:00" },
        { "Africa/Cairo", "2025-04-21T00:00:00+02:00", 0, "m5", "2025-04-23T11:00:00+02:00",
            "2025-04-23T11:30:00+02:00" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        const auto events = DemoData::events(instantAt(c.monday), weekIn(c.zone));
        const auto* event = findEvent(events, calendarId(c.calendar), c.id);
        ASSERT_TRUE(event);
        // Compared as text, so the written form counts: in UTC the offset is expected as +00:00,
        // although the Monday was given with Z.
        EXPECT_EQ(event->start.dateTime, QString::fromLatin1(c.start));
        EXPECT_EQ(event->end.dateTime, QString::fromLatin1(c.end));
    }
}

TEST(DemoData, DaysCountFromTheGivenDateAndCallsAgree)
{
    const auto week = weekIn("Asia/Tokyo");
    EXPECT_EQ(DemoData::events(demoMonday(), week), DemoData::events(demoMonday(), week));

    // The first day need not be a Monday. Counted from Tuesday 15 December the week shifts by one
    // day: m1 moves from the 14th to the 15th, the trip's exclusive end from the 19th to the 20th.
    const auto fromTuesday = DemoData::events(instantAt("2026-12-15T00:00:00+09:00"), week);
    EXPECT_EQ(findEvent(fromTuesday, DemoCalendarService::me, "m1")->start.dateTime,
        QStringLiteral("2026-12-15T10:00:00+09:00"));
    EXPECT_EQ(fromTuesday[DemoCalendarService::me].last().end.date, QStringLiteral("2026-12-20"));
}

// The outside guest may not turn up as a calendar, a group member or an attendee, in any letter
// case. The constant is in lower case already, so lowering the other side is enough.
TEST(DemoData, OutsideGuestTakesPartInNothing)
{
    const QString guest = QString::fromLatin1(outsideGuest);
    for (const auto& calendar : DemoData::calendars()) {
        EXPECT_NE(calendar.id.toLower(), guest);
    }
    for (const auto& group : DemoData::groups()) {
        EXPECT_FALSE(group.memberIds.contains(guest, Qt::CaseInsensitive));
    }
    const auto events = tokyoWeekEvents();
    for (const auto& list : events) {
        for (const auto& event : list) {
            for (const auto& attendee : event.attendees) {
                EXPECT_NE(attendee.email.toLower(), guest) << event.id.toStdString();
            }
        }
    }
    // The outside client of the client meeting is another address of the guest's domain.
    const auto client = findEvent(events, DemoCalendarService::me, "m4")->attendees.value(1).email;
    EXPECT_NE(client, guest);
    // This also catches a missing second attendee: value(1) would then give an empty address,
    // which passes the check above but has no domain.
    EXPECT_EQ(client.section(QLatin1Char('@'), 1), guest.section(QLatin1Char('@'), 1));
}
