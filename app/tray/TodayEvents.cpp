/*
 * Picks out what is left of today from the week the model has derived, and answers the popup's
 * questions about colour, link and week. list() gathers the own calendars' ids, puts the week's
 * events through isUpcomingToday() and sorts what remains. Nothing is kept between calls, so a
 * result holds only for the moment it was asked for. The source is the shown week, so today's
 * events can be absent while another week is shown.
 */
#include "app/tray/TodayEvents.h"

#include "app/state/AppModel.h"
#include "app/ui/ViewFormatting.h"
#include "core/model/colors/Palette.h"
#include "core/model/records/ResponseStatus.h"
#include "core/model/rules/SafeLink.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace nivlet::TodayEvents {

bool isUpcomingToday(const CalEvent& event, const WeekCalendar& week, Instant now)
{
    const std::optional<Instant> start = event.start.instant(week.calendar);
    const std::optional<Instant> end = event.end.instant(week.calendar);
    // The end is exclusive: at 15:00 an event from 14:00 to 15:00 is out, one from 14:30 to 15:30
    // is in. One that began yesterday is out even if still running.
    if (!start || !end || !week.isSameDay(*start, now) || !(*end > now)) {
        return false;
    }
    const Attendee* self = event.selfAttendee();
    // Only an explicit refusal hides an event; no attendee entry for the user, or no response,
    // keeps it.
    return !self || !self->responseStatus || *self->responseStatus != rawValue(ResponseStatus::declined);
}

QList<CalEvent> list(AppModel& model)
{
    QSet<QString> own;
    for (const auto& calendar : model.ownCalendars()) {
        own.insert(calendar.id);
    }
    const WeekCalendar& week = model.week();
    // Read once, so that all events are judged against the same instant.
    const Instant now = model.now();
    QList<CalEvent> events;
    for (const auto& event : model.derivedWeek().events) {
        if (own.contains(event.calendarId) && !event.start.isAllDay() && isUpcomingToday(event, week, now)) {
            events.append(event);
        }
    }
    const auto startOf = [&](const CalEvent& event) {
        return event.start.instant(week.calendar).value_or(Instant { -std::numeric_limits<double>::max() });
    };
    std::stable_sort(
        events.begin(), events.end(), [&](const CalEvent& a, const CalEvent& b) { return startOf(a) < startOf(b); });
    return events;
}

QColor color(const AppModel& model, const CalEvent& event)
{
    if (const std::optional<EventColor> palette = Palette::eventColor(event.colorId)) {
        return colorFromHex(palette->hex);
    }
    return colorFromHex(Palette::modernCalendarColor(model.calendarInfo(event.calendarId).backgroundColor));
}

std::optional<QUrl> videoLink(const CalEvent& event)
{
    return SafeLink::url(event.hangoutLink, false);
}

bool showsCurrentWeek(const AppModel& model)
{
    return model.weekStart() == model.week().monday(model.now());
}

void showCurrentWeek(AppModel& model)
{
    model.showWeek(model.week().monday(model.currentTime()));
}

QString hotKeyHint(HotKeyChoice choice)
{
    return choice == HotKeyChoice::none ? QString() : displayName(choice);
}

} // namespace nivlet::TodayEvents
