/*
 * Drives the app state through its calendar groups and the selection of shown people, and checks
 * the model, the preferences and the files on disk after each step. The first fixture works over a
 * fake calendar server: a test writes raw bytes to the groups file or to the predecessor's file,
 * calls loadGroups(), changes groups and compares the resulting bytes. The second runs on the demo
 * service, where groups live in memory, and looks at how active groups, checked ids and week loads
 * affect each other. The last sets calendars by hand and checks how they are split into the
 * sidebar's lists.
 */
#include "app/state/AppModel.h"
#include "core/model/store/GroupsFile.h"
#include "core/model/store/NivletJSON.h"
#include "core/service/demo/DemoData.h"
#include "tests/app/state/AppModelTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace nivlet;
using namespace nivlet::test;

namespace {

const QString dave = QStringLiteral("dave@example.com");
// Expected from a load that finds an unreadable groups file, and also from a save that finds the
// file has become unreadable since the load.
const QString unreadableToast
    = QStringLiteral("グループの保存ファイルを読めませんでした。上書きしないよう、グループの保存を止めています");
const QString addressToast = QStringLiteral("メールアドレスを入力してください");

// Uses the id as the name as well, so one short literal describes a whole group for comparison.
// Both are read as Latin-1; Japanese names need fromUtf8(), as in the test with two copies.
CalGroup group(const char* id, QList<QString> members)
{
    return { .id = QString::fromLatin1(id), .name = QString::fromLatin1(id), .memberIds = std::move(members) };
}

// Gives an empty array for a missing file, a folder or a failed open as well as for an empty file.
// Comparing the result with non-empty bytes therefore also proves that the file exists.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders and replaces earlier content. The file is closed on return, so a
// model can read it right after. A failing ASSERT_TRUE leaves only this function: the calling test
// is marked failed but goes on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Encodes through the project's own types, so the same call can seed a file before a load and give
// the exact bytes expected after a save.
QByteArray groupsJSON(const QList<CalGroup>& groups)
{
    return NivletJSON::encode(toJSON(GroupsFile { groups }));
}

// Requests for one calendar's events, found by the calendar id in the path.
qsizetype eventReadCount(const FakeCalendarServer& server, const QString& calendarId)
{
    qsizetype count = 0;
    for (const auto& request : server.requests()) {
        // The path may carry the id percent-encoded, so it is decoded before the plain id is
        // searched for.
        const QString path = QUrl::fromPercentEncoding(request.path);
        // Only reads count, not writes to the same calendar. The slashes around the id keep one id
        // from matching inside a longer one. What follows "/events" is not looked at, so a further
        // page or a single event would count too.
        if (request.method == "GET"
            && path.contains(QStringLiteral("/calendars/") + calendarId + QStringLiteral("/events"))) {
            ++count;
        }
    }
    return count;
}

} // namespace

// The Google client's state with a groups file of its own and a predecessor folder of its own ($XDG_DATA_HOME).
class GroupsFileTest : public GoogleAppModelTest {
protected:
    // Initialised before the constructor body changes the variable, so it holds the value from
    // outside the test. The destructor puts it back, or later tests in this process would look
    // into a deleted folder.
    QByteArray previousDataHome = qgetenv("XDG_DATA_HOME");
    // Built from dir, which belongs to the base class and so exists before this initialiser runs.
    QString dataHome = dir.path() + QStringLiteral("/xdg-data");

    GroupsFileTest() { qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome)); }
    ~GroupsFileTest() override { qputenv("XDG_DATA_HOME", previousDataHome); }

    QString groupsPath() const { return dataFolder() + QStringLiteral("/groups.json"); }
    // Lies in the data home set by the constructor, apart from dataFolder(), so a test can provide
    // either file without the other.
    QString legacyPath() const { return dataHome + QStringLiteral("/Pellary/groups.json"); }
};

TEST_F(GroupsFileTest, LoadReadsTheFileRestoresTheSelectionAndDropsVanishedActiveGroups)
{
    const QList<CalGroup> groups { group("g1", { bob }), group("g2", { carol }) };
    writeBytes(groupsPath(), groupsJSON(groups));
    prefs.setActiveGroupIds({ QStringLiteral("gone"), QStringLiteral("g2") });
    // The same as the members of g2, as a run that ended with this group active would have left
    // it. Loading must not change it.
    prefs.setCheckedIds(QList<QString> { carol });
    writeBytes(legacyPath(), groupsJSON({ group("old", { dave }) })); // a groups file of our own wins

    const auto model = googleModel();
    model->loadGroups();
    EXPECT_EQ(model->groups(), groups);
    EXPECT_EQ(model->activeGroupIds(), QList<QString> { QStringLiteral("g2") });
    EXPECT_EQ(prefs.activeGroupIds(), QList<QString> { QStringLiteral("g2") }); // the shortened list is written back
    EXPECT_EQ(model->checkedIds(), QList<QString> { carol });
    // The selection from before the groups is not brought back by a load, so there is nothing here
    // to return to when g2 is turned off.
    EXPECT_EQ(model->checkedBeforeGroups(), std::nullopt);
    EXPECT_FALSE(prefs.didImportLegacyGroups());
    EXPECT_FALSE(model->toast());
}

