#include "core/service/demo/DemoCalendarService.h"

#include "core/model/base/Localized.h"
#include "core/model/records/APIEvent.h"
#include "core/service/demo/DemoData.h"

#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QtConcurrent>

#include <QCoroFuture>

#include <type_traits>
#include <utility>
#include <variant>

namespace nivlet {

namespace {

// Someone outside the company: a calendar that cannot be read, with busy times the service makes up.
// In no demo calendar and no sample event's guest list.
const QString outsideGuest = QStringLiteral("guest@example.org");

// What a worker hands back: its result, or the APIError it threw.
template <typename Result>
using Outcome = std::variant<std::conditional_t<std::is_void_v<Result>, std::monostate, Result>, APIError>;

// Resumes on the thread that awaits it, where the future's watcher lives, and throws the worker's error there.
template <typename Result> QCoro::Task<Result> takeOutcome(QFuture<Outcome<Result>> future)
{
    Outcome<Result> outcome = co_await future;
    if (auto* error = std::get_if<APIError>(&outcome)) {
        throw std::move(*error); // a copy could throw (its optional reason) while the exception is being made
    }
    if constexpr (!std::is_void_v<Result>) {
        co_return std::get<Result>(std::move(outcome));
    }
}

// Starts `work` on the global thread pool. Deliberately no coroutine: the job is built and started here, so no
// capturing lambda lives in a coroutine frame.
template <typename Work> QCoro::Task<std::invoke_result_t<Work&>> onWorker(Work work)
{
    using Result = std::invoke_result_t<Work&>;
    auto job = [work = std::move(work)]() mutable -> Outcome<Result> {
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
                return std::monostate {};
            } else {
                return work();
            }
        } catch (const APIError& error) {
            return error;
        }
    };
    return takeOutcome<Result>(QtConcurrent::run(std::move(job)));
}

// Only each element's "email" is read. The user's own entry, which the application sends back with the other
// guests, is dropped here so the user heads the list exactly once.
QList<Attendee> attendeesFromBody(const JSONValue::Array& elements)
{
    QList<Attendee> guests;
    for (const auto& element : elements) {
        const auto email = element.stringMember(QStringLiteral("email"));
        if (!email || email->compare(DemoCalendarService::me, Qt::CaseInsensitive) == 0) {
            continue;
        }
        guests.append({ .email = *email, .responseStatus = rawValue(ResponseStatus::needsAction) });
    }
    if (guests.isEmpty()) {
        return {};
    }
    guests.prepend({ .email = DemoCalendarService::me,
        .responseStatus = rawValue(ResponseStatus::accepted),
        .organizer = true,
        .isSelf = true });
    return guests;
}

// Changes the event from a request body in the calendar API's event form. A body that is no object changes nothing.
void applyEventBody(CalEvent& event, const JSONValue& body)
{
    if (const auto summary = body.stringMember(QStringLiteral("summary"))) {
        event.summary = summary->isEmpty() ? APIEvent::defaultTitle() : *summary;
    }
    if (const auto* start = body.member(QStringLiteral("start")); start && !start->isNull()) {
        event.start = APIEvent::time(start);
    }
    if (const auto* end = body.member(QStringLiteral("end")); end && !end->isNull()) {
        event.end = APIEvent::time(end);
    }
    if (const auto* colorId = body.member(QStringLiteral("colorId"))) {
        event.colorId = colorId->stringValue(); // null or any other kind clears the colour
    }
    if (const auto location = body.stringMember(QStringLiteral("location"))) {
        event.location = *location;
    }
    if (const auto description = body.stringMember(QStringLiteral("description"))) {
        event.description = *description;
    }
    if (const auto* attendees = body.arrayMember(QStringLiteral("attendees"))) {
        event.attendees = attendeesFromBody(*attendees);
    }
}

QList<Interval> outsideGuestBusyTimes(const WeekCalendar& week, Instant from)
{
    const Instant day1 = week.addDays(from, 1);
    const Instant day3 = week.addDays(from, 3);
    return {
        { week.date(day1, 10 * 60), week.date(day1, 12 * 60) },
        { week.date(day3, 14 * 60), week.date(day3, 15 * 60 + 30) },
    };
}

} // namespace

// Shared with the workers, so an operation in flight outlives the service that started it.
struct DemoCalendarService::State {
    State(WeekCalendar week_, QMap<QString, QList<CalEvent>> events_)
        : week(std::move(week_))
        , events(std::move(events_))
    {
    }

    const WeekCalendar week;
    const QList<CalendarInfo> calendars = DemoData::calendars();

    QMutex lock; // guards `events` and `counter`
    QMap<QString, QList<CalEvent>> events; // per calendar: the sample events, then created ones in creation order
    qint64 counter = 0; // events created so far; an id is never given twice

