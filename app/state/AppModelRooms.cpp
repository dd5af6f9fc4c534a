// The meeting rooms' events around a draft's day, kept apart from the shown week.
#include "app/state/AppModel.h"

#include <QPointer>

namespace nivlet {

void AppModel::loadRooms(const EventDraft& draft)
{
    QList<QString> ids;
    for (const auto& room : roomCalendars()) {
        ids.append(room.id);
    }
    // Without rooms nothing is touched, so an earlier load and its range stay.
    if (ids.isEmpty()) {
        return;
    }
    const Instant day = m_week.calendar.startOfDay(draft.start);
    // Covers the draft's day and the next: a draft at 15:00 on the 10th gives the start of the
    // 10th to the start of the 12th.
    const Interval window { day, m_week.addDays(day, 2) };
    // The new number makes a load still running drop its result in fetchRooms.
    setRoomsGeneration(m_roomsGeneration + 1);
    setRoomsRange(std::nullopt);
    setRoomsLoading(true);
    runDetached(fetchRooms(ids, window, m_roomsGeneration));
}

QCoro::Task<> AppModel::fetchRooms(QList<QString> ids, Interval window, qint64 generation)
{
    QPointer<AppModel> self(this);
    const auto results = co_await m_service->listEvents(ids, window, m_week.timeZone());
    if (!self || generation != m_roomsGeneration) {
        co_return; // a newer load owns the rooms
    }
    QMap<QString, QList<CalEvent>> events;
    for (const auto& result : results) {
        // A room without a result gets no entry, which differs from an empty list of events.
        if (result.events) {
            events.insert(result.calendarId, *result.events);
        }
    }
    setRoomEvents(events);
    setRoomsRange(window);
    setRoomsLoading(false);
}

} // namespace nivlet
