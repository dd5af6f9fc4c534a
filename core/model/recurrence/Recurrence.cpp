/*
 * Edits and describes the recurrence lines of a calendar event, RFC 5545 texts such as RRULE and
 * EXDATE, without expanding them into occurrences. A line is parsed into name, parameters and
 * value, and a rule's value further into key=value parts; the piece concerned is changed and the
 * text is built again by the reverse steps. Splitting a series, moving its weekdays and moving its
 * dates all work this way, and lines that an operation does not concern pass through as their
 * original text. No state is kept between calls apart from constant tables and patterns.
 */
#include "core/model/recurrence/Recurrence.h"

#include "core/model/time/CivilDate.h"
#include "core/model/time/GregorianCalendar.h"

#include <QRegularExpression>

#include <cmath>

namespace nivlet::Recurrence {

namespace {

const QString rrule = QStringLiteral("RRULE");
const QString exrule = QStringLiteral("EXRULE");
const QString exdate = QStringLiteral("EXDATE");
const QString rdate = QStringLiteral("RDATE");

// Expects the name in upper case, as parseContentLine() leaves it.
bool isRule(const QString& name)
{
    return name == rrule || name == exrule;
}

// A "key=value" piece whose "=" is not its first character.
std::optional<std::pair<QString, QString>> keyValue(const QString& piece)
{
    const auto equals = piece.indexOf(QLatin1Char('='));
    if (equals <= 0) {
        return std::nullopt;
    }
    return std::pair { piece.left(equals).toUpper(), piece.mid(equals + 1) };
}

// The pointer leads into the given list, so it must be used before that list changes or goes away.
// Of duplicate keys the first counts, the same one that setPart() replaces.
const QString* firstValue(const QList<std::pair<QString, QString>>& pairs, const QString& key)
{
    for (const auto& [k, v] : pairs) {
        if (k == key) {
            return &v;
        }
    }
    return nullptr;
}

// Replaces the value in place, so the rule keeps the order of its parts, and appends the part when
// the key is new. This can move the list's storage, so values found by firstValue() must be read
// before the call.
void setPart(RuleParts& parts, const QString& key, const QString& value)
{
    for (auto& part : parts) {
        if (part.first == key) {
            part.second = value;
            return;
        }
    }
    parts.append({ key, value });
}

// Decimal digits with an optional sign, nothing else, within 64 bits. Anchored at the very end: "$" would let a
// trailing line break through, and the conversion below skips white space.
std::optional<qint64> readInteger(const QString& text)
{
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    if (!digits.match(text).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Doubled or trailing commas give no empty values: "MO,,WE," yields MO and WE, and an empty text
// yields nothing.
QList<QString> nonEmptyPieces(const QString& text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// The zone of an EXDATE or RDATE line: its first TZID when that names a known zone.
QTimeZone lineZone(const ContentLine& line, const QTimeZone& defaultTimeZone)
{
    if (const auto* tzid = firstValue(line.parameters, QStringLiteral("TZID"))) {
        QTimeZone zone(tzid->toUtf8());
        if (zone.isValid()) {
            return zone;
        }
    }
    return defaultTimeZone;
}

// Compares texts instead of instants: both sides are zero-padded digits from the year down to the
// second, so text order is time order. A value equal to the split is not before it: with a split
// at 09:00 on 14 January 2025, "20250114T090000" belongs to the later part.
bool isBeforeSplit(QString value, Instant splitAt, const QTimeZone& zone)
{
    bool utc = false;
    if (value.endsWith(QLatin1Char('Z'))) {
        value.chop(1);
        utc = true;
    }
    const bool dateOnly = !value.contains(QLatin1Char('T'));
    // A bare date is held against the split's UTC date, the same clock that untilValue() uses for
    // all-day series. Cutting the clock to the value's length then leaves just the eight digits of
    // the day to compare.
    const QString clock = wallClock(splitAt, utc || dateOnly ? QTimeZone::utc() : zone);
    return value < clock.left(value.size());
}

// A dated value's fields: a date ("20250114"), or a date-time ("20250114T093000") with its second of the day.
struct DatedValue {
    qint64 year = 0;
    int month = 0;
    int day = 0;
    std::optional<qint64> secondOfDay;
};

std::optional<DatedValue> readDated(const QString& value)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]{4})([0-9]{2})([0-9]{2})(?:T([0-9]{2})([0-9]{2})([0-9]{2}))?")));
    const auto match = pattern.match(value);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    DatedValue result { match.captured(1).toLongLong(), match.captured(2).toInt(), match.captured(3).toInt(), {} };
    // The pattern checks the shape only; "20250230" matches it and is refused here. The month is
    // tested first, so daysInMonth() is asked about real months only.
    if (result.month < 1 || result.month > 12 || result.day < 1
        || result.day > CivilDate::daysInMonth(result.year, result.month)) {
        return std::nullopt;
    }
    if (match.hasCaptured(4)) {
        const int hour = match.captured(4).toInt();
        const int minute = match.captured(5).toInt();
        const int second = match.captured(6).toInt();
        // A leap second written as 60 is refused too, which keeps the second of the day within 0
        // to 86399.
        if (hour > 23 || minute > 59 || second > 59) {
            return std::nullopt;
        }
        result.secondOfDay = hour * 3600 + minute * 60 + second;
    }
    return result;
}

// Four digits are only the least width: a year past 9999 comes out longer and a negative one gets
// a sign. readDated() refuses both, and shiftedValue() relies on that to notice a date that has
// left the range.
QString dateText(const CivilDate::Fields& date)
{
    return QString::asprintf("%04lld%02d%02d", static_cast<long long>(date.year), date.month, date.day);
}

// The second must lie within the day, 0 to 86399; 34200 gives "T093000". No zone is involved, so
// even a time that a clock change skips can be written.
QString dateTimeText(qint64 day, qint64 secondOfDay)
{
    return dateText(CivilDate::fromDays(day))
        + QString::asprintf("T%02d%02d%02d", static_cast<int>(secondOfDay / 3600),
            static_cast<int>(secondOfDay / 60 % 60), static_cast<int>(secondOfDay % 60));
}

QString dateTimeText(const GregorianCalendar& calendar, Instant instant)
{
    const auto c = calendar.components(instant);
    return dateText({ c.year, c.month, c.day }) + QString::asprintf("T%02d%02d%02d", c.hour, c.minute, c.second);
}

// One EXDATE or RDATE value moved on the series' wall clock; absent when it does not read or would leave four-digit
// years. A value written on the series' own clock is moved as written, so that a time which a clock change skips
// stays the same text as the occurrence it names.
std::optional<QString> shiftedValue(
    QString value, qint64 dayDelta, qint64 timeDelta, const QTimeZone& lineZone, const QTimeZone& seriesZone)
{
    const bool utc = value.endsWith(QLatin1Char('Z'));
    if (utc) {
        value.chop(1);
    }
    const auto dated = readDated(value);
    // A "Z" is accepted after a date-time only; a bare date with one does not read.
    if (!dated || (utc && !dated->secondOfDay)) {
        return std::nullopt;
    }
    qint64 day = CivilDate::toDays(dated->year, dated->month, dated->day);
    // A bare date moves by whole days, and the time shift leaves it alone.
    if (!dated->secondOfDay) {
        const QString text = dateText(CivilDate::fromDays(day + dayDelta));
        return readDated(text) ? std::optional(text) : std::nullopt;
    }

    const bool seriesClock = !utc && lineZone == seriesZone;
    const GregorianCalendar own(utc ? QTimeZone::utc() : lineZone);
    const GregorianCalendar series(seriesZone);
    qint64 second = *dated->secondOfDay;
    // The shift is meant on the series' clock, so a value on another clock is brought there first.
    // For a series in Asia/Tokyo, "20250114T233000Z" is 08:30 on the 15th; one hour later is
    // 09:30, which is written back as "20250115T003000Z".
    if (!seriesClock) {
        const auto start = own.date(dated->year, dated->month, dated->day);
        if (!start) {
            return std::nullopt;
        }
        const auto wall = series.components(own.settingTime(*start, second));
        day = CivilDate::toDays(wall.year, wall.month, wall.day);
        second = wall.hour * 3600 + wall.minute * 60 + wall.second;
    }
    second += timeDelta;
    // Floor division keeps the second within the day for backward shifts as well: 00:30 moved by
    // -3600 is -1800, which carries -1 day and leaves 84600, that is 23:30 on the day before.
    const qint64 carry = CivilDate::floorDiv(second, 86400);
    day += dayDelta + carry;
    second -= carry * 86400;

    QString text;
    if (seriesClock) {
        text = dateTimeText(day, second);
    } else {
        // The moved wall time becomes an instant in the series' zone and is then written in the
        // value's own zone, so that the line's TZID or the "Z" still fits the text.
        const auto fields = CivilDate::fromDays(day);
        const auto start = series.date(fields.year, fields.month, fields.day);
        if (!start) {
            return std::nullopt;
        }
        text = dateTimeText(own, series.settingTime(*start, second));
    }
    if (!readDated(text)) {
        return std::nullopt;
    }
    return utc ? text + QLatin1Char('Z') : text;
}

QString rebuildRule(const ContentLine& line, const RuleParts& parts)
{
    return buildContentLine({ line.name, line.parameters, joinRuleParts(parts) });
}

} // namespace

// Sunday comes first, and the order matters: shiftWeekdays() does arithmetic on the index, and
// describe() uses it to pick the day's name.
const QList<QString>& weekdayCodes()
{
    static const QList<QString> codes { QStringLiteral("SU"), QStringLiteral("MO"), QStringLiteral("TU"),
        QStringLiteral("WE"), QStringLiteral("TH"), QStringLiteral("FR"), QStringLiteral("SA") };
    return codes;
}

// Splits at the first colon, so "EXDATE;TZID=Asia/Tokyo:20250114T093000" gives the name EXDATE,
// one parameter and the value after the colon. Without a colon the whole line becomes the name.
// Parameters that lack a key or "=" are dropped, so building the line again need not give the same
// text.
ContentLine parseContentLine(const QString& line)
{
    const auto colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        return { line.toUpper(), {}, {} };
    }
    const QList<QString> pieces = line.left(colon).split(QLatin1Char(';'));
    ContentLine result { pieces.first().toUpper(), {}, line.mid(colon + 1) };
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        if (auto parameter = keyValue(pieces[i])) {
            result.parameters.append(*parameter);
        }
    }
    return result;
}

