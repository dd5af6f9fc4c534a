/*
 * Reads each setting from the store into a typed member when constructed, with a default for what
 * is missing or unusable, and from then on answers from memory. The setters share one path,
 * assign, which holds the value, writes it, looks at the store's error state and then signals a
 * change. Records travel as JSON through readRecord and writeRecord, while plain values use the
 * store's own typed calls. Limits on numbers are applied when reading, not when setting.
 */
#include "app/state/Preferences.h"

#include "core/model/json/JSONError.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nivlet {

namespace {

namespace Key {
// These texts name the entries in the settings file. If one is changed, the value stored under the
// old name is no longer found and the setting starts from its default.
const QString workingHours = QStringLiteral("workingHours");
const QString minimumSlotMinutes = QStringLiteral("minimumSlotMinutes");
const QString availabilityRules = QStringLiteral("availabilityRules");
const QString roomRules = QStringLiteral("roomRules");
const QString autoSelectRoom = QStringLiteral("autoSelectRoom");
const QString selfAliases = QStringLiteral("selfAliases");
const QString hotKey = QStringLiteral("hotKey");
const QString showInDock = QStringLiteral("showInDock");
const QString hourHeight = QStringLiteral("hourHeight");
const QString sendInvitesByDefault = QStringLiteral("sendInvitesByDefault");
const QString defaultEventMinutes = QStringLiteral("defaultEventMinutes");
const QString checkedIds = QStringLiteral("checkedIds");
const QString extraCalendarIds = QStringLiteral("extraCalendarIds");
const QString activeGroupIds = QStringLiteral("activeGroupIds");
const QString didImportLegacyGroups = QStringLiteral("didImportLegacyGroups");
} // namespace Key

constexpr double defaultHourHeight = 48.0;

// A record stored as its JSON object, or in the earlier form, as data holding the same JSON text; anything that does
// not decode is the default, without a word. Either form is written back as the JSON object.
template <typename Record>
Record readRecord(
    const UserDefaults& defaults, const QString& key, Record (*fromJSON)(const JSONValue&), const Record& fallback)
{
    try {
        // Gives nothing for an entry of another kind, so an entry in the earlier form passes on to
        // the data lookup below.
        if (const auto json = defaults.jsonValue(key)) {
            return fromJSON(*json);
        }
        if (const auto data = defaults.dataValue(key)) {
            return fromJSON(JSONValue::decode(*data));
        }
    } catch (const JSONError&) {
    }
    return fallback;
}

template <typename Record> void writeRecord(UserDefaults& defaults, const QString& key, const Record& record)
{
    try {
        // The store encodes the value before it takes it, so a record that cannot be encoded
        // throws with the old entry still in place. Removing that entry keeps an outdated record
        // from returning at the next start.
        defaults.setJSON(key, toJSON(record));
    } catch (const JSONError&) {
        defaults.remove(key); // the next start reads the default
    }
}

// The grid turns minutes into seconds in int arithmetic and divides time by them: only lengths that survive both.
int readMinutes(const UserDefaults& defaults, const QString& key, int fallback)
{
    const auto minutes = defaults.integerValue(key);
    // The store gives 64 bits, so the bound is tested before the cast. The limit is 35791394
    // minutes, or 2147483640 seconds, which still fits an int; one minute more would not, and
    // gives the fallback.
    if (!minutes || *minutes <= 0 || *minutes > std::numeric_limits<int>::max() / 60) {
        return fallback;
    }
    return static_cast<int>(*minutes);
}

// The grid divides by the height of an hour and scales every position by it: a stored height is read into the
// range that zooming offers, and one that is no height at all is the default.
double readHourHeight(const UserDefaults& defaults)
{
    const auto height = defaults.doubleValue(Key::hourHeight);
    // Infinity and NaN must be caught before the clamp, which would turn the first into the
    // largest height and let the second through.
    if (!height || !std::isfinite(*height) || *height <= 0) {
        return defaultHourHeight;
    }
    // A stored 20 becomes 32 and 120 becomes 96, while 60 stays as it is.
    return std::clamp(*height, Preferences::smallestHourHeight, Preferences::largestHourHeight);
}

} // namespace

