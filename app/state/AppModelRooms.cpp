// Meeting rooms: the events of the room calendars around a draft's day, and the rooms free for the draft.
#include "app/state/AppModel.h"
#include "core/model/freetime/Availability.h"

#include <QPointer>

namespace nivlet {

namespace {

bool contains(const Interval& range, Instant date)
{
    return range.start <= date && date <= range.end;
}

} // namespace

Interval AppModel::roomsWindow(const EventDraft& draft) const
{
    // The draft's first day and the next one.
    const Instant dayStart = m_week.date(draft.start, 0);
    return { dayStart, m_week.date(m_week.addDays(dayStart, 2), 0) };
}

void AppModel::loadRooms(const EventDraft& draft)
{
    QList<QString> ids;
    for (const auto& room : roomCalendars()) {
        ids.append(room.id);
    }
    if (ids.isEmpty()) {
        return;
    }
    const Interval window = roomsWindow(draft);
    setRoomsGeneration(m_roomsGeneration + 1);
    setRoomsRange(std::nullopt);
    setRoomsLoading(true);
    runDetached(fetchRooms(ids, window, m_roomsGeneration));
}

QCoro::Task<> AppModel::fetchRooms(QList<QString> ids, Interval window, qint64 generation)
{
    QPointer<AppModel> self(this);
    QList<CalendarEventsResult> results;
    try {
        results = co_await m_service->listEvents(ids, window, m_week.timeZone());
    } catch (...) {
        // The service answers per room and does not throw; should it, the load still ends.
        if (self && generation == m_roomsGeneration) {
            setRoomsLoading(false);
        }
        throw;
    }
    if (!self || generation != m_roomsGeneration) {
        co_return; // a newer load owns the room data now
    }
    QMap<QString, QList<CalEvent>> events;
    for (const auto& result : std::as_const(results)) {
        if (result.events) { // a room that failed to load is left out, so it is never offered
            events.insert(result.calendarId, *result.events);
        }
    }
    setRoomEvents(events);
    setRoomsRange(window);
    setRoomsLoading(false);
}

void AppModel::ensureRoomsLoaded(const EventDraft& draft)
{
    if (m_roomsRange && contains(*m_roomsRange, draft.start) && contains(*m_roomsRange, draft.end)) {
        return;
    }
    loadRooms(draft);
}

QList<CalendarInfo> AppModel::freeRooms(const EventDraft& draft) const
{
    if (!m_roomsRange || !contains(*m_roomsRange, draft.start) || m_roomsRange->end < draft.end) {
        return {};
    }
    QList<CalendarInfo> free;
    for (const auto& room : roomCalendars()) {
        const auto loaded = m_roomEvents.constFind(room.id);
        if (loaded == m_roomEvents.cend()) {
            continue;
        }
        QList<CalEvent> events = *loaded;
        if (draft.existing) { // the room's own copy of the event being edited does not make it busy
            events.removeIf([&](const CalEvent& event) { return event.id == draft.existing->id; });
        }
        if (Availability::isFree(events, draft.start, draft.end, m_week.calendar)) {
            free.append(room);
        }
    }
    return free;
}

} // namespace nivlet
