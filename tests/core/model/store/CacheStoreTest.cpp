/*
 * Checks how weeks of events are kept on disk as one JSON file per week start: naming, saving,
 * loading, tidying and clearing. The tests that touch files run in a temporary folder of their
 * own, which is removed with the fixture. File modification times decide which weeks are dropped
 * once there are more than twelve, so the tests set those times by hand after saving. Failures are
 * not reported by the store: a save or clear returns quietly, and a load that cannot give a week
 * gives nothing. What went wrong is therefore judged from the files themselves.
 */
#include "core/model/store/CacheStore.h"

#include "core/model/json/JSONError.h"
#include "core/model/store/WeekCache.h"
#include "tests/core/model/FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nivlet;
using namespace nivlet::test;

namespace {

constexpr double day = 86400;
// In UTC this instant is 2024-12-29T15:00:00Z, the form in which it appears in the saved file.
constexpr double tokyoMonday = 1735484400; // 2024-12-30T00:00:00+09:00

// The calendar id given here matches the key under which the week helper files the event, and it
// doubles as the one guest's address.
CalEvent event(const char* calendarId, const char* id)
{
    CalEvent event;
    event.id = QString::fromUtf8(id);
    event.calendarId = QString::fromUtf8(calendarId);
    event.summary = QStringLiteral("定例");
    event.start.dateTime = QStringLiteral("2024-12-30T10:00:00+09:00");
    event.end.dateTime = QStringLiteral("2024-12-30T11:00:00+09:00");
    event.attendees = { { .email = QString::fromUtf8(calendarId), .responseStatus = QStringLiteral("accepted") } };
    return event;
}

// The saving time is a whole second, so a week built here can equal its own copy read back from
// disk. The room calendar has no events, which makes the comparison also cover keeping a calendar
// whose list is empty.
WeekCache week(double weekStart)
{
    return { .weekStart = { weekStart },
        .savedAt = { 1736129647 }, // 2025-01-06T02:14:07Z
        .eventsByCalendar = {
            { QStringLiteral("alice@example.com"),
                { event("alice@example.com", "a1"), event("alice@example.com", "a2") } },
            { QStringLiteral("room@resource.example.com"), {} },
        } };
}

// The cache folder lies two levels below the temporary one and does not exist at first. A test
// gets it by saving a week or has to make it itself before writing files there.
class WeekFiles : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on a folder that
    // could not be made.
    void SetUp() override { ASSERT_TRUE(m_temp.isValid()); }

    QString root() const { return m_temp.path(); }
    QString folder() const { return root() + QStringLiteral("/Nivlet/Cache"); }
    // Each call makes a new store, so a week that is read back was not held by the object that
    // saved it.
    CacheStore cache() const { return CacheStore(folder()); }
    // Hidden and system entries are included so that dot files and links to nowhere are listed as
    // well; without them a leftover could go unnoticed.
    QStringList names() const
    {
        return QDir(folder()).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Saves the weeks starting i weeks after the Tokyo Monday, each file modified at 1000 + i seconds.
    void saveWeeks(int count) const
    {
        for (int i = 0; i < count; ++i) {
            // The time is set after the save because writing stamps the file with the current
            // time. All times set this way lie far in the past, so a file saved later by the test
            // is newer than these. Twelve weeks get 1000 to 1011 seconds.
            cache().save(week(tokyoMonday + i * 7 * day));
            setModified(cache().fileURL({ tokyoMonday + i * 7 * day }), 1000 + i);
        }
    }

private:
    QTemporaryDir m_temp;
};

} // namespace

TEST(WeekFileName, CountsWholeSecondsTowardZero)
{
    struct Case {
        double weekStart;
        const char* name;
    };
    // The fraction is cut off, not rounded down: half a second before -86400 still gives -86400,
    // where rounding down would give -86401. In the negative names the first hyphen belongs to the
    // prefix and the second is the minus sign.
    const Case cases[] = {
        { tokyoMonday, "week-1735484400.json" },
        { tokyoMonday + 0.9, "week-1735484400.json" },
        { -day, "week--86400.json" }, // 1969-12-31T00:00:00Z
        { -day - 0.5, "week--86400.json" },
        { 0, "week-0.json" },
    };
    const CacheStore store(QStringLiteral("/cache"));
    for (const auto& c : cases) {
        EXPECT_EQ(store.fileURL({ c.weekStart }), QStringLiteral("/cache/") + QLatin1String(c.name)) << c.weekStart;
    }
}