TEST_F(GroupsFileTest, EveryChangeReplacesTheFileAndKeepsThePreviousAsBackup)
{
    writeBytes(groupsPath(), groupsJSON({ group("g1", { bob }) }));
    const auto model = googleModel();
    model->loadGroups();
    // Taken before the first save, since these are the bytes that must turn up in the ".bak" file
    // afterwards.
    const QByteArray loaded = fileBytes(groupsPath());

    model->saveGroup(group("g2", { carol }));
    EXPECT_EQ(fileBytes(groupsPath() + QStringLiteral(".bak")), loaded);
    EXPECT_EQ(fileBytes(groupsPath()), groupsJSON({ group("g1", { bob }), group("g2", { carol }) }));
    EXPECT_FALSE(QFile::exists(groupsPath() + QStringLiteral(".tmp")));

    model->saveGroup(group("g1", { bob, dave })); // replaced in place
    // g2 was the second group saved, so after the replacement of g1 and this deletion a single
    // group is left, with the new members of g1 and none of the old entry.
    model->deleteGroup(QStringLiteral("g2"));
    EXPECT_EQ(fileBytes(groupsPath()), groupsJSON({ group("g1", { bob, dave }) }));
    EXPECT_EQ(model->groups(), (QList<CalGroup> { group("g1", { bob, dave }) }));
}

// Something that exists at the path but cannot be read as groups must stay untouched. The model
// then stops saving for as long as it lives, while changes go on in memory.
TEST_F(GroupsFileTest, AGroupsFileThatDoesNotReadStopsEveryWriteAndKeepsTheActiveGroups)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    };
    // A real folder, so that the link made to it in the last case is not a dangling one, which
    // would count as no file at all.
    const QString target = dir.path() + QStringLiteral("/elsewhere");
    QDir().mkpath(target);
    const Case cases[] = {
        { "corrupt", [](const QString& path) { writeBytes(path, "{\"groups\": [{\"id\": "); } },
        { "wrong shape", [](const QString& path) { writeBytes(path, R"({"groups": {"id": "g1"}})"); } },
        { "a list", [](const QString& path) { writeBytes(path, R"([{"id": "g1", "name": "", "memberIds": []}])"); } },
        { "a folder", [](const QString& path) { QDir().mkpath(path + QStringLiteral("/inside")); } },
        { "a link to a folder", [&](const QString& path) { QFile::link(target, path); } },
    };
    // Holds a group that could be imported in every round. An empty list after the load thus shows
    // that the unreadable file held the import back, not that there was nothing to import.
    writeBytes(legacyPath(), groupsJSON({ group("old", { dave }) }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a free path: without this, the file or folder of the previous case would
        // still be in the way of the next one.
        QDir(dataFolder()).removeRecursively();
        QDir().mkpath(dataFolder());
        c.make(groupsPath());
        const QFileInfo before(groupsPath());
        // The exact text for the first three cases, and empty for the folder and the link to a
        // folder, as neither can be read as a file.
        const QByteArray bytes = fileBytes(groupsPath());
        prefs.setActiveGroupIds({ QStringLiteral("g1") });

        const auto model = googleModel();
        model->loadGroups();
        EXPECT_TRUE(model->groupsLoadFailed());
        EXPECT_EQ(model->toast(), unreadableToast);
        EXPECT_TRUE(model->groups().isEmpty());
        EXPECT_FALSE(prefs.didImportLegacyGroups()); // no import over a file that exists
        // Kept for when the file is repaired.
        EXPECT_EQ(prefs.activeGroupIds(), QList<QString> { QStringLiteral("g1") });

        // The groups of this run live in memory only.
        model->saveGroup(group("new", { carol }));
        model->deleteGroup(QStringLiteral("new"));
        model->saveGroup(group("kept", { carol }));
        EXPECT_EQ(model->groups(), (QList<CalGroup> { group("kept", { carol }) }));
        model->loadGroups(); // a later load does not lift the stop
        EXPECT_TRUE(model->groupsLoadFailed());
        const QFileInfo after(groupsPath());
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(fileBytes(groupsPath()), bytes);
        // A backup here would mean that a save had run after all, as every successful change of an
        // existing file leaves one.
        EXPECT_FALSE(QFile::exists(groupsPath() + QStringLiteral(".bak")));
        EXPECT_FALSE(QFile::exists(groupsPath() + QStringLiteral(".tmp")));
    }
    // Nothing may have been written through the folder link either.
    EXPECT_TRUE(QDir(target).isEmpty());
}

