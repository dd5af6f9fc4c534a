/*
 * Checks which calendars a week shows, which of them are offered as guests, and which events still
 * wait for the user's answer. The calendar functions take plain lists of ids and groups and return
 * new lists, so the tests compare whole results, order and spelling included. Ids that differ just
 * in letter case count as one calendar, and the first spelling met is the one that stays. The
 * invitation tests build events with a guest list and ask two related questions about the entry
 * marked as the user.
 */
#include "core/model/rules/Visibility.h"

#include "core/model/rules/WeekActions.h"
#include "tests/core/model/TextList.h"

#include <gtest/gtest.h>

using namespace nivlet;
using namespace nivlet::test;

namespace {

// Members are stored exactly as given, which lets the cases mix letter case. The name is the same
// for every group because these tests compare ids alone.
CalGroup group(const char* id, std::initializer_list<const char*> members)
{
    return { .id = QString::fromUtf8(id), .name = QStringLiteral("group"), .memberIds = texts(members) };
}

} // namespace

TEST(Visibility, ShownIdsAreCheckedThenActiveMembersOnceEach)
{
    // Bob is in two groups under different spellings, and the last group's id has a capital letter
    // so that asking for g3 finds nothing.
    const QList<CalGroup> groups {
        group("g1", { "bob@example.com", "ALICE@example.com", "carol@example.com" }),
        group("g2", { "dave@example.com", "Bob@Example.com" }),
        group("G3", { "erin@example.com" }),
    };
    struct Case {
        const char* name;
        QList<QString> checked;
        QList<QString> active;
        QList<QString> expected;
    };
    const Case cases[] = {
        { "checked ids differing in case: the first wins", texts({ "alice@example.com", "Alice@Example.com", "x" }), {},
            texts({ "alice@example.com", "x" }) },
        { "members after the checked ids, repeats dropped", texts({ "alice@example.com" }), texts({ "g1" }),
            texts({ "alice@example.com", "bob@example.com", "carol@example.com" }) },
        { "groups in list order, not active order", {}, texts({ "g2", "g1" }),
            texts({ "bob@example.com", "ALICE@example.com", "carol@example.com", "dave@example.com" }) },
        { "an unknown group adds nothing", texts({ "a" }), texts({ "nope" }), texts({ "a" }) },
        { "group ids compare exactly", texts({ "a" }), texts({ "g3" }), texts({ "a" }) },
        { "entries stay as written", texts({ " a@example.com ", "a@example.com" }), {},
            texts({ " a@example.com ", "a@example.com" }) },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Visibility::visibleCalendarIds(c.checked, groups, c.active), c.expected) << c.name;
    }
}

TEST(Visibility, GroupSelectionChecksTheActiveMembers)
{
    const QList<CalGroup> groups {
        group("g1", { "bob@example.com", "carol@example.com" }),
        group("g2", { "BOB@example.com", "dave@example.com" }),
    };
    // The result follows the group list again, so the spelling bob from g1 stays and BOB from g2
    // is dropped as a repeat.
    EXPECT_EQ(Visibility::checkedForGroups(groups, texts({ "g2", "g1" })),
        texts({ "bob@example.com", "carol@example.com", "dave@example.com" }));
    EXPECT_TRUE(Visibility::checkedForGroups(groups, {}).isEmpty());
    EXPECT_TRUE(Visibility::checkedForGroups({}, texts({ "g1" })).isEmpty());
}

TEST(Visibility, DefaultGuestsArePeopleOtherThanTheUser)
{
    const QList<QString> shown = texts({
        "  Bob@Example.com\t",
        "me@example.com",
        "ME@Example.com ",
        "team@group.calendar.google.com",
        "ja.japanese#holiday@group.v.calendar.google.com",
        "room-1@RESOURCE.calendar.google.com",
        "x@import.calendar.google.com",
        "no-address",
        "bob@example.com",
        "alias@example.com",
        "carol@example.com",
        "\u3000dave@example.com",
    });
    // Addresses to exclude are trimmed and compared without letter case, just as the shown ones
    // are. An entry may also be missing, blank or a null string.
    const QList<std::optional<QString>> excluded {
        QStringLiteral(" me@example.com "),
        std::nullopt,
        QStringLiteral(" \t "),
        QString(),
        QStringLiteral("ALIAS@example.com"),
    };
    EXPECT_EQ(Visibility::defaultGuests(shown, excluded),
        texts({ "Bob@Example.com", "carol@example.com", "dave@example.com" }));

    // Missing and blank entries exclude nothing.
    EXPECT_EQ(Visibility::defaultGuests(texts({ "a@example.com", " " }), { std::nullopt, QStringLiteral("  ") }),
        texts({ "a@example.com" }));
    EXPECT_TRUE(Visibility::defaultGuests({}, {}).isEmpty());
}

namespace {

// The user is the second guest, so a function that simply looked at the first entry would see the
// boss's accepted answer. With organizer set, both entries carry the organizer mark.
CalEvent invitation(std::optional<QString> answer, bool organizer = false)
{
    CalEvent event;
    event.attendees = {
        { .email = QStringLiteral("boss@example.com"),
            .responseStatus = QStringLiteral("accepted"),
            .organizer = true },
        { .email = QStringLiteral("me@example.com"),
            .responseStatus = std::move(answer),
            .organizer = organizer,
            .isSelf = true },
    };
    return event;
}

} // namespace

TEST(WeekActions, InvitationsWaitingForTheUser)
{
    struct Case {
        const char* name;
        CalEvent event;
        bool needsAcceptance;
        bool pending;
    };
    // Pending is the narrower question: it holds while there is no answer or the answer is
    // needsAction. Needing acceptance lasts until the answer is exactly accepted, so tentative and
    // declined still need it but are no longer pending. Organizing the event turns both off,
    // whatever the answer.
    const Case cases[] = {
        { "no guests", {}, false, false },
        { "unanswered", invitation(std::nullopt), true, true },
        { "needsAction", invitation(QStringLiteral("needsAction")), true, true },
        { "tentative", invitation(QStringLiteral("tentative")), true, false },
        { "declined", invitation(QStringLiteral("declined")), true, false },
        { "accepted", invitation(QStringLiteral("accepted")), false, false },
        { "answers compare exactly", invitation(QStringLiteral("Accepted")), true, false },
        { "the user organizes it, unanswered", invitation(std::nullopt, true), false, false },
        { "the user organizes it, declined", invitation(QStringLiteral("declined"), true), false, false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WeekActions::needsAcceptance(c.event), c.needsAcceptance) << c.name;
        EXPECT_EQ(WeekActions::isPendingInvite(c.event), c.pending) << c.name;
    }
    // Only the first entry marked self speaks for the user.
    CalEvent twice = invitation(QStringLiteral("accepted"));
    // This second self entry has no answer. If it were consulted too, the event would need
    // acceptance again.
    twice.attendees.append({ .email = QStringLiteral("me2@example.com"), .isSelf = true });
    EXPECT_FALSE(WeekActions::needsAcceptance(twice));
    // Someone else's missing answer is not the user's.
    CalEvent notMine;
    // The one guest has no answer but is not marked self, so there is no entry to read the user's
    // answer from.
    notMine.attendees = { { .email = QStringLiteral("x@example.com") } };
    EXPECT_FALSE(WeekActions::needsAcceptance(notMine));
    EXPECT_FALSE(WeekActions::isPendingInvite(notMine));
}
