/*
 * Drives a store that keeps a list of groups in one JSON file, and with it the date texts and the
 * import reader that sit beside that store. The store tests share a fixture that owns a fresh
 * temporary directory and hands out a new store object per call, so a save and the load after it
 * meet on disk. Saved values differ in the group's name alone; raw bytes, file modes and folder
 * listings then tell which generation lies in the file and which in the backup. Failure tests put
 * an obstacle in place first, then check the error and that earlier content came through. The data
 * folder does not exist at the start, so a test that plants something in it makes the folder
 * itself or lets a save do so.
 */
#include "core/model/store/JSONFileStore.h"

#include "core/model/json/JSONError.h"
#include "core/model/store/FileStoreError.h"
#include "core/model/store/FileStoreIO.h"
#include "core/model/store/GroupsFile.h"
#include "core/model/store/LegacyImport.h"
#include "core/model/store/NivletJSON.h"
#include "tests/core/model/FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>

using namespace nivlet;
using namespace nivlet::test;

namespace {

// Only the name varies between calls, so different names give unequal values and equal names equal
// ones. The name is decoded as UTF-8, which sends non-ASCII text through the whole round trip.
GroupsFile groups(const char* name)
{
    return { { { .id = QStringLiteral("g1"),
        .name = QString::fromUtf8(name),
        .memberIds = { QStringLiteral("alice@example.com"), QStringLiteral("bob@example.com") } } } };
}

// The framework constructs a new fixture object for each test, so no test sees another's files.
class GroupsStore : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works on paths built from
    // an invalid directory.
    void SetUp() override { ASSERT_TRUE(m_temp.isValid()); }

    QString root() const { return m_temp.path(); }
    // Two levels below the root and not created here, so that a first save has to make both
    // folders itself.
    QString folder() const { return root() + QStringLiteral("/data/Nivlet"); }
    QString path() const { return folder() + QStringLiteral("/groups.json"); }
    QString backup() const { return path() + QStringLiteral(".bak"); }
    QString temporary() const { return path() + QStringLiteral(".tmp"); }
    // The second argument asks for a backup; tests that pass false check that none appears.
    JSONFileStore<GroupsFile> store() const { return { path(), true }; }

private:
    // Its destructor deletes the whole tree, so the paths above are good only while the fixture
    // lives.
    QTemporaryDir m_temp;
};

} // namespace

