/*
 * Passes encoding and decoding on to JSONValue, asking for the pretty form, and converts instants
 * to and from ISO 8601 text. Written dates are in UTC with whole seconds; read dates may carry an
 * offset but no fraction.
 */
#include "core/model/NivletJSON.h"

#include "core/model/JSONError.h"
#include "core/model/JSONFields.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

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
    // Rounds down, also before 1970: -0.5 gives second -1, where a plain cast would give 0.
    const auto seconds = static_cast<qint64>(std::floor(date.secondsSince1970));
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate);
}

std::optional<Instant> date(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T([01]\d|2[0-3]):[0-5]\d:[0-5]\d(Z|[+-]([01]\d|2[0-3]):[0-5]\d)$)"));
    if (!form.match(text).hasMatch()) {
        return std::nullopt;
    }
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    // The pattern only checks digits, so 2023-02-30 passes it and is turned down here.
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    return Instant::fromDateTime(parsed);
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
    // Names the record and member, but leaves the rejected text out.
    throw JSONError(QStringLiteral("%1: member \"%2\" is not a date").arg(QLatin1String(record), QLatin1String(key)));
}

} // namespace nivlet::NivletJSON
