/*
 * Builds the JSON bodies for changing a recurring series from three inputs: the master, the edited
 * occurrence and the patch. Both allBody and tailEvent lean on seriesTimes, which measures how far
 * the edit moved the occurrence and carries that move over to the master's start. The resulting
 * day and time deltas then go to movedWithSeries, which shifts the rule lines alike for either
 * body. Wall-clock texts are read in one common frame first, so that times written in different
 * zones can be compared. Nothing is cached: each call recomputes from the three inputs, which stay
 * unchanged.
 */
#include "core/model/recurrence/SeriesEdit.h"

#include "core/model/json/JSONFields.h"
#include "core/model/records/GTime.h"
#include "core/model/time/ISO8601.h"

#include <QTimeZone>

#include <cmath>

namespace nivlet {

namespace {

const QString startKey = QStringLiteral("start");
const QString endKey = QStringLiteral("end");
const QString dateKey = QStringLiteral("date");
const QString dateTimeKey = QStringLiteral("dateTime");
const QString timeZoneKey = QStringLiteral("timeZone");

// Null when the value is null, the member is missing or it is not a string, so callers can chain
// lookups without checking each step.
const QString* stringMember(const JSONValue* value, const QString& key)
{
    const JSONValue* member = value ? value->member(key) : nullptr;
    return member ? member->ifString() : nullptr;
}

// An event time of the API's form, read by the one reader of event times.
GTime apiTime(const JSONValue& time)
{
    return GTime::fromTexts(time.stringMember(dateKey), time.stringMember(dateTimeKey), time.stringMember(timeZoneKey));
}

// The frame in which the edit's date-times are read: a zone, or a fixed offset taken from a date-time text.
struct Frame {
    QTimeZone zone;
    QString offsetText; // as written after the seconds ("Z", "+09:00"), when the frame is an offset