// A save has to replace the file the link points to. Renaming a new file over the link itself
// would turn it into a plain file and leave the copy in the dotfiles folder out of date.
TEST_F(GroupsFileTest, AGroupsFileThatIsALinkIsReadAndSavedThrough)
{
    // The groups kept in a dotfiles folder, linked into the data folder.
    const QString dotfiles = dir.path() + QStringLiteral("/dotfiles");
    const QString target = dotfiles + QStringLiteral("/groups.json");
    writeBytes(target, groupsJSON({ group("g1", { bob }) }));
    QDir().mkpath(dataFolder());
    ASSERT_TRUE(QFile::link(target, groupsPath()));
    prefs.setActiveGroupIds({ QStringLiteral("g1") });

    const auto model = googleModel();
    model->loadGroups();
    EXPECT_FALSE(model->groupsLoadFailed());
    EXPECT_FALSE(model->toast());
    EXPECT_EQ(model->groups(), QList<CalGroup> { group("g1", { bob }) });
    EXPECT_EQ(model->activeGroupIds(), QList<QString> { QStringLiteral("g1") });

    model->saveGroup(group("g2", { carol }));
    EXPECT_FALSE(model->toast());
    EXPECT_TRUE(QFileInfo(groupsPath()).isSymLink());
    EXPECT_EQ(fileBytes(target), groupsJSON({ group("g1", { bob }), group("g2", { carol }) }));
    // The backup goes beside the real file, not beside the link, and holds the state before this
    // save: g1 without g2.
    EXPECT_EQ(fileBytes(target + QStringLiteral(".bak")), groupsJSON({ group("g1", { bob }) }));
    EXPECT_FALSE(QFile::exists(groupsPath() + QStringLiteral(".bak")));
}

TEST_F(GroupsFileTest, ADanglingLinkCountsAsNoGroupsFileYet)
{
    const QString target = dir.path() + QStringLiteral("/dotfiles/groups.json");
    // Only the folder is made. The groups.json missing from it makes the link dangle, and the
    // existing folder lets the first save create the file there.
    QDir().mkpath(dir.path() + QStringLiteral("/dotfiles"));
    QDir().mkpath(dataFolder());
    ASSERT_TRUE(QFile::link(target, groupsPath()));
    writeBytes(legacyPath(), groupsJSON({ group("old", { dave }) }));

    const auto model = googleModel();
    model->loadGroups();
    EXPECT_FALSE(model->groupsLoadFailed());
    EXPECT_FALSE(model->toast());
    // The predecessor's groups are taken as for a missing file, and saved through the link.
    EXPECT_EQ(model->groups(), QList<CalGroup> { group("old", { dave }) });
    EXPECT_TRUE(prefs.didImportLegacyGroups());
    EXPECT_TRUE(QFileInfo(groupsPath()).isSymLink());
    EXPECT_EQ(fileBytes(target), groupsJSON({ group("old", { dave }) }));
}