TEST_F(WeekFiles, SavedWeekReadsBackWithWholeSecondDates)
{
    // The three quarters of a second are lost in the file, so the week read back equals the
    // helper's week and not this one.
    WeekCache saved = week(tokyoMonday);
    saved.savedAt = { 1736129647.75 };
    cache().save(saved);

    // The week file is the single entry, so the save left no temporary or lock file behind.
    EXPECT_EQ(names(), QStringList { QStringLiteral("week-1735484400.json") });
    // Folder and file are open to their owner alone.
    EXPECT_EQ(modeOf(folder()), 0700);
    EXPECT_EQ(modeOf(cache().fileURL({ tokyoMonday })), 0600);
    const QByteArray text = readFile(cache().fileURL({ tokyoMonday }));
    const auto events = text.indexOf("\"eventsByCalendar\""), savedAt = text.indexOf("\"savedAt\""),
               weekStart = text.indexOf("\"weekStart\"");
    // A member that is missing has position -1, and the chain of comparisons fails on that too, so
    // this checks both presence and alphabetical order.
    EXPECT_TRUE(events >= 0 && events < savedAt && savedAt < weekStart) << text.constData();
    EXPECT_TRUE(text.contains("\"2025-01-06T02:14:07Z\"")) << text.constData();
    EXPECT_TRUE(text.contains("\"2024-12-29T15:00:00Z\"")) << text.constData();

    EXPECT_EQ(cache().load({ tokyoMonday }), week(tokyoMonday));
    // The following week was not saved, and asking for it gives nothing rather than the week that
    // is there.
    EXPECT_EQ(cache().load({ tokyoMonday + 7 * day }), std::nullopt);
}

TEST(WeekCacheJSON, EveryMemberIsRequiredAndDatesAreStrict)
{
    const JSONValue valid = toJSON(week(tokyoMonday));
    EXPECT_EQ(weekCacheFromJSON(valid), week(tokyoMonday));

    // Both helpers change a copy of the members, so the valid value stays whole and each broken
    // one differs from it in a single member.
    const auto without = [&](const char* key) {
        auto members = *valid.objectValue();
        members.remove(QLatin1String(key));
        return JSONValue(members);
    };
    const auto with = [&](const char* key, const JSONValue& value) {
        auto members = *valid.objectValue();
        members.insert(QLatin1String(key), value);
        return JSONValue(members);
    };
    // Dates must be text in whole seconds: a fraction is refused even when it is .000, and so is
    // the plain number for the right instant. One calendar with a wrong event list spoils the
    // whole week.
    const JSONValue invalid[] = {
        without("weekStart"),
        without("savedAt"),
        without("eventsByCalendar"),
        with("savedAt", "2025-01-06T02:14:07.000Z"),
        with("weekStart", 1735484400),
        with("eventsByCalendar", JSONValue::object({ { QStringLiteral("a@example.com"), "none" } })),
        with("eventsByCalendar", JSONValue::object({ { QStringLiteral("a@example.com"), JSONValue::array({ 1 }) } })),
        JSONValue::array({ valid }),
    };
    for (const auto& json : invalid) {
        EXPECT_THROW(weekCacheFromJSON(json), JSONError) << json.encode().constData();
    }
}

TEST_F(WeekFiles, DamagedOrMissingWeekReadsAsNothing)
{
    // No week is saved in this test, so the folder has to be made before files can be written into
    // it.
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QString path = cache().fileURL({ tokyoMonday });
    // In turn: an empty file, JSON without its closing brace, a missing weekStart, a date with a
    // fraction, and bytes that are not JSON. The last one is given its length because its zero
    // bytes would otherwise end the string early.
    const QByteArray cases[] = {
        "",
        "{\"eventsByCalendar\": {}, \"savedAt\": \"2025-01-06T02:14:07Z\"",
        R"({"eventsByCalendar": {}, "savedAt": "2025-01-06T02:14:07Z"})",
        R"({"eventsByCalendar": {}, "savedAt": "2025-01-06T02:14:07.5Z", "weekStart": "2024-12-29T15:00:00Z"})",
        QByteArray("\x1f\x8b\x08\x00\x00\x00", 6),
    };
    for (const auto& bytes : cases) {
        writeFile(path, bytes);
        EXPECT_EQ(cache().load({ tokyoMonday }), std::nullopt) << bytes.constData();
        EXPECT_EQ(readFile(path), bytes); // not repaired or removed
    }
    // The file must go first, since a folder cannot be made under a name that a file holds.
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_EQ(cache().load({ tokyoMonday }), std::nullopt); // a folder in its place
}

