#pragma once

#include "core/model/time/Instant.h"

#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <utility>

// Rewrites the recurrence lines of a series (RRULE, EXRULE, RDATE, EXDATE, as the calendar API gives them)
// without ever expanding them into occurrences. Nothing here throws: malformed lines fall back to fixed results.
namespace nivlet::Recurrence {

using Lines = std::optional<QList<QString>>; // absent when the event has no recurrence at all

struct ContentLine {
    QString name; // upper-cased
    QList<std::pair<QString, QString>> parameters; // keys upper-cased, values as written
    QString value;
};

using RuleParts = QList<std::pair<QString, QString>>; // keys upper-cased, values as written, duplicates kept

struct SplitResult {
    QList<QString> head; // the series up to the split
    QList<QString> tail; // the new series from the split on
};

// Weekday codes from Sunday (index 0) to Saturday.
const QList<QString>& weekdayCodes();

ContentLine parseContentLine(const QString& line);
QString buildContentLine(const ContentLine& line);
RuleParts parseRuleParts(const QString& value);
QString joinRuleParts(const RuleParts& parts);

bool usesCount(const Lines& recurrence);
qint64 exdatesBefore(const Lines& recurrence, Instant splitAt, const QTimeZone& defaultTimeZone);
SplitResult split(
    const Lines& recurrence, Instant splitAt, bool allDay, qint64 countBefore, const QTimeZone& defaultTimeZone);
Lines shiftWeekdays(const Lines& recurrence, qint64 dayDelta);
// Moves every EXDATE and RDATE value as the series moved: `dayDelta` days and `timeDelta` seconds on the wall clock
// of the series' zone. Each value keeps its form (date, or date-time with a TZID, in UTC or floating); dates move by
// whole days only, and a value that reads as neither stays as written.
Lines shiftDates(const Lines& recurrence, qint64 dayDelta, qint64 timeDelta, const QTimeZone& seriesZone);
QString wallClock(Instant instant, const QTimeZone& timeZone);
QString untilValue(Instant splitAt, bool allDay);
std::optional<QString> describe(const Lines& recurrence, bool japanese);

} // namespace nivlet::Recurrence
