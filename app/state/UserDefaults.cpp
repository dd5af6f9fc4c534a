#include "app/state/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <limits>

namespace nivlet {

namespace {

// The kinds of entry, as the file names them.
const QString integerType = QStringLiteral("integer");
const QString doubleType = QStringLiteral("double");
const QString boolType = QStringLiteral("boolean");
const QString stringType = QStringLiteral("string");
const QString stringArrayType = QStringLiteral("stringArray");
const QString dataType = QStringLiteral("data");

const QString typeKey = QStringLiteral("type");
const QString valueKey = QStringLiteral("value");

// JSON has no NaN or infinity; such doubles are stored as these texts.
const QString nanText = QStringLiteral("nan");
const QString infinityText = QStringLiteral("inf");
const QString minusInfinityText = QStringLiteral("-inf");

QString fileName(const QString& storeName)
{
    return storeName + QStringLiteral(".json");
}

// A missing or unreadable file is an empty store: its entries come back only when the file is repaired.
QJsonObject readEntries(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const auto document = QJsonDocument::fromJson(file.readAll());
    return document.isObject() ? document.object() : QJsonObject {};
}

std::optional<qint64> wholeNumber(const QJsonValue& value)
{
    // toInteger() answers its fallback for anything that is not a whole number in range; two fallbacks tell.
    const qint64 low = value.toInteger(0);
    return low == value.toInteger(1) ? std::optional(low) : std::nullopt;
}

std::optional<double> storedDouble(const QJsonValue& value)
{
    if (value.isDouble()) {
        return value.toDouble();
    }
    const QString text = value.toString();
    if (text == nanText) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (text == infinityText) {
        return std::numeric_limits<double>::infinity();
    }
    if (text == minusInfinityText) {
        return -std::numeric_limits<double>::infinity();
    }
    return std::nullopt;
}

std::optional<QList<QString>> storedStringArray(const QJsonValue& value)
{
    if (!value.isArray()) {
        return std::nullopt;
    }
    QList<QString> texts;
    for (const auto& element : value.toArray()) {
        if (!element.isString()) {
            return std::nullopt;
        }
        texts.append(element.toString());
    }
    return texts;
}

std::optional<QByteArray> storedData(const QJsonValue& value)
{
    if (!value.isString()) {
        return std::nullopt;
    }
    auto decoded = QByteArray::fromBase64Encoding(
        value.toString().toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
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
    : m_folder(folder)
    , m_name(std::move(name))
    , m_filePath(QDir(folder).filePath(fileName(m_name)))
    , m_entries(readEntries(m_filePath))
{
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
        copy->m_entries = readEntries(standard(folder).filePath());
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

std::optional<UserDefaults::Value> UserDefaults::value(const QString& key) const
{
    const auto found = m_entries.constFind(key);
    if (found == m_entries.constEnd() || !found->isObject()) {
        return std::nullopt;
    }
    const QJsonObject entry = found->toObject();
    const QString type = entry.value(typeKey).toString();
    const QJsonValue stored = entry.value(valueKey);
    if (type == integerType) {
        if (auto number = wholeNumber(stored)) {
            return *number;
        }
    } else if (type == doubleType) {
        if (auto number = storedDouble(stored)) {
            return *number;
        }
    } else if (type == boolType) {
        if (stored.isBool()) {
            return stored.toBool();
        }
    } else if (type == stringType) {
        if (stored.isString()) {
            return stored.toString();
        }
    } else if (type == stringArrayType) {
        if (auto texts = storedStringArray(stored)) {
            return *texts;
        }
    } else if (type == dataType) {
        if (auto bytes = storedData(stored)) {
            return *bytes;
        }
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

bool UserDefaults::setInteger(const QString& key, qint64 value)
{
    return put(key, integerType, value);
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
    return put(key, stringArrayType, QJsonArray::fromStringList(value));
}

bool UserDefaults::setData(const QString& key, const QByteArray& value)
{
    return put(key, dataType, QString::fromLatin1(value.toBase64()));
}

bool UserDefaults::remove(const QString& key)
{
    m_entries.remove(key);
    return write();
}

bool UserDefaults::put(const QString& key, const QString& type, const QJsonValue& value)
{
    m_entries.insert(key, QJsonObject { { typeKey, type }, { valueKey, value } });
    return write();
}

bool UserDefaults::write() const
{
    if (!QDir().mkpath(m_folder)) {
        return false;
    }
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(QJsonDocument(m_entries).toJson(QJsonDocument::Indented));
    return file.commit();
}

} // namespace nivlet