// Two models with separate preferences work on one groups file. A save does not simply write the
// list in memory: it takes in what the other copy has written since, applies its own change, and
// keeps the merged list in memory as well as on disk.
TEST_F(GroupsFileTest, TwoCopiesSavingOneFileKeepEachOthersGroups)
{
    // Keeps id and name apart, unlike group(), so that a test can rename a group without changing
    // which group it is.
    const auto named = [](const char* id, const char* name, QList<QString> members) {
        return CalGroup {
            .id = QString::fromLatin1(id), .name = QString::fromUtf8(name), .memberIds = std::move(members)
        };
    };
    const CalGroup teamA = named("a", "チームA", { bob });
    const CalGroup teamB = named("b", "チームB", { carol });
    const CalGroup teamC = named("c", "チームC", { dave });
    // The second model gets a preferences object of its own, so the groups file is what the two
    // copies have to agree on.
    Preferences otherSettings(UserDefaults::standard(dir.path() + QStringLiteral("/config")));
    const auto first = googleModel();
    const auto second = googleModel(&otherSettings);
    first->loadGroups();
    second->loadGroups();

    first->saveGroup(teamA);
    // This copy loaded an empty list and has never seen team A. Writing only its own list would
    // wipe A out; the merge gives A, then B.
    second->saveGroup(teamB);
    EXPECT_EQ(fileBytes(groupsPath()), groupsJSON({ teamA, teamB }));
    EXPECT_EQ(second->groups(), (QList<CalGroup> { teamA, teamB }));
    // Watched only from here. The first copy still holds just A, so the next save brings in B from
    // the file and adds C, and both must arrive with one signal.
    QSignalSpy firstGroups(first.get(), &AppModel::groupsChanged);
    first->saveGroup(teamC);
    EXPECT_EQ(first->groups(), (QList<CalGroup> { teamA, teamB, teamC }));
    EXPECT_EQ(firstGroups.count(), 1);
    EXPECT_FALSE(first->toast());
    EXPECT_FALSE(second->toast());

    // Both change one group: both versions stay, and the copy that finds the other's change says so.
    const CalGroup renamed = named("a", "チームA（新）", { bob });
    // Has the old name and one more member, while the other version has a new name and the old
    // members. Though the edits touch different fields, they are not blended into one group.
    const CalGroup regrouped = named("a", "チームA", { bob, carol });
    first->saveGroup(renamed);
    // This copy last saw A and B, but the file now holds the renamed A, B and C. As A differs on
    // both sides, the file's version keeps its id and place, and this copy's version is added at
    // the end, which makes four groups.
    second->saveGroup(regrouped);
    EXPECT_EQ(
        second->toast(), QStringLiteral("別の Nivlet でも同じグループが変更されていたため、どちらの内容も残しました"));
    ASSERT_EQ(second->groups().size(), 4);
    EXPECT_EQ(second->groups().mid(0, 3), (QList<CalGroup> { renamed, teamB, teamC }));
    const CalGroup kept = second->groups()[3];
    // Ids must stay unique in the file, so the version added at the end gets a new one.
    EXPECT_NE(kept.id, regrouped.id);
    EXPECT_EQ(kept.memberIds, regrouped.memberIds);
    EXPECT_EQ(fileBytes(groupsPath()), groupsJSON(second->groups()));

    // A group deleted in one copy and left alone in the other stays deleted.
    second->deleteGroup(QStringLiteral("b"));
    const CalGroup teamD = named("d", "チームD", { carol });
    // The first copy last saw the renamed A, B and C; the file now holds the renamed A, C and the
    // kept version. B is gone from the file and unchanged here, so it is dropped, the kept version
    // comes in, and D goes last.
    first->saveGroup(teamD);
    EXPECT_EQ(first->groups(), (QList<CalGroup> { renamed, teamC, kept, teamD }));
    EXPECT_EQ(fileBytes(groupsPath()), groupsJSON(first->groups()));
    EXPECT_FALSE(first->toast());

    // A file that no longer reads is never written over.
    writeBytes(groupsPath(), "{\"groups\": [");
    // Both copies loaded without trouble, so the damage can only be noticed by reading the file
    // again during the save. From then on this copy is stopped as if its load had failed.
    second->saveGroup(teamB);
    EXPECT_TRUE(second->groupsLoadFailed());
    EXPECT_EQ(second->toast(), unreadableToast);
    EXPECT_EQ(fileBytes(groupsPath()), "{\"groups\": [");
}

TEST_F(GroupsFileTest, PredecessorGroupsWithMembersAreImportedOnce)
{
    // Missing: nothing happens, and the import is tried again at the next load.
    const auto model = googleModel();
    model->loadGroups();
    EXPECT_FALSE(prefs.didImportLegacyGroups());
    EXPECT_FALSE(QFile::exists(groupsPath()));

    writeBytes(legacyPath(), groupsJSON({ group("a", { bob }), group("empty", {}), group("b", { carol }) }));
    // Set before the load, as stored ids without a group are dropped there. "b" survives only if
    // that check runs against the imported groups.
    prefs.setActiveGroupIds({ QStringLiteral("b") });
    model->loadGroups();
    // The group without members is left out, and the other two keep their order.
    const QList<CalGroup> imported { group("a", { bob }), group("b", { carol }) };
    EXPECT_EQ(model->groups(), imported);
    EXPECT_EQ(fileBytes(groupsPath()), groupsJSON(imported));
    EXPECT_TRUE(prefs.didImportLegacyGroups());
    EXPECT_EQ(model->activeGroupIds(), QList<QString> { QStringLiteral("b") });
}

// A predecessor file whose groups are all filtered out still counts as imported: an empty list is
// saved and the flag is set.
TEST_F(GroupsFileTest, PredecessorWithOnlyEmptyGroupsImportsAnEmptyList)
{
    writeBytes(legacyPath(), groupsJSON({ group("empty", {}) }));
    const auto model = googleModel();
    model->loadGroups();
    EXPECT_TRUE(model->groups().isEmpty());
    EXPECT_TRUE(prefs.didImportLegacyGroups());
    EXPECT_EQ(fileBytes(groupsPath()), groupsJSON({}));

    // Once imported, never again, even with the groups file gone.
    QFile::remove(groupsPath());
    // This group has a member and would be taken over if the flag were not set.
    writeBytes(legacyPath(), groupsJSON({ group("a", { bob }) }));
    model->loadGroups();
    EXPECT_TRUE(model->groups().isEmpty());
}