// An absent file is an empty optional and not an error, whether the folder is missing, the folder
// is empty, or the path is a link that leads nowhere.
TEST_F(GroupsStore, LoadGivesNothingWhenNoFileExists)
{
    EXPECT_EQ(store().load(), std::nullopt); // no folder yet
    ASSERT_TRUE(QDir().mkpath(folder()));
    EXPECT_EQ(store().load(), std::nullopt);
    // The first argument is the link's target and the second the link itself. The target is not
    // created, so following the link finds no file.
    ASSERT_TRUE(QFile::link(root() + QStringLiteral("/nowhere"), path()));
    EXPECT_EQ(store().load(), std::nullopt); // a link to nothing
    // QDir::System is needed for the count, because Qt lists a broken symbolic link only with that
    // filter. The single entry is the link itself, so loading has put no other visible entry
    // beside it.
    EXPECT_EQ(QDir(folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size(), 1);
}

// The first save has nothing to back up, and each later one leaves the bytes of the save before it
// in the backup. The third save pushes out the first generation, so one older copy exists at a
// time.
TEST_F(GroupsStore, SavesKeepOneBackupGeneration)
{
    store().save(groups("一"));
    // The save made both folder levels, and both have to be closed to group and others, not just
    // the inner one.
    EXPECT_EQ(modeOf(root() + QStringLiteral("/data")), 0700);
    EXPECT_EQ(modeOf(folder()), 0700);
    EXPECT_EQ(modeOf(path()), 0600);
    EXPECT_FALSE(QFileInfo::exists(backup()));
    EXPECT_FALSE(QFileInfo::exists(temporary()));
    EXPECT_EQ(store().load(), groups("一"));
    // Bytes are kept rather than the decoded value, because the backup has to equal the earlier
    // file exactly, not merely decode to the same groups.
    const QByteArray first = readFile(path());

    store().save(groups("二"));
    EXPECT_EQ(readFile(backup()), first);
    EXPECT_EQ(store().load(), groups("二"));
    const QByteArray second = readFile(path());

    store().save(groups("三"));
    EXPECT_EQ(readFile(backup()), second);
    EXPECT_EQ(store().load(), groups("三"));
    EXPECT_EQ(modeOf(path()), 0600);
    EXPECT_FALSE(QFileInfo::exists(temporary()));
}

// The load shows that the second save really replaced the content; the missing backup alone would
// also fit a save that did nothing.
TEST_F(GroupsStore, WithoutBackupTheFileIsReplacedAlone)
{
    const JSONFileStore<GroupsFile> plain(path(), false);
    plain.save(groups("一"));
    plain.save(groups("二"));
    EXPECT_EQ(plain.load(), groups("二"));
    EXPECT_FALSE(QFileInfo::exists(backup()));
}

// A umask of 0277 takes the owner's write bit and all bits of group and others from what a process
// creates: a requested 0600 becomes 0400 and 0700 becomes 0500. The modes expected below therefore
// cannot come from the creating call under that umask alone.
TEST_F(GroupsStore, ModesDoNotDependOnTheUmask)
{
    ASSERT_TRUE(QDir().mkpath(root() + QStringLiteral("/data")));
    // The mode that mkpath gives depends on the umask the test was started with, so it is set
    // explicitly before being compared below.
    ASSERT_EQ(::chmod(QFile::encodeName(root() + QStringLiteral("/data")).constData(), 0755), 0);
    // The umask belongs to the whole process, so it is changed just around the save and put back
    // before the checks run.
    const mode_t previous = ::umask(0277);
    store().save(groups("一"));
    ::umask(previous);
    EXPECT_EQ(modeOf(root() + QStringLiteral("/data")), 0755); // an existing folder keeps its mode
    EXPECT_EQ(modeOf(folder()), 0700);
    EXPECT_EQ(modeOf(path()), 0600);
}

TEST_F(GroupsStore, WritesPrettyJSONWithSortedKeysAndReadsPastUnknownMembers)
{
    store().save(groups("一"));
    const QByteArray text = readFile(path());
    // Compact output would sit on one line, so several line breaks show that the text is spread
    // out.
    EXPECT_GT(text.count('\n'), 3);
    const auto id = text.indexOf("\"id\""), members = text.indexOf("\"memberIds\""), name = text.indexOf("\"name\"");
    // indexOf gives -1 for text that is not there, so id >= 0 together with the two strict
    // comparisons also proves that all three keys are present.
    EXPECT_TRUE(id >= 0 && id < members && members < name) << text.constData();

    // The members version and colour have no counterpart in the expected value, and name stands
    // before id, so reading must not rely on the sorted order that writing produces.
    writeFile(path(), R"({"version": 2, "groups": [{"name": "x", "id": "g", "memberIds": [], "colour": "#ffffff"}]})");
    const GroupsFile expected { { { .id = QStringLiteral("g"), .name = QStringLiteral("x"), .memberIds = {} } } };
    EXPECT_EQ(store().load(), expected);
}

// A file that exists but does not decode raises JSONError, unlike an absent file, which gives an
// empty optional, so a caller can tell the two apart. The cases range from no content at all to
// well-formed JSON of the wrong shape.
TEST_F(GroupsStore, DamagedFileThrowsAndIsLeftAsItIs)
{
    // The binary case states its length because it begins with a zero byte: a length found by
    // scanning for the terminator would be 0, and the case would repeat the empty one.
    const QByteArray cases[] = {
        "", "   \n",
        R"({"groups": [{"id": "g1", "name": "x", "memberIds": [)", // cut short
        QByteArray("\x00\xff\xfe\x89PNG\r\n\x1a\n", 12), // binary
        "[]", "null", "{}", R"({"groups": {}})",
        R"({"groups": [{"id": "g1", "name": "x"}]})", // a group without its members
        R"({"groups": [{"id": "g1", "name": 7, "memberIds": []}]})",
        "{\"groups\": []}\n{}", // two documents
        "{\"groups\": [\"\xc3\x28\"]}", // not UTF-8
    };
    ASSERT_TRUE(QDir().mkpath(folder()));
    for (const auto& bytes : cases) {
        writeFile(path(), bytes);
        // The bytes are reported in hex, since some cases hold a zero byte or are not printable
        // text.
        EXPECT_THROW(store().load(), JSONError) << bytes.toHex().constData();
        EXPECT_EQ(readFile(path()), bytes);
    }
    EXPECT_FALSE(QFileInfo::exists(backup()));
    EXPECT_FALSE(QFileInfo::exists(temporary()));
}

// Whatever exists at the path but is not a regular file of acceptable size has to fail with a
// matching errno value. For the FIFO and the device this must be settled before the content is
// read: an ordinary open of a FIFO for reading waits for a writer, and /dev/zero has no end.
TEST_F(GroupsStore, SomethingOtherThanARegularFileThrowsOnLoad)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QString elsewhere = root() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));

    struct Case {
        const char* what;
        // Run when the case's turn comes and not earlier, because the cases all occupy the same
        // path.
        std::function<void()> make;
        int error;
    };
    const Case cases[] = {
        { "folder", [&] { QDir().mkpath(path()); }, EISDIR },
        { "link to a folder", [&] { QFile::link(elsewhere, path()); }, EISDIR },
        { "FIFO", [&] { ::mkfifo(QFile::encodeName(path()).constData(), 0600); }, EINVAL },
        { "device", [&] { QFile::link(QStringLiteral("/dev/zero"), path()); }, EINVAL },
        { "huge file",
            [&] {
                QFile file(path());
                file.open(QIODevice::WriteOnly);
                // One byte past the limit, so that a bound even slightly too high would show.
                file.resize(FileStoreIO::maximumFileSize + 1); // sparse: costs no disk space
            },
            EFBIG },
    };
    for (const auto& c : cases) {
        // Clears what the previous case left: the first call handles a folder, the second a link,
        // FIFO or file. Either may find nothing it can remove, so the results are not checked.
        QDir(path()).removeRecursively();
        QFile::remove(path());
        c.make();
        try {
            store().load();
            // Reached when load returns without throwing. ADD_FAILURE records the failure without
            // leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.what << " loaded";
        } catch (const FileStoreError& error) {
            EXPECT_EQ(error.systemError(), c.error) << c.what;
            EXPECT_EQ(error.path(), path());
            EXPECT_FALSE(error.localizedDescription().isEmpty());
        }
    }
}

