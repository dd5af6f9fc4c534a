// Week navigation, week loading and the lookups of calendars.
#include "app/state/AppModel.h"
#include "core/model/base/Localized.h"
#include "core/model/base/NivletError.h"
#include "core/model/colors/PersonColor.h"
#include "core/model/freetime/BusyBlocks.h"
#include "core/model/rules/Visibility.h"
#include "core/model/store/WeekCache.h"
#include "core/service/OAuthError.h"

#include <QPointer>

#include <limits>

namespace nivlet {

// Puts every load begun earlier out of date: fetchWeek compares the number it was given with this
// counter after each wait and drops its answers when they differ.
void AppModel::bumpLoadGeneration()
{
    ++m_loadGeneration;
    Q_EMIT loadGenerationChanged();
}

// Starts a load and returns without waiting for it. A load already under way is superseded, so
// this may be called again before the last one has ended.
void AppModel::reloadWeek()
{
    if (m_phase != Phase::ready) {
        return;
    }
    const QList<QString> ids = visibleCalendarIds();
    const Instant start = m_weekStart;
    const Interval range { start, m_week.addDays(start, 7) };
    // Has to come before m_loadGeneration is handed to fetchWeek below; bumped afterwards, the new
    // load would find itself out of date and drop its own answers.
    bumpLoadGeneration();
    // The cache only fills an empty week. Events already held stay until the answers arrive,
    // instead of giving way to a saved copy.
    if (m_eventsByCalendar.isEmpty()) {
        if (auto cached = m_cache.load(start)) {
            setEventsByCalendar(std::move(cached->eventsByCalendar));
        }
    }
    if (m_loadTask) {
        m_loadTask->cancelled = true;
    }
    setIsLoading(true);
    // A fresh Load, not a cleared flag: the superseded coroutine shares the old one and must go on
    // seeing it cancelled.
    m_loadTask = std::make_shared<Load>();
    runDetached(fetchWeek(ids, range, m_loadGeneration, start, m_loadTask));
}

// Sorts each calendar's answer into events, busy blocks or an error, all in local maps, and hands
// them to the model together at the end. The parameters are taken by value because the coroutine
// outlives the call that starts it.
QCoro::Task<> AppModel::fetchWeek(
    QList<QString> ids, Interval range, qint64 generation, Instant start, std::shared_ptr<Load> load)
{
    // Turns null if the model is destroyed during a wait. It must be tested first after each
    // co_await, since m_loadGeneration is itself read through the model.
    QPointer<AppModel> self(this);
    const QTimeZone zone = m_week.timeZone();
    const auto results = co_await m_service->listEvents(ids, range, zone);
    if (!self || load->cancelled || generation != m_loadGeneration) {
        co_return; // whoever overtook or cancelled the load owns the state now
    }

    QMap<QString, QList<CalEvent>> fetched;
    QMap<QString, QString> errors;
    QSet<QString> busy;
    QList<QString> freeBusyIds;
    bool signedOut = false;
    bool anyEvents = false;
    for (const auto& result : results) {
        if (result.events) {
            fetched.insert(result.calendarId, *result.events);
            // An empty list counts too: this says that a calendar answered, not that it has
            // events.
            anyEvents = true;
        } else if (result.error && result.error->kind == CalendarFailure::Kind::noAccess) {
            // Not an error yet: a calendar whose events are closed to the user may still tell when
            // it is busy, which is asked below.
            freeBusyIds.append(result.calendarId);
        } else {
            errors.insert(result.calendarId, result.error ? result.error->message : QStringLiteral("error"));
            signedOut = signedOut || (result.error && result.error->kind == CalendarFailure::Kind::auth);
        }
    }

    if (!freeBusyIds.isEmpty()) {
        try {
            const auto answers = co_await m_service->freeBusy(freeBusyIds, range);
            if (!self) {
                co_return;
            }
            for (const auto& id : std::as_const(freeBusyIds)) {
                const auto answer = answers.constFind(id);
                // An id missing from the answers and an id answered with anything but intervals
                // both end as an error for that calendar alone.
                if (answer != answers.cend() && std::holds_alternative<QList<Interval>>(*answer)) {
                    fetched.insert(id, busyBlocks(id, std::get<QList<Interval>>(*answer), zone));
                    busy.insert(id);
                } else {
                    errors.insert(id, localized("予定を見る権限がありません"));
                }
            }
        } catch (const std::exception& error) {
            if (!self) {
                co_return;
            }
            for (const auto& id : std::as_const(freeBusyIds)) {
                errors.insert(id, errorText(error));
            }
        }
        // Tested again because the second wait may have let another load start. So far the answers
        // are only in the local maps, so nothing needs undoing.
        if (load->cancelled || generation != m_loadGeneration) {
            co_return;
        }
    }

    // One calendar with an auth failure ends the whole load: nothing fetched is shown or saved.
    // Loading is ended here because the return skips the common ending.
    if (signedOut) {
        setIsLoading(false);
        handleError(OAuthError(OAuthError::Code::sessionExpired));
        co_return;
    }
    // A sign-out while the answers were on their way: the week belongs to an account that is gone.
    if (m_phase != Phase::ready) {
        co_return;
    }
    // A calendar that failed keeps the events it had. If A answers and B fails, A is replaced,
    // while B shows its earlier events along with its error.
    for (auto it = errors.cbegin(); it != errors.cend(); ++it) {
        if (!fetched.contains(it.key())) {
            if (const auto kept = m_eventsByCalendar.constFind(it.key()); kept != m_eventsByCalendar.cend()) {
                fetched.insert(it.key(), *kept);
            }
        }
    }
    setEventsByCalendar(fetched);
    setCalendarErrors(errors);
    setBusyOnlyIds(busy);
    setIsLoading(false);
    // Saved only when some calendar gave real events, so a week of nothing but failures or busy
    // blocks does not replace the saved one. The saved map includes the busy blocks and the events
    // kept above.
    if (anyEvents && !m_isDemo) {
        m_cache.save(WeekCache { start, m_clock->now(), fetched });
        if (m_email) {
            m_cache.setOwner(*m_email);
        }
    }
}

// The new start is set first, because reloadWeek reads m_weekStart for its range and its cache
// lookup. The week already shown is left alone, without a reload.
void AppModel::showWeek(Instant start)
{
    if (start == m_weekStart) {
        return;
    }
    setWeekStart(start);
    auto cached = m_cache.load(start);
    // With nothing saved the map is emptied, so that the events of the week just left do not stay
    // under the new dates.
    setEventsByCalendar(cached ? std::move(cached->eventsByCalendar) : QMap<QString, QList<CalEvent>> {});
    setCalendarErrors({});
    setBusyOnlyIds({});
    reloadWeek();
}

void AppModel::shiftWeek(int weeks)
{
    // Keeps 7 * weeks within int: the largest count let through, 306783378, gives 2147483646 days,
    // one below the maximum.
    if (weeks > std::numeric_limits<int>::max() / 7 || weeks < std::numeric_limits<int>::min() / 7) {
        return; // no such week
    }
    showWeek(m_week.addDays(m_weekStart, 7 * weeks));
}

void AppModel::cancelWeekLoad()
{
    bumpLoadGeneration();
    if (m_loadTask) {
        m_loadTask->cancelled = true;
    }
    // Needed here because a cancelled load returns without touching the loading state.
    setIsLoading(false);
}

// Takes the calendar marked primary, else the account's address, else the first calendar; empty
// only when there is none of these.
QString AppModel::primaryCalendarId() const
{
    for (const auto& calendar : m_calendars) {
        if (calendar.primary) {
            return calendar.id;
        }
    }
    if (m_email) {
        return *m_email;
    }
    return m_calendars.isEmpty() ? QString() : m_calendars.first().id;
}

QList<QString> AppModel::visibleCalendarIds() const
{
    return Visibility::visibleCalendarIds(m_checkedIds, m_groups, m_activeGroupIds);
}

QList<CalendarInfo> AppModel::roomCalendars() const
{
    const RoomRules rules = m_prefs->roomRules();
    QList<CalendarInfo> rooms;
    for (const auto& calendar : m_calendars) {
        if (rules.isRoom(calendar)) {
            rooms.append(calendar);
        }
    }
    return rules.sort(rooms);
}

QList<CalendarInfo> AppModel::writableCalendars() const
{
    const RoomRules rules = m_prefs->roomRules();
    QList<CalendarInfo> writable;
    for (const auto& calendar : m_calendars) {
        // Rooms are left out even when they are writable.
        if (calendar.isWritable() && !rules.isRoom(calendar)) {
            writable.append(calendar);
        }
    }
    return writable;
}

CalendarInfo AppModel::calendarInfo(const QString& id) const
{
    if (const auto found = m_calendarIndex.constFind(id); found != m_calendarIndex.cend()) {
        return *found;
    }
    // An id outside the index still gives a record, with the id in its first two fields and a
    // colour computed from it, so callers need not handle a missing calendar.
    return CalendarInfo { id, id, personColorHex(id), QStringLiteral("#ffffff"), false, QStringLiteral("none"), true };
}

} // namespace nivlet
