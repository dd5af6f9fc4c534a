/*
 * Checks the editing steps behind the event editor as plain functions on an EventDraft, with no
 * window or model. Most tests build a draft with timed() or allDay(), pass it to an EventEditing
 * call that changes it in place, and compare the fields afterwards. Instants are written with
 * +09:00 to match the shared Tokyo calendar, so T00:00:00 is a day boundary there. An all-day end
 * is exclusive: it is the midnight after the last day. Room choice also needs a flag kept outside
 * the draft, so the calls in that test build on one another and their order matters.
 */
#include "app/event/EventEditing.h"

#include "tests/core/service/demo/DemoTestSupport.h"

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using namespace Qt::StringLiterals;

using test::instantAt;

// Day boundaries are taken from this zone, not the machine's, so the expected midnights hold
// wherever the tests run.
const WeekCalendar week = test::weekIn("Asia/Tokyo");

// Does not check the order of the two instants; some tests pass an end before the start on
// purpose.
EventDraft timed(const char* start, const char* end)
{
    return { .id = QUuid::createUuid(), .start = instantAt(start), .end = instantAt(end) };
}

// Sets the flag without rounding, so callers must pass midnights themselves. The end is exclusive:
// the 14th to the 17th covers three days.
EventDraft allDay(const char* start, const char* end)
{
    EventDraft draft = timed(start, end);
    draft.allDay = true;
    return draft;
}

// The id doubles as the summary, and it is read as Latin-1, so keep it to plain ASCII.
CalendarInfo room(const char* id)
{
    return { .id = QString::fromLatin1(id), .summary = QString::fromLatin1(id) };
}

TEST(EventEditing, GuestInputIsCutAtCommasSpacesLineBreaksAndIdeographicCommas)
{
    // Separators in a row leave no empty pieces: ", " cuts once, and a blank input gives an empty
    // list. A tab does not cut either.
    const std::pair<const char16_t*, QList<QString>> cases[] = {
        { u"a@x.jp, b@x.jp、c@x.jp", { u"a@x.jp"_s, u"b@x.jp"_s, u"c@x.jp"_s } },
        { u"a@x.jp\nb@x.jp\n\n,,", { u"a@x.jp"_s, u"b@x.jp"_s } },
        { u"a@x.jp\r\nb@x.jp\rc@x.jp", { u"a@x.jp"_s, u"b@x.jp"_s, u"c@x.jp"_s } }, // pasted line breaks
        { u"  ", {} },
        // A full-width comma or space is no separator: it stays inside the piece (and the address check drops it).
        { u"a@x.jp，b@x.jp", { u"a@x.jp，b@x.jp"_s } }, { u"a@x.jp\tb@x.jp", { u"a@x.jp\tb@x.jp"_s } },
        { u"e\u0301@x.jp c@x.jp", { u"e\u0301@x.jp"_s, u"c@x.jp"_s } }, // a combining mark stays with its letter
    };
    for (const auto& [input, pieces] : cases) {
        EXPECT_EQ(EventEditing::splitGuestInput(QString::fromUtf16(input)), pieces)
            << QString::fromUtf16(input).toStdString();
    }
}

TEST(EventEditing, AddGuestsKeepsPlausibleNewAddressesAsTyped)
{
    EventDraft draft = timed("2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00");
    draft.guests = { QStringLiteral("Known@Example.com") };
    // Duplicates are found regardless of case and the first spelling wins: ANN@ falls to the Ann@
    // added earlier in the same call, known@ to the guest already there.
    EventEditing::addGuests(
        draft, QStringLiteral("Ann@Example.com, bob@example.jp、ANN@example.com no-at-sign known@example.com"));
    EXPECT_EQ(draft.guests, (QList<QString> { u"Known@Example.com"_s, u"Ann@Example.com"_s, u"bob@example.jp"_s }));

    // Dozens of pasted addresses, invalid ones and line breaks between them.
    EventDraft pasted = timed("2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00");
    QString paste;
    for (int i = 0; i < 60; ++i) {
        paste += QStringLiteral("user%1@example.com\r\n").arg(i);
        paste += QStringLiteral("<bad%1>\n").arg(i);
    }
    EventEditing::addGuests(pasted, paste);
    // Of 120 pieces the 60 bad ones are dropped. This has to stop the test on failure, because
    // first() and last() need a list that is not empty.
    ASSERT_EQ(pasted.guests.size(), 60);
    EXPECT_EQ(pasted.guests.first(), u"user0@example.com");
    EXPECT_EQ(pasted.guests.last(), u"user59@example.com");

    // Full-width separators are not separators: such a piece is no plausible address and is skipped.
    EventDraft fullWidth = timed("2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00");
    EventEditing::addGuests(fullWidth, u"a@x.jp，b@x.jp　c@x.jp d@x.jp"_s);
    EXPECT_EQ(fullWidth.guests, QList<QString> { u"d@x.jp"_s });
}

