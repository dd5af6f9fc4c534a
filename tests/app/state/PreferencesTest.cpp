/*
 * Checks how Preferences reads its settings from the store's JSON file, writes them back on
 * assignment and signals changes. A test plants file bytes or assigns through one object, then
 * opens another over the same folder, which plays the part of the next program start. Results are
 * compared at three places: the getters, the raw file and the signals counted by a log. A file has
 * to be planted before the object under test is opened, and a log has to exist before the
 * assignments it should count.
 */
#include "app/state/Preferences.h"

#include "core/model/json/JSONError.h"

#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using namespace nivlet;

namespace {

// Counts the change signals of one Preferences object by setting name (one per setting).
class ChangeLog {
public:
    // Finds the signals through the meta-object, so a setting added to Preferences is counted
    // without a change here. The spies count from their creation on; assignments made before this
    // constructor runs are not in the log.
    explicit ChangeLog(const Preferences& preferences)
    {
        const QMetaObject& meta = Preferences::staticMetaObject;
        // Starting at methodOffset() leaves out what QObject itself declares. Its
        // objectNameChanged would otherwise pass the suffix test below and be taken for a setting.
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            if (method.methodType() == QMetaMethod::Signal && method.name().endsWith("Changed")) {
                QString setting = QString::fromLatin1(method.name());
                // What is left is the setting's key in the file: "workingHoursChanged" has 19
                // characters and loses 7, which gives "workingHours". The tests compare this name
                // with the key directly.
                setting.chop(int(qstrlen("Changed")));
                // A QSignalSpy can be neither copied nor moved, so the vector holds it by pointer
                // and can still grow.
                m_spies.emplace_back(setting, std::make_unique<QSignalSpy>(&preferences, method));
            }
        }
    }

    int signalCount() const { return int(m_spies.size()); }

    // The settings whose signal fired, with how often.
    QMap<QString, int> fired() const
    {
        // Silent settings are left out, so an empty map means that nothing fired, and comparing
        // with a one-entry map also proves that no other setting signalled.
        QMap<QString, int> counts;
        for (const auto& [setting, spy] : m_spies) {
            if (spy->count() > 0) {
                counts.insert(setting, int(spy->count()));
            }
        }
        return counts;
    }

private:
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> m_spies;
};

class PreferencesTest : public ::testing::Test {
protected:
    // A subfolder that does not exist at first: the temporary directory is there, but the store's
    // own folder appears with the first write.
    QString folder() const { return m_dir.filePath(QStringLiteral("Nivlet")); }
    QString filePath() const { return QDir(folder()).filePath(QStringLiteral("Nivlet.json")); }

    // Builds a new store from the folder on each call, so the result shows what reached the file
    // and not what another Preferences holds in memory.
    std::unique_ptr<Preferences> open() const
    {
        return std::make_unique<Preferences>(UserDefaults::standard(folder()));
    }