QString buildContentLine(const ContentLine& line)
{
    QString text = line.name;
    for (const auto& [key, value] : line.parameters) {
        text += QLatin1Char(';') + key + QLatin1Char('=') + value;
    }
    return text + QLatin1Char(':') + line.value;
}

// Keys become upper case while values stay as written, so later comparisons with values such as
// WEEKLY are case-sensitive. Duplicate keys are kept in their order.
RuleParts parseRuleParts(const QString& value)
{
    RuleParts parts;
    for (const auto& piece : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (auto part = keyValue(piece)) {
            parts.append(*part);
        }
    }
    return parts;
}

QString joinRuleParts(const RuleParts& parts)
{
    QList<QString> pieces;
    pieces.reserve(parts.size());
    for (const auto& [key, value] : parts) {
        pieces.append(key + QLatin1Char('=') + value);
    }
    return pieces.join(QLatin1Char(';'));
}

bool usesCount(const Lines& recurrence)
{
    for (const auto& text : recurrence.value_or(QList<QString> {})) {
        const auto line = parseContentLine(text);
        // The parts are a temporary, so the pointer is only tested here and not kept. The count
        // itself is not read: an unreadable one still gives true.
        if (isRule(line.name) && firstValue(parseRuleParts(line.value), QStringLiteral("COUNT"))) {
            return true;
        }
    }
    return false;
}

