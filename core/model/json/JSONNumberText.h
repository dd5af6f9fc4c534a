#pragma once

#include "core/model/json/JSONValue.h"

#include <QByteArrayView>
#include <QStringView>

#include <optional>

// Numbers exactly as written, for the members that must be whole numbers beyond the 53 bits a double keeps.
namespace nivlet::JSONNumberText {

// Reads a document as JSONValue::decode does, failing where it fails, but gives each number as a string: the
// number's text as written.
JSONValue decode(QByteArrayView utf8);

// The whole number that a JSON number's text stands for, when it lies in the signed 64-bit range: "7", "-0", "1.0"
// and "2e3" are whole, "0.5" and "1e-400" are not. Absent too for text that is no JSON number.
std::optional<qint64> wholeNumber(QStringView text);

} // namespace nivlet::JSONNumberText
