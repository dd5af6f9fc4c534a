#include "app/state/UserDefaults.h"

#include "core/model/json/JSONError.h"
#include "core/model/json/JSONFields.h"
#include "core/model/store/FileStoreError.h"
#include "core/model/store/FileStoreIO.h"
#include "core/model/store/NivletJSON.h"
#include "core/model/store/StoreLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

namespace nivlet {

namespace {

Q_LOGGING_CATEGORY(settingsLog, "nivlet.settings")

// The kinds of entry, as the file names them.
const QString integerType = QStringLiteral("integer");
const QString doubleType = QStringLiteral("double");
const QString boolType = QStringLiteral("boolean");
const QString stringType = QStringLiteral("string");
const QString stringArrayType = QStringLiteral("stringArray");
const QString dataType = QStringLiteral("data");
const QString jsonType = QStringLiteral("json");

const QString typeKey = QStringLiteral("type");
const QString valueKey = QStringLiteral("value");

// JSON has no NaN or infinity; such doubles are stored as these texts.
const QString nanText = QStringLiteral("nan");
const QString infinityText = QStringLiteral("inf");
const QString minusInfinityText = QStringLiteral("-inf");

// JSON numbers are read as doubles, which hold every integer of smaller magnitude exactly; larger integers are
// stored as decimal text, so that they come back exactly.
constexpr qint64 exactNumberLimit = qint64(1) << 53;

QString fileName(const QString& storeName)
{
    return storeName + QStringLiteral(".json");
}

QString damagedPath(const QString& path)
{
    return path + QStringLiteral(".damaged");
}

struct StoredEntries {
    JSONValue::Object entries;
    bool unreadable = false; // something is at the path, but not a store this program can read
};

// A missing file is an empty store. So is a file that does not read as a JSON object; `report` puts a word in the
// log, as its entries come back only when the file is repaired.
StoredEntries readEntries(const QString& path, bool report = true)
{
    QString problem;
    try {
        const auto bytes = FileStoreIO::read(path);
        if (!bytes) {
            return {};
        }
        auto document = NivletJSON::decode(*bytes);
        if (auto* object = document.ifObject()) {
            return { *object, false };
        }
        problem = QStringLiteral("it does not hold a JSON object");
    } catch (const FileStoreError& error) {
        problem = QStringLiteral("%1; only a regular file of at most %2 bytes is read")
                      .arg(error.localizedDescription())
                      .arg(FileStoreIO::maximumFileSize);
    } catch (const JSONError& error) {
        problem = error.localizedDescription();
    }
    if (report) {
        qCWarning(settingsLog,
            "The settings file %s cannot be read (%s). The settings start from their defaults; the "
            "file is kept as it is until a setting changes.",
            qUtf8Printable(path), qUtf8Printable(problem));
    }
    return { {}, true };
}

// An integer is a whole number below 2^53 in magnitude, or a larger one written as decimal text; a number
// beyond that could have been rounded when read, and other texts are not integers.
std::optional<qint64> storedInteger(const JSONValue& value)
{
    if (const auto number = value.numberValue()) {
        constexpr double limit = static_cast<double>(exactNumberLimit);
        if (std::trunc(*number) == *number && *number > -limit && *number < limit) {
            return static_cast<qint64>(*number);
        }
        return std::nullopt;
    }
    const QString* text = value.ifString();
    if (!text) {
        return std::nullopt;
    }
    const QStringView digits = text->startsWith(u'-') ? QStringView(*text).mid(1) : QStringView(*text);
    const bool decimal = !digits.isEmpty() && !digits.startsWith(u'0')
        && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    bool ok = false;
    const qint64 integer = decimal ? text->toLongLong(&ok) : 0;
    if (!ok || (integer > -exactNumberLimit && integer < exactNumberLimit)) {
        return std::nullopt;
    }
    return integer;
}

std::optional<double> storedDouble(const JSONValue& value)
{
    if (const auto number = value.numberValue()) {
        return number;
    }
    const QString* text = value.ifString();
    if (!text) {
        return std::nullopt;
    }
    if (*text == nanText) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (*text == infinityText) {
        return std::numeric_limits<double>::infinity();
    }
    if (*text == minusInfinityText) {
        return -std::numeric_limits<double>::infinity();
    }
    return std::nullopt;
}

std::optional<QList<QString>> storedStringArray(const JSONValue& value)
{
    const auto* array = value.ifArray();
    if (!array) {
        return std::nullopt;
    }
    QList<QString> texts;
    texts.reserve(array->size());
    for (const auto& element : *array) {
        const QString* text = element.ifString();
        if (!text) {
            return std::nullopt;
        }
        texts.append(*text);
    }
    return texts;
}

std::optional<QByteArray> storedData(const JSONValue& value)
{
    const QString* text = value.ifString();
    if (!text) {
        return std::nullopt;
    }
    auto decoded = QByteArray::fromBase64Encoding(
        text->toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? std::optional(std::move(*decoded)) : std::nullopt;
}

std::optional<qint64> integerFromDouble(double value)
{
    // 2^63 is the first double past the top of qint64; the bottom, -2^63, is itself a qint64.
    constexpr double limit = 0x1p63;
    if (!(value >= -limit && value < limit) || std::trunc(value) != value) {
        return std::nullopt;
    }
    return static_cast<qint64>(value);
}

std::optional<double> doubleFromInteger(qint64 value)
{
    const double converted = static_cast<double>(value);
    if (integerFromDouble(converted) != value) {
        return std::nullopt;
    }
    return converted;
}

std::optional<bool> boolFromNumber(double value)
{
    if (value == 0) {
        return false;
    }
    if (value == 1) {
        return true;
    }
    return std::nullopt;
}

} // namespace

QString UserDefaults::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Nivlet");
}

bool UserDefaults::isValidName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'.') || name.size() > 200) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.'
            || c == u'-' || c == u'_';
    });
}

