#pragma once

#include "core/model/time/GregorianCalendar.h"
#include "core/model/time/Instant.h"

#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <optional>

// RFC 3339 date-time texts. Every function is pure and keeps no shared state, so any thread may call them
// without a lock.
namespace nivlet::ISO8601 {

// Reads "YYYY-MM-DDTHH:MM:SS", an optional fraction of a second, then "Z" or "+HH:MM"/"-HH:MM".
// Lower-case "t" and "z" are read too; anything else (a date alone, no zone, a leap second, 2024-02-30) is absent.
std::optional<Instant> parse(QStringView text);

// The instant in UTC to the whole second, e.g. 2024-05-01T01:00:00Z.
QString utcString(Instant instant);

// The instant's wall-clock time in the zone with its numeric offset, e.g. 2024-05-01T10:00:00+09:00;
// UTC is written +00:00.
QString localString(Instant instant, const QTimeZone& timeZone);
QString localString(Instant instant, const GregorianCalendar& calendar);

} // namespace nivlet::ISO8601
