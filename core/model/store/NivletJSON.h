#pragma once

#include "core/model/json/JSONValue.h"
#include "core/model/time/Instant.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The coder settings shared by the program's own files: pretty-printed JSON with the members of every object
// in ascending key order, and dates as RFC 3339 text in UTC with whole seconds (2024-12-29T15:00:00Z).
namespace nivlet::NivletJSON {

QByteArray encode(const JSONValue& value); // throws JSONError
JSONValue decode(QByteArrayView utf8); // throws JSONError; an empty text is no JSON either

// Any fraction of a second is dropped.
QString dateText(Instant date);
// Exactly the written form, where a numeric offset may stand for Z; a fraction of a second or any other
// form gives nothing.
std::optional<Instant> date(const QString& text);

JSONValue dateValue(Instant date);
// Throws JSONError when the member is missing, not a string, or not a date of the form above.
Instant requiredDate(const JSONValue::Object& object, const char* key, const char* record);

} // namespace nivlet::NivletJSON