// Files left by interrupted saves must not disturb a load, and the next successful save clears
// them away. Each holds cut-off JSON, so a load that picked one up by mistake could not return the
// saved groups.
TEST_F(GroupsStore, LeftoverTemporaryFilesAreIgnoredThenRemoved)
{
    store().save(groups("一"));
    // Left by saves that were ended midway, by this program and by its earlier versions; and what is not theirs.
    const QString leftovers[] = { temporary(), path() + QStringLiteral(".Ab12Cd.tmp"),
        backup() + QStringLiteral(".Ab12Cd.tmp"), backup() + QStringLiteral(".tmp") };
    // None of these may be touched. The first belongs to another file name, the second does not
    // end in .tmp, and the third is a near miss: groups.jsonx begins with groups.json but has no
    // dot after it, so matching on the bare prefix would delete it.
    const QString others[] = { folder() + QStringLiteral("/other.json.Ab12Cd.tmp"),
        path() + QStringLiteral(".lock.old"), folder() + QStringLiteral("/groups.jsonx.tmp") };
    for (const QString& file : leftovers) {
        writeFile(file, "{\"groups\": [");
    }
    for (const QString& file : others) {
        writeFile(file, "not the store's");
    }
    ASSERT_TRUE(QDir().mkpath(path() + QStringLiteral(".x.tmp/inner"))); // a folder is never a leftover
    EXPECT_EQ(store().load(), groups("一"));

    store().save(groups("二"));
    EXPECT_EQ(store().load(), groups("二"));
    for (const QString& file : leftovers) {
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    }
    for (const QString& file : others) {
        EXPECT_EQ(readFile(file), "not the store's") << file.toStdString();
    }
    EXPECT_TRUE(QFileInfo(path() + QStringLiteral(".x.tmp/inner")).isDir());
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral(".lock"))); // the lock goes with the save
}

