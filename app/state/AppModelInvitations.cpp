// Answers to invitations: one at a time, shown at once and taken back on failure, or all open ones of the week.
#include "app/state/AppModel.h"
#include "core/model/base/Localized.h"
#include "core/model/rules/WeekActions.h"

#include <QPointer>

#include <algorithm>

namespace nivlet {

void AppModel::applyLocalResponse(const CalEvent& event, ResponseStatus status)
{
    const auto list = m_eventsByCalendar.constFind(event.calendarId);
    if (list == m_eventsByCalendar.cend()) {
        return;
    }
    const auto shown = std::find_if(
        list->cbegin(), list->cend(), [&](const CalEvent& candidate) { return candidate.id == event.id; });
    // Without an own entry there is no answer to change. The check also allows the edit below to
    // dereference selfAttendee.
    if (shown == list->cend() || !shown->selfAttendee()) {
        return;
    }
    // A position is kept because an iterator of the constant list must not be used on the list
    // that editEvents hands over.
    const qsizetype index = shown - list->cbegin();
    editEvents(event.calendarId,
        [&](QList<CalEvent>& events) { events[index].selfAttendee()->responseStatus = rawValue(status); });
}

// The event passed in is what a failure puts back, so it must still hold the earlier answer.
QCoro::Task<> AppModel::sendResponse(CalEvent event, ResponseStatus status)
{
    QPointer<AppModel> self(this);
    try {
        // The organizer always hears the answer.
        co_await m_service->respond(event.calendarId, event.id, status, true);
    } catch (...) {
        if (self) {
            undoFailedEdit(event, std::current_exception());
        }
    }
}

QList<CalEvent> AppModel::pendingInvitations()
{
    QSet<QString> writable;
    for (const auto& calendar : writableCalendars()) {
        writable.insert(calendar.id);
    }
    QList<CalEvent> open;
    for (const auto& event : derivedWeek().events) {
        // selfAttendee is dereferenced unchecked, so needsAcceptance may hold only for events with
        // an own entry. Declined invitations are answered already and must not be turned into
        // acceptances.
        if (writable.contains(event.calendarId) && WeekActions::needsAcceptance(event)
            && event.selfAttendee()->responseStatus != rawValue(ResponseStatus::declined)) {
            open.append(event);
        }
    }
    return open;
}

void AppModel::acceptAllInvitations()
{
    QList<CalEvent> open = pendingInvitations();
    if (open.isEmpty()) {
        return;
    }
    // Stopped before the answers are shown, so that a running load cannot cover them.
    cancelWeekLoad();
    for (const auto& event : std::as_const(open)) {
        applyLocalResponse(event, ResponseStatus::accepted);
    }
    runDetached(runAcceptAll(std::move(open)));
}

// Sends the answers one after another, and a failure does not stop the rest. Of 5 events with 2
// failures, the message names 3 accepted and 2 failed.
QCoro::Task<> AppModel::runAcceptAll(QList<CalEvent> events)
{
    QPointer<AppModel> self(this);
    qsizetype failures = 0;
    for (const auto& event : std::as_const(events)) {
        try {
            co_await m_service->respond(event.calendarId, event.id, ResponseStatus::accepted, true);
        } catch (...) {
            ++failures; // only counted: the reload below shows what the service holds
        }
        // Checked in each round, because the next one uses m_service again.
        if (!self) {
            co_return;
        }
    }
    const qsizetype accepted = events.size() - failures;
    showToast(failures == 0 ? localized("%1件の招待を承諾しました").arg(accepted)
                            : localized("%1件を承諾し、%2件は失敗しました").arg(accepted).arg(failures));
    reloadWeek();
}

} // namespace nivlet
