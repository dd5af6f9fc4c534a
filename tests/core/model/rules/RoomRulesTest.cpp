/*
 * Checks how calendars are recognised as rooms, how they are ordered, and how the rules travel to
 * and from JSON. The tests build their rules from a keyword list, empty in some, and most of their
 * calendars through a helper that fills in just an id and a title. Sorted lists are reduced to
 * their titles before comparing, so a test states the expected order as plain text. One sorting
 * test compares a whole record instead, since titles alone would not show a lost field. Nothing
 * mutable is shared, so the tests can run in any order.
 */
#include "core/model/rules/RoomRules.h"

#include "core/model/json/JSONError.h"
#include "tests/core/model/TextList.h"

#include <gtest/gtest.h>

using namespace nivlet;
using namespace nivlet::test;

namespace {

// The default id is an ordinary group calendar address, so a case that leaves it out can count as
// a room through its title alone.
CalendarInfo calendar(const char* summary, const char* id = "c@group.calendar.google.com")
{
    return { .id = QString::fromUtf8(id), .summary = QString::fromUtf8(summary) };
}

QList<QString> titles(const QList<CalendarInfo>& calendars)
{
    QList<QString> result;
    for (const auto& c : calendars) {
        result.append(c.summary);
    }
    return result;
}

// The locale is fixed here and passed to each sort that uses it, so those tests need not rely on
// the locale of the machine running them.
const QLocale japanese(QLocale::Japanese, QLocale::Japan);

} // namespace

TEST(RoomRules, RecognisesResourceCalendarsAndTitleKeywords)
{
    struct Case {
        QList<QString> keywords;
        CalendarInfo calendar;
        bool room;
    };
    // The first four rows have no keywords, so the id decides: it must end in the resource domain,
    // in any letter case, with an address part before it. The other rows keep the default id and
    // leave the decision to the title. A keyword may stand anywhere in it, as 会議室 does after the
    // first character of 大会議室.
    const Case cases[] = {
        { {}, calendar("Board", "c_1888@resource.calendar.google.com"), true },
        { {}, calendar("Board", "C_1888@RESOURCE.Calendar.Google.COM"), true },
        { {}, calendar("Board", "c_1888@resource.calendar.google.com.example.org"), false },
        { {}, calendar("Board", "resource.calendar.google.com"), false },
        { texts({ "会議室" }), calendar("会議室A（6名）"), true },
        { texts({ "会議室" }), calendar("大会議室"), true },
        { texts({ "会議室" }), calendar("応接室"), false },
        { texts({ "Room" }), calendar("room 1"), false }, // letter case counts
        { texts({ "" }), calendar("anything"), false }, // an empty keyword never matches
        { texts({ "", "室" }), calendar("応接室"), true },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoomRules { c.keywords }.isRoom(c.calendar), c.room) << qPrintable(c.calendar.summary);
    }
}

TEST(RoomRules, SortsByFirstKeywordThenTitle)
{
    // B stands before A in the list, so B-2 coming ahead of A-1 shows that the keyword's position
    // counts and not the alphabet. Conference contains neither capital letter and goes first, even
    // though its id marks it as a room.
    const RoomRules rules { texts({ "B", "A" }) };
    const auto sorted = rules.sort(
        { calendar("A-1"), calendar("B-2"), calendar("Conference", "r@resource.calendar.google.com") }, japanese);
    // Without a keyword first, then the first keyword's rooms before the second's.
    EXPECT_EQ(titles(sorted), texts({ "Conference", "B-2", "A-1" }));
    // The first keyword a title contains decides its rank: "AB" ranks with "B".
    EXPECT_EQ(
        titles(rules.sort({ calendar("A"), calendar("AB"), calendar("B") }, japanese)), texts({ "AB", "B", "A" }));
}

