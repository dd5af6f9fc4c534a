/*
 * Builds the spoken texts from the model's week and calendar, each date and time formatted in that
 * same calendar so that the parts of one label agree.
 */
#include "app/week/WeekGridLabels.h"

#include "app/state/AppModel.h"
#include "app/ui/CalendarDisplayName.h"
#include "app/ui/ViewFormatting.h"
#include "core/model/base/Localized.h"

namespace nivlet::WeekGridLabels {

QString grid(const AppModel& model)
{
    const GregorianCalendar& calendar = model.week().calendar;
    const Instant first = model.weekStart();
    // Six days on, not seven, because the label names the last day itself: from the 14th to the
    // 20th.
    const Instant last = model.week().addDays(first, 6);
    // The year once, where the language puts it ("2026年12月14日〜12月20日", "Dec 14–Dec 20, 2026"), unless the
    // week spans two.
    const bool oneYear = calendar.components(first).year == calendar.components(last).year;
    const bool japanese = prefersJapanese();
    const QString withYear = QStringLiteral("yMMMd");
    const QString withoutYear = QStringLiteral("MMMd");
    return formattedDate(first, japanese || !oneYear ? withYear : withoutYear, calendar) + rangeSeparator()
        + formattedDate(last, japanese && oneYear ? withoutYear : withYear, calendar);
}

QString chip(const AppModel& model, const CalEvent& event)
{
    const GregorianCalendar& calendar = model.week().calendar;
    const std::optional<Instant> start = event.startDate(calendar);
    const std::optional<Instant> end = event.endDate(calendar);
    // Checked before the title is chosen, so a busy block without readable times also gives its
    // summary.
    if (!start || !end) {
        return event.summary;
    }
    const QString title = event.isBusyBlock ? localized("予定あり") : event.summary;
    const QString when
        = formattedDate(*start, QStringLiteral("MMMdEEEE"), calendar) + u' ' + timeRangeLabel(*start, *end, calendar);
    // The three texts go in with one arg() call: a title that itself contains "%2" stays as
    // written, whereas chained calls would replace it with the time.
    return localized("%1、%2、%3").arg(title, when, calendarDisplayName(model, event.calendarId));
}

QString band(Interval interval, const GregorianCalendar& calendar)
{
    return localized("全員の空き %1 %2")
        .arg(formattedDate(interval.start, QStringLiteral("EEEE"), calendar),
            timeRangeLabel(interval.start, interval.end, calendar));
}

} // namespace nivlet::WeekGridLabels