TEST(EventEditing, RemoveGuestRemovesExactMatchesOnly)
{
    EventDraft draft = timed("2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00");
    draft.guests = { u"a@x.jp"_s, u"A@x.jp"_s, u"a@x.jp"_s, u"b@x.jp"_s };
    EventEditing::removeGuest(draft, u"a@x.jp"_s);
    EXPECT_EQ(draft.guests, (QList<QString> { u"A@x.jp"_s, u"b@x.jp"_s }));
}

TEST(EventEditing, MovingTheStartKeepsTheLength)
{
    EventDraft ninety = timed("2026-12-16T10:00:00+09:00", "2026-12-16T11:30:00+09:00");
    // The 90 minutes move along: 12:00 becomes 13:30.
    EventEditing::setStart(ninety, instantAt("2026-12-16T12:00:00+09:00"), week);
    EXPECT_EQ(ninety.end, instantAt("2026-12-16T13:30:00+09:00"));

    EventDraft reversed = timed("2026-12-16T10:00:00+09:00", "2026-12-16T09:00:00+09:00");
    // A length of minus one hour cannot be kept, so the end lands 15 minutes after the new start.
    EventEditing::setStart(reversed, instantAt("2026-12-16T12:00:00+09:00"), week);
    EXPECT_EQ(reversed.end, instantAt("2026-12-16T12:15:00+09:00"));

    EventDraft threeDays = allDay("2026-12-14T00:00:00+09:00", "2026-12-17T00:00:00+09:00");
    // The 15:00 is cut back to that day's midnight, then the three days are added: 18 + 3 = 21.
    EventEditing::setStart(threeDays, instantAt("2026-12-18T15:00:00+09:00"), week);
    EXPECT_EQ(threeDays.start, instantAt("2026-12-18T00:00:00+09:00"));
    EXPECT_EQ(threeDays.end, instantAt("2026-12-21T00:00:00+09:00"));

    EventDraft empty = allDay("2026-12-14T00:00:00+09:00", "2026-12-14T00:00:00+09:00");
    EventEditing::setStart(empty, instantAt("2026-12-15T00:00:00+09:00"), week);
    EXPECT_EQ(empty.end, instantAt("2026-12-16T00:00:00+09:00")); // at least one day
}

TEST(EventEditing, TheAllDayEndPickerShowsTheLastDay)
{
    EventDraft draft = allDay("2026-12-14T00:00:00+09:00", "2026-12-17T00:00:00+09:00"); // Monday to Wednesday
    // The stored end is the 17th, exclusive, so the picker shows one day less. setEnd does the
    // reverse: the 18th picked is stored as the 19th.
    EXPECT_EQ(EventEditing::endPickerValue(draft, week), instantAt("2026-12-16T00:00:00+09:00"));
    EventEditing::setEnd(draft, instantAt("2026-12-18T00:00:00+09:00"), week); // Friday
    EXPECT_EQ(draft.end, instantAt("2026-12-19T00:00:00+09:00"));

    EventDraft open = timed("2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00");
    EventEditing::setEnd(open, instantAt("2026-12-16T09:00:00+09:00"), week);
    EXPECT_EQ(open.end, instantAt("2026-12-16T09:00:00+09:00")); // refused only on saving
    EXPECT_EQ(EventEditing::endPickerValue(open, week), open.end);
}