    bool isValid() const { return zone.isValid(); }
};

// Splits what follows "yyyy-MM-ddTHH:mm:ss" into its fraction (".123") and its offset ("+09:00" or "Z").
std::pair<QString, QString> fractionAndOffset(const QString& dateTime)
{
    // The date and time up to the seconds take 19 characters: "2024-05-01T09:00:00.250+09:00"
    // gives ".250" and "+09:00". A shorter text gives two empty parts.
    const QString rest = dateTime.mid(19);
    qsizetype i = 0;
    if (rest.startsWith(QLatin1Char('.'))) {
        i = 1;
        while (i < rest.size() && rest[i].isDigit()) {
            ++i;
        }
    }
    return { rest.left(i), rest.mid(i) };
}

// A fixed offset knows no daylight saving, so it serves only when no usable zone name is at hand.
// The offset is also kept as written, for output.
std::optional<Frame> offsetFrame(const QString& dateTime)
{
    if (!ISO8601::parse(dateTime)) {
        return std::nullopt;
    }
    const QDateTime parsed = QDateTime::fromString(dateTime, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    return Frame { QTimeZone(parsed.offsetFromUtc()), fractionAndOffset(dateTime).second };
}

// The wall clock of a date-time text in the frame: "yyyy-MM-dd" and "HH:mm:ss". Without a frame, or for a text
// that cannot be read, the texts are cut from the date-time as written.
struct WallClock {
    QString day;
    QString time;
};

WallClock wallClock(const QString& dateTime, const std::optional<Frame>& frame)
{
    if (frame) {
        if (auto instant = ISO8601::parse(dateTime)) {
            // Rounds down, not toward zero: half a second before 1970 must read as 23:59:59 of the
            // old day, not as midnight of the next.
            const QDateTime local = QDateTime::fromSecsSinceEpoch(
                static_cast<qint64>(std::floor(instant->secondsSince1970)), frame->zone);
            return { local.date().toString(Qt::ISODate), local.time().toString(QStringLiteral("HH:mm:ss")) };
        }
    }
    return { dateTime.left(10), dateTime.size() > 11 ? dateTime.mid(11, 8) : QString() };
}

// The day a time object falls on: its date-time's day in the frame, else its date as written.
std::optional<QString> dayText(const JSONValue* time, const std::optional<Frame>& frame)
{
    if (const auto* dateTime = stringMember(time, dateTimeKey)) {
        return wallClock(*dateTime, frame).day;
    }
    // A date is not converted to the frame: its UTC midnight would fall on the previous day in
    // zones west of Greenwich.
    if (const auto* date = stringMember(time, dateKey)) {
        return *date;
    }
    return std::nullopt;
}

// Days since 1970-01-01, so "1970-01-02" gives 1. Plain integers let days be subtracted and added
// across month and year ends. An unreadable day gives 0.
qint64 dayNumber(const QString& day)
{
    const auto midnight = ISO8601::parse(day + QStringLiteral("T00:00:00Z"));
    return midnight ? static_cast<qint64>(std::floor(midnight->secondsSince1970 / 86400.0)) : 0;
}

// The inverse of dayNumber.
QString dateText(qint64 day)
{
    return ISO8601::utcString(Instant { static_cast<double>(day) * 86400.0 }).left(10);
}

JSONValue::Object membersOf(const JSONValue& value)
{
    return value.objectValue().value_or(JSONValue::Object {});
}

// "09:30:00" gives 34200. An empty or unreadable time gives no value, which seriesTimes turns into
// a time delta of 0.
std::optional<qint64> secondOfDay(const QString& time)
{
    const QTime parsed = QTime::fromString(time, QStringLiteral("HH:mm:ss"));
    return parsed.isValid() ? std::optional<qint64>(parsed.msecsSinceStartOfDay() / 1000) : std::nullopt;
}

// The rule and its dated exceptions and additions follow the series to its new days and time, so that an
// occurrence deleted before the move stays deleted after it.
Recurrence::Lines movedWithSeries(const Recurrence::Lines& lines, const SeriesEdit::Times& times)
{
    return Recurrence::shiftDates(
        Recurrence::shiftWeekdays(lines, times.dayDelta), times.dayDelta, times.timeDelta, times.timeZone);
}

} // namespace

Recurrence::Lines SeriesEdit::recurrenceLines(const JSONValue& master)
{
    const JSONValue* member = master.member(QStringLiteral("recurrence"));
    if (!member || !member->ifArray()) {
        return std::nullopt;
    }
    QList<QString> lines;
    for (const auto& element : *member->ifArray()) {
        if (const auto* line = element.ifString()) {
            lines.append(*line);
        }
    }
    return lines;
}

std::optional<Instant> SeriesEdit::instant(const JSONValue& time)
{
    // Days are compared as days: their midnights in UTC.
    return apiTime(time).instant(GregorianCalendar());
}

bool SeriesEdit::isAllDay(const JSONValue& time)
{
    return apiTime(time).isAllDay();
}

// Compares moments, not texts: 09:00+09:00 equals 00:00Z. The all-day check comes first because a
// date counts as midnight UTC and would otherwise equal a date-time at that moment. A missing or
// unreadable time equals nothing.
bool SeriesEdit::sameTime(const JSONValue* a, const JSONValue* b)
{
    if (!a || !b || isAllDay(*a) != isAllDay(*b)) {
        return false;
    }
    const auto x = instant(*a);
    const auto y = instant(*b);
    return x && y && *x == *y;
}

// `master` is the master's start or end object here, not the whole event. Nulls, which in a patch
// clear a member, are dropped because a new event has nothing to clear.
JSONValue SeriesEdit::tailTime(const JSONValue& time, const JSONValue* master)
{
    JSONValue::Object result = membersOf(time.compacted());
    if (!result.isEmpty() && result.contains(dateTimeKey) && !result.contains(timeZoneKey)) {
        if (const JSONValue* zone = master ? master->member(timeZoneKey) : nullptr) {
            result.insert(timeZoneKey, *zone);
        }
    }
    return result;
}

std::optional<Instant> SeriesEdit::splitAt() const
{
    // The original start keeps the slot the rule gave the occurrence, even after that occurrence
    // was moved on its own.
    const JSONValue* time = instance.member(QStringLiteral("originalStartTime"));
    if (!time) {
        time = instance.member(startKey);
    }
    return time ? instant(*time) : std::nullopt;
}

bool SeriesEdit::isFirstInstance() const
{
    const auto occurrence = splitAt();
    const JSONValue* masterStart = master.member(startKey);
    const auto first = masterStart ? instant(*masterStart) : std::nullopt;
    // If either moment cannot be read, the answer is false and the occurrence counts as a later
    // one.
    return occurrence && first && *occurrence <= *first;
}

bool SeriesEdit::masterIsAllDay() const
{
    const JSONValue* start = master.member(startKey);
    return start && isAllDay(*start);
}

// Absent when the edit leaves the times alone or a needed day is missing. Otherwise the move is
// applied to the master: an occurrence dragged from 15 May to 16 May gives a day delta of 1, and a
// master starting on 1 May now starts on 2 May.
std::optional<SeriesEdit::Times> SeriesEdit::seriesTimes() const
{
    const JSONValue* rs = resource.member(startKey);
    const JSONValue* re = resource.member(endKey);
    if (!rs || !re || rs->isNull() || re->isNull()) {
        return std::nullopt;
    }
    const JSONValue* instanceStart = instance.member(startKey);
    if (sameTime(rs, instanceStart) && sameTime(re, instance.member(endKey))) {
        return std::nullopt;
    }

    // The series keeps its own zone. The edit's date-times are written in the user's zone, so they are read in the
    // series' zone (else in the occurrence's own offset) before days and times of day are taken from them.
    const JSONValue* masterStart = master.member(startKey);
    const QString* zoneName = stringMember(masterStart, timeZoneKey);
    if (!zoneName) {
        zoneName = stringMember(instanceStart, timeZoneKey);
    }
    std::optional<Frame> frame;
    if (zoneName) {
        // A name that gives no valid zone leaves the frame to the occurrence's offset below, but
        // the name is still written to the new times.
        QTimeZone zone(zoneName->toUtf8());
        if (zone.isValid()) {
            frame = Frame { zone, {} };
        }
    }
    const QString* instanceDateTime = stringMember(instanceStart, dateTimeKey);
    if (!frame && instanceDateTime) {
        frame = offsetFrame(*instanceDateTime);
    }

    // Days are taken in the frame because the date can differ there: 23:00Z on 15 May is already
    // 16 May in Tokyo.
    const auto sk = dayText(rs, frame);
    const auto ek = dayText(re, frame);
    const auto ik = dayText(instanceStart, frame);
    const auto mk = dayText(masterStart, frame);
    if (!sk || !ek || !ik || !mk) {
        return std::nullopt;
    }
    const qint64 dayDelta = dayNumber(*sk) - dayNumber(*ik);
    // The end keeps its distance in days from the start: an event from 22:00 to 01:00 has a span
    // of 1, so its end stays on the next day.
    const qint64 span = dayNumber(*ek) - dayNumber(*sk);
    const qint64 newStart = dayNumber(*mk) + dayDelta;
    const qint64 newEnd = newStart + span;
    const QTimeZone seriesZone = frame ? frame->zone : QTimeZone::systemTimeZone();

    // The edit's start decides the form. The null "dateTime" clears the old member when a timed
    // series becomes all-day.
    if (isAllDay(*rs)) {
        return Times {
            JSONValue::object({ { dateKey, dateText(newStart) }, { dateTimeKey, nullptr } }),
            JSONValue::object({ { dateKey, dateText(newEnd) }, { dateTimeKey, nullptr } }),
            dayDelta,
            0,
            seriesZone,
        };
    }

    const QString* rsDateTime = stringMember(rs, dateTimeKey);
    const QString* reDateTime = stringMember(re, dateTimeKey);
    const QString st = wallClock(rsDateTime ? *rsDateTime : QString(), frame).time;
    const QString et = wallClock(reDateTime ? *reDateTime : QString(), frame).time;
    const QString* masterDateTime = stringMember(masterStart, dateTimeKey);
    // The time delta is measured against the master, not the occurrence: from 09:00 to 10:30 gives
    // 5400. An all-day master has no time of day, so the delta is 0.
    const auto oldSecond = masterDateTime ? secondOfDay(wallClock(*masterDateTime, frame).time) : std::nullopt;
    const auto newSecond = secondOfDay(st);
    const qint64 timeDelta = oldSecond && newSecond ? *newSecond - *oldSecond : 0;
    // The texts carry no offset; the zone name gives them meaning. An edit made in summer thus
    // keeps its wall-clock time on a master that starts in winter.
    if (zoneName) {
        return Times {
            JSONValue::object({ { dateTimeKey, dateText(newStart) + QLatin1Char('T') + st }, { timeZoneKey, *zoneName },
                { dateKey, nullptr } }),
            JSONValue::object({ { dateTimeKey, dateText(newEnd) + QLatin1Char('T') + et }, { timeZoneKey, *zoneName },
                { dateKey, nullptr } }),
            dayDelta,
            timeDelta,
            seriesZone,
        };
    }
    // No zone: the texts carry an offset instead, the one the times were read in; the end takes the start's.
    QString rest = rsDateTime ? rsDateTime->mid(19) : QString();
    // The time was converted to the frame, so the offset must be the frame's too: 01:00:00Z read
    // at +09:00 becomes 10:00:00+09:00. The edit's own "Z" would name another moment.
    if (frame && rsDateTime && ISO8601::parse(*rsDateTime)) {
        rest = fractionAndOffset(*rsDateTime).first + frame->offsetText;
    }
    return Times {
        JSONValue::object({ { dateTimeKey, dateText(newStart) + QLatin1Char('T') + st + rest }, { dateKey, nullptr } }),
        JSONValue::object({ { dateTimeKey, dateText(newEnd) + QLatin1Char('T') + et + rest }, { dateKey, nullptr } }),
        dayDelta,
        timeDelta,
        seriesZone,
    };
}

JSONValue SeriesEdit::allBody() const
{
    JSONValue::Object body = membersOf(resource);
    const auto times = seriesTimes();
    if (!times) {
        // The patch holds the occurrence's own date; sent as it is, it would move the whole
        // series' start there.
        body.remove(startKey);
        body.remove(endKey);
        return body;
    }
    body.insert(startKey, times->start);
    body.insert(endKey, times->end);
    // A master without a rule has nothing to shift; an empty rule list would turn the series into one event.
    if (const auto lines = recurrenceLines(master)) {
        const auto shifted = movedWithSeries(lines, *times);
        if (shifted && *shifted != *lines) {
            body.insert(QStringLiteral("recurrence"), JSONFields::stringArray(*shifted));
        }
    }
    return body;
}

JSONValue SeriesEdit::tailEvent(const QList<QString>& tailRecurrence) const
{
    // The new series begins at the edited occurrence, so its times fall back to the occurrence,
    // not to the master.
    const auto fromResourceElse = [this](const QString& key) -> JSONValue {
        if (const JSONValue* value = resource.member(key)) {
            return *value;
        }
        if (const JSONValue* value = instance.member(key)) {
            return *value;
        }
        return {};
    };
    const JSONValue start0 = fromResourceElse(startKey);
    const JSONValue end0 = fromResourceElse(endKey);

    JSONValue::Object body;
    for (const char* name : { "summary", "description", "location", "colorId" }) {
        const QString key = QLatin1String(name);
        // A null in the patch still wins over the master and is then skipped below, so a field the
        // user cleared stays out of the new series.
        const JSONValue* value
            = resource.ifObject() && resource.member(key) ? resource.member(key) : master.member(key);
        if (value && !value->isNull()) {
            body.insert(key, *value);
        }
    }

    const QString attendeesKey = QStringLiteral("attendees");
    // The patch's list replaces the master's as a whole. Only the three members named below are
    // copied for each attendee, and anything but an array leaves attendees out.
    const JSONValue* attendees
        = resource.member(attendeesKey) ? resource.member(attendeesKey) : master.member(attendeesKey);
    if (attendees && attendees->ifArray()) {
        JSONValue::Array trimmed;
        for (const auto& element : *attendees->ifArray()) {
            JSONValue::Object kept;
            for (const char* name : { "email", "optional", "responseStatus" }) {
                if (const JSONValue* value = element.member(QLatin1String(name))) {
                    kept.insert(QLatin1String(name), *value);
                }
            }
            trimmed.append(kept);
        }
        body.insert(attendeesKey, trimmed);
    }

    for (const char* name : { "reminders", "visibility", "transparency" }) {
        if (const JSONValue* value = master.member(QLatin1String(name))) {
            body.insert(QLatin1String(name), *value);
        }
    }

    body.insert(startKey, tailTime(start0, master.member(startKey)));
    body.insert(endKey, tailTime(end0, master.member(endKey)));

    const auto times = seriesTimes();
    // The start above already has its new place, but the lines still describe the old one. A
    // Monday rule whose occurrence went to Tuesday must move by the same day, or it would not
    // match its own start.
    const QList<QString> recurrence
        = times ? movedWithSeries(tailRecurrence, *times).value_or(tailRecurrence) : tailRecurrence;
    body.insert(QStringLiteral("recurrence"), JSONFields::stringArray(recurrence));
    return body;
}

} // namespace nivlet
