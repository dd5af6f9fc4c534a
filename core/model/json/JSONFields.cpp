/*
 * Looks up members of JSON objects by key and checks their kind, throwing JSONError with the
 * record and key when the shape does not fit. Required members are found through required(), which
 * throws on a missing key; optional ones through optional(), which turns a missing or null member
 * into nullptr, so that one of the wrong kind still throws. The last two functions build values
 * for writing. Nothing here keeps state: the record name is passed along only for the messages.
 */
#include "core/model/json/JSONFields.h"

#include "core/model/json/JSONError.h"

namespace nivlet::JSONFields {

namespace {

// Marked noreturn so that the readers can end with this call and need no return value after it.
// The three-argument arg() fills its places in one pass, so a "%3" inside a key stays as it is.
[[noreturn]] void fail(const char* record, const char* key, const char* problem)
{
    throw JSONError(
        QStringLiteral("%1: member \"%2\" %3").arg(QLatin1String(record), QLatin1String(key), QLatin1String(problem)));
}

// The reference points into the object's own block, so it must not outlive the object or a change
// to it. A null member counts as found and is left to the caller's kind check.
const JSONValue& required(const JSONValue::Object& object, const char* key, const char* record)
{
    auto it = object.constFind(QLatin1String(key));
    if (it == object.cend()) {
        fail(record, key, "is missing");
    }
    return *it;
}

// Null and missing both read as absent.
const JSONValue* optional(const JSONValue::Object& object, const char* key)
{
    auto it = object.constFind(QLatin1String(key));
    return it == object.cend() || it->isNull() ? nullptr : &*it;
}

} // namespace

const JSONValue::Object& object(const JSONValue& value, const char* record)
{
    if (const auto* members = value.ifObject()) {
        return *members;
    }
    throw JSONError(QStringLiteral("%1: expected an object").arg(QLatin1String(record)));
}

QString requiredString(const JSONValue::Object& object, const char* key, const char* record)
{
    if (const auto* text = required(object, key, record).ifString()) {
        return *text;
    }
    fail(record, key, "is not a string");
}

bool requiredBool(const JSONValue::Object& object, const char* key, const char* record)
{
    const auto& value = required(object, key, record);
    if (value.kind() != JSONValue::Kind::bool_) {
        fail(record, key, "is not a boolean");
    }
    return value.isTrue();
}

double requiredNumber(const JSONValue::Object& object, const char* key, const char* record)
{
    if (auto number = required(object, key, record).numberValue()) {
        return *number;
    }
    fail(record, key, "is not a number");
}

const JSONValue::Object& requiredObject(const JSONValue::Object& object, const char* key, const char* record)
{
    if (const auto* members = required(object, key, record).ifObject()) {
        return *members;
    }
    fail(record, key, "is not an object");
}

const JSONValue::Array& requiredArray(const JSONValue::Object& object, const char* key, const char* record)
{
    if (const auto* elements = required(object, key, record).ifArray()) {
        return *elements;
    }
    fail(record, key, "is not an array");
}

QList<QString> requiredStringArray(const JSONValue::Object& object, const char* key, const char* record)
{
    const auto& elements = requiredArray(object, key, record);
    QList<QString> texts;
    texts.reserve(elements.size());
    for (const auto& element : elements) {
        const auto* text = element.ifString();
        // One wrong element refuses the whole array: ["a", 3] throws, and the texts gathered so
        // far are dropped.
        if (!text) {
            fail(record, key, "holds an element that is not a string");
        }
        texts.append(*text);
    }
    return texts;
}

std::optional<QString> optionalString(const JSONValue::Object& object, const char* key, const char* record)
{
    const auto* value = optional(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (const auto* text = value->ifString()) {
        return *text;
    }
    fail(record, key, "is not a string");
}

std::optional<bool> optionalBool(const JSONValue::Object& object, const char* key, const char* record)
{
    const auto* value = optional(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (value->kind() != JSONValue::Kind::bool_) {
        fail(record, key, "is not a boolean");
    }
    return value->isTrue();
}

std::optional<double> optionalNumber(const JSONValue::Object& object, const char* key, const char* record)
{
    const auto* value = optional(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (auto number = value->numberValue()) {
        return number;
    }
    fail(record, key, "is not a number");
}

std::optional<QList<QString>> optionalStringArray(const JSONValue::Object& object, const char* key, const char* record)
{
    // Settles only presence; the second look-up in requiredStringArray then checks the kind. An
    // empty array gives an empty list, not nullopt.
    if (!optional(object, key)) {
        return std::nullopt;
    }
    return requiredStringArray(object, key, record);
}

void insertIfPresent(JSONValue::Object& object, const char* key, const std::optional<QString>& value)
{
    // An absent value leaves the object untouched, even a member already under this key; an empty
    // string counts as present and is written.
    if (value) {
        object.insert(QLatin1String(key), *value);
    }
}

JSONValue stringArray(const QList<QString>& texts)
{
    JSONValue::Array elements;
    elements.reserve(texts.size());
    for (const auto& text : texts) {
        elements.append(text);
    }
    return elements;
}

} // namespace nivlet::JSONFields
