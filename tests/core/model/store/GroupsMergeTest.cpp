/*
 * Checks the three-way merge of group lists: a common base, our list and their list go in, and one
 * list comes out with a flag. The first test covers merges where no group was changed differently
 * on the two sides, and the flag stays off. The second covers real conflicts, where the flag is
 * set and both versions, or the change that a deletion met, survive. Groups are matched by id, and
 * the result follows their order with our own additions after it.
 */
#include "core/model/store/GroupsMerge.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

using namespace nivlet;

namespace {

// The members are the same unless given, so two groups made here usually differ just in id or
// name.
CalGroup namedGroup(const char* id, const char* name, QList<QString> members = { QStringLiteral("a@example.com") })
{
    return { .id = QString::fromLatin1(id), .name = QString::fromUtf8(name), .memberIds = std::move(members) };
}

// Puts a merged list into one line, such as "a=A, b=B2", for the message of a failed comparison.
QString groupNames(const QList<CalGroup>& groups)
{
    QStringList names;
    for (const auto& g : groups) {
        names.append(g.id + u'=' + g.name);
    }
    return names.join(u", ");
}

} // namespace

TEST(GroupsMerge, EachSidesChangesArePutOntoTheOther)
{
    const CalGroup a = namedGroup("a", "A");
    const CalGroup b = namedGroup("b", "B");
    const CalGroup c = namedGroup("c", "C");
    struct Case {
        const char* what;
        QList<CalGroup> base;
        QList<CalGroup> ours;
        QList<CalGroup> theirs;
        QList<CalGroup> merged;
    };
    // What counts is which side differs from the base. In the third row b was renamed here alone,
    // so B2 replaces their b in its place, and their new c is kept. In "deleted there, untouched
    // here" b goes because we left it as it was, while c, unknown to the base, counts as our
    // addition and stays.
    const Case cases[] = {
        { "both added a group", {}, { namedGroup("x", "チームA") }, { namedGroup("y", "チームB") },
            { namedGroup("y", "チームB"), namedGroup("x", "チームA") } },
        { "nothing changed here", { a, b }, { a, b }, { a, namedGroup("b", "B2"), c },
            { a, namedGroup("b", "B2"), c } },
        { "changed here only", { a, b }, { a, namedGroup("b", "B2") }, { a, b, c }, { a, namedGroup("b", "B2"), c } },
        { "the same change on both sides", { a }, { namedGroup("a", "A2") }, { namedGroup("a", "A2") },
            { namedGroup("a", "A2") } },
        { "deleted here, untouched there", { a, b }, { a }, { a, b, c }, { a, c } },
        { "deleted there, untouched here", { a, b }, { a, b, c }, { a }, { a, c } },
        { "deleted on both sides", { a, b }, { a }, { a }, { a } },
        { "the same group added on both sides", {}, { a }, { a }, { a } },
    };
    for (const auto& row : cases) {
        const GroupsMerge merge = mergeGroups(row.base, row.ours, row.theirs);
        EXPECT_EQ(merge.groups, row.merged) << row.what << ": " << groupNames(merge.groups).toStdString();
        EXPECT_FALSE(merge.keptBoth) << row.what;
    }
}

TEST(GroupsMerge, WhereBothChangedOneGroupNeitherChangeIsLost)
{
    const CalGroup a = namedGroup("a", "A");
    const QList<QString> other { QStringLiteral("b@example.com") };

    // Changed on both sides: theirs keeps the id, ours comes after everything under a new one.
    GroupsMerge merge
        = mergeGroups({ a }, { namedGroup("a", "ours", other) }, { namedGroup("a", "theirs"), namedGroup("z", "Z") });
    // A fatal check, since the lines below read the list by index.
    ASSERT_EQ(merge.groups.size(), 3);
    EXPECT_EQ(merge.groups[0], namedGroup("a", "theirs"));
    EXPECT_EQ(merge.groups[1], namedGroup("z", "Z"));
    // The new id differs from run to run, so name and members are compared one by one and the id
    // just by its form: a UUID in capital letters without braces.
    EXPECT_EQ(merge.groups[2].name, QStringLiteral("ours"));
    EXPECT_EQ(merge.groups[2].memberIds, other);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
            .match(merge.groups[2].id)
            .hasMatch())
        << merge.groups[2].id.toStdString();
    EXPECT_TRUE(merge.keptBoth);

    // Made on both sides under one id, differently: both stay too.
    merge = mergeGroups({}, { namedGroup("a", "ours") }, { namedGroup("a", "theirs") });
    ASSERT_EQ(merge.groups.size(), 2);
    EXPECT_EQ(merge.groups[0], namedGroup("a", "theirs"));
    EXPECT_EQ(merge.groups[1].name, QStringLiteral("ours"));
    EXPECT_TRUE(merge.keptBoth);

    // Deleted on one side and changed on the other: the change stays.
    merge = mergeGroups({ a }, {}, { namedGroup("a", "theirs") });
    // The base holds a, so its absence from our list is a deletion, but their rename outweighs it.
    // The flag is set although the result has a single group.
    EXPECT_EQ(merge.groups, QList<CalGroup> { namedGroup("a", "theirs") });
    EXPECT_TRUE(merge.keptBoth);
    merge = mergeGroups({ a }, { namedGroup("a", "ours") }, {});
    // The mirrored case keeps our version under its own id: they no longer have a group with that
    // id, so no new one is needed.
    EXPECT_EQ(merge.groups, QList<CalGroup> { namedGroup("a", "ours") });
    EXPECT_TRUE(merge.keptBoth);
}
