/*
 * Supplies the fixed sample content of the demo: the calendars, the groups over them, and one week
 * of events placed relative to a given Monday. The events start as compact table rows, which a
 * builder turns into full records by combining a day index with minutes of the day; the all-day
 * trip is put together by hand. Calendar ids tie the three parts together, serving as group
 * members, as keys of the event map and, for people, as guest addresses.
 */
#include "core/service/demo/DemoData.h"

#include "core/model/records/ResponseStatus.h"
#include "core/model/time/DateOnly.h"
#include "core/service/demo/DemoCalendarService.h"

#include <array>
#include <optional>

namespace nivlet::DemoData {

namespace {

// The parties of the sample week. Every address lies in a domain reserved for examples.
const QString colleagueA = QStringLiteral("misaki.sato@example.com");
// A colleague's address is also the id of that colleague's calendar, so one constant serves guest
// lists, groups and the event map.
const QString colleagueB = QStringLiteral("kenta.suzuki@example.com");
const QString colleagueC = QStringLiteral("hina.takahashi@example.com");
// The calendar service's own id forms, so the holiday calendar is no person and the rooms are rooms by id alone.
const QString holidayCalendar = QStringLiteral("ja.japanese#holiday@group.v.calendar.google.com");
const QString roomA = QStringLiteral("example.com_room-a@resource.calendar.google.com");
const QString roomB = QStringLiteral("example.com_room-b@resource.calendar.google.com");
// Another address of the outside guest's domain, so the two are never confused.
const QString outsideClient = QStringLiteral("client@example.org");
// The contacts from here on occur only in guest lists and have no calendar of their own.
const QString pressContact = QStringLiteral("press@example.net");
const QString salesContact = QStringLiteral("sales.partner@example.com");
const QString siteContact = QStringLiteral("site.manager@example.com");
const QString studyContact = QStringLiteral("study.host@example.com");

// Minutes since midnight: at(13, 30) is 13 * 60 + 30 = 810. Nothing is range-checked.
constexpr int at(int hour, int minute)
{
    return hour * 60 + minute;
}

// Decides only the organizer flag on the user's own entry; guests are never flagged.
enum class Role { organizer, invited };

// The user first with the given answer, then every guest as having accepted.
QList<Attendee> attendees(const QList<QString>& guests, ResponseStatus answer, Role role)
{
    QList<Attendee> list;
    list.reserve(guests.size() + 1);
    // Marked isSelf, because answering an invitation looks up the user's own entry and fails when
    // the event has none. Two guests therefore give a list of three.
    list.append({ .email = DemoCalendarService::me,
        .responseStatus = rawValue(answer),
        .organizer = role == Role::organizer,
        .isSelf = true });
    for (const auto& guest : guests) {
        list.append({ .email = guest, .responseStatus = rawValue(ResponseStatus::accepted) });
    }
    return list;
}

// The calendar's owner and one outside contact, neither with an answer.
QList<Attendee> contacts(const QString& owner, const QString& contact)
{
    // Only the addresses are set. The user is not among them, so an event with this list is one
    // the user was not invited to.
    return { { .email = owner }, { .email = contact } };
}

// One timed event of the table: a day counted from the Monday and two clock times in minutes.
struct Row {
    const char* id;
    const char* summary;
    int day;
    int from;
    int to;
    // The defaults let a row stop after its times. Rows are filled by position, so one with guests
    // but no colour needs {} here to reach the next member.
    std::optional<QString> colorId = std::nullopt;
    QList<Attendee> attendees = {};
    const char* location = "";
};

// Turns day indexes and minutes into calendar records. The seven day starts are computed once in
// the constructor, with index 0 being the Monday passed in, so that Monday must be the start of
// the week shown.
class WeekBuilder {
public:
    WeekBuilder(Instant monday, const WeekCalendar& week)
        : m_week(week)
    {
        for (int i = 0; i < int(m_days.size()); ++i) {
            m_days[i] = week.addDays(monday, i);
        }
    }

    // The row's day must lie between 0 and 6, since it indexes the array of days unchecked, and
    // nothing checks that the row ends after it starts.
    CalEvent timed(const QString& calendarId, const Row& row) const
    {
        CalEvent event;
        event.id = QString::fromUtf8(row.id);
        event.calendarId = calendarId;
        event.summary = QString::fromUtf8(row.summary);
        event.start = clockTime(row.day, row.from);
        event.end = clockTime(row.day, row.to);
        event.colorId = row.colorId;
        event.location = QString::fromUtf8(row.location);
        event.attendees = row.attendees;
        // The calendar's id stands in as the organizer's address, so a room's event is organized
        // by the room itself.
        event.organizerEmail = calendarId;
        return event;
    }

