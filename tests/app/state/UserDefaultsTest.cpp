/*
 * Checks the settings store at the level of its file: which bytes it accepts, what it writes, and
 * what it does when the file cannot be read or written. Tests plant a file or go through one
 * store, then open a second store over the same folder to see what was really saved. Values held
 * in memory and values on disk are checked separately, because a failed write keeps the first
 * without the second. A SettingsLog is created before the store where messages count, since
 * opening can already log.
 */
#include "app/state/UserDefaults.h"

#include "core/model/json/JSONError.h"
#include "core/model/store/FileStoreIO.h"
#include "tests/app/state/SettingsLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <functional>
#include <limits>

using namespace nivlet;
using nivlet::test::SettingsLog;

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    // Does not exist until a write or a helper creates it, so tests can also begin without a
    // folder or put something else in its place.
    QString folder() const { return m_dir.filePath(QStringLiteral("Nivlet")); }
    QString path(const QString& fileName) const { return QDir(folder()).filePath(fileName); }

    // Creates the folder when needed and replaces the file's content. It is closed on return, so a
    // store opened next sees all the bytes.
    void writeFile(const QString& fileName, const QByteArray& bytes) const
    {
        QDir().mkpath(folder());
        QFile file(path(fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readFile(const QString& fileName) const
    {
        QFile file(path(fileName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The file's top-level object, or nothing when it holds none.
    JSONValue::Object fileEntries(const QString& fileName) const
    {
        try {
            const auto document = JSONValue::decode(readFile(fileName));
            if (const auto* object = document.ifObject()) {
                return *object;
            }
        } catch (const JSONError&) {
        }
        return {};
    }

    // The name must be one that UserDefaults::named() accepts: the optional is dereferenced
    // without a check.
    UserDefaults named(const QString& name) const { return *UserDefaults::named(name, folder()); }

    // A directory apart from the store's, so that a listing of the store's folder shows just what
    // the store put there.
    QTemporaryDir linkTargets; // what links in the folder lead to
private:
    QTemporaryDir m_dir;
};

// What the path names, not following a link: the kind of file and its size.
std::pair<mode_t, off_t> lstatOf(const QString& path)
{
    // A path that cannot be examined gives a pair of zeros. The mask drops the permission bits, so
    // just the kind is compared; for a link the size is that of the link itself and not of its
    // target.
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        return {};
    }
    return { status.st_mode & S_IFMT, status.st_size };
}

} // namespace

// Writes every kind with one store and reads it with another. Besides the values, the kinds must
// survive: a double of 48.0 may not come back as an integer, and a record may not turn into text.
TEST_F(UserDefaultsTest, EveryKindRoundTripsThroughTheFileAndStaysItsKind)
{
    // The length is given because the first byte is zero, and a length found by searching for the
    // end would be 0. The 13 bytes include the literal's closing zero, so the data has zeros at
    // both ends.
    const QByteArray bytes("\x00\xff{\"json\":1}", 13);
    const JSONValue record = JSONValue::object({ { QStringLiteral("startMinutes"), 600 },
        { QStringLiteral("names"), JSONValue::array({ "会議室", nullptr }) }, { QStringLiteral("on"), true } });
    {
        // The block ends the writing store, so the checks after it cannot be answered from its
        // memory.
        auto store = UserDefaults::standard(folder());
        EXPECT_FALSE(QFile::exists(store.filePath())); // opening writes nothing
        // 2^62 + 1 has no exact double and would come back as 2^62 if it passed through one.
        EXPECT_TRUE(store.setInteger(QStringLiteral("big"), (qint64(1) << 62) + 1));
        EXPECT_TRUE(store.setInteger(QStringLiteral("lowest"), std::numeric_limits<qint64>::min()));
        EXPECT_TRUE(store.setDouble(QStringLiteral("tenth"), 0.1));
        EXPECT_TRUE(store.setDouble(QStringLiteral("whole"), 48.0));
        // JSON has no number for NaN or the infinities, so these three show that the store has a
        // form of its own for them.
        EXPECT_TRUE(store.setDouble(QStringLiteral("nan"), std::numeric_limits<double>::quiet_NaN()));
        EXPECT_TRUE(store.setDouble(QStringLiteral("inf"), std::numeric_limits<double>::infinity()));
        EXPECT_TRUE(store.setDouble(QStringLiteral("-inf"), -std::numeric_limits<double>::infinity()));
        EXPECT_TRUE(store.setBool(QStringLiteral("flag"), false));
        EXPECT_TRUE(store.setString(QStringLiteral("text"), QStringLiteral("会議室 \"A\"")));
        EXPECT_TRUE(store.setString(QStringLiteral("empty"), QString()));
        EXPECT_TRUE(store.setStringArray(QStringLiteral("list"), { QStringLiteral("a@example.com"), QString() }));
        EXPECT_TRUE(store.setStringArray(QStringLiteral("none"), {}));
        EXPECT_TRUE(store.setData(QStringLiteral("data"), bytes));
        EXPECT_TRUE(store.setJSON(QStringLiteral("record"), record));
        EXPECT_TRUE(store.setJSON(QStringLiteral("null"), JSONValue()));
        // A value the file cannot hold is refused before anything changes.
        EXPECT_THROW(
            store.setJSON(QStringLiteral("text"), JSONValue::array({ std::numeric_limits<double>::infinity() })),
            JSONError);
        // The refused call used the key of an existing text, so this shows that the old value was
        // not dropped first.
        EXPECT_EQ(store.stringValue(QStringLiteral("text")), QStringLiteral("会議室 \"A\""));
    }
    EXPECT_EQ(path(QStringLiteral("Nivlet.json")), UserDefaults::standard(folder()).filePath());

    const auto store = UserDefaults::standard(folder());
    // Comparing a whole Value checks the kind as well as the number; integerValue() alone would
    // also accept a double or a flag that converts.
    EXPECT_EQ(store.value(QStringLiteral("big")), UserDefaults::Value((qint64(1) << 62) + 1));
    EXPECT_EQ(store.integerValue(QStringLiteral("lowest")), std::numeric_limits<qint64>::min());
    EXPECT_EQ(store.value(QStringLiteral("tenth")), UserDefaults::Value(0.1));
    EXPECT_EQ(store.value(QStringLiteral("whole")), UserDefaults::Value(48.0)); // not an integer 48
    // NaN never compares equal, so it is asked for by isnan(). A missing value becomes 0 and fails
    // the check.
    EXPECT_TRUE(std::isnan(store.doubleValue(QStringLiteral("nan")).value_or(0)));
    EXPECT_EQ(store.doubleValue(QStringLiteral("inf")), std::numeric_limits<double>::infinity());
    EXPECT_EQ(store.doubleValue(QStringLiteral("-inf")), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(store.value(QStringLiteral("flag")), UserDefaults::Value(false));
    EXPECT_EQ(store.stringValue(QStringLiteral("text")), QStringLiteral("会議室 \"A\""));
    EXPECT_EQ(store.stringValue(QStringLiteral("empty")), QString());
    EXPECT_EQ(store.stringArrayValue(QStringLiteral("list")), QList<QString>({ QStringLiteral("a@example.com"), {} }));
    EXPECT_EQ(store.stringArrayValue(QStringLiteral("none")), QList<QString>());
    EXPECT_EQ(store.dataValue(QStringLiteral("data")), bytes);
    EXPECT_EQ(store.jsonValue(QStringLiteral("record")), record);
    // A stored null is a value that is present, unlike the missing key on the next line.
    EXPECT_EQ(store.jsonValue(QStringLiteral("null")), JSONValue());
    EXPECT_FALSE(store.value(QStringLiteral("missing")));
    // The record is an object in the file, not text or data holding its JSON.
    EXPECT_EQ(fileEntries(QStringLiteral("Nivlet.json")).value(QStringLiteral("record")),
        JSONValue::object({ { QStringLiteral("type"), "json" }, { QStringLiteral("value"), record } }));

    // Kinds do not blur: data is not text, text is not a number or a flag, a list is not text.
    EXPECT_FALSE(store.stringValue(QStringLiteral("data")));
    EXPECT_FALSE(store.dataValue(QStringLiteral("text")));
    EXPECT_FALSE(store.integerValue(QStringLiteral("text")));
    EXPECT_FALSE(store.boolValue(QStringLiteral("text")));
    EXPECT_FALSE(store.stringValue(QStringLiteral("list")));
    EXPECT_FALSE(store.stringArrayValue(QStringLiteral("text")));
    EXPECT_FALSE(store.jsonValue(QStringLiteral("text")));
    EXPECT_FALSE(store.dataValue(QStringLiteral("record")));
    EXPECT_FALSE(store.stringValue(QStringLiteral("record")));
}

// Reads each entry as an integer, a double and a flag. A conversion succeeds only if nothing is
// lost: 30.0 is the integer 30, 0.5 is none, and just 0 and 1 are flags.
TEST_F(UserDefaultsTest, NumbersAndFlagsConvertOnlyWhenExact)
{
    struct Case {
        const char* entry;
        std::optional<qint64> integer;
        std::optional<double> number;
        std::optional<bool> flag;
    };
    // The long numbers lie around 2^53, which is 9007199254740992. One above it has no exact
    // double, so it reads as an integer from text but not as a double; one below it is still
    // written as a number. The lowest qint64 is -2^63, a power of two, and therefore converts
    // exactly. Text is accepted just for integers too large for a number and in one spelling, so
    // "30", a leading zero, a space and a plus sign are refused.
    const Case cases[] = {
        { R"({"type":"integer","value":0})", 0, 0.0, false },
        { R"({"type":"integer","value":1})", 1, 1.0, true },
        { R"({"type":"integer","value":2})", 2, 2.0, std::nullopt },
        { R"({"type":"integer","value":-30})", -30, -30.0, std::nullopt },
        // Past 2^53 a number may have been rounded on reading: such integers are written as decimal text.
        { R"({"type":"integer","value":"9007199254740993"})", 9007199254740993, std::nullopt, std::nullopt },
        { R"({"type":"integer","value":"-9223372036854775808"})", std::numeric_limits<qint64>::min(), -0x1p63,
            std::nullopt },
        { R"({"type":"integer","value":9007199254740993})", std::nullopt, std::nullopt, std::nullopt },
        { R"({"type":"integer","value":9007199254740991})", 9007199254740991, 9007199254740991.0, std::nullopt },
        { R"({"type":"integer","value":"9223372036854775808"})", std::nullopt, std::nullopt, std::nullopt },
        { R"({"type":"integer","value":"09007199254740993"})", std::nullopt, std::nullopt, std::nullopt },
        { R"({"type":"integer","value":" 9007199254740993"})", std::nullopt, std::nullopt, std::nullopt },
        { R"({"type":"integer","value":"+9007199254740993"})", std::nullopt, std::nullopt, std::nullopt },
        { R"({"type":"integer","value":30.5})", std::nullopt, std::nullopt, std::nullopt },
        { R"({"type":"integer","value":"30"})", std::nullopt, std::nullopt, std::nullopt },
        { R"({"type":"double","value":30.0})", 30, 30.0, std::nullopt },
        { R"({"type":"double","value":1.0})", 1, 1.0, true },
        { R"({"type":"double","value":0.5})", std::nullopt, 0.5, std::nullopt },
        { R"({"type":"double","value":1e300})", std::nullopt, 1e300, std::nullopt },
        { R"({"type":"double","value":"nan"})", std::nullopt, std::nullopt, std::nullopt }, // checked apart
        { R"({"type":"double","value":"NaN"})", std::nullopt, std::nullopt, std::nullopt },
        { R"({"type":"boolean","value":true})", 1, 1.0, true },
        { R"({"type":"boolean","value":false})", 0, 0.0, false },
        { R"({"type":"boolean","value":0})", std::nullopt, std::nullopt, std::nullopt },
        { R"({"type":"string","value":"true"})", std::nullopt, std::nullopt, std::nullopt },
        { R"({"type":"data","value":"AAE="})", std::nullopt, std::nullopt, std::nullopt },
        { R"({"type":"json","value":1})", std::nullopt, std::nullopt, std::nullopt },
    };
    for (const auto& c : cases) {
        writeFile(QStringLiteral("Nivlet.json"), QByteArray(R"({"k":)") + c.entry + "}");
        const auto store = UserDefaults::standard(folder());
        const auto key = QStringLiteral("k");
        EXPECT_EQ(store.integerValue(key), c.integer) << c.entry;
        // This entry does read as NaN, which no column could match by comparison. The search is
        // case-sensitive, so the "NaN" row is still checked and must give nothing.
        if (!QByteArray(c.entry).contains("\"nan\"")) {
            EXPECT_EQ(store.doubleValue(key), c.number) << c.entry;
        }
        EXPECT_EQ(store.boolValue(key), c.flag) << c.entry;
    }
}

// Opening a file that does not read leaves it in place and logs it; the first write moves it
// aside. Until then nothing has changed on disk, so merely starting the program costs the user
// nothing.
TEST_F(UserDefaultsTest, UnreadableFileReadsEmptyAndIsKeptBesideTheStoreBeforeTheFirstWrite)
{
    const QString damaged = QStringLiteral("Nivlet.json.damaged");
    // Some of these do not parse, and the last three parse but hold no object at the top level.
    // Both sorts are treated alike.
    const QByteArray files[] = {
        "",
        R"({"k":{"type":"integer","value":5)", // cut short
        R"({"k":{"type":"integer","value":5},})", // a stray comma
        "not json at all",
        "\xff\xfe\x00{",
        R"([{"type":"integer","value":5}])",
        R"("a top-level text")",
        "null",
    };
    // A kept file from before, to be replaced on the first pass. On later passes the one kept by
    // the previous pass takes this part.
    writeFile(damaged, "an older damaged file");
    for (const auto& bytes : files) {
        SCOPED_TRACE(bytes.constData());
        writeFile(QStringLiteral("Nivlet.json"), bytes);
        // A new log for each pass: its constructor empties the shared list, so the counts below
        // start at zero.
        const SettingsLog log;
        auto store = UserDefaults::standard(folder());
        EXPECT_FALSE(store.value(QStringLiteral("k")));
        EXPECT_EQ(readFile(QStringLiteral("Nivlet.json")), bytes);
        EXPECT_EQ(log.count(QStringLiteral("cannot be read")), 1);

        // The first write keeps the file, replacing an older kept one, and says so once.
        EXPECT_TRUE(store.setInteger(QStringLiteral("other"), 7));
        EXPECT_TRUE(store.setInteger(QStringLiteral("more"), 8));
        EXPECT_EQ(readFile(damaged), bytes);
        // Two writes, one message: after the first the store's file is its own, and there is
        // nothing more to keep.
        EXPECT_EQ(log.count(path(damaged)), 1);
        const auto next = UserDefaults::standard(folder());
        EXPECT_EQ(next.integerValue(QStringLiteral("other")), 7);
        EXPECT_EQ(next.integerValue(QStringLiteral("more")), 8);
        // One message from opening and one from keeping the file. Opening the newly written store
        // must not add a third.
        EXPECT_EQ(log.messages().size(), 2); // the store written anew reads without a word
    }
}

TEST_F(UserDefaultsTest, AFileThatIsALinkIsWrittenThroughAndStays)
{
    // The settings kept in a dotfiles folder, linked into the configuration folder.
    const QString dotfiles = linkTargets.filePath(QStringLiteral("dotfiles"));
    const QString target = dotfiles + QStringLiteral("/Nivlet.json");
    QDir().mkpath(dotfiles);
    QDir().mkpath(folder());
    // The link is made before its target exists; the next line creates the target through the
    // folder it really lies in.
    ASSERT_TRUE(QFile::link(target, path(QStringLiteral("Nivlet.json"))));
    UserDefaults::standard(dotfiles).setInteger(QStringLiteral("kept"), 1);

    auto store = UserDefaults::standard(folder());
    EXPECT_EQ(store.integerValue(QStringLiteral("kept")), 1);
    EXPECT_TRUE(store.setInteger(QStringLiteral("added"), 2));
    // A write that puts a new file in the place of the path would replace the link by a regular
    // file, and the target would no longer receive changes. The write has to go to what the link
    // leads to.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Nivlet.json"))).isSymLink());
    EXPECT_EQ(UserDefaults::standard(dotfiles).integerValue(QStringLiteral("added")), 2);

    // A linked file that does not read is kept beside itself, and the new file takes its place behind the link.
    const QByteArray damaged = "{\"kept\": ";
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(damaged);
    // Closed by hand, because the store opened next must find the bytes on disk while this object
    // still exists.
    file.close();
    auto later = UserDefaults::standard(folder());
    EXPECT_TRUE(later.setInteger(QStringLiteral("again"), 3));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Nivlet.json"))).isSymLink());
    // Expected beside the target and not beside the link, so the kept file stays in the folder
    // where the user's file really was.
    QFile kept(target + QStringLiteral(".damaged"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    EXPECT_EQ(UserDefaults::standard(dotfiles).integerValue(QStringLiteral("again")), 3);
    // Hidden and System make the listing show temporary files and broken links too. The link must
    // be the one thing in the folder.
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("Nivlet.json") });
}

TEST_F(UserDefaultsTest, OneDamagedByteLosesNoOtherSetting)
{
    // The comma after the last entry is the whole damage: everything else is intact, but the file
    // as a whole does not parse.
    const QByteArray bytes = R"({
        "hourHeight": {"type": "double", "value": 60.5},
        "selfAliases": {"type": "stringArray", "value": ["me@example.com"]},
    })";
    writeFile(QStringLiteral("Nivlet.json"), bytes);
    auto store = UserDefaults::standard(folder());
    store.setBool(QStringLiteral("showInDock"), false);

    // What the user had is there to recover by hand; a file that reads is never set aside.
    EXPECT_EQ(readFile(QStringLiteral("Nivlet.json.damaged")), bytes);
    // Does the repair a user would do by hand: "]}," occurs once, and replacing it removes the
    // stray comma. The copy is needed because bytes is const and is compared again below.
    writeFile(QStringLiteral("Nivlet.json"), QByteArray(bytes).replace("]},", "]}"));
    auto repaired = UserDefaults::standard(folder());
    EXPECT_EQ(repaired.doubleValue(QStringLiteral("hourHeight")), 60.5);
    repaired.setBool(QStringLiteral("showInDock"), false);
    // This write started from a file that reads, so the file kept earlier is neither replaced nor
    // removed.
    EXPECT_EQ(readFile(QStringLiteral("Nivlet.json.damaged")), bytes);
    EXPECT_EQ(
        repaired.stringArrayValue(QStringLiteral("selfAliases")), QList<QString>({ QStringLiteral("me@example.com") }));
}

// Things at the store's path that could block or never end when read. A test that hangs here means
// that the store opened one of them as if it were a regular file.
TEST_F(UserDefaultsTest, SomethingOtherThanARegularFileOfBoundedSizeGivesAnEmptyStoreWithoutWaiting)
{
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        bool keptOnWrite; // a folder cannot take the place of a kept file, so nothing is written over it
    };
    // A FIFO without a writer blocks a plain open for reading, and /dev/zero never reaches an end.
    // The link to itself cannot be resolved. The folder has something inside, which shows later
    // whether it was left alone, and the last file is one byte larger than the store accepts.
    const Case cases[] = {
        { "FIFO", [](const QString& at) { ::mkfifo(QFile::encodeName(at).constData(), 0600); }, true },
        { "device", [](const QString& at) { QFile::link(QStringLiteral("/dev/zero"), at); }, true },
        { "link to itself", [](const QString& at) { QFile::link(at, at); }, true },
        { "folder", [](const QString& at) { QDir().mkpath(at + QStringLiteral("/inner")); }, false },
        { "huge file",
            [](const QString& at) {
                QFile file(at);
                file.open(QIODevice::WriteOnly);
                file.resize(FileStoreIO::maximumFileSize + 1); // sparse: costs no disk space
            },
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        // An older kept file, so that both outcomes are visible: replaced when the thing is set
        // aside, untouched when it cannot be.
        writeFile(QStringLiteral("Nivlet.json.damaged"), "a regular file");
        const QString file = path(QStringLiteral("Nivlet.json"));
        c.make(file);
        // Taken before the store is opened, and by lstat() because opening the FIFO or the device
        // to look at it would bring the very wait this test rules out.
        const auto before = lstatOf(file);
        const SettingsLog log;

        auto store = UserDefaults::standard(folder());
        EXPECT_FALSE(store.value(QStringLiteral("k")));
        EXPECT_EQ(log.count(file), 1);

        // The result tells whether the value reached the disk. For the folder it is false, yet the
        // next line still finds the value in memory.
        EXPECT_EQ(store.setInteger(QStringLiteral("k"), 1), c.keptOnWrite);
        EXPECT_EQ(store.integerValue(QStringLiteral("k")), 1);
        if (c.keptOnWrite) {
            // The thing itself was moved, not read and copied: a link is still a link, and a FIFO
            // still a FIFO.
            EXPECT_EQ(lstatOf(path(QStringLiteral("Nivlet.json.damaged"))), before); // the same kind and size
            EXPECT_EQ(UserDefaults::standard(folder()).integerValue(QStringLiteral("k")), 1);
        } else {
            EXPECT_TRUE(QFileInfo(file + QStringLiteral("/inner")).isDir());
            EXPECT_EQ(readFile(QStringLiteral("Nivlet.json.damaged")), "a regular file");
            EXPECT_EQ(log.count(QStringLiteral("cannot be kept")), 1);
        }
    }
}

// One bad entry does not make the file unreadable. It reads as missing, but the store carries it
// along and writes it back, so a kind it does not know is not lost when another setting changes.
TEST_F(UserDefaultsTest, EntriesOfTheWrongShapeReadAsMissingAndAreWrittenBackUnchanged)
{
    const QByteArray bytes = R"({
        "plain": 5,
        "untyped": {"value": 5},
        "unknownType": {"type": "date", "value": "2026-12-16T00:00:00Z"},
        "noValue": {"type": "integer"},
        "mixedList": {"type": "stringArray", "value": ["a", 1]},
        "badBase64": {"type": "data", "value": "not base64!"},
        "textData": {"type": "data", "value": 12},
        "good": {"type": "integer", "value": 5}
    })";
    writeFile(QStringLiteral("Nivlet.json"), bytes);
    // Compared as parsed entries and not as bytes, since a write may lay out the same content
    // differently.
    const auto before = fileEntries(QStringLiteral("Nivlet.json"));
    ASSERT_EQ(before.size(), 8);

    auto store = UserDefaults::standard(folder());
    for (const auto& key : before.keys()) {
        // Just "good" has a known type together with a value that fits it. The list fails because
        // of one number in it, and the data entries because one is not base64 and the other not
        // even text.
        EXPECT_EQ(store.value(key).has_value(), key == QStringLiteral("good")) << key.toStdString();
    }
    EXPECT_TRUE(store.setBool(QStringLiteral("new"), true));

    auto after = fileEntries(QStringLiteral("Nivlet.json"));
    // take() also removes the new entry, so the comparison after it needs no exception for it.
    EXPECT_EQ(after.take(QStringLiteral("new")),
        JSONValue::object({ { QStringLiteral("type"), "boolean" }, { QStringLiteral("value"), true } }));
    EXPECT_EQ(after, before);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Nivlet.json.damaged")))); // the file read: nothing to keep

    EXPECT_TRUE(store.remove(QStringLiteral("good")));
    EXPECT_FALSE(fileEntries(QStringLiteral("Nivlet.json")).contains(QStringLiteral("good")));
    EXPECT_FALSE(UserDefaults::standard(folder()).value(QStringLiteral("good")));
}