// When the backup cannot be put in its place, the save has to stop before it replaces the file.
// Going on would lose the second generation, which exists nowhere else once the backup has been
// removed.
TEST_F(GroupsStore, FolderAtTheBackupNameFailsTheSaveAndLeavesTheFileIntact)
{
    store().save(groups("一"));
    store().save(groups("二"));
    const QByteArray file = readFile(path());
    ASSERT_TRUE(QFile::remove(backup()));
    // The inner folder keeps the obstacle from being empty, so a plain rmdir could not clear it,
    // and its presence afterwards shows that nothing was deleted recursively.
    ASSERT_TRUE(QDir().mkpath(backup() + QStringLiteral("/inner")));

    try {
        store().save(groups("三"));
        ADD_FAILURE() << "saved";
    } catch (const FileStoreError& error) {
        // A read-only folder gives true here, so the error keeps this obstacle apart from a
        // general inability to write.
        EXPECT_FALSE(error.isGenericWriteFailure());
    }
    EXPECT_EQ(readFile(path()), file);
    EXPECT_EQ(store().load(), groups("二"));
    EXPECT_TRUE(QFileInfo(backup() + QStringLiteral("/inner")).isDir());
    // The filter leaves folders out, so the obstacle itself does not count, while a temporary or
    // lock file left by the failed save would appear in the list.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System),
        QStringList { QStringLiteral("groups.json") });
}

// The old backup has to last until the file has really been replaced. If the backup were
// overwritten first and the replacement then failed, file and backup would both hold the second
// generation and the first would be lost.
TEST_F(GroupsStore, AReplacementThatFailsKeepsTheOlderBackup)
{
    store().save(groups("一"));
    const QByteArray first = readFile(path());
    store().save(groups("二"));
    const QByteArray second = readFile(path());
    ASSERT_EQ(readFile(backup()), first);
    {
        // An immutable file refuses a hard link (EPERM, as FAT does for every file) and being renamed over: the
        // backup is copied, and then the file cannot be replaced.
        const ImmutableFile immutable(path());
        if (!immutable.isSet()) {
            GTEST_SKIP() << "this file system cannot make a file immutable for this user";
        }
        EXPECT_THROW(store().save(groups("三")), FileStoreError);
    }
    EXPECT_EQ(readFile(path()), second);
    EXPECT_EQ(readFile(backup()), first);
    EXPECT_FALSE(QFileInfo::exists(backup() + QStringLiteral(".tmp")));

    // The same save succeeds once the block above has ended and the guard object with it. That the
    // second generation now reaches the backup shows that the failed attempt left nothing behind
    // that blocks a later one.
    store().save(groups("三"));
    EXPECT_EQ(readFile(backup()), second);
    EXPECT_EQ(modeOf(backup()), 0600);
    EXPECT_EQ(store().load(), groups("三"));
}

