/*
 * Checks which calendar ids count as a person's, which events make their owner busy, and how the
 * two settings types go to JSON and back. Titles are matched in two ways, through the rules object
 * itself and through a TitleMarks prepared from its list, and the tests hold both to the same
 * answers. Most tests walk a table of cases and print the case on failure. One test compares the
 * prepared marks with a plain fold-and-search on random text, and the last ones feed the readers
 * objects with one thing wrong at a time.
 */
#include "core/model/freetime/AvailabilityRules.h"

#include "core/model/freetime/WorkingHours.h"
#include "core/model/json/JSONError.h"
#include "core/model/rules/PersonCalendarId.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace nivlet;

TEST(IsPersonCalendarId, AcceptsAddressesOfPeopleOnly)
{
    struct Case {
        const char* id;
        bool person;
    };
    const Case cases[] = {
        { "alice@example.com", true },
        { "  Alice@Example.COM\t", true },
        { "\u3000alice@example.com", true }, // an ideographic space is trimmed too
        { "alice.example.com", false },
        { "", false },
        { "team@group.calendar.google.com", false },
        { "TEAM@Group.Calendar.Google.COM ", false },
        { "ja.japanese#holiday@group.v.calendar.google.com", false },
        { "c_123@resource.calendar.google.com", false },
        { "abc@import.calendar.google.com", false },
        { "team@group.calendar.google.com\n", true }, // a line break is not trimmed, so no suffix matches
        { "team@group.calendar.google.com.evil", true },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isPersonCalendarId(QString::fromUtf8(c.id)), c.person) << c.id;
    }
}

// A mark may stand anywhere in the title, and case is ignored on both sides. Full-width letters
// stay different from their ASCII forms.
TEST(AvailabilityRules, TitleMarksMatchIgnoringCase)
{
    const auto& rules = AvailabilityRules::default_();
    struct Case {
        const char* title;
        bool unavailable;
    };
    // In "OOPTO" the P breaks the match begun at the first O, and the search must still find PTO
    // from the third letter. "Trave" stops one letter short of a mark, so a partial match at the
    // end of a title must not count.
    const Case cases[] = {
        { "午後から有給", true },
        { "vacation in Okinawa", true },
        { "ooo", true },
        { "定例", false },
        { "", false },
        { "Ｖａｃａｔｉｏｎ", false }, // no width folding
        { "Team sync / sick", true }, // at the very end
        { "OOPTO", true }, // a false start of one mark, then another
        { "Travel", true },
        { "Trave", false },
    };
    // Built once and asked about every title, so an answer must not depend on the titles asked
    // before.
    const TitleMarks prepared(rules.unavailableTitleMarks);
    for (const auto& c : cases) {
        const QString title = QString::fromUtf8(c.title);
        EXPECT_EQ(rules.isUnavailableByTitle(title), c.unavailable) << c.title;
        EXPECT_EQ(prepared.occursIn(title), c.unavailable) << c.title;
    }
    // Folding covers more than ASCII: the capital mark is found in the small letters that begin at
    // index 6 of the title.
    EXPECT_TRUE(TitleMarks({ QStringLiteral("ΣΟΦΙΑ") }).occursIn(QStringLiteral("με τη σοφια")));
    // Every string contains the empty string, so an empty mark has to be skipped. Otherwise one
    // blank entry in the settings would make every event an absence.
    EXPECT_FALSE(TitleMarks({ QString(), QString() }).occursIn(QStringLiteral("anything")));
    const AvailabilityRules emptyMark { .unavailableTitleMarks = { QString() } };
    EXPECT_FALSE(emptyMark.isUnavailableByTitle(u"anything"));
    EXPECT_FALSE(AvailabilityRules {}.isUnavailableByTitle(u"有給"));
    // The count and both ends pin the default list, so adding, removing or reordering default
    // marks means changing these lines too.
    EXPECT_EQ(AvailabilityRules::defaultTitleMarks().size(), 23);
    EXPECT_EQ(AvailabilityRules::defaultTitleMarks().first(), u"移動");
    EXPECT_EQ(AvailabilityRules::defaultTitleMarks().last(), u"Sick");
}