// A failed write returns false and leaves the value in memory. The path stands in the log once for
// a run of failures, and a successful write ends the run.
TEST_F(UserDefaultsTest, AFailedWriteIsLoggedOnceWithThePathAndTheReasonAndTheValueWaitsForTheNextWrite)
{
    // The store's folder is taken by a plain file, so nothing can be written.
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const SettingsLog log;

    auto store = UserDefaults::standard(folder());
    EXPECT_FALSE(store.setInteger(QStringLiteral("k"), 3));
    EXPECT_FALSE(store.setInteger(QStringLiteral("other"), 4));
    // The caller keeps working with the new value even though it is not on disk yet.
    EXPECT_EQ(store.integerValue(QStringLiteral("k")), 3);
    ASSERT_TRUE(store.writeError());
    EXPECT_TRUE(store.writeError()->contains(QStringLiteral("Nivlet.json"))) << store.writeError()->toStdString();
    // Two writes have failed by now, but the second repeats the first and is not logged again.
    ASSERT_EQ(log.count(QStringLiteral("cannot be written")), 1);
    EXPECT_EQ(log.count(path(QStringLiteral("Nivlet.json"))), 1);
    // The system's own text for ENOTDIR, taken from Qt and not written out, because it can depend
    // on the language.
    EXPECT_EQ(log.count(qt_error_string(ENOTDIR)), 1);

    // Once the folder can be made, the next write takes every change that waited.
    ASSERT_TRUE(QFile::remove(folder()));
    EXPECT_TRUE(store.setInteger(QStringLiteral("more"), 5));
    // Success clears the error, so writeError() describes the last write and not an old failure.
    EXPECT_FALSE(store.writeError());
    const auto next = UserDefaults::standard(folder());
    // The two values whose writes failed were not assigned again; they came along with "more".
    EXPECT_EQ(next.integerValue(QStringLiteral("k")), 3);
    EXPECT_EQ(next.integerValue(QStringLiteral("other")), 4);
    EXPECT_EQ(next.integerValue(QStringLiteral("more")), 5);

    // A failure after a success is said again.
    QDir(folder()).removeRecursively();
    // The same object as before: its path is the store's folder, which has just been removed, so a
    // plain file takes its place again.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(store.setInteger(QStringLiteral("k"), 6));
    EXPECT_EQ(log.count(QStringLiteral("cannot be written")), 2);
}

