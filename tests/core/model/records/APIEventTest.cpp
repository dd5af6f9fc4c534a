/*
 * These tests pin down how a calendar event in the Google API's JSON shape becomes a CalEvent.
 * Each one parses a literal JSON text, hands it to APIEvent::event with a calendar id, and
 * compares the resulting fields. Between them they cover a well-filled event, input with missing
 * or wrongly typed members, and an event that brings no id. The mapping is lenient throughout: bad
 * input yields defaults, not an error.
 */
#include "core/model/records/APIEvent.h"

#include "core/model/base/Localized.h"
#include "tests/core/model/ParsedJSON.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace nivlet;
using nivlet::test::parsed;

namespace {

} // namespace

TEST(EventMapping, ReadsEveryMember)
{
    const CalEvent event = APIEvent::event(parsed(R"({
        "id": "ev1", "summary": "定例", "status": "confirmed", "colorId": "5", "location": "会議室A",
        "description": "議題", "organizer": {"email": "boss@example.com", "self": false},
        "recurringEventId": "series", "htmlLink": "https://www.google.com/calendar/event?eid=x",
        "hangoutLink": "https://meet.google.com/abc", "eventType": "default", "transparency": "transparent",
        "start": {"dateTime": "2024-05-01T10:00:00+09:00", "timeZone": "Asia/Tokyo"},
        "end": {"dateTime": "2024-05-01T11:00:00+09:00", "timeZone": "Asia/Tokyo"},
        "attendees": [
            {"email": "me@example.com", "displayName": "Me", "responseStatus": "accepted", "self": true,
             "organizer": true, "optional": true},
            {"email": "room@resource.calendar.google.com", "resource": true, "responseStatus": "maybe"}
        ]})"),
        QStringLiteral("cal@example.com"));
    EXPECT_EQ(event.id, QStringLiteral("ev1"));
    EXPECT_EQ(event.calendarId, QStringLiteral("cal@example.com"));
    EXPECT_EQ(event.summary, QStringLiteral("定例"));
    EXPECT_EQ(event.start,
        (GTime { std::nullopt, QStringLiteral("2024-05-01T10:00:00+09:00"), QStringLiteral("Asia/Tokyo") }));
    EXPECT_EQ(event.end.dateTime, QStringLiteral("2024-05-01T11:00:00+09:00"));
    EXPECT_EQ(event.colorId, QStringLiteral("5"));
    EXPECT_EQ(event.location, QStringLiteral("会議室A"));
    EXPECT_EQ(event.description, QStringLiteral("議題"));
    EXPECT_EQ(event.organizerEmail, QStringLiteral("boss@example.com"));
    EXPECT_EQ(event.recurringEventId, QStringLiteral("series"));
    EXPECT_EQ(event.htmlLink, QStringLiteral("https://www.google.com/calendar/event?eid=x"));
    EXPECT_EQ(event.hangoutLink, QStringLiteral("https://meet.google.com/abc"));
    EXPECT_EQ(event.eventType, QStringLiteral("default"));
    EXPECT_EQ(event.transparency, QStringLiteral("transparent"));
    // The JSON has no member for this flag, so it must come out false even though the event is
    // marked transparent.
    EXPECT_FALSE(event.isBusyBlock);
    // ASSERT, not EXPECT: a shorter list must end the test here, before the indexing below reads
    // past its end.
    ASSERT_EQ(event.attendees.size(), 2);
    // Attendee is filled by position. The last two flags are resource and optional, so the first
    // guest ends in false, true and the room in true, false.
    EXPECT_EQ(event.attendees[0],
        (Attendee { QStringLiteral("me@example.com"), QStringLiteral("Me"), QStringLiteral("accepted"), true, true,
            false, true }));
    // An answer outside the known four is kept as raw text.
    EXPECT_EQ(event.attendees[1],
        (Attendee { QStringLiteral("room@resource.calendar.google.com"), std::nullopt, QStringLiteral("maybe"), false,
            false, true, false }));
}

TEST(EventMapping, MissingOrMistypedMembersTakeDefaults)
{
    // The expected title goes through the same lookup as the mapping, so the comparison does not
    // depend on which text localized() returns.
    const QString untitled = localized("(タイトルなし)");
    struct Case {
        const char* json;
        QString summary;
        GTime start;
        int attendees;
    };
    // Only an empty or non-string summary gets the placeholder title; a single space is kept, so
    // nothing is trimmed. A start that is a plain string, or whose date is the number 20240501,
    // gives an empty GTime. Attendees given as an object count as none, but inside an array each
    // entry yields a guest, even a string or null, hence 3 in the last row.
    const Case cases[] = {
        { "{}", untitled, {}, 0 },
        { "null", untitled, {}, 0 },
        { "[1, 2]", untitled, {}, 0 },
        { R"({"summary": "", "start": "2024-05-01"})", untitled, {}, 0 },
        { R"({"summary": " ", "start": {}})", QStringLiteral(" "), {}, 0 },
        { R"({"summary": 5, "start": {"date": 20240501, "dateTime": null}})", untitled, {}, 0 },
        { R"({"start": {"date": "2024-05-01"}, "attendees": {"email": "a@b.c"}})", untitled,
            { QStringLiteral("2024-05-01"), std::nullopt, std::nullopt }, 0 },
        { R"({"attendees": ["a@b.c", null, {"email": 7, "self": "true", "resource": 1}]})", untitled, {}, 3 },
    };
    for (const auto& c : cases) {
        // Puts the JSON text of the current row into any failure message, since the assertions are
        // shared by all rows.
        SCOPED_TRACE(c.json);
        const CalEvent event = APIEvent::event(parsed(c.json), QStringLiteral("c"));
        EXPECT_EQ(event.summary, c.summary);
        EXPECT_EQ(event.start, c.start);
        EXPECT_EQ(event.end, GTime {});
        EXPECT_EQ(event.location, QString());
        EXPECT_EQ(event.colorId, std::nullopt);
        EXPECT_EQ(event.organizerEmail, std::nullopt);
        ASSERT_EQ(event.attendees.size(), c.attendees);
        for (const auto& attendee : event.attendees) {
            EXPECT_EQ(attendee, Attendee {}); // flags only from JSON true, texts only from strings
        }
    }
    // Optional members of the wrong type become nullopt and are not converted: colorId 3 does not
    // turn into "3", and an organizer given as bare text supplies no email.
    const CalEvent mistyped = APIEvent::event(
        parsed(R"({"colorId": 3, "organizer": "boss@example.com", "htmlLink": {}, "transparency": false})"),
        QStringLiteral("c"));
    EXPECT_EQ(mistyped.colorId, std::nullopt);
    EXPECT_EQ(mistyped.organizerEmail, std::nullopt);
    EXPECT_EQ(mistyped.htmlLink, std::nullopt);
    EXPECT_EQ(mistyped.transparency, std::nullopt);
}

TEST(EventMapping, EventWithoutIdGetsAFreshUUID)
{
    // The same parsed value is mapped twice, so differing ids can only come from the mapping
    // itself, not from the input.
    const JSONValue object = parsed(R"({"summary": "x"})");
    const QString first = APIEvent::event(object, QStringLiteral("c")).id;
    const QString second = APIEvent::event(object, QStringLiteral("c")).id;
    EXPECT_NE(first, second);
    // QUuid::fromString returns a null UUID for text it cannot parse, so this checks the format as
    // well as the presence of an id.
    EXPECT_FALSE(QUuid::fromString(first).isNull());
    // QUuid prints lowercase hex digits, so the generated id has to be converted to uppercase.
    EXPECT_EQ(first, first.toUpper());
}
