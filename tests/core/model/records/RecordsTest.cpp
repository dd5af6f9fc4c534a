/*
 * These tests fix the behaviour of the stored records: events, their times and guests, calendars,
 * groups and two enumerations. They cover derived values such as keys and all-day status,
 * equality, and the JSON form that the records are written to and read back from. Unlike the
 * mapping from API events, reading this form is strict and throws JSONError when a required member
 * is absent or a value has the wrong kind. The event equality and JSON tests share one sample
 * event, so changing its fields affects several of them.
 */
#include "core/model/json/JSONError.h"
#include "core/model/records/CalEvent.h"
#include "core/model/records/CalGroup.h"
#include "core/model/records/CalendarInfo.h"
#include "core/model/records/RecurrenceScope.h"
#include "core/model/records/ResponseStatus.h"

#include <gtest/gtest.h>

using namespace nivlet;

namespace {

// Builds the shared sample. It leaves organizerEmail and the end's time zone unset on purpose of
// the round trip: the JSON test below relies on organizerEmail being absent, and the strict
// reading test relies on colorId being set.
CalEvent timedEvent()
{
    CalEvent event;
    event.id = QStringLiteral("e1");
    event.calendarId = QStringLiteral("alice@example.com");
    event.summary = QStringLiteral("定例");
    event.start.dateTime = QStringLiteral("2026-12-16T10:00:00+09:00");
    event.start.timeZone = QStringLiteral("Asia/Tokyo");
    event.end.dateTime = QStringLiteral("2026-12-16T11:00:00+09:00");
    event.colorId = QStringLiteral("5");
    event.attendees = {
        { .email = QStringLiteral("alice@example.com"), .responseStatus = QStringLiteral("accepted"), .isSelf = true },
        { .email = QStringLiteral("room-1@resource.example.com"), .resource = true },
    };
    return event;
}

} // namespace

TEST(CalEvent, KeyJoinsCalendarAndEventIdWithUnitSeparator)
{
    CalEvent event;
    event.calendarId = QStringLiteral("a");
    event.id = QStringLiteral("b");
    // The literal is split because a hex escape takes in all hex digits that follow: "\x1Fb" would
    // be read as the single escape 1FB. The separator also keeps pairs such as "a" + "bc" and "ab"
    // + "c" from giving the same key.
    EXPECT_EQ(event.key(),
        QString::fromUtf8("a\x1F"
                          "b"));
    EXPECT_EQ(event.key().size(), 3);
    CalEvent other = event;
    other.calendarId = QStringLiteral("c");
    EXPECT_NE(event.key(), other.key());
}

TEST(CalEvent, AllDayLooksAtTheStartOnly)
{
    struct Case {
        GTime start;
        bool allDay;
    };
    // A start is all-day only when it has a date and no dateTime. With both set the dateTime wins,
    // and an empty start is not all-day.
    const Case cases[] = {
        { { .date = QStringLiteral("2026-12-16") }, true },
        { { .date = QStringLiteral("2026-12-16"), .dateTime = QStringLiteral("2026-12-16T10:00:00Z") }, false },
        { {}, false },
    };
    for (const auto& c : cases) {
        CalEvent event;
        event.start = c.start;
        event.end.dateTime = QStringLiteral("2026-12-17T10:00:00Z"); // never consulted
        EXPECT_EQ(event.isAllDay(), c.allDay);
        EXPECT_EQ(c.start.isAllDay(), c.allDay);
    }
}

TEST(CalEvent, SelfAttendeeIsTheFirstMarkedSelf)
{
    CalEvent event;
    // With no guest marked as self the result is a null pointer, so callers must test it before
    // using it.
    EXPECT_FALSE(event.selfAttendee());
    event.attendees = { { .email = QStringLiteral("x@example.com") } };
    EXPECT_FALSE(event.selfAttendee());
    event.attendees.append({ .email = QStringLiteral("first@example.com"), .isSelf = true });
    event.attendees.append({ .email = QStringLiteral("second@example.com"), .isSelf = true });
    EXPECT_EQ(event.selfAttendee()->email, QStringLiteral("first@example.com"));
    EXPECT_EQ(event.selfAttendee(), &event.attendees[1]); // the guest itself, not a copy
}