// Both stores hold a copy of the file made at different times. A write must bring in just the keys
// changed by that call and take the rest from the file as it is now; writing back the whole copy
// would undo the other store's work.
TEST_F(UserDefaultsTest, TwoStoresOverOneFileKeepWhatTheOtherWrote)
{
    auto first = UserDefaults::standard(folder());
    first.setString(QStringLiteral("shared"), QStringLiteral("first"));
    first.setBool(QStringLiteral("removed"), true);
    auto second = UserDefaults::standard(folder()); // both copies now hold what the file held

    first.setDouble(QStringLiteral("hourHeight"), 77);
    // The second store was opened before the height was written. It must leave 77 in the file
    // although its own copy does not have it.
    second.setInteger(QStringLiteral("minimumSlotMinutes"), 45);
    second.remove(QStringLiteral("removed"));
    // The first store set "removed" itself and was not told of its removal. Its next write must
    // not bring the key back.
    first.setString(QStringLiteral("shared"), QStringLiteral("first again"));
    // A key this copy changed earlier and the other changed since is not written back with the next change here.
    second.setString(QStringLiteral("shared"), QStringLiteral("second"));
    first.setInteger(QStringLiteral("defaultEventMinutes"), 30);

    const auto stored = UserDefaults::standard(folder());
    EXPECT_EQ(stored.doubleValue(QStringLiteral("hourHeight")), 77.0);
    EXPECT_EQ(stored.integerValue(QStringLiteral("minimumSlotMinutes")), 45);
    EXPECT_EQ(stored.integerValue(QStringLiteral("defaultEventMinutes")), 30);
    // Traced through: "first", then "first again" from the first store, then "second". The last
    // write of the first store is for another key and must leave this text alone.
    EXPECT_EQ(stored.stringValue(QStringLiteral("shared")), QStringLiteral("second"));
    EXPECT_FALSE(stored.value(QStringLiteral("removed")));
}

