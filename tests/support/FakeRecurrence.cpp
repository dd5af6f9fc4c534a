/*
 * Turns stored calendar events into the occurrences a client would see. For a series, expand()
 * reads its rule, steps from the master's start by whole days, leaves out excluded dates, puts
 * stored exceptions in place of the occurrences they change and adds listed extra dates.
 * singleEvents() does this for a whole list of events, and occurrence() looks up one id in its
 * result. The link between them is the id, made of the master's id and the original start:
 * exceptions and lookups match only if they are written in the form instanceId() gives.
 */
#include "tests/support/FakeRecurrence.h"

#include <QHash>
#include <QJsonArray>
#include <QMap>
#include <QString>

#include <algorithm>
#include <utility>

namespace nivlet::test::FakeRecurrence {

namespace {

// It also caps a larger COUNT. Excluded occurrences use up part of it, while RDATE occurrences
// come on top.
constexpr int maxInstances = 1000; // a rule without COUNT or UNTIL stops here

// Zones by name, built once: a series walks a thousand occurrences, and building a zone reads its rules.
QTimeZone zoneNamed(const QString& name)
{
    // Each thread has its own cache, so no lock is needed. Names that give an invalid zone are
    // kept as well, and callers check isValid().
    thread_local QHash<QString, QTimeZone> zones;
    auto it = zones.constFind(name);
    if (it == zones.constEnd()) {
        it = zones.insert(name, QTimeZone(name.toUtf8()));
    }
    return *it;
}

// A time object's dateTime; one written without an offset is read in the object's "timeZone".
QDateTime dateTimeOf(const QJsonObject& time)
{
    QDateTime dateTime = QDateTime::fromString(time.value(QStringLiteral("dateTime")).toString(), Qt::ISODate);
    const QTimeZone zone = zoneNamed(time.value(QStringLiteral("timeZone")).toString());
    // Text without an offset parses as local time. Setting the zone keeps the clock time and
    // changes the instant: 09:00 in a zone one hour ahead of UTC becomes 08:00 UTC. Text with an
    // offset is left alone.
    if (dateTime.isValid() && dateTime.timeSpec() == Qt::LocalTime && zone.isValid()) {
        dateTime.setTimeZone(zone);
    }
    return dateTime;
}

// A time object moved by whole days, kept in its own offset and form.
QJsonObject shifted(QJsonObject time, int days)
{
    // Text with an offset keeps it on every day, so 09:00+01:00 stays 09:00+01:00. An object with
    // neither "dateTime" nor "date" comes back unchanged.
    if (time.value(QStringLiteral("dateTime")).isString()) {
        const QDateTime dateTime
            = QDateTime::fromString(time.value(QStringLiteral("dateTime")).toString(), Qt::ISODate);
        time.insert(QStringLiteral("dateTime"), dateTime.addDays(days).toString(Qt::ISODate));
    } else if (time.value(QStringLiteral("date")).isString()) {
        const QDate date = QDate::fromString(time.value(QStringLiteral("date")).toString(), Qt::ISODate);
        time.insert(QStringLiteral("date"), date.addDays(days).toString(Qt::ISODate));
    }
    return time;
}

struct Rule {
    int stepDays = 0;
    // Negative means that the rule has no COUNT; zero makes no occurrences.
    int count = -1;
    std::optional<QDateTime> until;
};

// Reads the first RRULE line only. The result is empty without such a line, or when FREQ is
// neither DAILY nor WEEKLY, and expand() then makes nothing of the event.
std::optional<Rule> rule(const QJsonObject& event)
{
    for (const auto& line : event.value(QStringLiteral("recurrence")).toArray()) {
        const QString text = line.toString();
        if (!text.startsWith(QStringLiteral("RRULE:"))) {
            continue;
        }
        Rule result;
        int interval = 1;
        for (const auto& part : text.mid(6).split(QLatin1Char(';'))) {
            const QString key = part.section(QLatin1Char('='), 0, 0);
            const QString value = part.section(QLatin1Char('='), 1);
            if (key == QStringLiteral("FREQ")) {
                result.stepDays = value == QStringLiteral("DAILY") ? 1 : value == QStringLiteral("WEEKLY") ? 7 : 0;
            } else if (key == QStringLiteral("INTERVAL")) {
                // Zero, negative or unreadable intervals count as 1.
                interval = std::max(1, value.toInt());
            } else if (key == QStringLiteral("COUNT")) {
                result.count = value.toInt();
            } else if (key == QStringLiteral("UNTIL")) {
                QDateTime until = QDateTime::fromString(value, QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
                if (until.isValid()) {
                    until.setTimeZone(QTimeZone::utc());
                } else {
                    // A date alone includes its whole day in UTC, so an occurrence at 18:00 UTC on
                    // that day still belongs to the series.
                    until = QDate::fromString(value, QStringLiteral("yyyyMMdd")).endOfDay(QTimeZone::utc());
                }
                result.until = until;
            }
        }
        // Multiplied after all parts are read, since INTERVAL may stand before or after FREQ:
        // WEEKLY with INTERVAL=2 gives 14 days.
        result.stepDays *= interval;
        return result.stepDays > 0 ? std::optional(result) : std::nullopt;
    }
    return std::nullopt;
}

// The values of a series' EXDATE or RDATE lines as instants; floating values are read in `zone`, dates at the
// start of their day in UTC (as all-day instants are compared here).
QList<QDateTime> listedDates(const QJsonObject& event, const QString& name, const QTimeZone& zone)
{
    QList<QDateTime> result;
    for (const auto& line : event.value(QStringLiteral("recurrence")).toArray()) {
        const QString text = line.toString();
        // The name and its parameters stand before the first colon, the values after it:
        // "EXDATE;TZID=Europe/Berlin:20240105T090000" splits into "EXDATE", "TZID=Europe/Berlin"
        // and one value. Lines without a colon are skipped.
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        const QStringList head = text.left(colon).split(QLatin1Char(';'));
        if (colon < 0 || head.first().compare(name, Qt::CaseInsensitive) != 0) {
            continue;
        }
        // Reset for each line, so a TZID holds for its own line only.
        QTimeZone lineZone = zone;
        for (const auto& parameter : head.mid(1)) {
            if (parameter.startsWith(QStringLiteral("TZID="), Qt::CaseInsensitive)) {
                lineZone = QTimeZone(parameter.mid(5).toUtf8());
            }
        }
        for (const auto& value : text.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (value.size() == 8) {
                result.append(QDate::fromString(value, QStringLiteral("yyyyMMdd")).startOfDay(QTimeZone::utc()));
                continue;
            }
            const bool utc = value.endsWith(QLatin1Char('Z'));
            // The first 15 characters are the date, the "T" and the time. A closing "Z" is cut off
            // here and has already been noted in `utc`.
            QDateTime at = QDateTime::fromString(value.left(15), QStringLiteral("yyyyMMdd'T'HHmmss"));
            at.setTimeZone(utc ? QTimeZone::utc() : lineZone);
            if (at.isValid()) {
                result.append(at);
            }
        }
    }
    return result;
}

// Timed occurrences are named by their start in UTC, all-day ones by their date. For the master
// "abc", a start of 2024-01-05T09:00:00+01:00 gives "abc_20240105T080000Z", and the date
// 2024-01-05 gives "abc_20240105".
QString instanceId(const QString& masterId, const QJsonObject& start)
{
    if (start.value(QStringLiteral("dateTime")).isString()) {
        const QDateTime dateTime = dateTimeOf(start).toUTC();
        return masterId + QLatin1Char('_') + dateTime.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    }
    const QDate date = QDate::fromString(start.value(QStringLiteral("date")).toString(), Qt::ISODate);
    return masterId + QLatin1Char('_') + date.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

// `zone` matters for all-day dates only, which become the start of their day there. Missing or
// unreadable times give std::nullopt.
std::optional<QDateTime> instant(const QJsonValue& time, const QTimeZone& zone)
{
    const QJsonObject object = time.toObject();
    if (object.value(QStringLiteral("dateTime")).isString()) {
        const QDateTime dateTime = dateTimeOf(object);
        return dateTime.isValid() ? std::optional(dateTime) : std::nullopt;
    }
    if (object.value(QStringLiteral("date")).isString()) {
        const QDate date = QDate::fromString(object.value(QStringLiteral("date")).toString(), Qt::ISODate);
        return date.isValid() ? std::optional(date.startOfDay(zone)) : std::nullopt;
    }
    return std::nullopt;
}

// `before` is exclusive and is compared with the place the series gave an occurrence, so an
// exception moved to another time is still kept or dropped by its original start.
QList<QJsonObject> expand(
    const QList<QJsonObject>& events, const QJsonObject& master, const std::optional<QDateTime>& before)
{
    QList<QJsonObject> result;
    const auto repeat = rule(master);
    if (!repeat) {
        return result;
    }
    const QString masterId = master.value(QStringLiteral("id")).toString();
    QMap<QString, QJsonObject> exceptions;
    for (const auto& event : events) {
        if (event.value(QStringLiteral("recurringEventId")).toString() == masterId) {
            exceptions.insert(event.value(QStringLiteral("id")).toString(), event);
        }
    }
    const QJsonObject start = master.value(QStringLiteral("start")).toObject();
    const QJsonObject end = master.value(QStringLiteral("end")).toObject();
    const QTimeZone zone = zoneNamed(start.value(QStringLiteral("timeZone")).toString());
    const QTimeZone floating = zone.isValid() ? zone : QTimeZone::utc();
    const QList<QDateTime> excluded = listedDates(master, QStringLiteral("EXDATE"), floating);
    const auto occurrence = [&](const QJsonObject& instanceStart, const QJsonObject& instanceEnd) {
        const QString id = instanceId(masterId, instanceStart);
        // The exception replaces the generated occurrence whole; nothing is merged in from the
        // master. Cancelled ones are returned too, so callers see their status.
        if (exceptions.contains(id)) {
            // A moved or cancelled occurrence still tells where the series placed it.
            QJsonObject exception = exceptions.value(id);
            if (!exception.contains(QStringLiteral("originalStartTime"))) {
                exception.insert(QStringLiteral("originalStartTime"), instanceStart);
            }
            return exception;
        }
        QJsonObject instance = master;
        // Without this, the instance would itself look like a series to singleEvents().
        instance.remove(QStringLiteral("recurrence"));
        instance.insert(QStringLiteral("id"), id);
        instance.insert(QStringLiteral("recurringEventId"), masterId);
        instance.insert(QStringLiteral("originalStartTime"), instanceStart);
        instance.insert(QStringLiteral("start"), instanceStart);
        instance.insert(QStringLiteral("end"), instanceEnd);
        return instance;
    };
    // COUNT counts what the rule makes; EXDATE takes occurrences away afterwards.
    for (int k = 0; k < maxInstances && (repeat->count < 0 || k < repeat->count); ++k) {
        const QJsonObject instanceStart = shifted(start, k * repeat->stepDays);
        const auto at = instant(instanceStart, QTimeZone::utc());
        // Starts only grow with k, so the first one past a limit ends the walk. An occurrence
        // exactly at UNTIL is kept, one exactly at `before` is not.
        if (!at || (repeat->until && *at > *repeat->until) || (before && *at >= *before)) {
            break;
        }
        if (!excluded.contains(*at)) {
            result.append(occurrence(instanceStart, shifted(end, k * repeat->stepDays)));
        }
    }
    // RDATE adds occurrences of the master's length; only date-times of timed series are read here.
    const auto masterStart = instant(start, QTimeZone::utc());
    const auto masterEnd = instant(end, QTimeZone::utc());
    const QList<QDateTime> added = listedDates(master, QStringLiteral("RDATE"), floating);
    if (!added.isEmpty() && start.value(QStringLiteral("dateTime")).isString() && masterStart && masterEnd) {
        const qint64 length = masterStart->secsTo(*masterEnd);
        // Added times are written in the offset of the master's start. With a master from
        // 09:00+01:00 to 10:00+01:00, an RDATE of 13:00 UTC gives 14:00+01:00 to 15:00+01:00.
        const int offset = masterStart->offsetFromUtc();
        for (const auto& at : added) {
            if ((before && at >= *before) || excluded.contains(at)) {
                continue;
            }
            QJsonObject instanceStart = start;
            QJsonObject instanceEnd = end;
            instanceStart.insert(QStringLiteral("dateTime"), at.toOffsetFromUtc(offset).toString(Qt::ISODate));
            instanceEnd.insert(
                QStringLiteral("dateTime"), at.addSecs(length).toOffsetFromUtc(offset).toString(Qt::ISODate));
            result.append(occurrence(instanceStart, instanceEnd));
        }
        // The added occurrences were appended after those of the rule, so the list is put in order
        // of original start. Each key is worked out once, before its item is moved.
        QList<std::pair<QDateTime, QJsonObject>> keyed;
        for (auto& item : result) {
            keyed.append(
                { instant(item.value(QStringLiteral("originalStartTime")), QTimeZone::utc()).value_or(QDateTime()),
                    std::move(item) });
        }
        std::ranges::stable_sort(keyed, {}, &std::pair<QDateTime, QJsonObject>::first);
        result.clear();
        for (auto& [at, item] : keyed) {
            result.append(std::move(item));
        }
    }
    return result;
}

// Exceptions are not listed on their own, because expand() already puts them in their place in the
// series. `before` limits series only; single events pass whatever their time, and the result is
// not sorted by time.
QList<QJsonObject> singleEvents(const QList<QJsonObject>& events, const std::optional<QDateTime>& before)
{
    QList<QJsonObject> result;
    for (const auto& event : events) {
        if (event.contains(QStringLiteral("recurrence"))) {
            result.append(expand(events, event, before));
        } else if (!event.contains(QStringLiteral("recurringEventId"))) {
            result.append(event);
        }
    }
    return result;
}

std::optional<QJsonObject> occurrence(const QList<QJsonObject>& events, const QString& id)
{
    // The id ends in the occurrence's start (see instanceId), so no series is walked past it.
    const QString startText = id.section(QLatin1Char('_'), -1);
    QDateTime after = QDateTime::fromString(startText, QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    if (after.isValid()) {
        after.setTimeZone(QTimeZone::utc());
        // The limit is exclusive, so it must lie just past the wanted start: for 08:00:00 the
        // series is walked up to 08:00:01. An all-day id uses the start of the next day instead.
        after = after.addSecs(1);
    } else {
        after = QDate::fromString(startText, QStringLiteral("yyyyMMdd")).addDays(1).startOfDay(QTimeZone::utc());
    }
    // An id that does not end in a date sets no limit, which still finds single events. The id of
    // a series itself is not found, as its occurrences stand in for it.
    for (const auto& event : singleEvents(events, after.isValid() ? std::optional(after) : std::nullopt)) {
        if (event.value(QStringLiteral("id")).toString() == id) {
            return event;
        }
    }
    return std::nullopt;
}

} // namespace nivlet::test::FakeRecurrence
