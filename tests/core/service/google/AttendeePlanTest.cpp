#include "core/service/google/AttendeePlan.h"

#include <gtest/gtest.h>

using namespace nivlet;

namespace {

Attendee person(const char* email, std::optional<QString> answer = std::nullopt)
{
    Attendee attendee;
    attendee.email = QString::fromUtf8(email);
    attendee.responseStatus = std::move(answer);
    return attendee;
}

Attendee resource(const char* email)
{
    Attendee attendee = person(email, QStringLiteral("accepted"));
    attendee.resource = true;
    return attendee;
}

Attendee self(const char* email, std::optional<QString> answer)
{
    Attendee attendee = person(email, std::move(answer));
    attendee.isSelf = true;
    attendee.organizer = true;
    return attendee;
}

CalEvent eventWith(QList<Attendee> attendees)
{
    CalEvent event;
    event.id = QStringLiteral("e1");
    event.attendees = std::move(attendees);
    return event;
}

JSONValue guest(const char* email, const char* answer = nullptr)
{
    JSONValue::Object object { { QStringLiteral("email"), email } };
    if (answer) {
        object.insert(QStringLiteral("responseStatus"), answer);
    }
    return object;
}

JSONValue room(const char* email)
{
    return JSONValue::Object { { QStringLiteral("email"), email }, { QStringLiteral("resource"), true } };
}

const QString roomA = QStringLiteral("room-a@resource.calendar.google.com");
const QString roomB = QStringLiteral("room-b@resource.calendar.google.com");
const QSet<QString> knownRooms { roomA, roomB };

} // namespace

TEST(AttendeePlan, NewEvent)
{
    EXPECT_EQ(AttendeePlan::toSend(std::nullopt, {}, std::nullopt, knownRooms), std::nullopt);
    const auto list = AttendeePlan::toSend(std::nullopt,
        { QStringLiteral("Bob@Example.com"), QStringLiteral("amy@example.com"), QStringLiteral("amy@example.com") },
        roomA, knownRooms);
    // Addresses as typed, in order, duplicates kept; the room last.
    const QList<JSONValue> expected {
        guest("Bob@Example.com"),
        guest("amy@example.com"),
        guest("amy@example.com"),
        room("room-a@resource.calendar.google.com"),
    };
    EXPECT_EQ(list, expected);
    EXPECT_EQ(AttendeePlan::toSend(std::nullopt, {}, roomB, knownRooms),
        QList<JSONValue> { room("room-b@resource.calendar.google.com") });
}

TEST(AttendeePlan, UnchangedGuestsAndRoomSendNothing)
{
    const CalEvent event = eventWith({
        self("me@example.com", QStringLiteral("accepted")),
        person("bob@example.com", QStringLiteral("accepted")),
        person("amy@example.com", QStringLiteral("declined")),
        resource("room-a@resource.calendar.google.com"),
        resource("projector@resource.calendar.google.com"),
    });
    // Other letter case and another order count as the same guests.
    EXPECT_EQ(AttendeePlan::toSend(
                  event, { QStringLiteral("AMY@example.com"), QStringLiteral("Bob@Example.com") }, roomA, knownRooms),
        std::nullopt);
    EXPECT_EQ(AttendeePlan::toSend(eventWith({ self("me@example.com", std::nullopt) }), {}, std::nullopt, knownRooms),
        std::nullopt);
    // A guest twice in the editor but once in the event is a change.
    EXPECT_TRUE(AttendeePlan::toSend(event,
        { QStringLiteral("amy@example.com"), QStringLiteral("bob@example.com"), QStringLiteral("bob@example.com") },
        roomA, knownRooms));
    // Room ids compare exactly.
    EXPECT_TRUE(AttendeePlan::toSend(
        event, { QStringLiteral("amy@example.com"), QStringLiteral("bob@example.com") }, roomA.toUpper(), knownRooms));
}

TEST(AttendeePlan, ChangedListKeepsAnswersResourcesAndTheUser)
{
    const CalEvent event = eventWith({
        person("bob@example.com", QStringLiteral("accepted")),
        self("me@example.com", std::nullopt),
        person("amy@example.com"),
        resource("room-a@resource.calendar.google.com"),
        resource("projector@resource.calendar.google.com"),
    });
    const auto list = AttendeePlan::toSend(event,
        { QStringLiteral("Bob@example.com"), QStringLiteral("amy@example.com"), QStringLiteral("new@example.com") },
        roomB, knownRooms);
    const QList<JSONValue> expected {
        guest("Bob@example.com", "accepted"), // the earlier answer follows the address in any letter case
        guest("amy@example.com"), guest("new@example.com"), room("room-b@resource.calendar.google.com"),
        room("projector@resource.calendar.google.com"), // no known room: kept, its answer not sent
        guest("me@example.com", "accepted"), // the user without an answer counts as accepted
    };
    EXPECT_EQ(list, expected);

    // The room dropped, guests the same: the room leaves the list.
    const auto withoutRoom = AttendeePlan::toSend(
        event, { QStringLiteral("bob@example.com"), QStringLiteral("amy@example.com") }, std::nullopt, knownRooms);
    const QList<JSONValue> expectedWithoutRoom {
        guest("bob@example.com", "accepted"),
        guest("amy@example.com"),
        room("projector@resource.calendar.google.com"),
        guest("me@example.com", "accepted"),
    };
    EXPECT_EQ(withoutRoom, expectedWithoutRoom);
}

TEST(AttendeePlan, RemovingTheLastGuest)
{
    const auto withUser = AttendeePlan::toSend(eventWith({ self("me@example.com", QStringLiteral("tentative")),
                                                   person("bob@example.com", QStringLiteral("accepted")) }),
        {}, std::nullopt, knownRooms);
    EXPECT_EQ(withUser, QList<JSONValue> { guest("me@example.com", "tentative") });

    // Without a user entry the list is empty but still sent, so the server drops the guest.
    const auto empty = AttendeePlan::toSend(
        eventWith({ person("bob@example.com", QStringLiteral("accepted")) }), {}, std::nullopt, knownRooms);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
}

TEST(AttendeePlan, KnownRoomIsRecognisedWithoutItsResourceFlag)
{
    // Some rooms come back without "resource": they are still the room, never a guest.
    const CalEvent event = eventWith({ person("room-a@resource.calendar.google.com"), person("bob@example.com") });
    EXPECT_EQ(AttendeePlan::toSend(event, { QStringLiteral("bob@example.com") }, roomA, knownRooms), std::nullopt);
    // With no rooms known it is an ordinary guest.
    EXPECT_TRUE(AttendeePlan::toSend(event, { QStringLiteral("bob@example.com") }, std::nullopt, {}));
    EXPECT_EQ(AttendeePlan::toSend(event,
                  { QStringLiteral("bob@example.com"), QStringLiteral("room-a@resource.calendar.google.com") },
                  std::nullopt, {}),
        std::nullopt);
}