TEST_F(WeekFiles, ThirteenthWeekDropsTheLeastRecentlyWrittenFile)
{
    // The twelve files are dated 1000 to 1011. Moving the first to 2000 leaves the second, at
    // 1001, as the oldest, so the thirteenth save must drop that one and keep the earliest week.
    // Age is taken from the file's date, not from the week in its name.
    saveWeeks(12);
    // The earliest week was written last, so the second week is now the oldest file.
    setModified(cache().fileURL({ tokyoMonday }), 2000);
    cache().save(week(tokyoMonday + 12 * 7 * day));

    EXPECT_EQ(names().size(), 12);
    EXPECT_TRUE(QFileInfo::exists(cache().fileURL({ tokyoMonday })));
    EXPECT_FALSE(QFileInfo::exists(cache().fileURL({ tokyoMonday + 7 * day })));
    EXPECT_TRUE(QFileInfo::exists(cache().fileURL({ tokyoMonday + 12 * 7 * day })));
}

TEST_F(WeekFiles, SavingAKnownWeekAgainMakesItTheNewest)
{
    saveWeeks(12);
    // The week keeps its file name, so the count stays at twelve and nothing is dropped. The
    // rewrite gives the file the current time, which leaves the second week as the one the next
    // save drops.
    cache().save(week(tokyoMonday)); // the oldest file until now
    EXPECT_EQ(names().size(), 12);

    cache().save(week(tokyoMonday + 12 * 7 * day));
    EXPECT_EQ(names().size(), 12);
    EXPECT_TRUE(QFileInfo::exists(cache().fileURL({ tokyoMonday })));
    EXPECT_FALSE(QFileInfo::exists(cache().fileURL({ tokyoMonday + 7 * day })));
}

TEST_F(WeekFiles, TidyingRemovesBackupsAndLeftoversAndLeavesForeignFiles)
{
    // The stale folder has something inside, so removing it has to work on a folder that is not
    // empty.
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("/stale.tmp/inner")));
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("/photos")));
    const QString outside = root() + QStringLiteral("/outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    writeFile(outside + QStringLiteral("/keep.txt"), "mine");
    ASSERT_TRUE(QFile::link(outside, folder() + QStringLiteral("/linked.tmp")));
    // There are far fewer than twelve week files here, so what disappears does so for its name:
    // the .bak, .lock and .tmp leftovers, hidden ones included. A file called just .tmp has
    // nothing before the ending and stays.
    for (const char* name : { "week-5.json.bak", "notes.tmp", ".hidden.tmp", "week-1.JSON", "notes.json", "Week-2.json",
             "week-3.json.old", ".tmp", "readme", "week-6.json.Ab12Cd.tmp", "week-6.json.lock" }) {
        writeFile(folder() + QLatin1Char('/') + QLatin1String(name), "x");
    }

    cache().save(week(tokyoMonday));

    // The list is in the order the names are sorted in: a dot before letters, and capitals before
    // small letters.
    const QStringList expected { QStringLiteral(".tmp"), QStringLiteral("Week-2.json"), QStringLiteral("notes.json"),
        QStringLiteral("photos"), QStringLiteral("readme"), QStringLiteral("week-1.JSON"),
        QStringLiteral("week-1735484400.json"), QStringLiteral("week-3.json.old") };
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(readFile(outside + QStringLiteral("/keep.txt")), "mine"); // a link is removed, not followed
}