TEST_F(GroupsFileTest, AnImportThatCouldNotBeSavedIsTriedAgain)
{
    writeBytes(legacyPath(), groupsJSON({ group("a", { bob }) }));
    writeBytes(dataFolder(), "not a folder"); // the groups file cannot be written below it

    const auto model = googleModel();
    model->loadGroups();
    // The groups can be used in this run even though saving them failed.
    EXPECT_EQ(model->groups(), (QList<CalGroup> { group("a", { bob }) }));
    ASSERT_TRUE(model->toast());
    // Only the start is compared, as the text after the colon is not fixed here.
    EXPECT_TRUE(model->toast()->startsWith(QStringLiteral("グループを保存できませんでした: ")));
    // The flag may be set only once the file is written. Set any earlier, it would stop the next
    // start from importing, and the groups would be lost.
    EXPECT_FALSE(prefs.didImportLegacyGroups());
    EXPECT_FALSE(model->groupsLoadFailed());

    // Frees the path. The new model over the same preferences stands for a restart: with the flag
    // still unset, the import runs again and can now be saved.
    QFile::remove(dataFolder());
    const auto restarted = googleModel();
    restarted->loadGroups();
    EXPECT_EQ(restarted->groups(), (QList<CalGroup> { group("a", { bob }) }));
    EXPECT_EQ(fileBytes(groupsPath()), groupsJSON({ group("a", { bob }) }));
    EXPECT_TRUE(prefs.didImportLegacyGroups());
}

// A restart loses the selection from before the group, so turning the group off has nothing to
// restore. The people it showed stay checked instead of leaving an empty week.
TEST_F(GroupsFileTest, AfterARestartTurningTheLastGroupOffKeepsItsMembers)
{
    writeBytes(groupsPath(), groupsJSON({ group("g1", { bob, carol }) }));
    prefs.setActiveGroupIds({ QStringLiteral("g1") });
    prefs.setCheckedIds(QList<QString> { bob, carol });
    const auto model = googleModel();
    model->loadGroups();
    model->toggleGroup(QStringLiteral("g1"), false);
    EXPECT_TRUE(model->activeGroupIds().isEmpty());
    EXPECT_EQ(model->checkedIds(), (QList<QString> { bob, carol }));
}

TEST_F(GroupsFileTest, ChangesOfTheShownPeopleLoadExactlyTheirCalendars)
{
    const auto model = startedModel();
    server.clearRequests();
    // Typed with spaces and capitals on purpose: the reads and the stored address below must use
    // the normalised form.
    model->addPerson(QStringLiteral(" Carol@Example.com "));
    waitForLoad(*model);
    EXPECT_EQ(eventReadCount(server, carol), 1);
    // The user's own calendar is read again too, as adding a person reloads everything shown, each
    // calendar once.
    EXPECT_EQ(eventReadCount(server, me), 1);
    EXPECT_EQ(prefs.extraCalendarIds(), QList<QString> { carol });

    server.clearRequests();
    model->saveGroup(group("g", { bob }));
    EXPECT_TRUE(server.requests().isEmpty()); // an inactive group loads nothing
    // Turning the group on replaces the selection of me and carol with its one member, so only bob
    // may be read.
    model->toggleGroup(QStringLiteral("g"), false);
    waitForLoad(*model);
    EXPECT_EQ(eventReadCount(server, bob), 1);
    EXPECT_EQ(eventReadCount(server, me), 0);
    EXPECT_EQ(eventReadCount(server, carol), 0);
    // The events of the people no longer shown are dropped, not kept beside the new ones.
    EXPECT_EQ(model->eventsByCalendar().keys(), QList<QString> { bob });
    EXPECT_EQ(fileBytes(groupsPath()), groupsJSON({ group("g", { bob }) }));
    EXPECT_EQ(prefs.activeGroupIds(), QList<QString> { QStringLiteral("g") });
}

// The state over the demo service, signed in, with groups of its own.
class ShownPeopleTest : public AppModelTest {
protected:
    std::unique_ptr<AppModel> model = demoModel();
    const QString a = QStringLiteral("a@example.com");
    const QString b = QStringLiteral("b@example.com");
    const QString c = QStringLiteral("c@example.com");
    const QList<QString> own { DemoCalendarService::me, QStringLiteral("x@example.com") };

    void SetUp() override
    {
        await(model->start());
        waitForLoad(*model);
        // The second group spells b with a capital, which gives the merging of active groups a
        // duplicate in another letter case. The first load is over by now, so it cannot run into
        // the state set by hand.
        model->setGroups({ group("ab", { a, b }), group("bc", { QStringLiteral("B@example.com"), c }) });
        model->setCheckedIds(own);
    }

    // Runs the action and tells whether it started a week load.
    bool reloads(const std::function<void()>& action)
    {
        // Starting a load raises the generation, so comparing it around the action is enough and
        // nothing has to be waited for. A load begun only after the action returns would not be
        // noticed.
        const qint64 before = model->loadGeneration();
        action();
        return model->loadGeneration() > before;
    }
};

TEST_F(ShownPeopleTest, TogglingAPersonComparesIgnoringCase)
{
    EXPECT_TRUE(reloads([&] { model->togglePerson(QStringLiteral("X@Example.com")); }));
    EXPECT_EQ(model->checkedIds(), QList<QString> { DemoCalendarService::me });
    // An address that was not checked is appended as given. Unlike addPerson(), this does not
    // lower-case it.
    model->togglePerson(QStringLiteral("New@Example.com"));
    EXPECT_EQ(model->checkedIds(), (QList<QString> { DemoCalendarService::me, QStringLiteral("New@Example.com") }));
    EXPECT_EQ(prefs.checkedIds(), model->checkedIds());
}

