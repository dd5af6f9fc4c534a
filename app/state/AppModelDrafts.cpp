// Drafts of new and existing events, their request bodies, and saving them.
#include "app/state/AppModel.h"
#include "core/model/base/Localized.h"
#include "core/model/records/GoogleTimes.h"
#include "core/model/rules/Visibility.h"
#include "core/service/google/AttendeePlan.h"

#include <QPointer>
#include <QUuid>

namespace nivlet {

namespace {

constexpr double quickStartLead = 900; // seconds ahead of now before rounding to the half hour
constexpr int quickStartStep = 30; // minutes

} // namespace

EventDraft AppModel::makeDraft(Instant start, std::optional<Instant> end, bool allDay) const
{
    // The user's own addresses and the rooms go to defaultGuests next to the visible calendars,
    // from which the guests are proposed. The list holds optionals because m_email may be unset.
    QList<std::optional<QString>> identities { m_email, primaryCalendarId() };
    for (const auto& alias : m_prefs->selfAliases()) {
        identities.append(alias);
    }
    for (const auto& room : roomCalendars()) {
        identities.append(room.id);
    }

    // The primary id is the fallback; a writable calendar flagged as primary replaces it.
    QString calendarId = primaryCalendarId();
    for (const auto& calendar : writableCalendars()) {
        if (calendar.primary) {
            calendarId = calendar.id;
            break;
        }
    }

    EventDraft draft;
    draft.id = QUuid::createUuid();
    draft.calendarId = calendarId;
    draft.start = start;
    draft.end = end ? *end : start.addingSeconds(m_prefs->defaultEventMinutes() * 60.0);
    draft.allDay = allDay;
    draft.guests = Visibility::defaultGuests(visibleCalendarIds(), identities);
    draft.sendInvites = m_prefs->sendInvitesByDefault();
    return draft;
}

void AppModel::quickNewEvent()
{
    const Instant start = m_week.snap(m_now.addingSeconds(quickStartLead), quickStartStep);
    setSelectedEventKey(std::nullopt);
    // The draft must be set before loadRooms, which reads it back through m_draft.
    setDraft(makeDraft(start, std::nullopt, false));
    loadRooms(*m_draft);
}

void AppModel::openEvent(const CalEvent& event)
{
    if (!mayEdit(event)) {
        return;
    }
    const auto start = event.startDate(m_week.calendar);
    const auto end = event.endDate(m_week.calendar);
    // Without both times there is nothing to edit, so the editor stays closed and the selection is
    // left alone.
    if (!start || !end) {
        return;
    }
    QSet<QString> roomIds;
    for (const auto& room : roomCalendars()) {
        roomIds.insert(room.id);
    }
    QList<QString> guests;
    std::optional<QString> roomId;
    // The first known room becomes the draft's room; other rooms, resources and the user are kept
    // out of the guest list. Attendees self, Ann, room A and room B give guests = Ann and roomId =
    // A.
    for (const auto& attendee : event.attendees) {
        const bool room = roomIds.contains(attendee.email);
        if (room && !roomId) {
            roomId = attendee.email;
        }
        if (!attendee.isSelf && !attendee.resource && !room) {
            guests.append(attendee.email);
        }
    }

    EventDraft draft;
    draft.id = QUuid::createUuid();
    // Having an existing event makes runSave patch instead of create, and lets saveDraft see that
    // the event belongs to a series.
    draft.existing = event;
    draft.calendarId = event.calendarId;
    // The service's placeholder for an untitled event is no title the user typed.
    draft.summary = event.summary == localized("(タイトルなし)") ? QString() : event.summary;
    draft.start = *start;
    draft.end = *end;
    draft.allDay = event.start.isAllDay();
    draft.colorId = event.colorId;
    draft.location = event.location;
    draft.description = event.description;
    draft.guests = guests;
    draft.roomId = roomId;
    draft.sendInvites = m_prefs->sendInvitesByDefault();
    setDraft(draft);
    setSelectedEventKey(std::nullopt);
    loadRooms(*m_draft);
}

std::optional<QList<JSONValue>> AppModel::attendeesBody(const EventDraft& draft) const
{
    QSet<QString> roomIds;
    for (const auto& room : roomCalendars()) {
        roomIds.insert(room.id);
    }
    // An empty result means requestBody leaves the attendees key out altogether, which differs
    // from sending an empty list.
    return AttendeePlan::toSend(draft.existing, draft.guests, draft.roomId, roomIds);
}

JSONValue AppModel::requestBody(const EventDraft& draft) const
{
    const GoogleTimes times = googleTimes(draft.start, draft.end, draft.allDay, m_week.calendar);
    QString location = draft.location;
    // The room's name stands in only when the user typed no location. A room that is not among the
    // room calendars leaves it empty.
    if (draft.roomId && location.isEmpty()) {
        for (const auto& room : roomCalendars()) {
            if (room.id == *draft.roomId) {
                location = room.summary;
                break;
            }
        }
    }
    JSONValue::Object body {
        { QStringLiteral("summary"), draft.summary },
        { QStringLiteral("start"), times.start.requestJSON() },
        { QStringLiteral("end"), times.end.requestJSON() },
        { QStringLiteral("location"), location },
        { QStringLiteral("description"), draft.description },
        { QStringLiteral("colorId"), draft.colorId ? JSONValue(*draft.colorId) : JSONValue() },
    };
    if (auto attendees = attendeesBody(draft)) {
        body.insert(QStringLiteral("attendees"), JSONValue(std::move(*attendees)));
    }
    return body;
}

// An all-day draft compares whole days, so its end must fall on a later day: the 5th to the 6th
// passes, while 09:00 to 17:00 on the 5th fails. A timed draft of zero length fails as well.
bool AppModel::validateDraft(const EventDraft& draft)
{
    const GregorianCalendar& calendar = m_week.calendar;
    const bool valid
        = draft.allDay ? calendar.startOfDay(draft.end) > calendar.startOfDay(draft.start) : draft.end > draft.start;
    if (!valid) {
        showToast(localized("終了は開始より後にしてください"));
    }
    return valid;
}

void AppModel::saveDraft(EventDraft draft, std::optional<RecurrenceScope> scope)
{
    if (!validateDraft(draft)) {
        // Puts the rejected draft back in the editor so that nothing typed is lost.
        setDraft(draft);
        return;
    }
    // A change to a recurring event waits here with its draft inside, and nothing is sent until
    // saveDraft is called again with a scope.
    if (!scope && draft.existing && draft.existing->recurringEventId) {
        setPendingSeriesChange(PendingSeriesChange { QUuid::createUuid(), PendingSeriesChange::Save { draft } });
        return;
    }
    setDraft(std::nullopt);
    // The body has to be built before the draft is moved into runSave.
    JSONValue body = requestBody(draft);
    // An answer requested before the save would show the event as it was. runSave reloads the week
    // on success and on failure, which makes up for the cancelled load.
    cancelWeekLoad();
    runDetached(runSave(std::move(draft), std::move(body), scope));
}

// Takes its arguments by value because it goes on after saveDraft has returned.
QCoro::Task<> AppModel::runSave(EventDraft draft, JSONValue body, std::optional<RecurrenceScope> scope)
{
    // The model may be destroyed while the service is answering, so self is checked after each
    // wait before any member is touched.
    QPointer<AppModel> self(this);
    // Remembered before the wait, since m_email can change during it and the failure path must
    // know whose draft this is.
    const std::optional<QString> account = m_email;
    try {
        if (draft.existing) {
            co_await m_service->patchEvent(draft.existing->calendarId, draft.existing->id, body, draft.sendInvites,
                scope.value_or(RecurrenceScope::this_));
        } else {
            // Without guests there is nobody to invite, so the flag is sent as false whatever the
            // draft says.
            co_await m_service->createEvent(draft.calendarId, body, draft.sendInvites && !draft.guests.isEmpty());
        }
    } catch (...) {
        if (!self) {
            co_return;
        }
        handleError(std::current_exception());
        // What the user typed comes back in the editor: at once, or once the user is done with another editor or
        // sheet, or (when the sign-in ended under the save) once the same account is back. After a sign-out
        // nothing of the account comes back.
        if (m_email == account) {
            m_keptDrafts.append(KeptDraft { account, draft });
        }
        // The draft goes through the queue rather than straight to the editor, so older kept
        // drafts come first and an open editor is not replaced.
        offerKeptDraft();
        reloadWeek();
        co_return;
    }
    if (!self) {
        co_return;
    }
    showToast(draft.existing ? localized("予定を更新しました") : localized("予定を作成しました"));
    // Shows the draft's calendar if it is hidden; otherwise the saved event would not appear in
    // the week.
    if (!visibleCalendarIds().contains(draft.calendarId)) {
        QList<QString> checked = m_checkedIds;
        checked.append(draft.calendarId);
        setCheckedIds(checked);
    }
    reloadWeek();
}

bool AppModel::isAskingTheUser() const
{
    return m_draft || m_pendingSeriesChange || m_showGroupEditor || m_showPalette;
}

void AppModel::offerKeptDraft()
{
    // This return comes before the clean-up on purpose: until the phase is ready, m_email may not
    // name the account again, and removing drafts then could drop ones still wanted.
    if (m_phase != Phase::ready || isAskingTheUser()) {
        return;
    }
    m_keptDrafts.removeIf([this](const KeptDraft& kept) { return kept.account != m_email; }); // never another's
    if (m_keptDrafts.isEmpty()) {
        return;
    }
    // One draft is offered per call and the rest stay queued. It leaves the queue here, and if its
    // next save fails, runSave appends it again at the end.
    const EventDraft draft = m_keptDrafts.takeFirst().draft;
    setSelectedEventKey(std::nullopt);
    setDraft(draft);
    loadRooms(*m_draft);
}

} // namespace nivlet