    // Replaces the whole file, since WriteOnly truncates. The file is closed when the function
    // ends, so the bytes are on disk before a caller opens the store. A failed ASSERT leaves just
    // this helper; the calling test goes on with the failure recorded.
    void writeFile(const QByteArray& bytes) const
    {
        // Opening a file does not create its folder, and mkpath() also succeeds when the folder is
        // there already.
        QDir().mkpath(folder());
        QFile file(filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readFile() const
    {
        QFile file(filePath());
        // A missing file and an empty one both give no bytes; tests that must tell them apart ask
        // QFile::exists().
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The file's top-level object, or nothing when it holds none.
    JSONValue::Object fileEntries() const
    {
        try {
            const auto document = JSONValue::decode(readFile());
            if (const auto* object = document.ifObject()) {
                // Copied out, because the pointer leads into the local document, which ends with
                // this block.
                return *object;
            }
        } catch (const JSONError&) {
        }
        return {};
    }

    // A fresh Preferences over a store holding one hand-written entry.
    std::unique_ptr<Preferences> openWith(const char* key, const char* entry) const
    {
        // The entry goes in as it stands, without escaping, so a caller can plant a malformed one.
        // The earlier file is replaced, so no entry from a previous call is left to influence the
        // result.
        writeFile(QByteArray("{\"") + key + "\":" + entry + "}");
        return open();
    }

private:
    // Removed with the fixture. The test framework builds a new fixture for each test, so tests
    // share no files.
    QTemporaryDir m_dir;
};

// An entry of the data kind: the bytes as base64 text. Base64 uses neither quotes nor backslashes,
// so the text needs no escaping inside the JSON string.
QByteArray dataEntry(const QByteArray& bytes)
{
    return R"({"type":"data","value":")" + bytes.toBase64() + R"("})";
}

// An entry of the json kind. The argument is placed without quotes and becomes the value itself:
// an object stays an object, and an argument that brings its own quotes becomes a text.
QByteArray jsonEntry(const QByteArray& json)
{
    return R"({"type":"json","value":)" + json + "}";
}

// Compares all fifteen settings, not just the one a caller planted, so a bad entry that disturbs
// its neighbours is noticed as well. The context is printed with a failure and tells which input
// of a loop was in use.
void expectDefaults(const Preferences& p, const std::string& context)
{
    SCOPED_TRACE(context);
    // Minutes from midnight: 540 is 9 * 60, or 9:00, and 1140 is 19 * 60, or 19:00.
    EXPECT_EQ(p.workingHours(), (WorkingHours { .startMinutes = 540, .endMinutes = 1140, .includeWeekends = false }));
    EXPECT_EQ(p.minimumSlotMinutes(), 30);
    EXPECT_EQ(p.availabilityRules(), AvailabilityRules::default_());
    EXPECT_EQ(p.roomRules(), RoomRules {});
    EXPECT_TRUE(p.autoSelectRoom());
    EXPECT_EQ(p.selfAliases(), QList<QString>());
    EXPECT_EQ(p.hotKey(), HotKeyChoice::controlOptionC);
    EXPECT_TRUE(p.showInDock());
    EXPECT_EQ(p.hourHeight(), 48.0);
    EXPECT_TRUE(p.sendInvitesByDefault());
    EXPECT_EQ(p.defaultEventMinutes(), 60);
    // Absent, which is a different state from the empty lists that the three other id settings
    // start with.
    EXPECT_EQ(p.checkedIds(), std::nullopt);
    EXPECT_EQ(p.extraCalendarIds(), QList<QString>());
    EXPECT_EQ(p.activeGroupIds(), QList<QString>());
    EXPECT_FALSE(p.didImportLegacyGroups());
}

} // namespace

TEST_F(PreferencesTest, AnEmptyStoreGivesTheDefaultsAndIsLeftUntouched)
{
    const auto preferences = open();
    expectDefaults(*preferences, "no file");
    // Asked after the getters have run, so it covers both opening and reading: neither creates the
    // file.
    EXPECT_FALSE(QFile::exists(filePath()));
    // One signal per setting. When a setting is added this number changes, and expectDefaults()
    // and the case table of the next test need a line for it too; neither of them would miss it by
    // itself.
    EXPECT_EQ(ChangeLog(*preferences).signalCount(), 15);
}

// Takes the settings through one life each: assign the value already held, assign another value
// twice, then read it with a new object. The write happens on every assignment, while the signal
// depends on the value being different.
TEST_F(PreferencesTest, EverySettingIsWrittenOnAssignmentReadByTheNextAndSignalsOnlyARealChange)
{
    struct Case {
        // Serves as the key in the file and, through ChangeLog, as the signal's name without its
        // suffix, so all three must stay the same word.
        const char* setting;
        const char* storedType; // the entry's kind in the file
        // Has to assign exactly what an empty store gives, or the check for silence below fails.
        std::function<void(Preferences&)> assignDefault;
        std::function<void(Preferences&)> assignOther;
        std::function<bool(const Preferences&)> holdsOther;
    };
    // The end of 1440 is 24 * 60, midnight at the close of the day, so the largest end within one
    // day is shown to survive storing.
    const WorkingHours hours { .startMinutes = 480, .endMinutes = 1440, .includeWeekends = true };
    const AvailabilityRules rules { .unavailableTitleMarks = { QStringLiteral("休") },
        .ignoredCalendarNames = { QStringLiteral("祝日") },
        .countPersonalEventsAsBusy = true };
    const RoomRules rooms { .nameKeywords = { QStringLiteral("会議室"), QStringLiteral("Room") } };
    // Deliberately not in alphabetical order: a list that came back sorted would compare unequal.
    const QList<QString> ids { QStringLiteral("b@example.com"), QStringLiteral("a@example.com") };
    // The other values must lie in the range that reading accepts, since the last step reads them
    // from the file. A height of 60.5 is between 32 and 96 and comes back unchanged; 100 would be
    // stored but read as 96.
    const Case cases[] = {
        { "workingHours", "json", [](Preferences& p) { p.setWorkingHours(WorkingHours::default_()); },
            [&](Preferences& p) { p.setWorkingHours(hours); },
            [&](const Preferences& p) { return p.workingHours() == hours; } },
        { "minimumSlotMinutes", "integer", [](Preferences& p) { p.setMinimumSlotMinutes(30); },
            [](Preferences& p) { p.setMinimumSlotMinutes(15); },
            [](const Preferences& p) { return p.minimumSlotMinutes() == 15; } },
        { "availabilityRules", "json", [](Preferences& p) { p.setAvailabilityRules(AvailabilityRules::default_()); },
            [&](Preferences& p) { p.setAvailabilityRules(rules); },
            [&](const Preferences& p) { return p.availabilityRules() == rules; } },
        { "roomRules", "json", [](Preferences& p) { p.setRoomRules({}); },
            [&](Preferences& p) { p.setRoomRules(rooms); },
            [&](const Preferences& p) { return p.roomRules() == rooms; } },
        { "autoSelectRoom", "boolean", [](Preferences& p) { p.setAutoSelectRoom(true); },
            [](Preferences& p) { p.setAutoSelectRoom(false); },
            [](const Preferences& p) { return !p.autoSelectRoom(); } },
        { "selfAliases", "stringArray", [](Preferences& p) { p.setSelfAliases({}); },
            [&](Preferences& p) { p.setSelfAliases(ids); },
            [&](const Preferences& p) { return p.selfAliases() == ids; } },
        { "hotKey", "string", [](Preferences& p) { p.setHotKey(HotKeyChoice::controlOptionC); },
            [](Preferences& p) { p.setHotKey(HotKeyChoice::none); },
            [](const Preferences& p) { return p.hotKey() == HotKeyChoice::none; } },
        { "showInDock", "boolean", [](Preferences& p) { p.setShowInDock(true); },
            [](Preferences& p) { p.setShowInDock(false); }, [](const Preferences& p) { return !p.showInDock(); } },
        { "hourHeight", "double", [](Preferences& p) { p.setHourHeight(48.0); },
            [](Preferences& p) { p.setHourHeight(60.5); },
            [](const Preferences& p) { return p.hourHeight() == 60.5; } },
        { "sendInvitesByDefault", "boolean", [](Preferences& p) { p.setSendInvitesByDefault(true); },
            [](Preferences& p) { p.setSendInvitesByDefault(false); },
            [](const Preferences& p) { return !p.sendInvitesByDefault(); } },
        { "defaultEventMinutes", "integer", [](Preferences& p) { p.setDefaultEventMinutes(60); },
            [](Preferences& p) { p.setDefaultEventMinutes(90); },
            [](const Preferences& p) { return p.defaultEventMinutes() == 90; } },
        { "checkedIds", "stringArray", [](Preferences& p) { p.setCheckedIds(std::nullopt); },
            [&](Preferences& p) { p.setCheckedIds(ids); },
            [&](const Preferences& p) { return p.checkedIds() == ids; } },
        { "extraCalendarIds", "stringArray", [](Preferences& p) { p.setExtraCalendarIds({}); },
            [&](Preferences& p) { p.setExtraCalendarIds(ids); },
            [&](const Preferences& p) { return p.extraCalendarIds() == ids; } },
        { "activeGroupIds", "stringArray", [](Preferences& p) { p.setActiveGroupIds({}); },
            [&](Preferences& p) { p.setActiveGroupIds(ids); },
            [&](const Preferences& p) { return p.activeGroupIds() == ids; } },
        { "didImportLegacyGroups", "boolean", [](Preferences& p) { p.setDidImportLegacyGroups(false); },
            [](Preferences& p) { p.setDidImportLegacyGroups(true); },
            [](const Preferences& p) { return p.didImportLegacyGroups(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        const QString key = QString::fromLatin1(c.setting);
        // Each case starts without a file, so the entry count further down is not raised by the
        // settings before it. On the first pass there is nothing to remove, and the result is
        // ignored.
        QFile::remove(filePath());
        const auto preferences = open();
        const ChangeLog log(*preferences);

        c.assignDefault(*preferences); // the held value again: written, not signalled
        EXPECT_TRUE(QFile::exists(filePath()));
        EXPECT_EQ(fileEntries().contains(key), key != QStringLiteral("checkedIds")); // absent removes the key
        EXPECT_TRUE(log.fired().isEmpty());

        c.assignOther(*preferences);
        // The same value a second time. It is written again but must not signal, so the count
        // below is 1 and not 2.
        c.assignOther(*preferences);
        EXPECT_EQ(log.fired(), (QMap<QString, int> { { key, 1 } }));
        EXPECT_TRUE(c.holdsOther(*preferences));
        const auto type = fileEntries().value(key)[QStringLiteral("type")];
        EXPECT_EQ(type, JSONValue(QString::fromLatin1(c.storedType)));
        // Assigning one setting writes that entry alone; the others stay out of the file while
        // they hold their defaults.
        EXPECT_EQ(fileEntries().size(), 1);

        // Reads while the first object is still alive, so the value must have been written by the
        // assignment and not by a destructor.
        EXPECT_TRUE(c.holdsOther(*open()));
    }
}

TEST_F(PreferencesTest, RecordsAreStoredAsTheirJSONObjects)
{
    const WorkingHours hours { .startMinutes = 600, .endMinutes = 1080, .includeWeekends = true };
    // The object is gone at the end of this statement, and everything after it works from the
    // file.
    open()->setWorkingHours(hours);
    const auto json = UserDefaults::standard(folder()).jsonValue(QStringLiteral("workingHours"));
    ASSERT_TRUE(json);
    EXPECT_EQ(*json, toJSON(hours));
    // Spelled out by hand besides the comparison with toJSON(): if a field were renamed in the
    // conversion, both sides of that comparison would change together, while stored files would no
    // longer read.
    const auto object = JSONValue::object({ { QStringLiteral("startMinutes"), 600 },
        { QStringLiteral("endMinutes"), 1080 }, { QStringLiteral("includeWeekends"), true } });
    EXPECT_EQ(*json, object);
    EXPECT_EQ(fileEntries().value(QStringLiteral("workingHours"))[QStringLiteral("value")], object);
}

TEST_F(PreferencesTest, RecordsThatDoNotDecodeReadAsTheirDefaults)
{
    // Each entry has its own reason to fail: the wrong kind, data that is no JSON, a number given
    // as text, an array in place of an object, no bytes, null, or no value. The first is the
    // subtle one: its text is a complete record, but the kind is string, and the kind decides.
    const QByteArray entries[] = {
        R"({"type":"string","value":"{\"startMinutes\":600,\"endMinutes\":1080,\"includeWeekends\":true}"})",
        R"({"type":"integer","value":600})",
        dataEntry("not json"),
        dataEntry(R"({"startMinutes":"600","endMinutes":1080,"includeWeekends":true})"),
        dataEntry(R"([600,1080,true])"),
        dataEntry(""),
        jsonEntry(R"({"startMinutes":"600","endMinutes":1080,"includeWeekends":true})"),
        jsonEntry(R"([600,1080,true])"),
        jsonEntry(R"("{\"startMinutes\":600,\"endMinutes\":1080,\"includeWeekends\":true}")"), // text, not a record
        jsonEntry("null"),
        R"({"type":"json"})",
    };
    for (const auto& entry : entries) {
        // The same eleven entries go under all three record keys, 33 stores in all, and each must
        // leave the whole set of settings at its defaults.
        for (const char* key : { "workingHours", "availabilityRules", "roomRules" }) {
            expectDefaults(*openWith(key, entry.constData()), key + (": " + entry.toStdString()));
        }
    }
    // The counterpart to the loop: a well-formed entry built by the same helpers is read. Without
    // it the loop could pass because the helpers wrote something that never decodes.
    const auto stored = openWith("roomRules", jsonEntry(R"({"nameKeywords":["会議室"]})").constData());
    EXPECT_EQ(stored->roomRules().nameKeywords, QList<QString>({ QStringLiteral("会議室") }));
}

TEST_F(PreferencesTest, RecordsStoredByEarlierBuildsAsDataReadAndAreWrittenBackAsJSON)
{
    const WorkingHours hours { .startMinutes = 600, .endMinutes = 1080, .includeWeekends = true };
    const AvailabilityRules rules { .unavailableTitleMarks = { QStringLiteral("移動") },
        .ignoredCalendarNames = { QStringLiteral("祝日") },
        .countPersonalEventsAsBusy = true };
    const RoomRules rooms { .nameKeywords = { QStringLiteral("会議室") } };
    // Each record is encoded to JSON text and that text stored as base64 data, so this form needs
    // two decoding steps where the json kind needs one.
    writeFile("{\"workingHours\":" + dataEntry(toJSON(hours).encode()) + ",\"availabilityRules\":"
        + dataEntry(toJSON(rules).encode()) + ",\"roomRules\":" + dataEntry(toJSON(rooms).encode()) + "}");

    const auto preferences = open();
    EXPECT_EQ(preferences->workingHours(), hours);
    EXPECT_EQ(preferences->availabilityRules(), rules);
    EXPECT_EQ(preferences->roomRules(), rooms);
    // One match per entry. The quotes are part of the search, and base64 contains none, so the
    // encoded records cannot add to the count.
    EXPECT_EQ(readFile().count("\"data\""), 3); // reading rewrites nothing

    // Equal to the values just read, so nothing changes for a listener, yet the write still takes
    // place. That write is what turns the data entries into json ones; a setter that returned
    // early on an equal value would leave the old form.
    preferences->setWorkingHours(hours);
    preferences->setAvailabilityRules(rules);
    preferences->setRoomRules(rooms);
    for (const char* key : { "workingHours", "availabilityRules", "roomRules" }) {
        EXPECT_EQ(fileEntries().value(QString::fromLatin1(key))[QStringLiteral("type")], QStringLiteral("json")) << key;
    }
    // The records were read from data above; this reads them once more from the json form.
    const auto next = open();
    EXPECT_EQ(next->workingHours(), hours);
    EXPECT_EQ(next->availabilityRules(), rules);
    EXPECT_EQ(next->roomRules(), rooms);
}

// Plants one entry under each of seven settings in turn, since the same stored number can suit one
// setting and not another. A double of 30.5 is no whole number of minutes, so both minute settings
// fall back, while the height takes it and raises it to 32.
TEST_F(PreferencesTest, NumbersAndFlagsConvertOrFallBack)
{
    struct Case {
        const char* entry;
        int minutes; // both minute settings; -1 for their defaults
        double hourHeight;
        bool flag; // the three flags that default to true
        bool didImport;
    };
    // The two flag columns belong together, because their defaults differ. False and false mean
    // that false was read, true and true that true was read, and true with false means that the
    // entry was no flag and both defaults stand. A zero is a usable false, but as minutes or a
    // height it gives the default.
    const Case cases[] = {
        { R"({"type":"integer","value":45})", 45, 45.0, true, false },
        { R"({"type":"integer","value":0})", -1, 48.0, false, false },
        { R"({"type":"integer","value":1})", 1, 32.0, true, true }, // the height is read into the zoom range
        { R"({"type":"integer","value":2})", 2, 32.0, true, false }, // only 0 and 1 are flags
        { R"({"type":"double","value":45.0})", 45, 45.0, true, false },
        { R"({"type":"double","value":30.5})", -1, 32.0, true, false },
        { R"({"type":"double","value":96.5})", -1, 96.0, true, false },
        { R"({"type":"double","value":0.0})", -1, 48.0, false, false },
        { R"({"type":"string","value":"45"})", -1, 48.0, true, false },
        { R"({"type":"string","value":"false"})", -1, 48.0, true, false },
        { R"({"type":"boolean","value":false})", -1, 48.0, false, false },
        { R"({"type":"boolean","value":true})", 1, 32.0, true, true },
        { R"({"type":"stringArray","value":["45"]})", -1, 48.0, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // A -1 in the table becomes the setting's own default, 30 here and 60 for the event
        // length. Any other number must come back from both.
        EXPECT_EQ(openWith("minimumSlotMinutes", c.entry)->minimumSlotMinutes(), c.minutes < 0 ? 30 : c.minutes);
        EXPECT_EQ(openWith("defaultEventMinutes", c.entry)->defaultEventMinutes(), c.minutes < 0 ? 60 : c.minutes);
        EXPECT_EQ(openWith("hourHeight", c.entry)->hourHeight(), c.hourHeight);
        EXPECT_EQ(openWith("autoSelectRoom", c.entry)->autoSelectRoom(), c.flag);
        EXPECT_EQ(openWith("showInDock", c.entry)->showInDock(), c.flag);
        EXPECT_EQ(openWith("sendInvitesByDefault", c.entry)->sendInvitesByDefault(), c.flag);
        EXPECT_EQ(openWith("didImportLegacyGroups", c.entry)->didImportLegacyGroups(), c.didImport);
    }
}

TEST_F(PreferencesTest, ListsAndTheHotKeyReadOnlyTheirOwnKind)
{
    struct Case {
        const char* entry;
        std::optional<QList<QString>> list; // absent: not a list of texts
    };
    // One element that is not a text rejects the whole list; the texts beside it are not kept. The
    // empty list is a list and differs from a rejected entry, which shows in checkedIds.
    const Case cases[] = {
        { R"({"type":"stringArray","value":["a@example.com","b@example.com"]})",
            QList<QString> { QStringLiteral("a@example.com"), QStringLiteral("b@example.com") } },
        { R"({"type":"stringArray","value":[]})", QList<QString> {} },
        { R"({"type":"stringArray","value":["a@example.com",1]})", std::nullopt },
        { R"({"type":"string","value":"a@example.com"})", std::nullopt },
        { R"({"type":"integer","value":0})", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // Three settings cannot express absence and turn a rejected entry into an empty list. The
        // optional one is compared with the table directly, so it must stay absent there.
        const auto orEmpty = c.list.value_or(QList<QString> {});
        EXPECT_EQ(openWith("selfAliases", c.entry)->selfAliases(), orEmpty);
        EXPECT_EQ(openWith("extraCalendarIds", c.entry)->extraCalendarIds(), orEmpty);
        EXPECT_EQ(openWith("activeGroupIds", c.entry)->activeGroupIds(), orEmpty);
        EXPECT_EQ(openWith("checkedIds", c.entry)->checkedIds(), c.list);
    }

    struct HotKeyCase {
        const char* entry;
        HotKeyChoice choice;
    };
    // Names are matched exactly, including case: "OptionCommandK" is unknown and gives the default
    // choice.
    const HotKeyCase hotKeys[] = {
        { R"({"type":"string","value":"optionCommandK"})", HotKeyChoice::optionCommandK },
        { R"({"type":"string","value":"none"})", HotKeyChoice::none },
        { R"({"type":"string","value":"OptionCommandK"})", HotKeyChoice::controlOptionC },
        { R"({"type":"string","value":"Ctrl+Alt+Space"})", HotKeyChoice::controlOptionC },
        { R"({"type":"string","value":""})", HotKeyChoice::controlOptionC },
        { R"({"type":"integer","value":1})", HotKeyChoice::controlOptionC },
        { R"({"type":"stringArray","value":["none"]})", HotKeyChoice::controlOptionC },
    };
    for (const auto& c : hotKeys) {
        // Built just as openWith() writes it, so the check compares bytes and would notice even a
        // rewrite with the same content.
        const auto before = QByteArray(R"({"hotKey":)") + c.entry + "}";
        EXPECT_EQ(openWith("hotKey", c.entry)->hotKey(), c.choice) << c.entry;
        EXPECT_EQ(readFile(), before) << c.entry; // an unknown name stays in the store as it was
    }
}

TEST_F(PreferencesTest, UnreadableSettingsFilesReadAsDefaultsAndStayUntilASettingIsAssigned)
{
    // Valid JSON in which each entry has the right shape but a kind or value its setting does not
    // take. Two are numbers that do not convert exactly: 0.5 is no flag and 1.5 no whole minute.
    const QByteArray everyKindWrong = R"({
        "workingHours": {"type": "string", "value": "x"},
        "minimumSlotMinutes": {"type": "string", "value": "15"},
        "availabilityRules": {"type": "integer", "value": 1},
        "roomRules": {"type": "boolean", "value": true},
        "autoSelectRoom": {"type": "string", "value": "NO"},
        "selfAliases": {"type": "string", "value": "a@example.com"},
        "hotKey": {"type": "integer", "value": 3},
        "showInDock": {"type": "double", "value": 0.5},
        "hourHeight": {"type": "string", "value": "60"},
        "sendInvitesByDefault": {"type": "stringArray", "value": []},
        "defaultEventMinutes": {"type": "double", "value": 1.5},
        "checkedIds": {"type": "boolean", "value": false},
        "extraCalendarIds": {"type": "data", "value": "YQ=="},
        "activeGroupIds": {"type": "integer", "value": 0},
        "didImportLegacyGroups": {"type": "string", "value": "true"}
    })";
    // From files that do not parse at all, through an array at the top level and entries without a
    // type, to entries that are merely of the wrong kind. All must look the same to Preferences.
    const QByteArray files[] = {
        "",
        R"({"minimumSlotMinutes":{"type":"integer","value":15},"hotKey":{"type":"str)",
        "minimumSlotMinutes = 15",
        R"([{"minimumSlotMinutes":15}])",
        R"({"minimumSlotMinutes":15,"hourHeight":[60],"checkedIds":{"value":["a"]}})",
        everyKindWrong,
    };
    for (const auto& bytes : files) {
        writeFile(bytes);
        const auto preferences = open();
        expectDefaults(*preferences, bytes.toStdString());
        // Reading must not repair or empty the file: its bytes may be all that is left of the
        // user's settings.
        EXPECT_EQ(readFile(), bytes);

        preferences->setMinimumSlotMinutes(20);
        const auto next = open();
        EXPECT_EQ(next->minimumSlotMinutes(), 20);
        // The assignment brings back one setting. The others are not revived from the old content
        // and still read as defaults.
        EXPECT_EQ(next->hourHeight(), 48.0);
    }
}

TEST_F(PreferencesTest, LengthsThatWouldBreakTheGridReadAsDefaultsOrInRangeButAreStoredAsAssigned)
{
    // The largest count of minutes whose seconds fit a 32-bit int: 2147483647 / 60 is 35791394,
    // which makes 2147483640 seconds. One minute more would be 2147483700.
    const int largestMinutes = std::numeric_limits<int>::max() / 60;
    struct MinutesCase {
        qint64 stored;
        bool kept;
    };
    // The values around the limits, and some that a careless conversion would let through: 2^40
    // cut to 32 bits is 0, and the largest qint64 cut the same way is -1. The range has to be
    // checked before the number is narrowed.
    const MinutesCase minutes[] = {
        { 1, true },
        { largestMinutes, true },
        { qint64(largestMinutes) + 1, false }, // its seconds no longer fit an int
        { std::numeric_limits<int>::max(), false },
        { qint64(1) << 40, false },
        { std::numeric_limits<qint64>::max(), false },
        { 0, false },
        { -30, false },
        { std::numeric_limits<qint64>::min(), false },
    };
    for (const auto& c : minutes) {
        auto store = UserDefaults::standard(folder());
        // Planted through the store, because these values do not all fit the int that Preferences
        // takes.
        store.setInteger(QStringLiteral("minimumSlotMinutes"), c.stored);
        store.setInteger(QStringLiteral("defaultEventMinutes"), c.stored);
        const auto preferences = open();
        EXPECT_EQ(preferences->minimumSlotMinutes(), c.kept ? c.stored : 30) << c.stored;
        EXPECT_EQ(preferences->defaultEventMinutes(), c.kept ? c.stored : 60) << c.stored;
    }

    // Not finite or not above zero: these give the default and are not moved to an end of the
    // range. Infinity therefore reads as 48, while the finite 1e300 below reads as 96.
    const double heights[] = { 0.0, -0.0, -12.0, std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() };
    for (double height : heights) {
        UserDefaults::standard(folder()).setDouble(QStringLiteral("hourHeight"), height);
        EXPECT_EQ(open()->hourHeight(), 48.0) << height;
    }
    // Any other height is read into the range that zooming offers.
    const std::pair<double, double> readHeights[]
        = { { 0.25, 32.0 }, { 1e-300, 32.0 }, { std::numeric_limits<double>::denorm_min(), 32.0 }, { 32.0, 32.0 },
              { 60.5, 60.5 }, { 96.0, 96.0 }, { 1e300, 96.0 } };
    for (const auto& [stored, read] : readHeights) {
        UserDefaults::standard(folder()).setDouble(QStringLiteral("hourHeight"), stored);
        EXPECT_EQ(open()->hourHeight(), read) << stored;
    }

    // Assignments are not clamped: the value is held and stored as given, and only the next start falls back.
    const auto preferences = open();
    preferences->setMinimumSlotMinutes(0);
    preferences->setDefaultEventMinutes(-15);
    preferences->setHourHeight(-1.0);
    EXPECT_EQ(preferences->minimumSlotMinutes(), 0);
    EXPECT_EQ(preferences->defaultEventMinutes(), -15);
    EXPECT_EQ(preferences->hourHeight(), -1.0);
    // Read from the store itself, since a new Preferences would already replace these values by
    // its defaults.
    const auto store = UserDefaults::standard(folder());
    EXPECT_EQ(store.integerValue(QStringLiteral("minimumSlotMinutes")), 0);
    EXPECT_EQ(store.integerValue(QStringLiteral("defaultEventMinutes")), -15);
    EXPECT_EQ(store.doubleValue(QStringLiteral("hourHeight")), -1.0);
    const auto next = open();
    EXPECT_EQ(next->minimumSlotMinutes(), 30);
    EXPECT_EQ(next->defaultEventMinutes(), 60);
    EXPECT_EQ(next->hourHeight(), 48.0);
}

// NaN is not equal to itself, so assigning it always looks like a change. From 48 to NaN is one
// signal, NaN to NaN the second, NaN to 48 the third; the last 48 is equal and silent.
TEST_F(PreferencesTest, ANaNHourHeightSignalsOnEveryAssignment)
{
    const auto preferences = open();
    const ChangeLog log(*preferences);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    preferences->setHourHeight(nan);
    preferences->setHourHeight(nan);
    preferences->setHourHeight(48.0);
    preferences->setHourHeight(48.0);
    EXPECT_EQ(log.fired(), (QMap<QString, int> { { QStringLiteral("hourHeight"), 3 } }));
}

TEST_F(PreferencesTest, AbsentCheckedIdsRemoveTheKeyWhileAnEmptyListIsKept)
{
    const auto preferences = open();
    preferences->setCheckedIds(QList<QString> {});
    // An empty list is stored as an entry and comes back present, not as absent.
    EXPECT_EQ(open()->checkedIds(), QList<QString> {});

    // Created after the first assignment, so the single signal expected below belongs to the
    // removal.
    const ChangeLog log(*preferences);
    preferences->setCheckedIds(std::nullopt);
    EXPECT_FALSE(fileEntries().contains(QStringLiteral("checkedIds")));
    EXPECT_EQ(open()->checkedIds(), std::nullopt);
    EXPECT_EQ(log.fired(), (QMap<QString, int> { { QStringLiteral("checkedIds"), 1 } }));
}

TEST_F(PreferencesTest, ClearingThePeopleSelection)
{
    // Already clear: the three keys are still written, and nobody hears of it.
    {
        // The object and its log end with this block. The second half starts with a new object
        // over the file that the clearing has written.
        const auto preferences = open();
        const ChangeLog log(*preferences);
        preferences->clearPeopleSelection();
        EXPECT_TRUE(log.fired().isEmpty());
        const auto entries = fileEntries();
        EXPECT_FALSE(entries.contains(QStringLiteral("checkedIds")));
        EXPECT_TRUE(entries.contains(QStringLiteral("extraCalendarIds")));
        EXPECT_TRUE(entries.contains(QStringLiteral("activeGroupIds")));
    }

    const auto preferences = open();
    preferences->setCheckedIds(QList<QString> { QStringLiteral("a@example.com") });
    preferences->setExtraCalendarIds({ QStringLiteral("b@example.com") });
    preferences->setActiveGroupIds({ QStringLiteral("g1") });
    // Not part of the selection; it is here to show that clearing leaves other settings alone.
    preferences->setSelfAliases({ QStringLiteral("me@example.com") });

    QStringList order;
    // Connected after the assignments above, so the list records what the clearing emits and
    // nothing else.
    QObject::connect(preferences.get(), &Preferences::checkedIdsChanged, [&] { order << QStringLiteral("checked"); });
    QObject::connect(
        preferences.get(), &Preferences::extraCalendarIdsChanged, [&] { order << QStringLiteral("extra"); });
    QObject::connect(
        preferences.get(), &Preferences::activeGroupIdsChanged, [&] { order << QStringLiteral("groups"); });
    preferences->clearPeopleSelection();
    // Fixes both the order and the number: a signal sent twice would add an entry.
    EXPECT_EQ(order, QStringList({ QStringLiteral("checked"), QStringLiteral("extra"), QStringLiteral("groups") }));

    const auto next = open();
    EXPECT_EQ(next->checkedIds(), std::nullopt);
    EXPECT_EQ(next->extraCalendarIds(), QList<QString>());
    EXPECT_EQ(next->activeGroupIds(), QList<QString>());
    EXPECT_EQ(next->selfAliases(), QList<QString>({ QStringLiteral("me@example.com") }));
}

TEST_F(PreferencesTest, NamedStoresKeepTheirSettingsApartFromTheStandardOne)
{
    // The value that tells the stores apart: 45 shows that a store took over the standard one, 60
    // that it started empty.
    open()->setDefaultEventMinutes(45);

    const auto demoName = UserDefaults::uniqueName(QStringLiteral("NivletDemo-"));
    // Both named() and copyOfStandard() return an optional that is empty for a refused name; a
    // name from uniqueName() is accepted, so it is dereferenced at once.
    Preferences demo(*UserDefaults::named(demoName, folder()));
    EXPECT_EQ(demo.defaultEventMinutes(), 60);

    const auto snapshotName = UserDefaults::uniqueName(QStringLiteral("NivletSnapshot-"));
    Preferences snapshot(*UserDefaults::copyOfStandard(snapshotName, folder()));
    EXPECT_EQ(snapshot.defaultEventMinutes(), 45);
    snapshot.setDefaultEventMinutes(30);
    EXPECT_EQ(open()->defaultEventMinutes(), 45);

    UserDefaults::removeAllNamed(QStringLiteral("NivletSnapshot-"), folder());
    // The snapshot object still exists, but a new store of the same name finds no file and gives
    // the default again.
    EXPECT_EQ(Preferences(*UserDefaults::named(snapshotName, folder())).defaultEventMinutes(), 60);
}