// A click on a person ends the group view. The people shown by the groups become an ordinary
// selection, and the click is applied to that: a and b without a leaves b, with c added gives a,
// b, c. The selection from before the groups is given up, not restored.
TEST_F(ShownPeopleTest, TogglingAPersonWhileAGroupIsActiveMakesTheShownPeopleTheSelection)
{
    model->toggleGroup(QStringLiteral("ab"), false);
    model->togglePerson(QStringLiteral("A@example.com")); // a shown member, in other letter case
    EXPECT_TRUE(model->activeGroupIds().isEmpty());
    EXPECT_EQ(model->checkedBeforeGroups(), std::nullopt);
    EXPECT_EQ(model->checkedIds(), QList<QString> { b });

    model->toggleGroup(QStringLiteral("ab"), false);
    EXPECT_TRUE(reloads([&] { model->togglePerson(c); })); // someone not shown
    EXPECT_TRUE(model->activeGroupIds().isEmpty());
    EXPECT_EQ(model->checkedIds(), (QList<QString> { a, b, c }));
}

TEST_F(ShownPeopleTest, GroupsReplaceTheSelectionAndTheLastOneOffRestoresIt)
{
    EXPECT_TRUE(reloads([&] { model->toggleGroup(QStringLiteral("ab"), false); }));
    EXPECT_EQ(model->checkedBeforeGroups(), own);
    EXPECT_EQ(model->checkedIds(), (QList<QString> { a, b }));

    // With true the group joins the active ones instead of replacing them. Members are merged in
    // the order the groups were turned on: a and b first, then from "bc" only c is new.
    model->toggleGroup(QStringLiteral("bc"), true);
    EXPECT_EQ(model->activeGroupIds(), (QList<QString> { QStringLiteral("ab"), QStringLiteral("bc") }));
    EXPECT_EQ(model->checkedIds(), (QList<QString> { a, b, c })); // "B@example.com" is b again
    EXPECT_EQ(model->visibleCalendarIds(), (QList<QString> { a, b, c }));
    EXPECT_EQ(prefs.activeGroupIds(), model->activeGroupIds());

    model->saveGroup(group("third", { DemoCalendarService::me }));
    model->toggleGroup(QStringLiteral("third"), false); // a plain click replaces the active groups
    EXPECT_EQ(model->activeGroupIds(), QList<QString> { QStringLiteral("third") });
    EXPECT_EQ(model->checkedBeforeGroups(), own); // still the selection from before the first group

    // Toggling the one active group turns it off, and with no group left the remembered selection
    // comes back and is forgotten.
    EXPECT_TRUE(reloads([&] { model->toggleGroup(QStringLiteral("third"), true); }));
    EXPECT_TRUE(model->activeGroupIds().isEmpty());
    EXPECT_EQ(model->checkedIds(), own);
    EXPECT_EQ(model->checkedBeforeGroups(), std::nullopt);
}

TEST_F(ShownPeopleTest, GroupAvailabilityShowsOnlyThatGroupAndOpensThePanel)
{
    model->toggleGroup(QStringLiteral("ab"), false);
    model->toggleGroup(QStringLiteral("bc"), true);
    model->showGroupAvailability(QStringLiteral("bc"));
    EXPECT_EQ(model->activeGroupIds(), QList<QString> { QStringLiteral("bc") });
    // Shown alone, the group gives its own spelling of b, as no earlier group has brought in the
    // lower-case one.
    EXPECT_EQ(model->checkedIds(), (QList<QString> { QStringLiteral("B@example.com"), c }));
    EXPECT_EQ(model->checkedBeforeGroups(), own);
    EXPECT_TRUE(model->availabilityMode());

    model->setAvailabilityMode(false);
    // The group is already the only active one, so the shown people do not change: the panel opens
    // without a load.
    EXPECT_FALSE(reloads([&] { model->showGroupAvailability(QStringLiteral("bc")); }));
    EXPECT_TRUE(model->availabilityMode());

    // Turns the last group off, which restores the own selection. The next call then starts from
    // no active group and has to remember that selection again.
    model->toggleGroup(QStringLiteral("bc"), false);
    model->showOnlyGroup(QStringLiteral("ab"));
    EXPECT_EQ(model->checkedBeforeGroups(), own);
    EXPECT_EQ(model->checkedIds(), (QList<QString> { a, b }));
}

