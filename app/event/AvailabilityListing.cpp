/*
 * Holds the free-time panel's decisions and texts as plain functions of their arguments, with no
 * widgets and no changing state. AvailabilityPanel uses content to choose a page, byDay to group
 * the slots and lengthChoices to fill its length box.
 */
#include "app/event/AvailabilityListing.h"

#include "app/ui/ViewFormatting.h"

#include <QMap>

#include <algorithm>

namespace nivlet::AvailabilityListing {

// The order of the tests matters. Progress and unreadable need nobody loaded, so a reload keeps
// the list in place, and 1 person loaded with 2 failed still gives slotList or noFreeTime. What is
// left, such as nobody shown, falls to choosePeople.
Content content(qsizetype shown, qsizetype loaded, qsizetype failed, bool isLoading, bool hasSlots)
{
    if (loaded == 0 && shown > 0 && isLoading) {
        return Content::progress;
    }
    if (loaded == 0 && failed > 0) {
        return Content::unreadable;
    }
    if (loaded > 0) {
        return hasSlots ? Content::slotList : Content::noFreeTime;
    }
    return Content::choosePeople;
}

QList<DaySlots> byDay(const QList<Interval>& slots, const GregorianCalendar& calendar)
{
    // The map's key is the start of the day in seconds, which sorts the days. A slot that runs
    // past midnight stays under the day it starts on.
    QMap<double, QList<Interval>> days;
    for (const auto& slot : slots) {
        days[calendar.startOfDay(slot.start).secondsSince1970].append(slot);
    }
    QList<DaySlots> result;
    result.reserve(days.size());
    for (auto it = days.cbegin(); it != days.cend(); ++it) {
        result.append({ Instant { it.key() }, it.value() });
    }
    return result;
}

const QList<LengthChoice>& lengthChoices()
{
    static const QList<LengthChoice> choices {
        { 15, QStringLiteral("15分") },
        { 30, QStringLiteral("30分") },
        { 60, QStringLiteral("1時間") },
        { 90, QStringLiteral("1.5時間") },
        { 120, QStringLiteral("2時間") },
    };
    return choices;
}

namespace {

QString hoursAndMinutes(int minutes)
{
    // Only the minutes are padded: 545 gives "9:05".
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString workingHoursCaption(const WorkingHours& hours)
{
    QString caption = QStringLiteral("勤務時間 ") + hoursAndMinutes(hours.startMinutes) + QStringLiteral("〜")
        + hoursAndMinutes(hours.endMinutes);
    if (!hours.includeWeekends) {
        caption += QStringLiteral("・平日のみ");
    }
    return caption;
}

QString peopleCountLine(qsizetype loaded)
{
    return QString::number(loaded) + QStringLiteral("人の予定から計算");
}

QString joinedNames(const QList<QString>& names)
{
    return names.join(QStringLiteral("、"));
}

QString unreadableLine(const QList<QString>& names)
{
    return joinedNames(names) + QStringLiteral("の予定は読めないため含めていません");
}

Interval draftTimes(Interval slot, int defaultEventMinutes)
{
    // With a default of 60 minutes, a slot from 9:00 to 12:00 gives 9:00 to 10:00, while one from
    // 9:00 to 9:30 stays whole.
    const Instant byLength = slot.start.addingSeconds(defaultEventMinutes * 60.0);
    return { slot.start, std::min(slot.end, byLength) };
}

QString slotAccessibleLabel(Interval slot, const GregorianCalendar& calendar)
{
    return formattedDate(slot.start, QStringLiteral("MMMdEEEE"), calendar) + u' '
        + timeRangeLabel(slot.start, slot.end, calendar) + QStringLiteral("、") + durationLabel(slot.duration())
        + QStringLiteral("、予定を作る");
}

} // namespace nivlet::AvailabilityListing
