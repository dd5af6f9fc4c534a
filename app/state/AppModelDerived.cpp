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
const QString& identity(const WeekEvents::Pick& pick)
{
    const CalEvent& event = pick.calendar->events[pick.index];
    return event.isBusyBlock ? pick.calendar->keys[pick.index] : event.id;
}

} // namespace

// The week is built on the first read and kept in a mutable member, so const readers such as
// weekFreeSlots can fill it too. The picks in derivedWeek point into this object.
const WeekEvents& AppModel::loadedWeek() const
{
    if (!m_loadedWeek) {
        m_loadedWeek.emplace(m_eventsByCalendar, m_week.calendar);
    }
    return *m_loadedWeek;
}

// Rebuilds only when m_dataVersion has moved past the version stored with the kept result, so a
// change to anything read below shows up only once that version is bumped. The returned reference
// is to the kept result, which the next rebuild overwrites.
const DerivedWeek& AppModel::derivedWeek()
{
    if (m_derived && m_derived->version == m_dataVersion) {
        return *m_derived;
    }
    DerivedWeek derived;
    derived.version = m_dataVersion;

    const WeekEvents& loaded = loadedWeek();
    const qsizetype count = loaded.eventCount();
    std::vector<WeekEvents::Pick> shown;
    shown.reserve(size_t(count));
    QHash<QString, size_t> positions;
    positions.reserve(count);
    // The order of the visible ids decides which copy of a shared meeting counts as the first one.
    for (const auto& id : visibleCalendarIds()) {
        const auto* calendar = loaded.find(id);
        if (!calendar) {
            continue;
        }
        for (qsizetype i = 0; i < calendar->events.size(); ++i) {
            const WeekEvents::Pick pick { calendar, i };
            const auto seen = positions.constFind(identity(pick));
            if (seen == positions.cend()) {
                positions.insert(identity(pick), shown.size());
                shown.push_back(pick);
                continue;
            }
            // Shown through the first copy the user can edit, else through the first copy.
            WeekEvents::Pick& kept = shown[*seen];
            // The swap reuses the slot of the first copy, so positions stays right. With copies in
            // read-only A, writable B and writable C, A is kept first, B takes its place, and C
            // changes nothing because B is already writable.
            if (calendarInfo(calendar->events[i].calendarId).isWritable()
                && !calendarInfo(kept.calendar->events[kept.index].calendarId).isWritable()) {
                kept = pick;
            }
        }
    }
    derived.events.reserve(qsizetype(shown.size()));
    for (const auto& [calendar, i] : shown) {
        derived.events.append(calendar->events[i]);
    }
    derived.index.reserve(count);
    // The index covers every loaded calendar, not just the visible ones, and keeps each copy under
    // its own key. A key therefore still resolves after its calendar is hidden or its copy was
    // merged away above.
    for (const auto& id : loaded.calendarIds()) {
        const auto* calendar = loaded.find(id);
        for (qsizetype i = 0; i < calendar->events.size(); ++i) {
            derived.index.insert(calendar->keys[i], calendar->events[i]);
        }
    }
    derived.layout = WeekLayout::layout(shown, m_weekStart, m_week);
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
        // An event whose start cannot be worked out sorts before all others, and can never count
        // as later than now below.
        candidates.append({ start ? start->secondsSince1970 : -std::numeric_limits<double>::infinity(), event.key() });
    }
    if (candidates.isEmpty()) {
        return;
    }
    // The key breaks ties, so events starting at the same moment are stepped through in a fixed
    // order.
    std::sort(candidates.begin(), candidates.end(),
        [](const Candidate& a, const Candidate& b) { return a.start != b.start ? a.start < b.start : a.key < b.key; });

    qsizetype chosen = -1;
    if (m_selectedEventKey) {
        const auto selected = std::find_if(candidates.cbegin(), candidates.cend(),
            [&](const Candidate& candidate) { return candidate.key == *m_selectedEventKey; });
        if (selected != candidates.cend()) {
            const qsizetype at = selected - candidates.cbegin();
            // Stepping stops at the ends instead of wrapping: with 5 candidates, forward from
            // index 4 gives min(5, 4) = 4, and back from 0 gives max(-1, 0) = 0.
            chosen = forward ? std::min(at + 1, candidates.size() - 1) : std::max<qsizetype>(at - 1, 0);
        }
    }
    // Reached when nothing is selected or the selected event is not a candidate, for example an
    // all-day one. Both directions then start at the first event after now; if there is none,
    // forward takes the first event and backward the last.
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
        // A calendar with an error does not count as loaded even if it still has a list of events.
        if (m_eventsByCalendar.contains(id) && !m_calendarErrors.contains(id)) {
            loaded.append(id);
        }
    }
    return loaded;
}

QList<QString> AppModel::failedPeopleIds() const
{
    // During a load a missing list may still arrive, so nobody is reported as failed until it
    // ends.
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
    // Without this check, nobody's calendar would have to limit the free time. People who failed
    // to load are likewise left out, so the slots say nothing about them.
    if (people.isEmpty()) {
        return {};
    }
    const Interval window { m_weekStart, m_week.addDays(m_weekStart, 7) };
    const auto free = Availability::common(loadedWeek(), people, window, m_prefs->availabilityRules());
    return Availability::clip(free, m_prefs->workingHours(), m_week, std::nullopt);
}

QList<Interval> AppModel::upcomingFreeSlots() const
{
    const Instant dayStart = m_week.date(m_now, 0);
    const double elapsed = m_now.secondsSince(dayStart);
    // Rounds up to the next quarter hour counted from dayStart: 607 minutes is 36420 s, 36420 /
    // 900 is about 40.5, so 41 * 900 = 36900 s, or 615 minutes. A time already on a quarter stays.
    const Instant notBefore = dayStart.addingSeconds(std::ceil(elapsed / 900) * 900);
    // weekFreeSlots has already applied the preferred working hours, so this second clip passes
    // the range 0 to 1440 and is there for the notBefore limit.
    const auto pieces = Availability::clip(weekFreeSlots(), WorkingHours { 0, 1440, true }, m_week, notBefore);
    return Availability::slots(pieces, m_prefs->minimumSlotMinutes());
}

} // namespace nivlet