TEST(AvailabilityRules, PreparedMarksAgreeWithFoldingTheWholeTitle)
{
    // Letters that fold, letters that do not, full-width forms, and units whose folding is not one to one.
    const QString alphabet = QStringLiteral("aAbBsSΣσςİiIKkｖＶ有給休（）ßẞ\u212A ");
    // The fixed seed gives the same texts on every run, so a failing round can be repeated.
    QRandomGenerator random(20261216);
    const auto text = [&](int longest) {
        QString result;
        // The bound is exclusive, so adding one allows lengths from 0 to longest. Empty marks and
        // empty titles therefore come up as well.
        const int length = int(random.bounded(longest + 1));
        for (int i = 0; i < length; ++i) {
            result.append(alphabet[random.bounded(alphabet.size())]);
        }
        return result;
    };
    for (int round = 0; round < 3000; ++round) {
        // Marks of at most three and two units from a small alphabet hit a title of up to ten
        // units often enough to test both answers.
        const QList<QString> marks { text(3), text(2) };
        const QString title = text(10);
        bool expected = false;
        for (const auto& mark : marks) {
            // The reference folds the whole title and the whole mark and then searches. It needs
            // its own test for empty marks, because contains() is true for an empty string.
            expected = expected || (!mark.isEmpty() && title.toCaseFolded().contains(mark.toCaseFolded()));
        }
        // ASSERT ends the test at the first mismatch, where EXPECT could report thousands of
        // rounds.
        ASSERT_EQ(TitleMarks(marks).occursIn(title), expected) << title.toStdString() << " " << marks[0].toStdString();
    }
}

// Calendar names are matched by substring like titles, but here case counts.
TEST(AvailabilityRules, IgnoredCalendarsMatchWithTheSameCase)
{
    const AvailabilityRules rules { .ignoredCalendarNames = { QStringLiteral("Holidays") } };
    EXPECT_TRUE(rules.isIgnoredCalendar(QStringLiteral("Japanese Holidays")));
    EXPECT_FALSE(rules.isIgnoredCalendar(QStringLiteral("japanese holidays")));
    // A calendar without a name is never ignored, whether the name is absent or an empty string.
    EXPECT_FALSE(rules.isIgnoredCalendar(std::nullopt));
    EXPECT_FALSE(rules.isIgnoredCalendar(QString()));
    const AvailabilityRules emptyEntry { .ignoredCalendarNames = { QString() } };
    // An empty entry is skipped as an empty mark is; otherwise it would hide every calendar.
    EXPECT_FALSE(emptyEntry.isIgnoredCalendar(QStringLiteral("Anything")));
}

// The first test that applies decides: busy block, transparent, out of office, declined, working
// location, and only then the personal setting, the title and the guests. Swapping two of them
// changes some of these cases.
TEST(AvailabilityRules, BusyRuleAppliesItsTestsInOrder)
{
    const Attendee self { .email = QStringLiteral("me@example.com"), .isSelf = true };
    // Copies the owner's own attendee entry and sets only the answer, so isSelf stays true.
    const auto answered = [&](const char* status) {
        Attendee attendee = self;
        attendee.responseStatus = QString::fromUtf8(status);
        return attendee;
    };
    const Attendee other { .email = QStringLiteral("bob@example.com") };
    struct Case {
        const char* name;
        CalEvent event;
        bool countPersonal;
        bool busy;
    };
    // Two declined events show the order. Out of office is tested before the answer, so that one
    // is busy; a title mark is tested after it, so the event titled 有給 is free. Among the guest
    // cases, the owner alone is enough to be busy, while other people count only from two upwards.
    const Case cases[] = {
        { "busy block wins over transparency", { .transparency = QStringLiteral("transparent"), .isBusyBlock = true },
            false, true },
        { "transparent out of office",
            { .eventType = QStringLiteral("outOfOffice"), .transparency = QStringLiteral("transparent") }, false,
            false },
        { "declined out of office",
            { .attendees = { answered("declined") }, .eventType = QStringLiteral("outOfOffice") }, false, true },
        { "declined with a mark", { .summary = QStringLiteral("有給"), .attendees = { answered("declined") } }, false,
            false },
        { "working location counted personally", { .eventType = QStringLiteral("workingLocation") }, true, false },
        { "personal events counted", {}, true, true },
        { "no guests, no mark", {}, false, false },
        { "no guests, a mark", { .summary = QStringLiteral("Vacation") }, false, true },
        { "only self, accepted", { .attendees = { answered("accepted") } }, false, true },
        { "only self, tentative", { .attendees = { answered("tentative") } }, false, true },
        { "only self, needs action", { .attendees = { answered("needsAction") } }, false, true },
        { "only self, no answer", { .attendees = { self } }, false, true },
        { "one other guest", { .attendees = { other } }, false, false },
        { "one other guest, a mark", { .summary = QStringLiteral("PTO"), .attendees = { other } }, false, true },
        { "two guests", { .attendees = { other, other } }, false, true },
        { "answer compared exactly", { .attendees = { answered("Declined") } }, false, true },
        { "type compared exactly", { .eventType = QStringLiteral("OutOfOffice") }, false, false },
    };
    for (const auto& c : cases) {
        // Each case changes its own copy of the defaults, so the flag set for one case does not
        // reach the next.
        AvailabilityRules rules = AvailabilityRules::default_();
        rules.countPersonalEventsAsBusy = c.countPersonal;
        EXPECT_EQ(rules.blocksOwner(c.event), c.busy) << c.name;
        // The overload with prepared marks must give the same answer as the one that reads the
        // list in the rules.
        EXPECT_EQ(rules.blocksOwner(c.event, TitleMarks(rules.unavailableTitleMarks)), c.busy) << c.name;
    }
}