// The readers use m_defaults, not the parameter, which has been moved from by then. This relies on
// m_defaults being declared before the other members, as members are initialised in the order of
// declaration. A missing or unknown hot-key name gives controlOptionC. The checked calendars have
// no default, so that never chosen stays distinct from an empty choice.
Preferences::Preferences(UserDefaults defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(std::move(defaults))
    , m_workingHours(readRecord(m_defaults, Key::workingHours, &workingHoursFromJSON, WorkingHours::default_()))
    , m_minimumSlotMinutes(readMinutes(m_defaults, Key::minimumSlotMinutes, 30))
    , m_availabilityRules(
          readRecord(m_defaults, Key::availabilityRules, &availabilityRulesFromJSON, AvailabilityRules::default_()))
    , m_roomRules(readRecord(m_defaults, Key::roomRules, &roomRulesFromJSON, RoomRules {}))
    , m_autoSelectRoom(m_defaults.boolValue(Key::autoSelectRoom).value_or(true))
    , m_selfAliases(m_defaults.stringArrayValue(Key::selfAliases).value_or(QList<QString> {}))
    , m_hotKey(hotKeyChoiceFromRawValue(m_defaults.stringValue(Key::hotKey).value_or(QString()))
              .value_or(HotKeyChoice::controlOptionC))
    , m_showInDock(m_defaults.boolValue(Key::showInDock).value_or(true))
    , m_hourHeight(readHourHeight(m_defaults))
    , m_sendInvitesByDefault(m_defaults.boolValue(Key::sendInvitesByDefault).value_or(true))
    , m_defaultEventMinutes(readMinutes(m_defaults, Key::defaultEventMinutes, 60))
    , m_checkedIds(m_defaults.stringArrayValue(Key::checkedIds))
    , m_extraCalendarIds(m_defaults.stringArrayValue(Key::extraCalendarIds).value_or(QList<QString> {}))
    , m_activeGroupIds(m_defaults.stringArrayValue(Key::activeGroupIds).value_or(QList<QString> {}))
    , m_didImportLegacyGroups(m_defaults.boolValue(Key::didImportLegacyGroups).value_or(false))
{
}

template <typename T, typename Write>
void Preferences::assign(T& held, const T& value, void (Preferences::*changed)(), Write write)
{
    // Every assignment is written, so the store always holds what the program last set, even unchanged.
    const bool differs = !(held == value); // a NaN height differs from everything, itself included
    // Must come before the write, because the setters' write functions take the value from the
    // member and not from the argument.
    held = value;
    write();
    noteWrite();
    if (differs) {
        // Comes last, so that a slot finds the new value held and its write already tried. A
        // failed write does not hold it back: the value counts for this run, and writeFailed has
        // then been sent first.
        Q_EMIT(this->*changed)();
    }
}

// The write functions ignore what the store's calls return; failure is noticed here, from the
// error the store keeps until a write succeeds. With the writes failing, failing, succeeding and
// failing again, writeFailed is sent for the first and the fourth.
void Preferences::noteWrite()
{
    const auto& error = m_defaults.writeError();
    const bool failing = error.has_value();
    if (failing && !m_writeFailing) {
        // Raised before the signal, so that a slot which sets a preference, and so comes back here
        // while writes still fail, does not send it again.
        m_writeFailing = true;
        Q_EMIT writeFailed(*error);
    }
    m_writeFailing = failing;
}

void Preferences::setWorkingHours(const WorkingHours& hours)
{
    assign(m_workingHours, hours, &Preferences::workingHoursChanged,
        [this] { writeRecord(m_defaults, Key::workingHours, m_workingHours); });
}

void Preferences::setMinimumSlotMinutes(int minutes)
{
    assign(m_minimumSlotMinutes, minutes, &Preferences::minimumSlotMinutesChanged,
        [this] { m_defaults.setInteger(Key::minimumSlotMinutes, m_minimumSlotMinutes); });
}

void Preferences::setAvailabilityRules(const AvailabilityRules& rules)
{
    assign(m_availabilityRules, rules, &Preferences::availabilityRulesChanged,
        [this] { writeRecord(m_defaults, Key::availabilityRules, m_availabilityRules); });
}

void Preferences::setRoomRules(const RoomRules& rules)
{
    assign(m_roomRules, rules, &Preferences::roomRulesChanged,
        [this] { writeRecord(m_defaults, Key::roomRules, m_roomRules); });
}

void Preferences::setAutoSelectRoom(bool on)
{
    assign(m_autoSelectRoom, on, &Preferences::autoSelectRoomChanged,
        [this] { m_defaults.setBool(Key::autoSelectRoom, m_autoSelectRoom); });
}

void Preferences::setSelfAliases(const QList<QString>& addresses)
{
    assign(m_selfAliases, addresses, &Preferences::selfAliasesChanged,
        [this] { m_defaults.setStringArray(Key::selfAliases, m_selfAliases); });
}

void Preferences::setHotKey(HotKeyChoice choice)
{
    // Stored by name rather than by number, so the order of the enum's cases can change without
    // altering a stored choice.
    assign(m_hotKey, choice, &Preferences::hotKeyChanged,
        [this] { m_defaults.setString(Key::hotKey, rawValue(m_hotKey)); });
}

void Preferences::setShowInDock(bool on)
{
    assign(m_showInDock, on, &Preferences::showInDockChanged,
        [this] { m_defaults.setBool(Key::showInDock, m_showInDock); });
}

void Preferences::setHourHeight(double points)
{
    // The height is held and stored as given, and the zoom range is applied at the next start: 120
    // stays 120 in this run and is then read as 96.
    assign(m_hourHeight, points, &Preferences::hourHeightChanged,
        [this] { m_defaults.setDouble(Key::hourHeight, m_hourHeight); });
}

void Preferences::setSendInvitesByDefault(bool on)
{
    assign(m_sendInvitesByDefault, on, &Preferences::sendInvitesByDefaultChanged,
        [this] { m_defaults.setBool(Key::sendInvitesByDefault, m_sendInvitesByDefault); });
}

void Preferences::setDefaultEventMinutes(int minutes)
{
    assign(m_defaultEventMinutes, minutes, &Preferences::defaultEventMinutesChanged,
        [this] { m_defaults.setInteger(Key::defaultEventMinutes, m_defaultEventMinutes); });
}

void Preferences::setCheckedIds(const std::optional<QList<QString>>& ids)
{
    assign(m_checkedIds, ids, &Preferences::checkedIdsChanged, [this] {
        // An empty list is stored as such and means that no calendar is checked; only an absent
        // one removes the entry, so that the next start again finds no choice made.
        if (m_checkedIds) {
            m_defaults.setStringArray(Key::checkedIds, *m_checkedIds);
        } else {
            m_defaults.remove(Key::checkedIds);
        }
    });
}

void Preferences::setExtraCalendarIds(const QList<QString>& ids)
{
    assign(m_extraCalendarIds, ids, &Preferences::extraCalendarIdsChanged,
        [this] { m_defaults.setStringArray(Key::extraCalendarIds, m_extraCalendarIds); });
}

void Preferences::setActiveGroupIds(const QList<QString>& ids)
{
    assign(m_activeGroupIds, ids, &Preferences::activeGroupIdsChanged,
        [this] { m_defaults.setStringArray(Key::activeGroupIds, m_activeGroupIds); });
}

void Preferences::setDidImportLegacyGroups(bool done)
{
    assign(m_didImportLegacyGroups, done, &Preferences::didImportLegacyGroupsChanged,
        [this] { m_defaults.setBool(Key::didImportLegacyGroups, m_didImportLegacyGroups); });
}

// Goes through the setters, so each step writes the store and signals by itself. A slot called for
// the first still sees the old extra calendars and active groups.
void Preferences::clearPeopleSelection()
{
    setCheckedIds(std::nullopt);
    setExtraCalendarIds({});
    setActiveGroupIds({});
}

} // namespace nivlet