TEST(CalEvent, ChangingTheSelfAttendeeLeavesCopiesAlone)
{
    CalEvent event;
    event.attendees = { { .email = QStringLiteral("me@example.com"), .isSelf = true } };
    const CalEvent copy = event; // shares the guest list until one side changes it
    // The pointer must lead into a list that belongs to this event alone. QList shares its data
    // between copies, so without detaching first, "declined" would show up in the copy as well.
    event.selfAttendee()->responseStatus = QStringLiteral("declined");
    EXPECT_EQ(event.attendees[0].responseStatus, QStringLiteral("declined"));
    EXPECT_EQ(copy.attendees[0].responseStatus, std::nullopt);
    EXPECT_EQ(copy.selfAttendee()->responseStatus, std::nullopt);
}

TEST(CalEvent, EqualityFollowsAttendeeOrder)
{
    CalEvent a = timedEvent();
    CalEvent b = a;
    EXPECT_EQ(a, b);
    // Equal events must hash alike to work as keys in a QHash or QSet. The reverse is not asserted
    // after the swap, since unequal events may share a hash.
    EXPECT_EQ(qHash(a), qHash(b));
    std::swap(b.attendees[0], b.attendees[1]);
    EXPECT_NE(a, b);
}

TEST(CalEvent, JSONRoundTripLeavesAbsentMembersOut)
{
    const CalEvent event = timedEvent();
    const JSONValue json = toJSON(event);
    EXPECT_EQ(calEventFromJSON(json), event);
    // An unset optional is left out entirely instead of being written as null. The start below
    // likewise has no "date" key.
    EXPECT_FALSE(json.member(QStringLiteral("organizerEmail")));
    EXPECT_EQ(json[QStringLiteral("start")],
        JSONValue::object({
            { QStringLiteral("dateTime"), "2026-12-16T10:00:00+09:00" },
            { QStringLiteral("timeZone"), "Asia/Tokyo" },
        }));
    EXPECT_EQ(*json[QStringLiteral("attendees")]->ifArray()->at(0).member(QStringLiteral("isSelf")), JSONValue(true));
}

TEST(CalEvent, ReadingIsStrict)
{
    const JSONValue::Object complete = *toJSON(timedEvent()).ifObject();
    // Each pass removes one member from a fresh copy, so the exception can be put down to that
    // member alone. An empty location or guest list still has to be written out, because leaving
    // it out is an error.
    for (const char* required : { "location", "attendees", "isBusyBlock", "id", "start" }) {
        auto members = complete;
        members.remove(QLatin1String(required));
        EXPECT_THROW(calEventFromJSON(members), JSONError) << required;
    }
    // For an optional member, null and absence read the same: both give nullopt.
    auto nullColour = complete;
    nullColour.insert(QStringLiteral("colorId"), nullptr);
    EXPECT_EQ(calEventFromJSON(nullColour).colorId, std::nullopt);
    auto missingColour = complete;
    missingColour.remove(QStringLiteral("colorId"));
    EXPECT_EQ(calEventFromJSON(missingColour).colorId, std::nullopt);
    // Members the reader does not know are ignored, so extra data does not make an entry
    // unreadable.
    auto unknown = complete;
    unknown.insert(QStringLiteral("somethingNew"), 42);
    EXPECT_EQ(calEventFromJSON(unknown), timedEvent());
    // Optional does not mean lenient: colorId may be missing, but the number 5 in place of the
    // text "5" throws.
    auto wrongKind = complete;
    wrongKind.insert(QStringLiteral("colorId"), 5);
    EXPECT_THROW(calEventFromJSON(wrongKind), JSONError);
    EXPECT_THROW(calEventFromJSON(JSONValue::array({})), JSONError);
}