// Repeats the three-save sequence where the old file cannot be given a second name by a hard link,
// so its bytes must reach the backup in another way. The fixture is not used because the paths
// have to lie on the mounted image.
TEST(GroupsStoreWithoutHardLinks, EverySaveKeepsTheBackupOnAFileSystemThatCannotLink)
{
    // Declared first and therefore destroyed last: the image and the mount point both lie in this
    // directory, so the LoopMount below has to be gone before the directory is deleted.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString mountPoint = temp.filePath(QStringLiteral("fat"));
    // FAT keeps no owner and no mode: the masks give every file 0600 and every folder 0700, as the store makes them.
    const LoopMount fat(temp.filePath(QStringLiteral("fat.img")), mountPoint, QStringLiteral("mkfs.vfat"), {},
        QStringLiteral("vfat"), QStringLiteral("uid=0,gid=0,fmask=0177,dmask=0077"));
    if (!fat.isMounted()) {
        GTEST_SKIP() << "no FAT file system to test on: " << fat.problem().toStdString();
    }
    const QString path = mountPoint + QStringLiteral("/data/Nivlet/groups.json");
    const QString backup = path + QStringLiteral(".bak");
    const JSONFileStore<GroupsFile> store(path, true);

    store.save(groups("一"));
    const QByteArray first = readFile(path);
    // link returns 0 on success. Without this check the test could pass on a file system that does
    // support hard links, and would then prove nothing about the other way of keeping the backup.
    ASSERT_NE(::link(QFile::encodeName(path).constData(), QFile::encodeName(path + QStringLiteral(".x")).constData()),
        0); // the premise: this file system refuses hard links
    store.save(groups("二"));
    EXPECT_EQ(readFile(backup), first);
    const QByteArray second = readFile(path);
    store.save(groups("三"));
    EXPECT_EQ(readFile(backup), second);
    EXPECT_EQ(store.load(), groups("三"));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".tmp")));
    EXPECT_FALSE(QFileInfo::exists(backup + QStringLiteral(".tmp")));
}

// With a folder in the file's place there is no current file to back up, and the existing backup
// is the last copy of the groups. The save must therefore fail without touching it.
TEST_F(GroupsStore, FolderWhereTheFileShouldBeFailsTheSaveAndKeepsTheBackup)
{
    store().save(groups("一"));
    store().save(groups("二"));
    const QByteArray previous = readFile(backup());
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QDir().mkpath(path() + QStringLiteral("/inner")));

    try {
        store().save(groups("三"));
        ADD_FAILURE() << "saved over a folder";
    } catch (const FileStoreError& error) {
        EXPECT_EQ(error.systemError(), EISDIR);
    }
    EXPECT_EQ(readFile(backup()), previous);
    EXPECT_TRUE(QFileInfo(path() + QStringLiteral("/inner")).isDir());

    // Without a backup the final rename is refused the same way.
    EXPECT_THROW(JSONFileStore<GroupsFile>(path(), false).save(groups("三")), FileStoreError);
    EXPECT_TRUE(QFileInfo(path() + QStringLiteral("/inner")).isDir());
}

// A plain file stands where the outer folder belongs, so neither folder level can be made. The
// save reports that and leaves the file in the way alone.
TEST_F(GroupsStore, FolderThatCannotBeCreatedFailsTheSave)
{
    writeFile(root() + QStringLiteral("/data"), "a file, not a folder");
    try {
        store().save(groups("一"));
        ADD_FAILURE() << "saved under a file";
    } catch (const FileStoreError& error) {
        EXPECT_EQ(error.systemError(), ENOTDIR);
    }
    EXPECT_EQ(readFile(root() + QStringLiteral("/data")), "a file, not a folder");
    // Looking up a path beneath a plain file fails with ENOTDIR rather than ENOENT, and loading
    // has to count that as no file too.
    EXPECT_EQ(store().load(), std::nullopt);
}