// Counts values, not lines, since one EXDATE line can list several. It decides with the same
// comparison as split(), so the values counted here are those that split() puts in the head.
qint64 exdatesBefore(const Lines& recurrence, Instant splitAt, const QTimeZone& defaultTimeZone)
{
    qint64 count = 0;
    for (const auto& text : recurrence.value_or(QList<QString> {})) {
        const auto line = parseContentLine(text);
        if (line.name != exdate) {
            continue;
        }
        const QTimeZone zone = lineZone(line, defaultTimeZone);
        for (const auto& value : nonEmptyPieces(line.value)) {
            count += isBeforeSplit(value, splitAt, zone) ? 1 : 0;
        }
    }
    return count;
}

// The head gets the lines for the series before the split and the tail those for the series from
// the split on. countBefore is used only for rules that have a COUNT.
SplitResult split(
    const Lines& recurrence, Instant splitAt, bool allDay, qint64 countBefore, const QTimeZone& defaultTimeZone)
{
    SplitResult result;
    for (const auto& text : recurrence.value_or(QList<QString> {})) {
        const auto line = parseContentLine(text);
        if (isRule(line.name)) {
            RuleParts head = parseRuleParts(line.value);
            RuleParts tail = head;
            if (const auto* count = firstValue(head, QStringLiteral("COUNT"))) {
                // COUNT=10 with 4 occurrences before the split becomes 4 and 6. With 12 before it,
                // the head is held at 10 and the tail at its least value, 1. The number is copied
                // out before setPart() changes the list it points into.
                const qint64 n = readInteger(*count).value_or(0);
                const qint64 headCount = std::max<qint64>(0, std::min(countBefore, n));
                const qint64 tailCount = std::max<qint64>(1, n - headCount);
                setPart(head, QStringLiteral("COUNT"), QString::number(headCount));
                setPart(tail, QStringLiteral("COUNT"), QString::number(tailCount));
            } else {
                // An UNTIL already in the rule is replaced in the head but stays in the tail,
                // which thus ends where the whole series did.
                setPart(head, QStringLiteral("UNTIL"), untilValue(splitAt, allDay));
            }
            result.head.append(rebuildRule(line, head));
            result.tail.append(rebuildRule(line, tail));
        } else if (line.name == exdate || line.name == rdate) {
            const QTimeZone zone = lineZone(line, defaultTimeZone);
            QList<QString> before;
            QList<QString> after;
            for (const auto& value : nonEmptyPieces(line.value)) {
                (isBeforeSplit(value, splitAt, zone) ? before : after).append(value);
            }
            // A side that receives no values gets no line at all, rather than one with an empty
            // value.
            if (!before.isEmpty()) {
                result.head.append(buildContentLine({ line.name, line.parameters, before.join(QLatin1Char(',')) }));
            }
            if (!after.isEmpty()) {
                result.tail.append(buildContentLine({ line.name, line.parameters, after.join(QLatin1Char(',')) }));
            }
        } else {
            result.head.append(text);
            result.tail.append(text);
        }
    }
    return result;
}

