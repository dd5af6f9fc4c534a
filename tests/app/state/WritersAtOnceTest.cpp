// Two copies of the program writing one store at the same moment, each in a process of its own, while a third
// reads the file as fast as it can.
#include "app/state/UserDefaults.h"
#include "core/model/json/JSONError.h"
#include "core/model/store/CacheStore.h"
#include "core/model/store/FileStoreError.h"
#include "core/model/store/FileStoreIO.h"
#include "core/model/store/GroupsFile.h"
#include "core/model/store/NivletJSON.h"
#include "tests/support/OwnFolders.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

using namespace nivlet;

namespace {

// Each test starts two `nivlet_store_writer` processes on one temporary folder and reads the same
// files until both have ended, then checks that no write was lost. `run` does the process work: it
// holds the writers until both are ready, releases them together, and calls back into `readFile`,
// which tallies into a `Reads` owned by the test. Only after `run` has returned do the tests load
// the final store, look for missing keys with `lost` and compare the folder's contents with
// `entries`. The count below goes to each writer as its last argument and also bounds the keys
// `lost` asks for, so both sides must use the same value.
constexpr int writesEach = 300;

// What the reader met while the writers ran.
struct Reads {
    // Goes up on each `readFile` call, also while the file does not exist yet. The tests use it
    // only as the total in failure messages.
    int count = 0;
    int damaged = 0; // the file was there but empty or not whole
    int vanished = 0; // the file had been there and was missing
};

class WritersAtOnce : public ::testing::Test {
protected:
    // Each test gets a fixture of its own and so an empty folder, deleted with everything in it
    // when the fixture is destroyed.
    QTemporaryDir home;
    QString config() const { return home.path() + QStringLiteral("/config/Nivlet"); }
    QString data() const { return home.path() + QStringLiteral("/data/Nivlet"); }