// Replacing a file means creating and renaming entries in its folder, so a folder that accepts no
// changes stops the save even though the files in it are writable. Both generations have to
// survive.
TEST_F(GroupsStore, ReadOnlyFolderFailsWithTheGenericWriteError)
{
    store().save(groups("一"));
    store().save(groups("二"));
    const QByteArray file = readFile(path());
    const QByteArray previous = readFile(backup());
    {
        const ReadOnlyFolder readOnly(folder());
        // If the folder still accepted changes, the save would succeed and the test would fail for
        // a reason unrelated to the store, so it is skipped instead.
        if (!readOnly.isReadOnly()) {
            GTEST_SKIP() << "this file system cannot make a folder read-only for root";
        }
        try {
            store().save(groups("三"));
            ADD_FAILURE() << "saved into a read-only folder";
        } catch (const FileStoreError& error) {
            EXPECT_TRUE(error.isGenericWriteFailure());
        }
    }
    EXPECT_EQ(readFile(path()), file);
    EXPECT_EQ(readFile(backup()), previous);
    EXPECT_FALSE(QFileInfo::exists(temporary()));
}

// Saving has to follow the link to its end and do its work there. Renaming a new file over path()
// would turn the link into a regular file and leave the target with the old groups.
TEST_F(GroupsStore, ALinkIsReadAndSavedThroughAndStays)
{
    // A dotfiles folder elsewhere, reached by a link given as an absolute path, as a relative one, or through a
    // second link.
    const QString dotfiles = root() + QStringLiteral("/dotfiles");
    const QString target = dotfiles + QStringLiteral("/groups.json");
    struct Case {
        const char* what;
        std::function<void()> link;
    };
    // The relative text counts from the folder that holds the link, root/data/Nivlet: two steps up
    // lead to the root, and dotfiles lies below it.
    const Case cases[] = {
        { "absolute", [&] { QFile::link(target, path()); } },
        { "relative", [&] { ::symlink("../../dotfiles/groups.json", QFile::encodeName(path()).constData()); } },
        { "through a second link",
            [&] {
                QFile::link(target, root() + QStringLiteral("/hop.json"));
                QFile::link(root() + QStringLiteral("/hop.json"), path());
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This removes the temporary directory itself along with its content; the mkpath calls
        // below make it again under the same name, so each case starts empty.
        QDir(root()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder()));
        ASSERT_TRUE(QDir().mkpath(dotfiles));
        // Written directly to the target and without a backup, so the .bak found beside it later
        // must come from the save through the link.
        JSONFileStore<GroupsFile>(target, false).save(groups("外"));
        const QByteArray outside = readFile(target);
        c.link();

        EXPECT_EQ(store().load(), groups("外"));
        store().save(groups("内"));
        EXPECT_TRUE(QFileInfo(path()).isSymLink());
        EXPECT_EQ(JSONFileStore<GroupsFile>(target, false).load(), groups("内"));
        EXPECT_EQ(modeOf(target), 0600);
        // The backup, and nothing else, lies beside the file the link leads to.
        EXPECT_EQ(readFile(target + QStringLiteral(".bak")), outside);
        // entryList sorts by name unless told otherwise, so the result can be compared with a list
        // in fixed order.
        EXPECT_EQ(QDir(dotfiles).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList { QStringLiteral("groups.json"), QStringLiteral("groups.json.bak") }));
        EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("groups.json") });
    }
}