QString UserDefaults::uniqueName(const QString& prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

UserDefaults::UserDefaults(const QString& folder, QString name)
    : m_name(std::move(name))
    , m_filePath(QDir(folder).filePath(fileName(m_name)))
{
    m_entries = readEntries(m_filePath).entries;
}

UserDefaults UserDefaults::standard(const QString& folder)
{
    return UserDefaults(folder, standardName());
}

std::optional<UserDefaults> UserDefaults::named(const QString& name, const QString& folder)
{
    if (!isValidName(name) || name == standardName()) {
        return std::nullopt;
    }
    return UserDefaults(folder, name);
}

std::optional<UserDefaults> UserDefaults::copyOfStandard(const QString& name, const QString& folder)
{
    auto copy = named(name, folder);
    if (copy) {
        copy->m_entries = readEntries(QDir(folder).filePath(fileName(standardName()))).entries;
        for (auto entry = copy->m_entries.cbegin(); entry != copy->m_entries.cend(); ++entry) {
            copy->m_changed.insert(entry.key());
        }
        copy->write();
    }
    return copy;
}

bool UserDefaults::removeNamed(const QString& name, const QString& folder)
{
    if (!isValidName(name) || name == standardName()) {
        return false;
    }
    QFile file(QDir(folder).filePath(fileName(name)));
    return file.remove() || !file.exists();
}

void UserDefaults::removeAllNamed(const QString& prefix, const QString& folder)
{
    if (!isValidName(prefix)) {
        return;
    }
    const QDir dir(folder);
    const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const QString standardFile = fileName(standardName());
    for (const auto& entry : entries) {
        const QString entryName = entry.fileName();
        // A directory is never a store; a link is removed itself, never what it points to.
        if (!entryName.startsWith(prefix) || entryName.startsWith(standardFile)
            || (entry.isDir() && !entry.isSymLink())) {
            continue;
        }
        QFile::remove(entry.filePath());
    }
}

void UserDefaults::removeLeftovers(const QString& prefix, const QString& folder)
{
    if (isValidName(prefix)) {
        FileStoreIO::removeLeftovers(folder, prefix, std::chrono::hours(24));
    }
}

std::optional<UserDefaults::Value> UserDefaults::value(const QString& key) const
{
    const auto found = m_entries.constFind(key);
    if (found == m_entries.constEnd()) {
        return std::nullopt;
    }
    const JSONValue* typeValue = found->member(typeKey);
    const QString* type = typeValue ? typeValue->ifString() : nullptr;
    const JSONValue* stored = found->member(valueKey);
    if (!type || !stored) {
        return std::nullopt;
    }
    if (*type == integerType) {
        if (auto number = storedInteger(*stored)) {
            return *number;
        }
    } else if (*type == doubleType) {
        if (auto number = storedDouble(*stored)) {
            return *number;
        }
    } else if (*type == boolType) {
        if (stored->kind() == JSONValue::Kind::bool_) {
            return stored->isTrue();
        }
    } else if (*type == stringType) {
        if (const QString* text = stored->ifString()) {
            return *text;
        }
    } else if (*type == stringArrayType) {
        if (auto texts = storedStringArray(*stored)) {
            return *texts;
        }
    } else if (*type == dataType) {
        if (auto bytes = storedData(*stored)) {
            return *bytes;
        }
    } else if (*type == jsonType) {
        return *stored;
    }
    return std::nullopt;
}

std::optional<qint64> UserDefaults::integerValue(const QString& key) const
{
    const auto stored = value(key);
    if (!stored) {
        return std::nullopt;
    }
    if (const auto* integer = std::get_if<qint64>(&*stored)) {
        return *integer;
    }
    if (const auto* number = std::get_if<double>(&*stored)) {
        return integerFromDouble(*number);
    }
    if (const auto* flag = std::get_if<bool>(&*stored)) {
        return *flag ? 1 : 0;
    }
    return std::nullopt;
}

std::optional<double> UserDefaults::doubleValue(const QString& key) const
{
    const auto stored = value(key);
    if (!stored) {
        return std::nullopt;
    }
    if (const auto* number = std::get_if<double>(&*stored)) {
        return *number;
    }
    if (const auto* integer = std::get_if<qint64>(&*stored)) {
        return doubleFromInteger(*integer);
    }
    if (const auto* flag = std::get_if<bool>(&*stored)) {
        return *flag ? 1.0 : 0.0;
    }
    return std::nullopt;
}

std::optional<bool> UserDefaults::boolValue(const QString& key) const
{
    const auto stored = value(key);
    if (!stored) {
        return std::nullopt;
    }
    if (const auto* flag = std::get_if<bool>(&*stored)) {
        return *flag;
    }
    if (const auto* integer = std::get_if<qint64>(&*stored)) {
        return *integer == 0 || *integer == 1 ? std::optional(*integer == 1) : std::nullopt;
    }
    if (const auto* number = std::get_if<double>(&*stored)) {
        return boolFromNumber(*number);
    }
    return std::nullopt;
}

std::optional<QString> UserDefaults::stringValue(const QString& key) const
{
    const auto stored = value(key);
    const auto* text = stored ? std::get_if<QString>(&*stored) : nullptr;
    return text ? std::optional(*text) : std::nullopt;
}

std::optional<QList<QString>> UserDefaults::stringArrayValue(const QString& key) const
{
    const auto stored = value(key);
    const auto* texts = stored ? std::get_if<QList<QString>>(&*stored) : nullptr;
    return texts ? std::optional(*texts) : std::nullopt;
}

std::optional<QByteArray> UserDefaults::dataValue(const QString& key) const
{
    const auto stored = value(key);
    const auto* bytes = stored ? std::get_if<QByteArray>(&*stored) : nullptr;
    return bytes ? std::optional(*bytes) : std::nullopt;
}

std::optional<JSONValue> UserDefaults::jsonValue(const QString& key) const
{
    const auto stored = value(key);
    const auto* json = stored ? std::get_if<JSONValue>(&*stored) : nullptr;
    return json ? std::optional(*json) : std::nullopt;
}

bool UserDefaults::setInteger(const QString& key, qint64 value)
{
    if (value > -exactNumberLimit && value < exactNumberLimit) {
        return put(key, integerType, value);
    }
    return put(key, integerType, QString::number(value));
}

bool UserDefaults::setDouble(const QString& key, double value)
{
    if (std::isnan(value)) {
        return put(key, doubleType, nanText);
    }
    if (std::isinf(value)) {
        return put(key, doubleType, value > 0 ? infinityText : minusInfinityText);
    }
    return put(key, doubleType, value);
}

bool UserDefaults::setBool(const QString& key, bool value)
{
    return put(key, boolType, value);
}

bool UserDefaults::setString(const QString& key, const QString& value)
{
    return put(key, stringType, value);
}

bool UserDefaults::setStringArray(const QString& key, const QList<QString>& value)
{
    return put(key, stringArrayType, JSONFields::stringArray(value));
}

bool UserDefaults::setData(const QString& key, const QByteArray& value)
{
    return put(key, dataType, QString::fromLatin1(value.toBase64()));
}

bool UserDefaults::setJSON(const QString& key, const JSONValue& value)
{
    value.encode(); // one value that cannot be written would fail every later write of the whole file
    return put(key, jsonType, value);
}

bool UserDefaults::remove(const QString& key)
{
    m_entries.remove(key);
    m_changed.insert(key);
    return write();
}

bool UserDefaults::put(const QString& key, const QString& type, JSONValue value)
{
    m_entries.insert(key, JSONValue::object({ { typeKey, type }, { valueKey, std::move(value) } }));
    m_changed.insert(key);
    return write();
}

bool UserDefaults::write()
{
    // Another copy of the program may have written the file since it was read: what it put there stays, and only
    // the keys changed here are written onto it. A file that does not read now is kept aside first, and this
    // store's entries make the new file. The lock keeps other copies from writing between the read and the write.
    const StoreLock lock(m_filePath);
    const StoredEntries current = readEntries(m_filePath, false);
    JSONValue::Object entries = m_entries;
    if (current.unreadable) {
        if (const int error = keepUnreadableFile()) {
            return failed(FileStoreError(m_filePath, error).localizedDescription(),
                QStringLiteral("the unreadable file cannot be kept as %1: %2; it is not written over")
                    .arg(damagedPath(FileStoreIO::resolvedPath(m_filePath)), qt_error_string(error)));
        }
    } else {
        entries = current.entries;
        for (const QString& key : m_changed) {
            const auto held = m_entries.constFind(key);
            if (held != m_entries.constEnd()) {
                entries.insert(key, *held);
            } else {
                entries.remove(key);
            }
        }
    }
    try {
        FileStoreIO::write(m_filePath, NivletJSON::encode(JSONValue(entries)), false);
    } catch (const FileStoreError& error) {
        return failed(error.localizedDescription(), error.reason());
    }
    m_entries = std::move(entries);
    m_changed.clear();
    if (m_writeError) {
        m_writeError.reset();
        qCInfo(settingsLog, "The settings file %s is written again.", qUtf8Printable(m_filePath));
    }
    return true;
}

bool UserDefaults::failed(const QString& description, const QString& reason)
{
    // Said once until a write succeeds again; the changes wait in memory for the next write.
    if (!m_writeError) {
        qCWarning(settingsLog,
            "The settings cannot be written to %s (%s). Changed settings hold until the program quits and are "
            "written with the next change that can be written.",
            qUtf8Printable(m_filePath), qUtf8Printable(reason));
    }
    m_writeError = description;
    return false;
}

// Moves the file that did not read out of the way, so that writing the settings anew loses nothing the user had.
// Gives the errno value of the failure, or 0.
int UserDefaults::keepUnreadableFile()
{
    // The file a link leads to moves aside beside it, and the link stays for the new file; a FIFO, a folder or a link
    // to one moves as it is, never opened or copied.
    const QString unreadable = FileStoreIO::resolvedPath(m_filePath);
    const QString kept = damagedPath(unreadable);
    const int error
        = std::rename(QFile::encodeName(unreadable).constData(), QFile::encodeName(kept).constData()) == 0 ? 0 : errno;
    if (error == ENOENT) { // a file that is gone meanwhile needs no keeping
        return 0;
    }
    if (error == 0) {
        qCWarning(settingsLog, "The unreadable settings file %s was kept as %s; the settings are written anew.",
            qUtf8Printable(unreadable), qUtf8Printable(kept));
    }
    return error;
}

} // namespace nivlet