TEST_F(WeekFiles, WeekFilesThatDoNotParseOrHaveNoDateCountAsTheOldest)
{
    // Eleven weeks dated from 1000 on, a file with an unreadable week dated 500, a link to nowhere
    // and the week saved below make 14. Two over the limit means the link and the file dated 500
    // go, and the earliest proper week stays.
    saveWeeks(11);
    writeFile(folder() + QStringLiteral("/week-abc.json"), "{}");
    setModified(folder() + QStringLiteral("/week-abc.json"), 500);
    ASSERT_TRUE(QFile::link(root() + QStringLiteral("/nowhere"), folder() + QStringLiteral("/week-0.json")));

    cache().save(week(tokyoMonday + 11 * 7 * day)); // 14 week files: the two oldest go
    EXPECT_EQ(names().size(), 12);
    // Asking whether the path exists would follow the link and answer no even if the link were
    // still there, so the link itself is looked at.
    EXPECT_FALSE(QFileInfo(folder() + QStringLiteral("/week-0.json")).isSymLink()); // no date at all
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/week-abc.json")));
    EXPECT_TRUE(QFileInfo::exists(cache().fileURL({ tokyoMonday })));
}

TEST_F(WeekFiles, FailedSaveIsSilentAndKeepsThePreviousFile)
{
    // A plain file stands where a parent folder is needed, so the cache folder cannot be made. The
    // save must neither fail loudly nor touch that file.
    writeFile(root() + QStringLiteral("/file"), "x");
    const CacheStore underAFile(root() + QStringLiteral("/file/Cache"));
    underAFile.save(week(tokyoMonday));
    EXPECT_EQ(underAFile.load({ tokyoMonday }), std::nullopt);
    EXPECT_EQ(readFile(root() + QStringLiteral("/file")), "x");

    cache().save(week(tokyoMonday));
    const QString path = cache().fileURL({ tokyoMonday });
    const QByteArray previous = readFile(path);
    // The week start is the same, so this goes to the same file, while the missing events make its
    // contents differ from the earlier save.
    WeekCache newer = week(tokyoMonday);
    newer.eventsByCalendar.clear();
    {
        // The folder is read-only just within this block. It has to be writable again afterwards,
        // because the last save of the test is expected to succeed.
        const ReadOnlyFolder readOnly(folder());
        if (!readOnly.isReadOnly()) {
            // Skipping returns from the whole test, so the checks after the block do not run
            // either.
            GTEST_SKIP() << "this file system cannot make a folder read-only for root";
        }
        cache().save(newer); // no temporary file can be made there
        // Comparing the raw bytes shows that the old file was not emptied or partly overwritten by
        // the failed save.
        EXPECT_EQ(readFile(path), previous);
    }
    EXPECT_EQ(names(), QStringList { QStringLiteral("week-1735484400.json") });
    cache().save(newer);
    EXPECT_EQ(cache().load({ tokyoMonday }), newer);
}

TEST_F(WeekFiles, ClearRemovesTheFolderAndNeverFails)
{
    cache().clear(); // no folder yet
    cache().save(week(tokyoMonday));
    // Tidying leaves a file with this name alone, but clearing takes the whole folder and this
    // file with it.
    writeFile(folder() + QStringLiteral("/notes.json"), "x");
    cache().clear();
    EXPECT_FALSE(QFileInfo::exists(folder()));
    EXPECT_EQ(cache().load({ tokyoMonday }), std::nullopt);
    // The folder is gone at this point, so this save has to make it again.
    cache().save(week(tokyoMonday));
    EXPECT_EQ(cache().load({ tokyoMonday }), week(tokyoMonday));
}

TEST_F(WeekFiles, ClearOfALinkedFolderRemovesOnlyTheLink)
{
    const QString elsewhere = root() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    writeFile(elsewhere + QStringLiteral("/week-1.json"), "{}");
    // Only the parent folder is made, because the link needs the cache folder's own name to be
    // free.
    ASSERT_TRUE(QDir().mkpath(root() + QStringLiteral("/Nivlet")));
    ASSERT_TRUE(QFile::link(elsewhere, folder()));

    cache().clear();
    EXPECT_FALSE(QFileInfo(folder()).isSymLink());
    EXPECT_EQ(readFile(elsewhere + QStringLiteral("/week-1.json")), "{}");
}