TEST_F(ShownPeopleTest, DeletingAGroupReloadsOnlyWhenItWasActive)
{
    model->toggleGroup(QStringLiteral("ab"), false);
    EXPECT_FALSE(reloads([&] { model->deleteGroup(QStringLiteral("bc")); }));
    EXPECT_EQ(model->groups(), (QList<CalGroup> { group("ab", { a, b }) }));
    EXPECT_EQ(model->checkedIds(), (QList<QString> { a, b }));

    // Deleting the last active group works like turning it off: the selection from before comes
    // back, which needs a load.
    EXPECT_TRUE(reloads([&] { model->deleteGroup(QStringLiteral("ab")); }));
    EXPECT_TRUE(model->groups().isEmpty());
    EXPECT_TRUE(model->activeGroupIds().isEmpty());
    EXPECT_EQ(model->checkedIds(), own);
}

TEST_F(ShownPeopleTest, SavingAnActiveGroupRecomputesTheSelection)
{
    // This group is not active, so it is stored and nothing else happens.
    EXPECT_FALSE(reloads([&] { model->saveGroup(group("bc", { c })); }));
    EXPECT_EQ(model->groups(), (QList<CalGroup> { group("ab", { a, b }), group("bc", { c }) }));
    EXPECT_EQ(model->checkedIds(), own);

    model->toggleGroup(QStringLiteral("ab"), false);
    EXPECT_TRUE(reloads([&] { model->saveGroup(group("ab", { c, a })); }));
    // The selection follows the member order of the saved group, so c now comes before a.
    EXPECT_EQ(model->checkedIds(), (QList<QString> { c, a }));
    EXPECT_EQ(model->groups().first(), group("ab", { c, a })); // kept at its place
}

TEST_F(ShownPeopleTest, AddedAddressesAreTrimmedAndLowerCasedOrRefused)
{
    struct Case {
        const char* typed;
        const char* stored; // nullptr: refused
    };
    const Case cases[] = {
        { "  Dave@Example.COM \n", "dave@example.com" },
        { "\u3000erin@example.com\u3000", "erin@example.com" }, // full-width spaces are white space too
        { "ＦＲＡＮＫ@example.com", "ｆｒａｎｋ@example.com" }, // full-width letters are lower-cased, not folded
        { "grace＠example.com", nullptr }, // a full-width at sign is no "@"
        { "grace.example.com", nullptr },
        { "grace @example.com", nullptr },
        { "grace@example", nullptr },
        { "", nullptr },
        { " \t\n", nullptr },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.typed);
        // Clears the toast of the row before, which would otherwise hide a missing refusal or look
        // like one in an accepted row.
        model->setToast(std::nullopt);
        // Accepted addresses pile up from row to row, so each row is compared with the lists as
        // they stood just before it.
        const auto checked = model->checkedIds();
        const auto extra = prefs.extraCalendarIds();
        const bool reloaded = reloads([&] { model->addPerson(QString::fromUtf8(row.typed)); });
        if (!row.stored) {
            EXPECT_EQ(model->toast(), addressToast);
            EXPECT_FALSE(reloaded);
            EXPECT_EQ(model->checkedIds(), checked);
            EXPECT_EQ(prefs.extraCalendarIds(), extra);
            continue;
        }
        const QString stored = QString::fromUtf8(row.stored);
        EXPECT_EQ(model->toast(), std::nullopt);
        EXPECT_TRUE(reloaded);
        EXPECT_EQ(model->checkedIds(), checked + QList<QString> { stored });
        EXPECT_EQ(prefs.extraCalendarIds(), extra + QList<QString> { stored });
    }
}

TEST_F(ShownPeopleTest, AnAddressOfAListedCalendarIsCheckedButNotKeptAsAdded)
{
    const QString listed = DemoData::calendars().at(1).id;
    model->setCheckedIds({});
    model->addPerson(QStringLiteral(" ") + listed.toUpper());
    // Trimmed and lower-cased before it is checked, like any typed address. It is not added to the
    // extra ids, as the account already lists this calendar.
    EXPECT_EQ(model->checkedIds(), QList<QString> { listed.toLower() });
    EXPECT_TRUE(prefs.extraCalendarIds().isEmpty());

    // Adding again changes nothing but still reloads.
    EXPECT_TRUE(reloads([&] { model->addPerson(listed); }));
    EXPECT_EQ(model->checkedIds(), QList<QString> { listed.toLower() });
}

TEST_F(ShownPeopleTest, RemovingAPersonTakesTheExactAddressOutOfBothLists)
{
    model->addPerson(dave);
    model->togglePerson(QStringLiteral("Dave@example.com")); // off, ignoring case
    model->togglePerson(QStringLiteral("Dave@example.com")); // on again, in the case given
    // The exact entry of addPerson() has left the selection and another spelling has taken its
    // place, while the added addresses still hold the lower-case one. The two removals below
    // depend on this difference.
    ASSERT_EQ(model->checkedIds(), own + QList<QString> { QStringLiteral("Dave@example.com") });
    model->removePerson(dave);
    EXPECT_TRUE(prefs.extraCalendarIds().isEmpty());
    EXPECT_EQ(model->checkedIds(), own + QList<QString> { QStringLiteral("Dave@example.com") }); // other case stays
    // Works for an address that is only checked and was never stored as added.
    EXPECT_TRUE(reloads([&] { model->removePerson(QStringLiteral("Dave@example.com")); }));
    EXPECT_EQ(model->checkedIds(), own);
}