    // The date text for all-day events, which carry a date instead of a clock time.
    QString date(int day) const { return DateOnly::string(m_days[day], m_week.calendar); }

private:
    GTime clockTime(int day, int minutes) const
    {
        return GTime::atInstant(m_week.date(m_days[day], minutes), m_week.calendar, std::nullopt);
    }

    // Held by reference: the calendar passed to the constructor must outlive the builder.
    const WeekCalendar& m_week;
    std::array<Instant, 7> m_days; // day 6 holds nothing; day 5 only ends the trip
};

// Builds one calendar's events in table order, which is not always time order: "m10" at 12:00 on
// Wednesday comes after "m6" at 13:00.
QList<CalEvent> timedEvents(const WeekBuilder& builder, const QString& calendarId, std::initializer_list<Row> rows)
{
    QList<CalEvent> events;
    events.reserve(qsizetype(rows.size()));
    for (const auto& row : rows) {
        events.append(builder.timed(calendarId, row));
    }
    return events;
}

// Every calendar gets white text, so a background colour has to be dark enough to read it on.
// Colour and role are plain ASCII literals, while the name arrives as a QString because it may be
// Japanese.
CalendarInfo calendar(const QString& id, const QString& summary, const char* backgroundColor, bool primary,
    const char* accessRole, bool selected)
{
    return { .id = id,
        .summary = summary,
        .backgroundColor = QString::fromLatin1(backgroundColor),
        .foregroundColor = QStringLiteral("#ffffff"),
        .primary = primary,
        .accessRole = QString::fromLatin1(accessRole),
        .selected = selected };
}

} // namespace

const QList<CalendarInfo>& calendars()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The user's calendar is the only primary one, and the two rooms start out unselected.
    static const QList<CalendarInfo> list {
        calendar(DemoCalendarService::me, DemoCalendarService::me, "#039be5", true, "owner", true),
        calendar(colleagueA, QStringLiteral("佐藤 美咲"), "#33b679", false, "writer", true),
        calendar(colleagueB, QStringLiteral("鈴木 健太"), "#f4511e", false, "reader", true),
        calendar(colleagueC, QStringLiteral("高橋 陽菜"), "#8e24aa", false, "reader", true),
        calendar(holidayCalendar, QStringLiteral("日本の祝日"), "#0b8043", false, "reader", true),
        calendar(roomA, QStringLiteral("会議室A（6名）"), "#616161", false, "reader", false),
        calendar(roomB, QStringLiteral("会議室B（12名）"), "#616161", false, "reader", false),
    };
    return list;
}

// Members are calendar ids, so each must also appear in the list of calendars above.
const QList<CalGroup>& groups()
{
    static const QList<CalGroup> list {
        { .id = QStringLiteral("demo-design"),
            .name = QStringLiteral("デザインチーム"),
            .memberIds = { DemoCalendarService::me, colleagueA, colleagueB } },
        { .id = QStringLiteral("demo-all"),
            .name = QStringLiteral("プロジェクトX"),
            .memberIds = { DemoCalendarService::me, colleagueA, colleagueB, colleagueC } },
    };
    return list;
}

