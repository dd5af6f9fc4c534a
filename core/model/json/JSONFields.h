#pragma once

#include "core/model/json/JSONValue.h"

#include <QList>
#include <QString>

#include <optional>

// Strict reading and tidy writing of the members of the program's own JSON records.
// A missing required member, or any member of the wrong kind, throws JSONError naming the record and member;
// an optional member may be missing or null. Members nobody asks for are ignored.
namespace nivlet::JSONFields {

const JSONValue::Object& object(const JSONValue& value, const char* record);

QString requiredString(const JSONValue::Object& object, const char* key, const char* record);
bool requiredBool(const JSONValue::Object& object, const char* key, const char* record);
double requiredNumber(const JSONValue::Object& object, const char* key, const char* record);
const JSONValue::Object& requiredObject(const JSONValue::Object& object, const char* key, const char* record);
const JSONValue::Array& requiredArray(const JSONValue::Object& object, const char* key, const char* record);
QList<QString> requiredStringArray(const JSONValue::Object& object, const char* key, const char* record);

std::optional<QString> optionalString(const JSONValue::Object& object, const char* key, const char* record);
std::optional<bool> optionalBool(const JSONValue::Object& object, const char* key, const char* record);
std::optional<double> optionalNumber(const JSONValue::Object& object, const char* key, const char* record);
std::optional<QList<QString>> optionalStringArray(const JSONValue::Object& object, const char* key, const char* record);

// Writes the member only when the value is present: the program's files never hold null.
void insertIfPresent(JSONValue::Object& object, const char* key, const std::optional<QString>& value);
JSONValue stringArray(const QList<QString>& texts);

} // namespace nivlet::JSONFields