TEST_F(ShownPeopleTest, AGroupFromTheShownPeopleHoldsOnlyPeople)
{
    const QString holidays = QStringLiteral("ja.japanese#holiday@group.v.calendar.google.com");
    const QString room = QStringLiteral("example.com_room-a@resource.calendar.google.com");
    model->setCheckedIds({ a, holidays, room, QStringLiteral("A@example.com"), b });
    const CalGroup made = model->groupFromShown();
    EXPECT_EQ(made.memberIds, (QList<QString> { a, b }));
    EXPECT_TRUE(made.name.isEmpty());
    // The length of a UUID written without braces: 32 hex digits and 4 hyphens.
    EXPECT_EQ(made.id.size(), 36);
    EXPECT_EQ(made.id, made.id.toUpper());
    EXPECT_FALSE(QUuid::fromString(made.id).isNull());
    EXPECT_NE(model->groupFromShown().id, made.id);
    EXPECT_EQ(model->groups().size(), 2); // not stored
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("/groups.json"))); // demo groups stay in memory
}

// The sidebar's three lists.
class SidebarListsTest : public AppModelTest {
protected:
    std::unique_ptr<AppModel> model = demoModel();

    static CalendarInfo calendar(const QString& id, const char* role, bool primary = false)
    {
        // Filled by position, so a change in the order of CalendarInfo's members has to be
        // repeated here.
        return { id, id, QStringLiteral("#039be5"), QStringLiteral("#ffffff"), primary, QString::fromLatin1(role),
            true };
    }
};

TEST_F(SidebarListsTest, EveryCalendarButRoomsIsInExactlyOneList)
{
    const QString shared = QStringLiteral("team@group.calendar.google.com");
    const QString holidays = QStringLiteral("ja.japanese#holiday@group.v.calendar.google.com");
    const QString room = QStringLiteral("example.com_room-a@resource.calendar.google.com");
    const QString work = QStringLiteral("work@example.com");
    model->setCalendars({
        calendar(bob, "reader"),
        calendar(work, "owner", true),
        calendar(holidays, "reader"),
        calendar(me, "owner"), // the signed-in address, a person's id, not primary here
        calendar(room, "reader"),
        calendar(shared, "writer"),
        calendar(carol, "writer"),
    });
    model->setEmail(me);
    // Each list keeps the order of the calendars. The writable group calendar counts as own, but
    // carol's does not although it is writable too, as her id is a person's. The room appears in
    // none of the lists.
    EXPECT_EQ(ids(model->ownCalendars()), (QList<QString> { work, me, shared }));
    EXPECT_EQ(ids(model->peopleCalendars()), (QList<QString> { bob, carol }));
    EXPECT_EQ(ids(model->otherCalendars()), QList<QString> { holidays });

    // Without an address, the own calendar is one of the people.
    model->setEmail(std::nullopt);
    // The owner role alone does not make a person's calendar an own one: without the signed-in
    // address, me moves to the people, between bob and carol as listed.
    EXPECT_EQ(ids(model->ownCalendars()), (QList<QString> { work, shared }));
    EXPECT_EQ(ids(model->peopleCalendars()), (QList<QString> { bob, me, carol }));
    EXPECT_EQ(ids(model->otherCalendars()), QList<QString> { holidays });
}

TEST_F(SidebarListsTest, AddedPeopleAndGroupMembersFollowTheListedCalendarsOnce)
{
    model->setCalendars({ calendar(bob, "reader") });
    prefs.setExtraCalendarIds({ QStringLiteral("BOB@example.com"), dave, QStringLiteral("erin@example.com") });
    model->setGroups({
        group("g1", { QStringLiteral("Bob@Example.com"), dave, QStringLiteral("Frank@example.com") }),
        group("g2", { QStringLiteral("frank@example.com"), QStringLiteral("Erin@example.com") }),
    });
    // "BOB" and "Bob" match the listed bob in any letter case. Of "Frank" and "frank" the first
    // spelling stays. "Erin" is kept beside the added "erin", as members are compared with added
    // addresses exactly.
    const auto people = model->peopleCalendars();
    // Listed calendars first; then added addresses not listed; then members neither listed nor added (exactly).
    EXPECT_EQ(ids(people),
        (QList<QString> { bob, dave, QStringLiteral("erin@example.com"), QStringLiteral("Frank@example.com"),
            QStringLiteral("Erin@example.com") }));
    // A person without a calendar record is shown under the bare address and cannot be written to.
    EXPECT_EQ(people.at(1).summary, dave); // the placeholder record
    EXPECT_FALSE(people.at(1).isWritable());
    EXPECT_TRUE(model->otherCalendars().isEmpty());
}