TEST(GTime, RequestFormAlwaysCarriesDateAndDateTime)
{
    // The request form writes the unused one of date and dateTime as an explicit null, even when
    // both are unset.
    EXPECT_EQ(GTime { .date = QStringLiteral("2026-12-16") }.requestJSON(),
        JSONValue::object({ { QStringLiteral("date"), "2026-12-16" }, { QStringLiteral("dateTime"), nullptr } }));
    EXPECT_EQ(GTime { .dateTime = QStringLiteral("2026-12-16T10:00:00Z") }.requestJSON(),
        JSONValue::object(
            { { QStringLiteral("date"), nullptr }, { QStringLiteral("dateTime"), "2026-12-16T10:00:00Z" } }));
    EXPECT_EQ(GTime {}.requestJSON(),
        JSONValue::object({ { QStringLiteral("date"), nullptr }, { QStringLiteral("dateTime"), nullptr } }));
    // The time zone is the third key and appears only when set; the cases above have exactly two
    // keys.
    const GTime zoned { .dateTime = QStringLiteral("x"), .timeZone = QStringLiteral("Asia/Tokyo") };
    EXPECT_EQ(zoned.requestJSON().ifObject()->size(), 3);
    // The cache form differs from the request form here: the same date gives one key, with no null
    // beside it.
    EXPECT_EQ(toCacheJSON(GTime { .date = QStringLiteral("2026-12-16") }),
        JSONValue::object({ { QStringLiteral("date"), "2026-12-16" } }));
}

TEST(CalendarInfo, WritableOnlyForOwnerAndWriter)
{
    struct Case {
        const char* role;
        bool writable;
    };
    // Roles are matched exactly, so "Owner" with a capital is not writable, and neither is an
    // empty role.
    const Case cases[] = { { "owner", true }, { "writer", true }, { "Owner", false }, { "reader", false },
        { "freeBusyReader", false }, { "", false } };
    for (const auto& c : cases) {
        CalendarInfo calendar;
        calendar.accessRole = QString::fromUtf8(c.role);
        EXPECT_EQ(calendar.isWritable(), c.writable) << c.role;
    }
}

TEST(CalGroup, JSONRoundTripAndStrictMembers)
{
    const CalGroup group { QStringLiteral("g1"), QStringLiteral("チーム"), { QStringLiteral("a@example.com") } };
    EXPECT_EQ(calGroupFromJSON(toJSON(group)), group);
    // A number among the member ids makes the whole group fail; it is neither skipped nor turned
    // into text.
    EXPECT_THROW(calGroupFromJSON(JSONValue::object({ { QStringLiteral("id"), "g" }, { QStringLiteral("name"), "n" },
                     { QStringLiteral("memberIds"), JSONValue::array({ 1 }) } })),
        JSONError);
}

TEST(Enumerations, RawValuesAreExactAndCaseSensitive)
{
    EXPECT_EQ(responseStatusFromRawValue(QStringLiteral("needsAction")), ResponseStatus::needsAction);
    EXPECT_EQ(responseStatusFromRawValue(QStringLiteral("Accepted")), std::nullopt);
    EXPECT_EQ(responseStatusFromRawValue(QStringLiteral("needsaction")), std::nullopt);
    for (auto status : allResponseStatuses()) {
        EXPECT_EQ(responseStatusFromRawValue(rawValue(status)), status);
    }
    // QList equality compares position by position, so this fixes the order of the list as well as
    // its contents.
    EXPECT_EQ(allResponseStatuses(),
        QList<ResponseStatus>({ ResponseStatus::accepted, ResponseStatus::declined, ResponseStatus::tentative,
            ResponseStatus::needsAction }));
    EXPECT_EQ(rawValue(ResponseStatus::tentative), QStringLiteral("tentative"));

    // The enumerator needs its underscore because "this" is a C++ keyword. The raw value has none,
    // and "this_" is rejected further down.
    EXPECT_EQ(rawValue(RecurrenceScope::this_), QStringLiteral("this"));
    EXPECT_EQ(recurrenceScopeFromRawValue(QStringLiteral("following")), RecurrenceScope::following);
    EXPECT_EQ(allRecurrenceScopes(),
        QList<RecurrenceScope>({ RecurrenceScope::this_, RecurrenceScope::following, RecurrenceScope::all }));
    for (auto scope : allRecurrenceScopes()) {
        EXPECT_EQ(recurrenceScopeFromRawValue(rawValue(scope)), scope);
    }
    EXPECT_EQ(recurrenceScopeFromRawValue(QStringLiteral("This")), std::nullopt);
    EXPECT_EQ(recurrenceScopeFromRawValue(QStringLiteral("this_")), std::nullopt);
    EXPECT_EQ(recurrenceScopeFromRawValue(QString()), std::nullopt);
}
