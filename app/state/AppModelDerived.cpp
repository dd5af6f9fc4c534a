// The derived week, selection stepping, the shown people and their common free time.
#include "app/state/AppModel.h"
#include "core/model/freetime/Availability.h"
#include "core/model/layout/WeekLayout.h"
#include "core/model/rules/PersonCalendarId.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nivlet {

namespace {

// A shared meeting is one event however many shown calendars hold it; busy blocks repeat their ids and never merge.
QString identity(const CalEvent& event)
{
    return event.isBusyBlock ? event.key() : event.id;
}

} // namespace

const DerivedWeek& AppModel::derivedWeek()
{
    if (m_derived && m_derived->version == m_dataVersion) {
        return *m_derived;
    }
    DerivedWeek derived;
    derived.version = m_dataVersion;

    qsizetype loaded = 0;
    for (const auto& list : m_eventsByCalendar) {
        loaded += list.size();
    }
    derived.events.reserve(loaded);
    derived.index.reserve(loaded);
    QHash<QString, qsizetype> positions;
    positions.reserve(loaded);
    for (const auto& id : visibleCalendarIds()) {
        const auto list = m_eventsByCalendar.constFind(id);
        if (list == m_eventsByCalendar.cend()) {
            continue;
        }
        for (const auto& event : *list) {
            const QString key = identity(event);
            const auto seen = positions.constFind(key);
            if (seen == positions.cend()) {
                positions.insert(key, derived.events.size());
                derived.events.append(event);
                continue;
            }
            // Shown through the first copy the user can edit, else through the first copy.
            CalEvent& kept = derived.events[*seen];
            if (calendarInfo(event.calendarId).isWritable() && !calendarInfo(kept.calendarId).isWritable()) {
                kept = event;
            }
        }
    }
    for (const auto& list : m_eventsByCalendar) {
        for (const auto& event : list) {
            derived.index.insert(event.key(), event);
        }
    }
    derived.layout = WeekLayout::layout(derived.events, m_weekStart, m_week);
    m_derived = std::move(derived);
    return *m_derived;
}

std::optional<CalEvent> AppModel::eventForKey(const QString& key)
{
    const auto& index = derivedWeek().index;
    const auto found = index.constFind(key);
    return found == index.cend() ? std::nullopt : std::optional(*found);
}

void AppModel::stepSelection(bool forward)
{
    struct Candidate {
        double start;
        QString key;
    };
    QList<Candidate> candidates;
    for (const auto& event : derivedWeek().events) {
        if (event.isAllDay()) {
            continue;
        }
        const auto start = event.start.instant(m_week.calendar);
        candidates.append({ start ? start->secondsSince1970 : -std::numeric_limits<double>::infinity(), event.key() });
    }
    if (candidates.isEmpty()) {
        return;
    }
    std::sort(candidates.begin(), candidates.end(),
        [](const Candidate& a, const Candidate& b) { return a.start != b.start ? a.start < b.start : a.key < b.key; });

    qsizetype chosen = -1;
    if (m_selectedEventKey) {
        const auto selected = std::find_if(candidates.cbegin(), candidates.cend(),
            [&](const Candidate& candidate) { return candidate.key == *m_selectedEventKey; });
        if (selected != candidates.cend()) {
            const qsizetype at = selected - candidates.cbegin();
            chosen = forward ? std::min(at + 1, candidates.size() - 1) : std::max<qsizetype>(at - 1, 0);
        }
    }
    if (chosen < 0) {
        const auto later = std::find_if(candidates.cbegin(), candidates.cend(),
            [&](const Candidate& candidate) { return candidate.start > m_now.secondsSince1970; });
        if (later != candidates.cend()) {
            chosen = later - candidates.cbegin();
        } else {
            chosen = forward ? 0 : candidates.size() - 1;
        }
    }
    setSelectedEventKey(candidates[chosen].key);
}

QList<QString> AppModel::shownPeopleIds() const
{
    const AvailabilityRules rules = m_prefs->availabilityRules();
    const RoomRules rooms = m_prefs->roomRules();
    QList<QString> people;
    for (const auto& id : visibleCalendarIds()) {
        if (!isPersonCalendarId(id)) {
            continue;
        }
        const CalendarInfo info = calendarInfo(id);
        if (!rules.isIgnoredCalendar(info.summary) && !rooms.isRoom(info)) {
            people.append(id);
        }
    }
    return people;
}

QList<QString> AppModel::loadedPeopleIds() const
{
    QList<QString> loaded;
    for (const auto& id : shownPeopleIds()) {
        if (m_eventsByCalendar.contains(id) && !m_calendarErrors.contains(id)) {
            loaded.append(id);
        }
    }
    return loaded;
}

QList<QString> AppModel::failedPeopleIds() const
{
    if (m_isLoading) {
        return {};
    }
    QList<QString> failed;
    for (const auto& id : shownPeopleIds()) {
        if (!m_eventsByCalendar.contains(id) || m_calendarErrors.contains(id)) {
            failed.append(id);
        }
    }
    return failed;
}

QList<Interval> AppModel::weekFreeSlots() const
{
    const QList<QString> people = loadedPeopleIds();
    if (people.isEmpty()) {
        return {};
    }
    const Interval window { m_weekStart, m_week.addDays(m_weekStart, 7) };
    const auto free
        = Availability::common(m_eventsByCalendar, people, window, m_week.calendar, m_prefs->availabilityRules());
    return Availability::clip(free, m_prefs->workingHours(), m_week, std::nullopt);
}

QList<Interval> AppModel::upcomingFreeSlots() const
{
    const Instant dayStart = m_week.date(m_now, 0);
    const double elapsed = m_now.secondsSince(dayStart);
    const Instant notBefore = dayStart.addingSeconds(std::ceil(elapsed / 900) * 900);
    const auto pieces = Availability::clip(weekFreeSlots(), WorkingHours { 0, 1440, true }, m_week, notBefore);
    return Availability::slots(pieces, m_prefs->minimumSlotMinutes());
}

} // namespace nivlet