// Moves the days of weekly RRULE lines only; in other frequencies BYDAY can mean a place in the
// month or year, such as "1MO", which renaming the day would not shift evenly.
Lines shiftWeekdays(const Lines& recurrence, qint64 dayDelta)
{
    if (!recurrence || dayDelta == 0) {
        return recurrence;
    }
    const qint64 step = dayDelta % 7;
    QList<QString> result;
    result.reserve(recurrence->size());
    for (const auto& text : *recurrence) {
        const auto line = parseContentLine(text);
        RuleParts parts = parseRuleParts(line.value);
        const auto* freq = firstValue(parts, QStringLiteral("FREQ"));
        const auto* byDay = firstValue(parts, QStringLiteral("BYDAY"));
        if (line.name != rrule || !freq || *freq != QLatin1String("WEEKLY") || !byDay) {
            result.append(text);
            continue;
        }
        QList<QString> tokens;
        for (const auto& token : nonEmptyPieces(*byDay)) {
            const auto index = token.size() >= 2 ? weekdayCodes().indexOf(token.right(2).toUpper()) : -1;
            if (index < 0) {
                tokens.append(token);
                continue;
            }
            // The remainder of a negative number is negative, hence the added 7: Monday (1) moved
            // by -2 gives -1, then 6, Saturday. Whatever stands before the two-letter code is
            // kept.
            const auto shifted = ((index + step) % 7 + 7) % 7;
            tokens.append(token.left(token.size() - 2) + weekdayCodes()[shifted]);
        }
        setPart(parts, QStringLiteral("BYDAY"), tokens.join(QLatin1Char(',')));
        result.append(rebuildRule(line, parts));
    }
    return result;
}

// The series' zone serves twice: as the clock on which values are moved, and as the zone of lines
// that name no known one.
Lines shiftDates(const Lines& recurrence, qint64 dayDelta, qint64 timeDelta, const QTimeZone& seriesZone)
{
    if (!recurrence || (dayDelta == 0 && timeDelta == 0)) {
        return recurrence;
    }
    QList<QString> result;
    result.reserve(recurrence->size());
    for (const auto& text : *recurrence) {
        auto line = parseContentLine(text);
        if (line.name != exdate && line.name != rdate) {
            result.append(text);
            continue;
        }
        const QTimeZone zone = lineZone(line, seriesZone);
        // Empty pieces are kept here, unlike elsewhere. They do not read as dates, so they stay in
        // place, as does any other value that shiftedValue() cannot move.
        QList<QString> values = line.value.split(QLatin1Char(','));
        bool changed = false;
        for (auto& value : values) {
            if (auto moved = shiftedValue(value, dayDelta, timeDelta, zone, seriesZone)) {
                changed = changed || *moved != value;
                value = *moved;
            }
        }
        // Building an unchanged line again could still alter its text, for instance the case of
        // its name, so the original is passed on.
        if (!changed) {
            result.append(text);
            continue;
        }
        line.value = values.join(QLatin1Char(','));
        result.append(buildContentLine(line));
    }
    return result;
}