TEST(RoomRules, TitlesCompareAsAFileBrowserSortsNames)
{
    // All four titles contain the keyword and tie on rank, so the numbers decide: 1, 2, 10, 11.
    // Comparing character by character would put 10 before 2.
    const RoomRules rules { texts({ "会議室" }) };
    // Digits are read as numbers, full-width ones too.
    EXPECT_EQ(
        titles(rules.sort(
            { calendar("会議室10"), calendar("会議室2"), calendar("会議室１"), calendar("会議室１１") }, japanese)),
        texts({ "会議室１", "会議室2", "会議室10", "会議室１１" }));
    // With no keywords the titles alone decide.
    EXPECT_EQ(titles(RoomRules {}.sort({ calendar("Room 10"), calendar("room 9"), calendar("Room 2") }, QLocale::c())),
        texts({ "Room 2", "room 9", "Room 10" }));
    // Titles equal but for letter case keep the order they came in, both ways round.
    EXPECT_EQ(titles(RoomRules {}.sort({ calendar("room a"), calendar("Room A"), calendar("ROOM A") }, japanese)),
        texts({ "room a", "Room A", "ROOM A" }));
    // The same three titles start in another order here. A sort that broke the tie by letter case
    // would give one result for both inputs and fail one of the two checks.
    EXPECT_EQ(titles(RoomRules {}.sort({ calendar("ROOM A"), calendar("room a"), calendar("Room A") }, japanese)),
        texts({ "ROOM A", "room a", "Room A" }));
    EXPECT_TRUE(RoomRules {}.sort({}, japanese).isEmpty());
}

TEST(RoomRules, SortKeepsEveryFieldOfTheCalendars)
{
    CalendarInfo full { .id = QStringLiteral("r@resource.calendar.google.com"),
        .summary = QStringLiteral("Room"),
        .backgroundColor = QStringLiteral("#ffffff"),
        .foregroundColor = QStringLiteral("#000000"),
        .primary = true,
        .accessRole = QStringLiteral("reader"),
        .selected = true };
    // "A room" sorts ahead of "Room", so the full record has to move from index 0 to index 1 with
    // its fields intact.
    const auto sorted = RoomRules {}.sort({ full, calendar("A room") }, japanese);
    // A fatal check, because reading index 1 of a shorter list would be out of range.
    ASSERT_EQ(sorted.size(), 2);
    EXPECT_EQ(sorted[1], full);
}

TEST(RoomRules, JSONFormHasOneRequiredMember)
{
    const RoomRules rules { texts({ "会議室", "Room" }) };
    const JSONValue json = toJSON(rules);
    EXPECT_EQ(json, JSONValue::object({ { QStringLiteral("nameKeywords"), JSONValue::array({ "会議室", "Room" }) } }));
    EXPECT_EQ(roomRulesFromJSON(json), rules);
    EXPECT_EQ(toJSON(RoomRules {}), JSONValue::object({ { QStringLiteral("nameKeywords"), JSONValue::array({}) } }));
    // An unknown member beside the required one is ignored when reading, and an empty keyword
    // array is valid.
    EXPECT_EQ(roomRulesFromJSON(JSONValue::object(
                  { { QStringLiteral("nameKeywords"), JSONValue::array({}) }, { QStringLiteral("other"), true } })),
        RoomRules {});

    // In order: the member missing, holding a default-constructed value, holding a bare string,
    // holding an array with a number in it, and an array in place of the object. One wrong element
    // rejects the whole list rather than being skipped.
    const JSONValue broken[] = {
        JSONValue::object({}),
        JSONValue::object({ { QStringLiteral("nameKeywords"), JSONValue() } }),
        JSONValue::object({ { QStringLiteral("nameKeywords"), "会議室" } }),
        JSONValue::object({ { QStringLiteral("nameKeywords"), JSONValue::array({ "会議室", 3 }) } }),
        JSONValue::array({ "会議室" }),
    };
    for (const auto& value : broken) {
        EXPECT_THROW(roomRulesFromJSON(value), JSONError);
    }
}

TEST(RoomRules, EqualityAndHashFollowKeywordOrder)
{
    const RoomRules ab { texts({ "A", "B" }) };
    const RoomRules ba { texts({ "B", "A" }) };
    EXPECT_NE(ab, ba);
    EXPECT_EQ(ab, RoomRules { texts({ "A", "B" }) });
    EXPECT_EQ(qHash(ab), qHash(RoomRules { texts({ "A", "B" }) }));
    // Unequal values may share a hash in general, so this pins down one pair: a hash that combined
    // the keywords without regard to order would give both the same value.
    EXPECT_NE(qHash(ab), qHash(ba));
}
