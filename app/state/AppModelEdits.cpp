// Moves, deletes and colours of events, each shown at once and put back when the service refuses it, and the
// change of a recurring occurrence that waits for its scope.
#include "app/state/AppModel.h"
#include "core/model/base/Localized.h"
#include "core/model/records/GoogleTimes.h"

#include <QPointer>
#include <QUuid>

#include <algorithm>

namespace nivlet {

namespace {

// The first event of the list with the id, or nullptr.
CalEvent* findEvent(QList<CalEvent>& events, const QString& id)
{
    const auto found
        = std::find_if(events.begin(), events.end(), [&](const CalEvent& event) { return event.id == id; });
    return found == events.end() ? nullptr : &*found;
}

} // namespace

// Both conditions must hold: a busy block is refused even on a writable calendar. Moves, deletes
// and colours ask this first, so a refused event returns before anything is shown or sent.
bool AppModel::mayEdit(const CalEvent& event) const
{
    return !event.isBusyBlock && calendarInfo(event.calendarId).isWritable();
}

// The user's own entry and resources do not count as guests. With only the user and a room
// attending the answer is false whatever the preference says; with one more person it is the
// preference.
bool AppModel::notifiesGuests(const CalEvent& event) const
{
    const bool hasGuests = std::any_of(event.attendees.cbegin(), event.attendees.cend(),
        [](const Attendee& attendee) { return !attendee.isSelf && !attendee.resource; });
    return hasGuests && m_prefs->sendInvitesByDefault();
}

// The event comes by value and keeps its old times: only the shown copy gets the new ones, and
// this one is what a refused move puts back.
void AppModel::moveEvent(CalEvent event, Instant start, Instant end, std::optional<RecurrenceScope> scope)
{
    if (!mayEdit(event)) {
        return;
    }
    // An occurrence without a scope is only parked here, with nothing shown or sent.
    // resolveSeriesChange calls again with the chosen scope, which gets past this branch.
    if (!scope && event.recurringEventId) {
        setPendingSeriesChange(
            PendingSeriesChange { QUuid::createUuid(), PendingSeriesChange::Move { event, start, end } });
        return;
    }
    // The event's present start decides between all-day and timed, not the new instants.
    const GoogleTimes times = googleTimes(start, end, event.start.isAllDay(), m_week.calendar);
    // A load still running could otherwise finish with the old times and cover the edit.
    cancelWeekLoad();
    if (const auto list = m_eventsByCalendar.constFind(event.calendarId); list != m_eventsByCalendar.cend()) {
        // An event that is not held locally is still sent, just without a local change. The check
        // also allows findEvent's result to be used below without a null test.
        if (std::any_of(list->cbegin(), list->cend(), [&](const CalEvent& shown) { return shown.id == event.id; })) {
            editEvents(event.calendarId, [&](QList<CalEvent>& events) {
                CalEvent* moved = findEvent(events, event.id);
                moved->start = times.start;
                moved->end = times.end;
            });
        }
    }
    // Worked out before the call below, which moves the event away.
    const bool sendUpdates = notifiesGuests(event);
    const JSONValue body = JSONValue::Object {
        { QStringLiteral("start"), times.start.requestJSON() },
        { QStringLiteral("end"), times.end.requestJSON() },
    };
    // Without a scope only an event outside a series gets this far, so this_ covers the event
    // itself.
    runDetached(runMove(std::move(event), body, sendUpdates, scope.value_or(RecurrenceScope::this_)));
}

void AppModel::undoFailedEdit(const CalEvent& event, std::exception_ptr error)
{
    revertLocalEvent(event);
    handleError(std::move(error));
}

// The parameters are values because the task outlives moveEvent: references to its locals would
// dangle after the first suspension.
QCoro::Task<> AppModel::runMove(CalEvent event, JSONValue body, bool sendUpdates, RecurrenceScope scope)
{
    // The model can be destroyed while the request runs, so after the wait its members may be used
    // only if this pointer is still set.
    QPointer<AppModel> self(this);
    try {
        co_await m_service->patchEvent(event.calendarId, event.id, body, sendUpdates, scope);
    } catch (...) {
        if (!self) {
            co_return;
        }
        undoFailedEdit(event, std::current_exception());
        reloadWeek();
        co_return;
    }
    if (self) {
        // Only one event was changed locally. With a wider scope the other occurrences get their
        // new times from this reload.
        reloadWeek();
    }
}

void AppModel::removeEvent(CalEvent event, std::optional<RecurrenceScope> scope)
{
    if (!mayEdit(event)) {
        return;
    }
    if (!scope && event.recurringEventId) {
        setPendingSeriesChange(PendingSeriesChange { QUuid::createUuid(), PendingSeriesChange::Delete { event } });
        return;
    }
    // The selection goes whichever event it names. A refused delete puts the event back, not the
    // selection.
    setSelectedEventKey(std::nullopt);
    cancelWeekLoad();
    if (m_eventsByCalendar.contains(event.calendarId)) {
        editEvents(event.calendarId, [&](QList<CalEvent>& events) {
            events.removeIf([&](const CalEvent& shown) { return shown.id == event.id; });
        });
    }
    const bool sendUpdates = notifiesGuests(event);
    runDetached(runRemove(std::move(event), sendUpdates, scope.value_or(RecurrenceScope::this_)));
}

QCoro::Task<> AppModel::runRemove(CalEvent event, bool sendUpdates, RecurrenceScope scope)
{
    QPointer<AppModel> self(this);
    try {
        co_await m_service->deleteEvent(event.calendarId, event.id, sendUpdates, scope);
    } catch (...) {
        if (!self) {
            co_return;
        }
        undoFailedEdit(event, std::current_exception());
        reloadWeek();
        co_return;
    }
    if (self) {
        showToast(localized("予定を削除しました"));
        reloadWeek();
    }
}

void AppModel::setEventColor(CalEvent event, std::optional<QString> colorId)
{
    if (!mayEdit(event)) {
        return;
    }
    cancelWeekLoad();
    if (const auto list = m_eventsByCalendar.constFind(event.calendarId); list != m_eventsByCalendar.cend()) {
        if (std::any_of(list->cbegin(), list->cend(), [&](const CalEvent& shown) { return shown.id == event.id; })) {
            editEvents(
                event.calendarId, [&](QList<CalEvent>& events) { findEvent(events, event.id)->colorId = colorId; });
        }
    }
    // The key is present even without a colour, because a patch leaves fields it does not name as
    // they are.
    const JSONValue body = JSONValue::Object {
        { QStringLiteral("colorId"), colorId ? JSONValue(*colorId) : JSONValue() },
    };
    runDetached(runColor(std::move(event), body));
}

QCoro::Task<> AppModel::runColor(CalEvent event, JSONValue body)
{
    QPointer<AppModel> self(this);
    try {
        // One occurrence only, and nobody is told of a colour.
        co_await m_service->patchEvent(event.calendarId, event.id, body, false, RecurrenceScope::this_);
    } catch (...) {
        // Neither outcome reloads the week here: a single event changed, and the copy held by the
        // task restores its old colour.
        if (self) {
            undoFailedEdit(event, std::current_exception());
        }
    }
}

void AppModel::resolveSeriesChange(PendingSeriesChange change, RecurrenceScope scope)
{
    // The change is a copy, so it survives the clearing of the member it may have come from.
    setPendingSeriesChange(std::nullopt);
    if (auto* save = std::get_if<PendingSeriesChange::Save>(&change.kind)) {
        saveDraft(std::move(save->draft), scope);
    } else if (auto* move = std::get_if<PendingSeriesChange::Move>(&change.kind)) {
        moveEvent(std::move(move->event), move->start, move->end, scope);
    } else if (auto* remove = std::get_if<PendingSeriesChange::Delete>(&change.kind)) {
        removeEvent(std::move(remove->event), scope);
    }
}

void AppModel::cancelSeriesChange()
{
    // Only a save has something to return to, its draft. A move or delete has not been shown yet,
    // so dropping it is enough. The draft is read before the clearing because save points into the
    // pending change.
    if (m_pendingSeriesChange) {
        if (const auto* save = std::get_if<PendingSeriesChange::Save>(&m_pendingSeriesChange->kind)) {
            setDraft(save->draft);
        }
    }
    setPendingSeriesChange(std::nullopt);
}

void AppModel::revertLocalEvent(const CalEvent& event)
{
    // A refused move or colour finds its event and overwrites it in place. After a refused delete
    // there is nothing to find, so the event is appended and may end up at another position than
    // before.
    editEvents(event.calendarId, [&](QList<CalEvent>& events) {
        if (CalEvent* shown = findEvent(events, event.id)) {
            *shown = event;
        } else {
            events.append(event);
        }
    });
}

} // namespace nivlet