    // Starts one writer per argument list, lets them all go at once and calls `readOnce` until every one has ended.
    // Gives each writer's lines, "ready" and "done" left out.
    std::array<QStringList, 2> run(const std::array<QStringList, 2>& arguments, const std::function<void()>& readOnce)
    {
        std::array<std::unique_ptr<QProcess>, 2> writers;
        for (size_t i = 0; i < writers.size(); ++i) {
            writers[i] = std::make_unique<QProcess>();
            writers[i]->setProcessEnvironment(test::ownFolders(home.path()));
            // Errors go straight to the test's own error output, which leaves standard output to
            // the "ready" handshake and the lines returned at the end.
            writers[i]->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writers[i]->start(
                QCoreApplication::applicationDirPath() + QStringLiteral("/nivlet_store_writer"), arguments[i]);
        }
        // Both writers must be up before either is released. Otherwise the first could finish many
        // of its writes while the second is still starting, and they would hardly overlap. The
        // checks are EXPECT because ASSERT needs a function that returns nothing.
        for (const auto& writer : writers) {
            EXPECT_TRUE(writer->waitForStarted(30000));
            while (!writer->canReadLine() && writer->waitForReadyRead(30000)) { }
            EXPECT_EQ(writer->readLine().trimmed(), "ready");
        }
        for (const auto& writer : writers) {
            writer->write("go\n");
            writer->waitForBytesWritten(30000);
        }
        const auto running = [&] {
            return std::any_of(writers.cbegin(), writers.cend(),
                [](const auto& writer) { return writer->state() != QProcess::NotRunning; });
        };
        // Writers that wait on each other for good never end: they are stopped, and the test says so.
        const QDeadlineTimer deadline(100000);
        // `readOnce` runs on this thread, so the deadline is looked at only between two calls of
        // it.
        while (running() && !deadline.hasExpired()) {
            readOnce();
            for (const auto& writer : writers) {
                // No event loop runs here, so QProcess notices an exit, and takes in waiting
                // output, only inside calls like this one. With a timeout of 0 it returns at once
                // and does not slow the reader; without it `state()` would stay at Running.
                writer->waitForFinished(0);
            }
        }
        for (const auto& writer : writers) {
            if (writer->state() != QProcess::NotRunning) {
                ADD_FAILURE() << "a writer did not end";
                writer->kill();
                writer->waitForFinished(30000);
            }
        }
        std::array<QStringList, 2> lines;
        for (size_t i = 0; i < writers.size(); ++i) {
            EXPECT_EQ(writers[i]->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(writers[i]->exitCode(), 0);
            // "ready" was taken by `readLine` above, so whatever remains besides "done" is
            // something the writer reported. The split also yields an empty piece after the last
            // newline, which is skipped.
            for (const QByteArray& line : writers[i]->readAllStandardOutput().split('\n')) {
                if (!line.isEmpty() && line != "done") {
                    lines[i].append(QString::fromUtf8(line));
                }
            }
        }
        return lines;
    }

    // Reads the file the way the program does and counts what it meets.
    static void readFile(const QString& path, Reads& reads, bool& seen, const std::function<void(QByteArray)>& decode)
    {
        ++reads.count;
        try {
            const auto bytes = FileStoreIO::read(path);
            if (!bytes) {
                // A file missing before its first sighting has simply not been written yet.
                // Missing, whole, missing gives a `count` of 3 and a `vanished` of 1.
                reads.vanished += seen ? 1 : 0;
                return;
            }
            // Set before decoding, so a damaged file also counts as having been there. `decode`
            // reports damage by throwing; an exception of another type would leave `readFile` and
            // end the run.
            seen = true;
            decode(*bytes);
        } catch (const JSONError&) {
            ++reads.damaged;
        } catch (const FileStoreError&) {
            ++reads.damaged;
        }
    }

    // The keys of both writers, "a-0" to "b-<writesEach - 1>", that `has` does not find.
    static QStringList lost(const std::function<bool(const QString&)>& has)
    {
        QStringList missing;
        for (const char* tag : { "a", "b" }) {
            for (int n = 0; n < writesEach; ++n) {
                const QString key = QStringLiteral("%1-%2").arg(QLatin1String(tag)).arg(n);
                if (!has(key)) {
                    missing.append(key);
                }
            }
        }
        return missing;
    }

    // The entries of a folder, after the writers: the stores themselves and nothing they left behind.
    static QStringList entries(const QString& folder)
    {
        // Hidden and system entries are included because a leftover temporary or lock file may be
        // one of them. Sorting by name gives the fixed order the list comparisons in the tests
        // rely on.
        return QDir(folder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
};

// A suite each, so that each has the time a suite gets.
class GroupsWrittenAtOnce : public WritersAtOnce { };
class SettingsWrittenAtOnce : public WritersAtOnce { };
class WeeksWrittenAtOnce : public WritersAtOnce { };

} // namespace

TEST_F(GroupsWrittenAtOnce, TwoCopiesLoseNoGroupAndSayNothing)
{
    const QString groupsPath = data() + QStringLiteral("/groups.json");
    Reads reads;
    // Lives outside the callback because it must carry over from one read to the next.
    bool seen = false;
    const auto lines = run(
        { QStringList { QStringLiteral("groups"), config(), data(), QStringLiteral("a"), QString::number(writesEach) },
            QStringList {
                QStringLiteral("groups"), config(), data(), QStringLiteral("b"), QString::number(writesEach) } },
        [&] {
            readFile(groupsPath, reads, seen,
                [](const QByteArray& bytes) { groupsFileFromJSON(NivletJSON::decode(bytes)); });
        });

    EXPECT_TRUE(lines[0].isEmpty() && lines[1].isEmpty()) << (lines[0] + lines[1]).join(u'\n').toStdString();
    EXPECT_EQ(reads.damaged, 0) << "of " << reads.count << " reads";
    EXPECT_EQ(reads.vanished, 0) << "of " << reads.count << " reads";
    const auto bytes = FileStoreIO::read(groupsPath);
    // ASSERT, since the next lines dereference `bytes`.
    ASSERT_TRUE(bytes);
    QSet<QString> ids;
    for (const CalGroup& group : groupsFileFromJSON(NivletJSON::decode(*bytes)).groups) {
        ids.insert(group.id);
    }
    const QStringList missing = lost([&](const QString& id) { return ids.contains(id); });
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " lost: " << missing.join(u' ').toStdString();
    // With nothing missing, a size of 600 also rules out ids that neither writer was asked for.
    EXPECT_EQ(ids.size(), 2 * writesEach);
    EXPECT_EQ(entries(data()), (QStringList { QStringLiteral("groups.json"), QStringLiteral("groups.json.bak") }));
    EXPECT_EQ(entries(config()), QStringList { QStringLiteral("Nivlet.json") });
}

TEST_F(SettingsWrittenAtOnce, TwoCopiesLoseNoKey)
{
    const QString settingsPath = config() + QStringLiteral("/Nivlet.json");
    Reads reads;
    bool seen = false;
    const auto lines = run(
        { QStringList { QStringLiteral("settings"), config(), QStringLiteral("a"), QString::number(writesEach) },
            QStringList { QStringLiteral("settings"), config(), QStringLiteral("b"), QString::number(writesEach) } },
        [&] {
            readFile(settingsPath, reads, seen, [](const QByteArray& bytes) {
                // Well-formed JSON such as `[]` decodes without an error but is no settings file.
                // Throwing `JSONError` makes `readFile` count it as damaged.
                if (!NivletJSON::decode(bytes).ifObject()) {
                    throw JSONError(QStringLiteral("not an object"));
                }
            });
        });

    EXPECT_TRUE(lines[0].isEmpty() && lines[1].isEmpty()) << (lines[0] + lines[1]).join(u'\n').toStdString();
    EXPECT_EQ(reads.damaged, 0) << "of " << reads.count << " reads";
    EXPECT_EQ(reads.vanished, 0) << "of " << reads.count << " reads";
    const auto stored = UserDefaults::standard(config());
    const QStringList missing
        = lost([&](const QString& key) { return stored.integerValue(key) == key.section(u'-', 1).toInt(); });
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " lost: " << missing.join(u' ').toStdString();
    EXPECT_EQ(entries(config()), QStringList { QStringLiteral("Nivlet.json") }); // nothing set aside as damaged
}

TEST_F(WeeksWrittenAtOnce, TwoCopiesLoseNoSaveAndLeaveEveryWeekWhole)
{
    const QString folder = data() + QStringLiteral("/Cache");
    // While the writers run, this store only supplies file paths; the reads go through `readFile`
    // so that they are counted.
    const CacheStore cache(folder);
    Reads reads;
    std::array<bool, 8> seen {}; // four weeks of each writer
    const auto lines
        = run({ QStringList { QStringLiteral("cache"), folder, QStringLiteral("a"), QString::number(writesEach) },
                  QStringList { QStringLiteral("cache"), folder, QStringLiteral("b"), QString::number(writesEach) } },
            [&] {
                // One pass reads all eight files, so `count` grows by 8. Each week needs its own
                // `seen` flag: with a shared one, a week not yet written would count as vanished
                // once another had appeared. Index 3 stands for the week starting at 1814400.
                for (size_t week = 0; week < seen.size(); ++week) {
                    readFile(cache.fileURL({ 604800.0 * static_cast<double>(week) }), reads, seen[week],
                        [](const QByteArray& bytes) { weekCacheFromJSON(NivletJSON::decode(bytes)); });
                }
            });

    EXPECT_TRUE(lines[0].isEmpty() && lines[1].isEmpty()) << (lines[0] + lines[1]).join(u'\n').toStdString();
    EXPECT_EQ(reads.damaged, 0) << "of " << reads.count << " reads";
    EXPECT_EQ(reads.vanished, 0) << "of " << reads.count << " reads";
    // The final check goes through the store's own `load`, and names the week that fails.
    for (size_t week = 0; week < seen.size(); ++week) {
        EXPECT_TRUE(cache.load({ 604800.0 * static_cast<double>(week) })) << "week " << week;
    }
    EXPECT_EQ(entries(folder).size(), seen.size()) << entries(folder).join(u' ').toStdString(); // no leftovers
}