TEST(EventEditing, SwitchingAllDayOnAndOff)
{
    EventDraft lateHour = timed("2026-12-16T23:00:00+09:00", "2026-12-17T00:00:00+09:00");
    // An end exactly at midnight does not reach into the 17th, so the event covers one day, not
    // two.
    EventEditing::setAllDay(lateHour, true, week, 60);
    EXPECT_TRUE(lateHour.allDay);
    EXPECT_EQ(lateHour.start, instantAt("2026-12-16T00:00:00+09:00"));
    EXPECT_EQ(lateHour.end, instantAt("2026-12-17T00:00:00+09:00"));

    EventDraft reversed = timed("2026-12-16T10:00:00+09:00", "2026-12-15T10:00:00+09:00");
    // The end lies a day before the start, so the result falls back to the start's single day.
    EventEditing::setAllDay(reversed, true, week, 60);
    EXPECT_EQ(reversed.end, instantAt("2026-12-17T00:00:00+09:00"));

    // The draft holds only dates by now, so 23:00 does not come back: it starts at 10:00 and lasts
    // the 45 minutes passed in.
    EventEditing::setAllDay(lateHour, false, week, 45);
    EXPECT_FALSE(lateHour.allDay);
    EXPECT_EQ(lateHour.start, instantAt("2026-12-16T10:00:00+09:00"));
    EXPECT_EQ(lateHour.end, instantAt("2026-12-16T10:45:00+09:00"));
}

TEST(EventEditing, AutomaticRoomChoice)
{
    const QList<CalendarInfo> both = { room("a"), room("b") };
    EventDraft draft = timed("2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00");
    // Tells an automatic choice, which later calls may replace or drop, from the user's own. The
    // caller keeps it and passes the same variable to each call.
    bool autoPicked = false;
    EventEditing::autoPickRoom(draft, autoPicked, { .autoSelectRoom = true, .free = both });
    EXPECT_EQ(draft.roomId, u"a");
    EXPECT_TRUE(autoPicked);
    // Taken at the new time: dropped, and the first free room of the new time chosen.
    EventEditing::autoPickRoom(draft, autoPicked, { .autoSelectRoom = true, .free = { room("b") } });
    EXPECT_EQ(draft.roomId, u"b");
    EXPECT_TRUE(autoPicked);
    draft.allDay = true;
    // Both rooms are free, yet the automatic choice is withdrawn because the draft is now all-day.
    EventEditing::autoPickRoom(draft, autoPicked, { .autoSelectRoom = true, .free = both });
    EXPECT_EQ(draft.roomId, std::nullopt);
    EXPECT_FALSE(autoPicked);

    // A room the user chose stays when it is taken.
    draft.allDay = false;
    // With false as the last argument the room is chosen, with true, further down, it is cleared.
    // Choosing by hand leaves the flag off, which is what protects room a from the next call.
    EventEditing::toggleRoom(draft, autoPicked, u"a"_s, false);
    EXPECT_FALSE(autoPicked);
    EventEditing::autoPickRoom(draft, autoPicked, { .autoSelectRoom = true, .free = { room("b") } });
    EXPECT_EQ(draft.roomId, u"a");
    EventEditing::toggleRoom(draft, autoPicked, u"a"_s, true);
    EXPECT_EQ(draft.roomId, std::nullopt);

    // Never for an existing event, while rooms load, or with the setting off.
    struct Case {
        const char* name;
        bool existing;
        EventEditing::RoomChoice rooms;
    };
    // Every case offers two free rooms, so the one condition it names is what must prevent the
    // choice.
    const Case never[] = {
        { "existing", true, { .autoSelectRoom = true, .free = both } },
        { "loading", false, { .autoSelectRoom = true, .roomsLoading = true, .free = both } },
        { "off", false, { .autoSelectRoom = false, .free = both } },
    };
    for (const auto& c : never) {
        EventDraft other = timed("2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00");
        if (c.existing) {
            // A default event is enough to make the draft count as existing.
            other.existing = CalEvent {};
        }
        bool picked = false;
        EventEditing::autoPickRoom(other, picked, c.rooms);
        EXPECT_EQ(other.roomId, std::nullopt) << c.name;
    }
}

} // namespace
} // namespace nivlet
