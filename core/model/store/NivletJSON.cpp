#include "core/model/store/NivletJSON.h"

#include "core/model/json/JSONError.h"
#include "core/model/json/JSONFields.h"
#include "core/model/time/ISO8601.h"

namespace nivlet::NivletJSON {

QByteArray encode(const JSONValue& value)
{
    return value.encode({ .pretty = true });
}

JSONValue decode(QByteArrayView utf8)
{
    return JSONValue::decode(utf8);
}

QString dateText(Instant date)
{
    return ISO8601::utcString(date);
}

std::optional<Instant> date(const QString& text)
{
    // The shared reader also takes a fraction of a second; only the whole-second form is a date here.
    if (text.contains(u'.')) {
        return std::nullopt;
    }
    return ISO8601::parse(text);
}

JSONValue dateValue(Instant date)
{
    return dateText(date);
}

Instant requiredDate(const JSONValue::Object& object, const char* key, const char* record)
{
    if (auto parsed = date(JSONFields::requiredString(object, key, record))) {
        return *parsed;
    }
    throw JSONError(QStringLiteral("%1: member \"%2\" is not a date").arg(QLatin1String(record), QLatin1String(key)));
}

} // namespace nivlet::NivletJSON