// A name becomes part of a path, so it may not leave the folder, hide the file or meet the
// standard store.
TEST_F(UserDefaultsTest, NamedStoresTakeOnlyPlainFileNames)
{
    struct Case {
        const char* name;
        bool valid;
    };
    // Letters, digits, hyphens, underscores and inner dots pass. A leading dot, either slash, a
    // space and non-ASCII characters are refused, as are the empty name and the standard store's
    // own.
    const Case cases[] = {
        { "NivletDemo-0F8E2C3A-1B4D-4E5F-8A9B-0C1D2E3F4A5B", true },
        { "NivletSnapshot-x_y.z", true },
        { "Nivlet", false }, // the standard store
        { "", false },
        { ".", false },
        { "..", false },
        { ".hidden", false },
        { "a/b", false },
        { "../Nivlet", false },
        { "a\\b", false },
        { "a b", false },
        { "会議", false },
    };
    for (const auto& c : cases) {
        const auto name = QString::fromUtf8(c.name);
        EXPECT_EQ(UserDefaults::named(name, folder()).has_value(), c.valid) << c.name;
        EXPECT_EQ(UserDefaults::copyOfStandard(name, folder()).has_value(), c.valid) << c.name;
    }

    const auto name = UserDefaults::uniqueName(QStringLiteral("NivletDemo-"));
    // The prefix followed by a UUID in capitals and without braces, in groups of 8, 4, 4, 4 and 12
    // digits. All of these characters pass the rule for names checked above.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^NivletDemo-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
            .match(name)
            .hasMatch())
        << name.toStdString();
    EXPECT_NE(name, UserDefaults::uniqueName(QStringLiteral("NivletDemo-")));
    EXPECT_EQ(named(name).filePath(), path(name + QStringLiteral(".json")));
}