// Rounds down rather than towards zero, so that a fraction before 1970 falls in the right second:
// -0.5 becomes -1, which is 23:59:59 and not midnight in UTC.
QString wallClock(Instant instant, const QTimeZone& timeZone)
{
    const qint64 seconds = static_cast<qint64>(std::floor(instant.secondsSince1970));
    const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, timeZone);
    const QDate date = local.date();
    const QTime time = local.time();
    return QString::asprintf(
        "%04d%02d%02dT%02d%02d%02d", date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

// UNTIL includes the moment it names, so the value must lie before the split or the head would
// keep the split's own occurrence. A timed split at 09:00:00 UTC on 14 January 2025 gives
// "20250114T085959Z"; an all-day split on that date gives "20250113".
QString untilValue(Instant splitAt, bool allDay)
{
    if (allDay) {
        return wallClock(splitAt.addingSeconds(-86400), QTimeZone::utc()).left(8);
    }
    return wallClock(splitAt.addingSeconds(-1), QTimeZone::utc()) + QLatin1Char('Z');
}

// Describes the first RRULE only and gives nothing when there is none.
// "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE" reads "Every 2 weeks on Mon, Wed", or "2週ごと 月・水" in
// Japanese.
std::optional<QString> describe(const Lines& recurrence, bool japanese)
{
    std::optional<ContentLine> rule;
    for (const auto& text : recurrence.value_or(QList<QString> {})) {
        auto line = parseContentLine(text);
        if (line.name == rrule) {
            rule = std::move(line);
            break;
        }
    }
    if (!rule) {
        return std::nullopt;
    }
    const RuleParts parts = parseRuleParts(rule->value);
    const auto* intervalText = firstValue(parts, QStringLiteral("INTERVAL"));
    // A missing or unreadable interval counts as 1, the standard's default.
    const qint64 n = intervalText ? readInteger(*intervalText).value_or(1) : 1;
    const QString count = QString::number(n);
    const auto* freqValue = firstValue(parts, QStringLiteral("FREQ"));
    const QString freq = freqValue ? *freqValue : QString();

    QString text;
    if (freq == QLatin1String("DAILY")) {
        text = japanese ? (n == 1 ? QStringLiteral("毎日") : count + QStringLiteral("日ごと"))
                        : (n == 1 ? QStringLiteral("Daily") : QStringLiteral("Every %1 days").arg(count));
    } else if (freq == QLatin1String("WEEKLY")) {
        text = japanese ? (n == 1 ? QStringLiteral("毎週") : count + QStringLiteral("週ごと"))
                        : (n == 1 ? QStringLiteral("Weekly") : QStringLiteral("Every %1 weeks").arg(count));
    } else if (freq == QLatin1String("MONTHLY")) {
        text = japanese ? (n == 1 ? QStringLiteral("毎月") : count + QStringLiteral("か月ごと"))
                        : (n == 1 ? QStringLiteral("Monthly") : QStringLiteral("Every %1 months").arg(count));
    } else if (freq == QLatin1String("YEARLY")) {
        text = japanese ? QStringLiteral("毎年") : QStringLiteral("Yearly");
    } else {
        text = japanese ? QStringLiteral("繰り返し") : QStringLiteral("Repeats");
    }

    if (freq == QLatin1String("WEEKLY")) {
        // Both lists follow the order of weekdayCodes(), whose index selects the name.
        static const QList<QString> japaneseNames { QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火"),
            QStringLiteral("水"), QStringLiteral("木"), QStringLiteral("金"), QStringLiteral("土") };
        static const QList<QString> englishNames { QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
            QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat") };
        const auto* byDay = firstValue(parts, QStringLiteral("BYDAY"));
        QList<QString> names;
        for (const auto& token : nonEmptyPieces(byDay ? *byDay : QString())) {
            // Only the last two letters are looked up, so a number before the day is ignored, and
            // tokens without a known code are left out.
            const auto index = token.size() >= 2 ? weekdayCodes().indexOf(token.right(2)) : -1;
            if (index >= 0) {
                names.append(japanese ? japaneseNames[index] : englishNames[index]);
            }
        }
        if (!names.isEmpty()) {
            text += japanese ? QStringLiteral(" ") + names.join(QStringLiteral("・"))
                             : QStringLiteral(" on ") + names.join(QStringLiteral(", "));
        }
    }
    return text;
}

} // namespace nivlet::Recurrence