// Lists with the same marks in another order are different rules, even though they would match the
// same titles.
TEST(AvailabilityRules, EqualityIsOrderSensitive)
{
    const AvailabilityRules ab { .unavailableTitleMarks = { QStringLiteral("a"), QStringLiteral("b") } };
    const AvailabilityRules ba { .unavailableTitleMarks = { QStringLiteral("b"), QStringLiteral("a") } };
    EXPECT_NE(ab, ba);
    EXPECT_EQ(ab, AvailabilityRules { ab });
    // Equal rules must hash alike. Nothing is asked of the hashes of unequal ones, which may
    // collide.
    EXPECT_EQ(qHash(ab), qHash(AvailabilityRules { ab }));
}

TEST(SettingsJSON, RoundTripsAndDefaults)
{
    // Times are minutes from midnight: 540 is 09:00 and 1140 is 19:00.
    EXPECT_EQ(WorkingHours::default_(), (WorkingHours { 540, 1140, false }));
    EXPECT_EQ(toJSON(WorkingHours::default_()),
        JSONValue::object({ { QStringLiteral("startMinutes"), 540 }, { QStringLiteral("endMinutes"), 1140 },
            { QStringLiteral("includeWeekends"), false } }));
    // An end of 1500 lies past the 1440 minutes of a day and still comes back unchanged, so
    // reading does not cap it.
    const WorkingHours hours { 480, 1500, true };
    EXPECT_EQ(workingHoursFromJSON(toJSON(hours)), hours);

    const auto& rules = AvailabilityRules::default_();
    EXPECT_TRUE(rules.ignoredCalendarNames.isEmpty());
    EXPECT_FALSE(rules.countPersonalEventsAsBusy);
    EXPECT_EQ(availabilityRulesFromJSON(toJSON(rules)), rules);
    // Both lists and the flag differ from the defaults, so a reader that dropped a member and fell
    // back on its default would fail here.
    const AvailabilityRules custom { { QStringLiteral("外出") }, { QStringLiteral("祝日") }, true };
    EXPECT_EQ(availabilityRulesFromJSON(toJSON(custom)), custom);
}

// Unknown members are ignored, but a missing member or one of the wrong type throws JSONError
// instead of taking a default.
TEST(SettingsJSON, ReadingIsStrict)
{
    const auto hours = [](std::initializer_list<std::pair<QString, JSONValue>> members) {
        return workingHoursFromJSON(JSONValue::object(members));
    };
    const QString start = QStringLiteral("startMinutes");
    const QString end = QStringLiteral("endMinutes");
    const QString weekends = QStringLiteral("includeWeekends");
    EXPECT_EQ(hours({ { start, 600 }, { end, 700 }, { weekends, true }, { QStringLiteral("extra"), 1 } }),
        (WorkingHours { 600, 700, true }));
    EXPECT_THROW(hours({ { start, 600 }, { end, 700 } }), JSONError);
    // A number must be whole and fit the integer field: 600.5 fails the first condition, and 1e12
    // on the next line fails the second.
    EXPECT_THROW(hours({ { start, 600.5 }, { end, 700 }, { weekends, true } }), JSONError);
    EXPECT_THROW(hours({ { start, 1e12 }, { end, 700 }, { weekends, true } }), JSONError);
    EXPECT_THROW(hours({ { start, QStringLiteral("600") }, { end, 700 }, { weekends, true } }), JSONError);
    // The number 1 is not accepted as true.
    EXPECT_THROW(hours({ { start, 600 }, { end, 700 }, { weekends, 1 } }), JSONError);
    EXPECT_THROW(workingHoursFromJSON(JSONValue::array({})), JSONError);

    const QString marks = QStringLiteral("unavailableTitleMarks");
    const QString names = QStringLiteral("ignoredCalendarNames");
    const QString personal = QStringLiteral("countPersonalEventsAsBusy");
    // The flag is left out here, and that alone makes the read fail although both lists are valid.
    EXPECT_THROW(availabilityRulesFromJSON(
                     JSONValue::object({ { marks, JSONValue::array({}) }, { names, JSONValue::array({}) } })),
        JSONError);
    // The elements are checked too: one number in a list of strings rejects the whole object.
    EXPECT_THROW(availabilityRulesFromJSON(JSONValue::object(
                     { { marks, JSONValue::array({ 1 }) }, { names, JSONValue::array({}) }, { personal, false } })),
        JSONError);
    // A default-built JSONValue is not read as an empty list.
    EXPECT_THROW(availabilityRulesFromJSON(JSONValue::object(
                     { { marks, JSONValue() }, { names, JSONValue::array({}) }, { personal, false } })),
        JSONError);
}