// The same key is given different values in two stores of one folder; each must read back its own,
// and the new one must not fall back to the standard store.
TEST_F(UserDefaultsTest, NamedStoreStartsEmptyAndKeepsItsOwnFile)
{
    auto standard = UserDefaults::standard(folder());
    standard.setInteger(QStringLiteral("k"), 1);

    const auto name = UserDefaults::uniqueName(QStringLiteral("NivletDemo-"));
    auto demo = named(name);
    EXPECT_FALSE(demo.value(QStringLiteral("k")));
    demo.setInteger(QStringLiteral("k"), 2);

    EXPECT_EQ(UserDefaults::standard(folder()).integerValue(QStringLiteral("k")), 1);
    EXPECT_EQ(named(name).integerValue(QStringLiteral("k")), 2);
}

TEST_F(UserDefaultsTest, CopyOfTheStandardStoreHoldsEveryEntryAndChangesApart)
{
    // The "future" entry has a type this store does not know. It must be in the copy all the same,
    // so copying may not go by the values that can be read.
    writeFile(QStringLiteral("Nivlet.json"), R"({
        "k": {"type": "integer", "value": 1},
        "list": {"type": "stringArray", "value": ["a"]},
        "future": {"type": "date", "value": "x"}
    })");
    const auto standardBefore = readFile(QStringLiteral("Nivlet.json"));

    const auto name = UserDefaults::uniqueName(QStringLiteral("NivletSnapshot-"));
    auto copy = *UserDefaults::copyOfStandard(name, folder());
    // Holds before anything is set on the copy, so copying itself writes the file.
    EXPECT_EQ(fileEntries(name + QStringLiteral(".json")), fileEntries(QStringLiteral("Nivlet.json")));
    EXPECT_EQ(copy.integerValue(QStringLiteral("k")), 1);
    EXPECT_EQ(copy.stringArrayValue(QStringLiteral("list")), QList<QString>({ QStringLiteral("a") }));

    copy.setInteger(QStringLiteral("k"), 2);
    EXPECT_EQ(named(name).integerValue(QStringLiteral("k")), 2);
    // Compared byte for byte: neither making the copy nor changing it may rewrite the standard
    // file.
    EXPECT_EQ(readFile(QStringLiteral("Nivlet.json")), standardBefore);
}

