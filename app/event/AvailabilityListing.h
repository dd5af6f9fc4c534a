#pragma once

#include "core/model/freetime/WorkingHours.h"
#include "core/model/time/GregorianCalendar.h"
#include "core/model/time/Instant.h"
#include "core/model/time/Interval.h"

#include <QList>
#include <QString>

// What the free-time panel shows, decided from the state's values: which of its contents, the slots by day, and
// its texts.
namespace nivlet::AvailabilityListing {

enum class Content { progress, unreadable, slotList, noFreeTime, choosePeople };

Content content(qsizetype shown, qsizetype loaded, qsizetype failed, bool isLoading, bool hasSlots);

struct DaySlots {
    Instant day; // the start of the day
    QList<Interval> slots;

    friend bool operator==(const DaySlots&, const DaySlots&) = default;
};

// The slots grouped by the day of their start in the calendar, days ascending, each day's slots in their order.
QList<DaySlots> byDay(const QList<Interval>& slots, const GregorianCalendar& calendar);

struct LengthChoice {
    int minutes;
    QString title;
};
const QList<LengthChoice>& lengthChoices();

// "勤務時間 9:00〜19:00・平日のみ".
QString workingHoursCaption(const WorkingHours& hours);
// "3人の予定から計算".
QString peopleCountLine(qsizetype loaded);
// The names of people whose week could not be read, and why they are missing.
QString unreadableLine(const QList<QString>& names);
QString joinedNames(const QList<QString>& names);

// The new event a slot offers: its start, and the default length cut at the slot's end.
Interval draftTimes(Interval slot, int defaultEventMinutes);
// "12月16日水曜日 9:00〜10:30、1時間30分、予定を作る".
QString slotAccessibleLabel(Interval slot, const GregorianCalendar& calendar);

} // namespace nivlet::AvailabilityListing