QMap<QString, QList<CalEvent>> events(Instant monday, const WeekCalendar& week)
{
    // The builder refers to the caller's week, which is sound because it does not outlive this
    // call.
    const WeekBuilder builder(monday, week);
    const QString& me = DemoCalendarService::me;
    const auto accepted = ResponseStatus::accepted;
    const auto organizer = Role::organizer;
    const auto invited = Role::invited;

    // Some rows touch or overlap: "m8" ends at 10:00 as "m9" begins, and "m11" (10:00 to 11:30)
    // shares half an hour with "m12" (11:00 to 12:00). Ids need to be unique only within one
    // calendar, since the service looks an event up by calendar and id together.
    QList<CalEvent> mine = timedEvents(builder, me,
        {
            { "m1", "週次定例", 0, at(10, 0), at(11, 0), {},
                attendees({ colleagueA, colleagueB }, accepted, organizer) },
            { "m2", "デザインレビュー", 0, at(13, 30), at(15, 0), QStringLiteral("9"),
                attendees({ colleagueA }, accepted, organizer) },
            { "m3", "資料作成", 1, at(9, 30), at(12, 0) },
            { "m4", "クライアントMTG", 1, at(15, 0), at(16, 30), QStringLiteral("11"),
                attendees({ outsideClient }, accepted, organizer), "先方オフィス" },
            { "m5", "1on1", 2, at(11, 0), at(11, 30), {},
                attendees({ colleagueC }, ResponseStatus::needsAction, invited) },
            { "m6", "撮影立ち会い", 2, at(13, 0), at(17, 0), QStringLiteral("5") },
            { "m7", "全社会議", 3, at(16, 0), at(17, 0), {},
                attendees({ colleagueA, colleagueB, colleagueC }, ResponseStatus::tentative, invited) },
            { "m8", "移動", 4, at(9, 0), at(10, 0), QStringLiteral("8") },
            { "m9", "展示会", 4, at(10, 0), at(16, 0), QStringLiteral("2"),
                attendees({ colleagueB }, accepted, organizer) },
            { "m10", "ランチ", 2, at(12, 0), at(13, 0) },
            { "m11", "企画会議", 3, at(10, 0), at(11, 30), {},
                attendees({ colleagueA, colleagueC }, accepted, organizer) },
            { "m12", "企画会議（延長枠）", 3, at(11, 0), at(12, 0), QStringLiteral("7"),
                attendees({ colleagueA }, accepted, organizer) },
        });
    // Built by hand because a table row can only express clock times. If the Monday is the 1st,
    // the start date is the 4th and the end date the 6th.
    CalEvent trip;
    trip.id = QStringLiteral("m13");
    trip.calendarId = me;
    trip.summary = QStringLiteral("出張（大阪）");
    trip.start.date = builder.date(3);
    trip.end.date = builder.date(5); // exclusive: Thursday and Friday
    trip.colorId = QStringLiteral("6");
    mine.append(trip);

    // The copies of shared meetings in colleagues' calendars name the colleague as organizer, while the user's entry
    // there keeps its organizer flag.
    const QList<CalEvent> ofA = timedEvents(builder, colleagueA,
        {
            { "m1", "週次定例", 0, at(10, 0), at(11, 0), {}, attendees({ colleagueA }, accepted, organizer) },
            { "a2", "取材", 1, at(13, 0), at(15, 0), {}, contacts(colleagueA, pressContact) },
            { "a3", "有給", 4, at(0, 0), at(23, 59) }, // a whole day, but timed
            { "m11", "企画会議", 3, at(10, 0), at(11, 30), {}, attendees({ colleagueC }, accepted, organizer) },
        });
    // A shared meeting keeps its id here but is a separate record, so changing the user's copy
    // leaves this one as it was.
    const QList<CalEvent> ofB = timedEvents(builder, colleagueB,
        {
            { "m1", "週次定例", 0, at(10, 0), at(11, 0), {}, attendees({ colleagueA }, accepted, organizer) },
            { "k2", "営業同行", 2, at(9, 0), at(12, 0), {}, contacts(colleagueB, salesContact) },
            { "k3", "勉強会", 3, at(17, 0), at(18, 30), {}, contacts(colleagueB, studyContact) },
        });
    const QList<CalEvent> ofC = timedEvents(builder, colleagueC,
        {
            { "t1", "移動", 1, at(10, 0), at(11, 0) },
            { "t2", "現場確認", 1, at(11, 0), at(14, 0), {}, contacts(colleagueC, siteContact) },
        });
    // Room A is taken on Tuesday from 13:00 to 15:00, while room B below has no events, so the
    // week holds both a busy and a free room.
    const QList<CalEvent> ofRoomA = timedEvents(builder, roomA, { { "r1", "使用中", 1, at(13, 0), at(15, 0) } });

    // One entry for each calendar in the list above, with an empty list where nothing is planned.
    // The map is built afresh on each call, so the caller may change its copy freely.
    return {
        { me, mine },
        { colleagueA, ofA },
        { colleagueB, ofB },
        { colleagueC, ofC },
        { holidayCalendar, {} },
        { roomA, ofRoomA },
        { roomB, {} },
    };
}

} // namespace nivlet::DemoData