TEST_F(UserDefaultsTest, CopyOfAMissingOrUnreadableStandardStoreIsEmpty)
{
    // The null array stands for no file at all and has to come first, since nothing deletes the
    // file written for the second pass.
    for (const QByteArray& standard : { QByteArray(), QByteArray("{broken") }) {
        if (!standard.isNull()) {
            writeFile(QStringLiteral("Nivlet.json"), standard);
        }
        const auto name = UserDefaults::uniqueName(QStringLiteral("NivletSnapshot-"));
        auto copy = *UserDefaults::copyOfStandard(name, folder());
        // Asked as well, because fileEntries() would give the same empty object for a missing
        // file.
        EXPECT_TRUE(QFile::exists(copy.filePath()));
        EXPECT_TRUE(fileEntries(name + QStringLiteral(".json")).isEmpty());
    }
}

TEST_F(UserDefaultsTest, RemovingANamedStoreDeletesOnlyItsFile)
{
    UserDefaults::standard(folder()).setBool(QStringLiteral("k"), true);
    const auto name = UserDefaults::uniqueName(QStringLiteral("NivletSnapshot-"));
    named(name).setBool(QStringLiteral("k"), true);

    EXPECT_TRUE(UserDefaults::removeNamed(name, folder()));
    EXPECT_FALSE(QFile::exists(path(name + QStringLiteral(".json"))));
    // The result says that the store is gone, not that a file was deleted, so removing twice is no
    // error.
    EXPECT_TRUE(UserDefaults::removeNamed(name, folder())); // already gone

    // The same names that opening refuses. Without this the first would delete the standard
    // settings and the last would reach them by way of the parent folder.
    for (const char* refused : { "Nivlet", "", "..", "../Nivlet" }) {
        EXPECT_FALSE(UserDefaults::removeNamed(QString::fromUtf8(refused), folder())) << refused;
    }
    EXPECT_EQ(UserDefaults::standard(folder()).boolValue(QStringLiteral("k")), true);
}

