#pragma once

#include "core/model/json/JSONValue.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <variant>

namespace nivlet {

// The settings store: one JSON file per store in the program's configuration folder, read once when the
// store is opened and written, atomically and owner-only, on every change: the keys changed through this store
// go onto what the file holds at that moment, under the store's lock (StoreLock), so what another copy of the
// program wrote meanwhile stays, also when both write at once. A link at the file is followed, and stays. A write
// that fails is logged once, with the path and the reason, until one succeeds again. Each entry keeps its kind
// (integer, double, Boolean, text, list of texts, data or a JSON value), so a value is never mistaken for one
// of another kind. The standard store is "Nivlet"; named stores (a prefix and a UUID) hold the settings of
// other kinds of runs. Entries this store cannot read are kept as they are and written back unchanged.
// A file that does not read as a whole (not a regular file of bounded size, or not a JSON object) gives an
// empty store and a warning in the log; before the first write it is kept beside the store as
// name + ".json.damaged" (beside the file a link leads to), replacing an older one, so the user's settings can
// still be recovered by hand.
class UserDefaults {
public:
    using Value = std::variant<qint64, double, bool, QString, QList<QString>, QByteArray, JSONValue>;

    static QString standardName() { return QStringLiteral("Nivlet"); }
    // $XDG_CONFIG_HOME/Nivlet: the folder of every store.
    static QString defaultFolder();
    // Letters, digits, ".", "-" and "_", not starting with ".": a plain file name in the folder.
    static bool isValidName(const QString& name);
    // The prefix followed by a new UUID in upper-case hexadecimal with hyphens.
    static QString uniqueName(const QString& prefix);

    static UserDefaults standard(const QString& folder = defaultFolder());
    // Absent for a name that is not valid or is the standard store's.
    static std::optional<UserDefaults> named(const QString& name, const QString& folder = defaultFolder());
    // A named store holding every entry of the standard store, written at once.
    static std::optional<UserDefaults> copyOfStandard(const QString& name, const QString& folder = defaultFolder());
    // Deletes a named store's file; false when the name is not a named store's or the file stays.
    static bool removeNamed(const QString& name, const QString& folder = defaultFolder());
    // Deletes every entry of the folder whose name begins with the prefix, except the standard store;
    // failures are ignored. A prefix that is not a valid name removes nothing.
    static void removeAllNamed(const QString& prefix, const QString& folder = defaultFolder());
    // Deletes what writes of the named stores beginning with the prefix left behind when their process ended
    // mid-write, once it is a day old: a store of its own per run is never written again to tidy it.
    static void removeLeftovers(const QString& prefix, const QString& folder = defaultFolder());

    UserDefaults(UserDefaults&&) = default;
    UserDefaults& operator=(UserDefaults&&) = default;
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    QString name() const { return m_name; }
    QString filePath() const { return m_filePath; }

    // The entry as stored; absent when missing or unreadable.
    std::optional<Value> value(const QString& key) const;

    // Readings with the conversions between kinds that keep the value exactly; absent otherwise.
    // An integer reads a whole double within range and a Boolean as 0 or 1; a double reads an integer
    // it can hold exactly and a Boolean as 0 or 1; a Boolean reads an integer or double 0 or 1.
    std::optional<qint64> integerValue(const QString& key) const;
    std::optional<double> doubleValue(const QString& key) const;
    std::optional<bool> boolValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;
    std::optional<QList<QString>> stringArrayValue(const QString& key) const;
    std::optional<QByteArray> dataValue(const QString& key) const;
    std::optional<JSONValue> jsonValue(const QString& key) const;

    // Each change writes the file; the result says whether the write succeeded. The value is held either way,
    // and written with the next write that succeeds.
    bool setInteger(const QString& key, qint64 value);
    bool setDouble(const QString& key, double value); // NaN and the infinities are kept too
    bool setBool(const QString& key, bool value);
    bool setString(const QString& key, const QString& value);
    bool setStringArray(const QString& key, const QList<QString>& value);
    bool setData(const QString& key, const QByteArray& value);
    // Throws JSONError, changing nothing, for a value that cannot be written (a number that is not finite).
    bool setJSON(const QString& key, const JSONValue& value);
    bool remove(const QString& key);

    // Why the last write failed, in the words shown to the user; absent once a write succeeds.
    const std::optional<QString>& writeError() const { return m_writeError; }

private:
    UserDefaults(const QString& folder, QString name);

    bool put(const QString& key, const QString& type, JSONValue value);
    bool write();
    bool failed(const QString& description, const QString& reason);
    int keepUnreadableFile();

    QString m_name;
    QString m_filePath;
    JSONValue::Object m_entries;
    QSet<QString> m_changed; // keys set or removed here and not yet written
    std::optional<QString> m_writeError;
};

} // namespace nivlet