// A link to a missing file loads as nothing, yet a save must write through it and not over it.
// There is no backup after the first save because no earlier content existed.
TEST_F(GroupsStore, ADanglingLinkIsNoFileYetAndTheFirstSaveCreatesItsTarget)
{
    const QString target = root() + QStringLiteral("/dotfiles/groups.json");
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_TRUE(QDir().mkpath(root() + QStringLiteral("/dotfiles")));
    ASSERT_TRUE(QFile::link(target, path()));

    EXPECT_EQ(store().load(), std::nullopt);
    store().save(groups("一"));
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(JSONFileStore<GroupsFile>(target, false).load(), groups("一"));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".bak")));

    // A link whose target's folder is gone is not replaced by a file of its own: the save fails.
    ASSERT_TRUE(QDir(root() + QStringLiteral("/dotfiles")).removeRecursively());
    EXPECT_THROW(store().save(groups("二")), FileStoreError);
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    // The target's missing folder is not created either, in contrast to the store's own data
    // folders, which a save makes when they are absent.
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/dotfiles")));
}

// This reading is narrower than ISO8601::parse, which takes fractions of a second: here a fraction
// is refused even when it is zero.
TEST(NivletJSONDates, WholeSecondsInUTCOnly)
{
    // The fraction is cut off and not rounded; rounding .75 would give 15:00:01.
    EXPECT_EQ(NivletJSON::dateText(Instant { 1735570800.75 }), QStringLiteral("2024-12-30T15:00:00Z"));

    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
    // The first three texts name one moment: midnight on the 31st at +09:00 is 15:00 UTC on the
    // 30th, and 09:30 at -05:30 is 09:30 + 5:30 = 15:00 UTC.
    const Case cases[] = {
        { "2024-12-30T15:00:00Z", 1735570800 },
        { "2024-12-31T00:00:00+09:00", 1735570800 },
        { "2024-12-30T09:30:00-05:30", 1735570800 },
        { "2024-12-30T15:00:00.000Z", std::nullopt }, // a fraction fails the whole decode
        { "2024-12-30T15:00:00.5Z", std::nullopt },
        { "2024-12-30", std::nullopt },
        { "2024-12-30T15:00:00", std::nullopt },
        { "2024-12-30T15:00Z", std::nullopt },
        { "2024-02-30T15:00:00Z", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases) {
        const auto parsed = NivletJSON::date(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed.has_value(), c.seconds.has_value()) << c.text;
        // The expectation above does not stop the loop, so a mismatch arrives here with one side
        // empty; both are checked before they are dereferenced.
        if (parsed && c.seconds) {
            EXPECT_EQ(parsed->secondsSince1970, *c.seconds) << c.text;
        }
    }
}

// The variable is redirected for the length of one call, so the result does not depend on the home
// folder of whoever runs the test. The path has to be worked out from the environment at the time
// of the call.
TEST(LegacyImport, PredecessorFileLivesInTheUserDataFolder)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    EXPECT_EQ(LegacyImport::pellaryGroupsURL(), data.path() + QStringLiteral("/Pellary/groups.json"));
    qputenv("XDG_DATA_HOME", previous);
}

// Where the store's load throws on damaged content, this reader gives an empty optional for a
// missing file, for unreadable or misshapen content and for a folder alike, so its caller cannot
// tell these apart.
TEST(LegacyImport, ReadsGroupsAndSwallowsEveryFailure)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("groups.json"));

    writeFile(path, R"({"groups": [{"id": "g1", "name": "開発", "memberIds": ["a@example.com"]}]})");
    const QList<CalGroup> expected {
        { .id = QStringLiteral("g1"), .name = QStringLiteral("開発"), .memberIds = { QStringLiteral("a@example.com") } }
    };
    EXPECT_EQ(LegacyImport::loadPellaryGroups(path), expected);

    EXPECT_EQ(LegacyImport::loadPellaryGroups(folder.filePath(QStringLiteral("missing.json"))), std::nullopt);
    for (const QByteArray& bytes :
        { QByteArray(), QByteArray("{\"groups\": ["), QByteArray("{}"), QByteArray("\x89PNG") }) {
        writeFile(path, bytes);
        EXPECT_EQ(LegacyImport::loadPellaryGroups(path), std::nullopt) << bytes.constData();
    }
    EXPECT_EQ(LegacyImport::loadPellaryGroups(folder.path()), std::nullopt); // a folder
}