// Deletes files in bulk, so most of what is set up here is there to survive: other stores, a
// folder with the prefix, and files outside that a careless match or a followed link would reach.
TEST_F(UserDefaultsTest, RemovingByPrefixStaysInsideTheFolder)
{
    const QString prefix = QStringLiteral("NivletSnapshot-");
    const auto first = UserDefaults::uniqueName(prefix);
    const auto second = UserDefaults::uniqueName(prefix);
    named(first).setBool(QStringLiteral("k"), true);
    named(second).setBool(QStringLiteral("k"), true);
    // The name goes on after ".json", so a match on that ending would leave it behind; the prefix
    // alone must be enough.
    writeFile(prefix + QStringLiteral("leftover.json.Ab12Cd"), "partial");
    const auto demo = UserDefaults::uniqueName(QStringLiteral("NivletDemo-"));
    named(demo).setBool(QStringLiteral("k"), true);
    UserDefaults::standard(folder()).setBool(QStringLiteral("k"), true);

    // Outside the folder: a file with the prefix beside it, and a file a link in the folder points to.
    const QString outside = QDir(folder()).filePath(QStringLiteral("../") + prefix + QStringLiteral("outside.json"));
    QFile outsideFile(outside);
    ASSERT_TRUE(outsideFile.open(QIODevice::WriteOnly));
    outsideFile.close();
    ASSERT_TRUE(QFile::link(outside, path(prefix + QStringLiteral("link.json"))));
    ASSERT_TRUE(QDir(folder()).mkdir(prefix + QStringLiteral("folder")));

    // An empty prefix would match every file, and the others are not plain beginnings of a file
    // name. The count below shows that none of them removed anything.
    for (const char* refused : { "", ".", "..", "../NivletSnapshot-", "Niv/" }) {
        UserDefaults::removeAllNamed(QString::fromUtf8(refused), folder());
    }
    // Two snapshots, the leftover, the demo store, the standard store, the link and the folder.
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 7);

    UserDefaults::removeAllNamed(prefix, folder());
    QStringList left = QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    left.sort();
    // The link is gone but its target is checked next: the link is removed, not followed. The
    // folder has the prefix and stays, as just files are taken.
    EXPECT_EQ(left,
        QStringList(
            { QStringLiteral("Nivlet.json"), demo + QStringLiteral(".json"), prefix + QStringLiteral("folder") }));
    EXPECT_TRUE(QFile::exists(outside));

    // Even a prefix of the standard store's own name never takes it.
    UserDefaults::removeAllNamed(QStringLiteral("Niv"), folder());
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Nivlet.json"))));
    // The demo store also begins with "Niv" and is taken, which proves that the prefix was
    // accepted and the standard store was spared by name.
    EXPECT_FALSE(QFile::exists(path(demo + QStringLiteral(".json"))));

    // Has nothing to check afterwards; the call just has to return.
    UserDefaults::removeAllNamed(prefix, path(QStringLiteral("missing"))); // a folder that does not exist
}

TEST(UserDefaults, TheFolderFollowsTheConfigurationHome)
{
    // The environment belongs to the whole process, so the value is put back at the end for tests
    // that run later.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    EXPECT_EQ(UserDefaults::defaultFolder(), home.filePath(QStringLiteral("Nivlet")));
    // Without an argument the store uses the default folder, and the variable is read at the time
    // of the call, so a change made just before takes effect.
    EXPECT_EQ(UserDefaults::standard().filePath(), home.filePath(QStringLiteral("Nivlet/Nivlet.json")));
    qputenv("XDG_CONFIG_HOME", saved);
}