    QList<CalendarEventsResult> list(const QList<QString>& calendarIds, Interval range)
    {
        QMutexLocker locker(&lock);
        QList<CalendarEventsResult> results;
        results.reserve(calendarIds.size());
        for (const auto& id : calendarIds) {
            if (id == outsideGuest) {
                results.append({ .calendarId = id, .events = std::nullopt, .error = CalendarFailure::noAccess() });
                continue;
            }
            QList<CalEvent> kept;
            for (const auto& event : events.value(id)) {
                const auto start = event.start.instant(week.calendar);
                const auto end = event.end.instant(week.calendar);
                if (start && end && *start < range.end && *end > range.start) {
                    kept.append(event);
                }
            }
            results.append({ .calendarId = id, .events = std::move(kept) });
        }
        return results;
    }

    CalEvent create(const QString& calendarId, const JSONValue& body)
    {
        QMutexLocker locker(&lock);
        ++counter;
        CalEvent event;
        event.id = QStringLiteral("demo-new-%1").arg(counter);
        event.calendarId = calendarId;
        event.organizerEmail = me;
        applyEventBody(event, body);
        events[calendarId].append(event);
        return event;
    }

    CalEvent patch(const QString& calendarId, const QString& eventId, const JSONValue& body)
    {
        QMutexLocker locker(&lock);
        CalEvent* event = find(calendarId, eventId);
        if (!event) {
            throw APIError(404, QStringLiteral("Not Found"));
        }
        applyEventBody(*event, body);
        return *event;
    }

    void remove(const QString& calendarId, const QString& eventId)
    {
        QMutexLocker locker(&lock);
        auto list = events.find(calendarId);
        if (list != events.end()) {
            list->removeIf([&eventId](const CalEvent& event) { return event.id == eventId; });
        }
    }

    CalEvent answer(const QString& calendarId, const QString& eventId, ResponseStatus status)
    {
        QMutexLocker locker(&lock);
        CalEvent* event = find(calendarId, eventId);
        Attendee* self = event ? event->selfAttendee() : nullptr;
        if (!self) {
            throw APIError(400, localized("この予定に自分は招待されていません"));
        }
        self->responseStatus = rawValue(status);
        return *event;
    }

private:
    // The first event of the calendar with the id; the caller holds the lock.
    CalEvent* find(const QString& calendarId, const QString& eventId)
    {
        auto list = events.find(calendarId);
        if (list == events.end()) {
            return nullptr;
        }
        auto it = std::find_if(
            list->begin(), list->end(), [&eventId](const CalEvent& event) { return event.id == eventId; });
        return it == list->end() ? nullptr : &*it;
    }
};

DemoCalendarService::DemoCalendarService(Instant now, WeekCalendar week)
{
    auto events = DemoData::events(week.monday(now), week);
    m_state = std::make_shared<State>(std::move(week), std::move(events));
}

DemoCalendarService::~DemoCalendarService() = default;

const WeekCalendar& DemoCalendarService::week() const
{
    return m_state->week;
}

const QList<CalendarInfo>& DemoCalendarService::calendars() const
{
    return m_state->calendars;
}

QCoro::Task<QList<CalendarInfo>> DemoCalendarService::listCalendars()
{
    return onWorker([state = m_state] { return state->calendars; });
}

QCoro::Task<QList<CalendarEventsResult>> DemoCalendarService::listEvents(
    QList<QString> calendarIds, Interval range, QTimeZone /*timeZone*/)
{
    return onWorker(
        [state = m_state, calendarIds = std::move(calendarIds), range] { return state->list(calendarIds, range); });
}

QCoro::Task<QMap<QString, BusyOrError>> DemoCalendarService::freeBusy(QList<QString> calendarIds, Interval range)
{
    return onWorker([state = m_state, calendarIds = std::move(calendarIds), range] {
        QMap<QString, BusyOrError> answer;
        for (const auto& id : calendarIds) {
            if (id == outsideGuest) {
                answer.insert(id, outsideGuestBusyTimes(state->week, range.start));
            } else {
                answer.insert(id, APIError::freeBusyNotFound());
            }
        }
        return answer;
    });
}

QCoro::Task<CalEvent> DemoCalendarService::createEvent(QString calendarId, JSONValue resource, bool /*sendUpdates*/)
{
    return onWorker([state = m_state, calendarId = std::move(calendarId), resource = std::move(resource)] {
        return state->create(calendarId, resource);
    });
}

QCoro::Task<CalEvent> DemoCalendarService::patchEvent(
    QString calendarId, QString eventId, JSONValue resource, bool /*sendUpdates*/, RecurrenceScope /*scope*/)
{
    return onWorker([state = m_state, calendarId = std::move(calendarId), eventId = std::move(eventId),
                        resource = std::move(resource)] { return state->patch(calendarId, eventId, resource); });
}

QCoro::Task<> DemoCalendarService::deleteEvent(
    QString calendarId, QString eventId, bool /*sendUpdates*/, RecurrenceScope /*scope*/)
{
    return onWorker([state = m_state, calendarId = std::move(calendarId), eventId = std::move(eventId)] {
        state->remove(calendarId, eventId);
    });
}

QCoro::Task<CalEvent> DemoCalendarService::respond(
    QString calendarId, QString eventId, ResponseStatus status, bool /*sendUpdates*/)
{
    return onWorker([state = m_state, calendarId = std::move(calendarId), eventId = std::move(eventId), status] {
        return state->answer(calendarId, eventId, status);
    });
}

} // namespace nivlet
