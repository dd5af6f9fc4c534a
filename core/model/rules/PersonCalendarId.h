#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <QLatin1StringView>

namespace nivlet {

// The ending of a meeting room's (resource's) calendar id, lower case.
inline constexpr QLatin1StringView resourceCalendarIdSuffix("@resource.calendar.google.com");

// The endings of calendar ids that belong to shared group calendars, holiday and other public calendars,
// meeting rooms and other resources, and imported calendars; compared with the lower-cased id.
const QList<QString>& nonPersonCalendarIdSuffixes();

// The id, trimmed of spaces (any width) and tabs and lower-cased, holds "@" and ends with none of those suffixes.
// Line breaks are not trimmed.
bool isPersonCalendarId(QStringView id);

} // namespace nivlet
