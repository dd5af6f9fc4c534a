/*
 * Keeps calendars and their events in memory and turns each request on them into a status with a
 * JSON body. The event methods work on a Stored record, of the kind readable() hands out, while
 * the calendar list and free/busy go through m_calendars themselves. Lists are filtered first and
 * then cut by page(), so a page token counts only items the request may see. Occurrences of a
 * series are computed by FakeRecurrence when asked for and stored only once a patch or delete
 * touches them. Nothing here locks, so callers on several threads must serialise their calls.
 */
#include "tests/support/FakeCalendarStore.h"

#include "tests/support/FakeRecurrence.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

namespace nivlet::test {

namespace {

// Converting first makes the text end in "Z": 10:00 at +02:00 becomes 08:00:00Z. Qt::ISODate
// writes whole seconds, so milliseconds are dropped.
QString utcText(const QDateTime& dateTime)
{
    return dateTime.toUTC().toString(Qt::ISODate);
}

// A patch: members replace members, objects are merged member by member, and null removes a member.
QJsonObject merged(QJsonObject target, const QJsonObject& changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isNull()) {
            target.remove(it.key());
        } else if (it.value().isObject() && target.value(it.key()).isObject()) {
            // Only object onto object recurses: {"a": {"x": 1, "y": 2}} patched with {"a": {"x":
            // null, "z": 3}} gives {"a": {"y": 2, "z": 3}}.
            target.insert(it.key(), merged(target.value(it.key()).toObject(), it.value().toObject()));
        } else {
            // Arrays land here too and are replaced whole, so a patch of one attendee has to send
            // the full list.
            target.insert(it.key(), it.value());
        }
    }
    return target;
}

} // namespace

// Builds the body alone. The status of the Reply is set separately, so callers pass the same
// number in both places.
QJsonObject FakeCalendarStore::errorBody(int status, const QString& reason, const QString& message)
{
    return { { QStringLiteral("error"),
        QJsonObject {
            { QStringLiteral("code"), status },
            { QStringLiteral("message"), message },
            { QStringLiteral("errors"),
                QJsonArray { QJsonObject { { QStringLiteral("domain"), QStringLiteral("global") },
                    { QStringLiteral("reason"), reason }, { QStringLiteral("message"), message } } } },
        } } };
}

// Adding an id again replaces the calendar's settings but keeps its events, its deleted ids and
// its place in the list.
void FakeCalendarStore::addCalendar(Calendar calendar)
{
    // Copied before the calendar is moved from, since the id is still needed as the key.
    const QString id = calendar.id;
    if (!m_calendars.contains(id)) {
        m_calendarOrder.append(id);
    }
    m_calendars[id].calendar = std::move(calendar);
}

// An unknown calendar is created on the spot with default settings, so a test may add events
// without calling addCalendar() first. The event is not checked in any way, which lets tests store
// odd ones.
QJsonObject FakeCalendarStore::addEvent(const QString& calendarId, QJsonObject event)
{
    if (!event.value(QStringLiteral("id")).isString()) {
        event.insert(QStringLiteral("id"), newId());
    }
    if (!m_calendars.contains(calendarId)) {
        m_calendarOrder.append(calendarId);
        m_calendars[calendarId].calendar.id = calendarId;
    }
    m_calendars[calendarId].events.append(event);
    return event;
}

// An unknown calendar gives an empty list and is not created by the lookup.
QList<QJsonObject> FakeCalendarStore::storedEvents(const QString& calendarId) const
{
    return m_calendars.value(calendarId).events;
}

// Null stands for both an unknown calendar and one with the role "none", so a caller can't tell
// them apart and neither can the client. The pointer leads into m_calendars itself: changes made
// through it last, and it must not be kept across changes to that map.
FakeCalendarStore::Stored* FakeCalendarStore::readable(const QString& calendarId)
{
    const auto it = m_calendars.find(calendarId);
    if (it == m_calendars.end() || it->calendar.accessRole == QStringLiteral("none")) {
        return nullptr;
    }
    return &*it;
}

// Cuts one page out of the full list and adds it to the members in `extra`. The token is "page"
// plus the offset of the next item: five items at size 2 give items 0-1 with "page2", items 2-3
// with "page4", then item 4 with no token. Since the list is built anew for each request, a change
// to the events between two pages shifts what the offset points to.
FakeCalendarStore::Reply FakeCalendarStore::page(
    QList<QJsonObject> items, const Request& request, int limit, QJsonObject extra) const
{
    // `limit` is both the default and the upper bound of "maxResults".
    int size = std::min(request.query.value(QStringLiteral("maxResults"), QString::number(limit)).toInt(), limit);
    // toInt() yields 0 for text that is no number, so such a value, zero and negatives all fall
    // back to the limit.
    if (size <= 0) {
        size = limit;
    }
    if (pageSize > 0) {
        size = std::min(size, pageSize);
    }
    const QString token = request.query.value(QStringLiteral("pageToken"));
    int offset = 0;
    if (!token.isEmpty()) {
        bool ok = false;
        offset = token.mid(4).toInt(&ok);
        // An offset equal to the item count passes and gives an empty last page; this can happen
        // when the list shrank after the token was handed out.
        if (!token.startsWith(QStringLiteral("page")) || !ok || offset < 0 || offset > items.size()) {
            return { 400, errorBody(400, QStringLiteral("invalid"), QStringLiteral("Invalid page token value.")) };
        }
    }
    QJsonArray pageItems;
    for (int i = offset; i < std::min<qsizetype>(items.size(), offset + size); ++i) {
        pageItems.append(items[i]);
    }
    extra.insert(QStringLiteral("items"), pageItems);
    if (offset + size < items.size()) {
        extra.insert(QStringLiteral("nextPageToken"), QStringLiteral("page%1").arg(offset + size));
    }
    return { 200, extra };
}

// Lists calendars in the order they were first added, which m_calendarOrder keeps apart from the
// map.
FakeCalendarStore::Reply FakeCalendarStore::calendarList(const Request& request)
{
    QList<QJsonObject> items;
    for (const auto& id : m_calendarOrder) {
        const Calendar& calendar = m_calendars[id].calendar;
        if (!calendar.listed || calendar.accessRole == QStringLiteral("none")) {
            continue;
        }
        QJsonObject entry = calendar.listEntry;
        // As the service does: "selected" is true unless the user turned the calendar off, and then left out.
        if (entry.value(QStringLiteral("selected")).toBool(true)) {
            entry.insert(QStringLiteral("selected"), true);
        } else {
            entry.remove(QStringLiteral("selected"));
        }
        // Written after the members of listEntry, so these four win over anything a test put there
        // under the same names.
        entry.insert(QStringLiteral("kind"), QStringLiteral("calendar#calendarListEntry"));
        entry.insert(QStringLiteral("id"), calendar.id);
        entry.insert(QStringLiteral("summary"), calendar.summary);
        entry.insert(QStringLiteral("accessRole"), calendar.accessRole);
        items.append(entry);
    }
    return page(items, request, 250, { { QStringLiteral("kind"), QStringLiteral("calendar#calendarList") } });
}

FakeCalendarStore::Reply FakeCalendarStore::listEvents(const Stored& stored, const Request& request)
{
    // An unknown zone name does not fail the request: UTC is used instead, and the "timeZone" of
    // the answer names the zone really applied.
    const QTimeZone zone(request.query.value(QStringLiteral("timeZone"), QStringLiteral("UTC")).toUtf8());
    const QTimeZone listZone = zone.isValid() ? zone : QTimeZone::utc();
    // An absent bound stays empty and does not limit the list. One that is present but unreadable
    // becomes an invalid date and is refused with 400 below.
    std::optional<QDateTime> timeMin, timeMax;
    if (request.query.contains(QStringLiteral("timeMin"))) {
        timeMin = QDateTime::fromString(request.query.value(QStringLiteral("timeMin")), Qt::ISODate);
    }
    if (request.query.contains(QStringLiteral("timeMax"))) {
        timeMax = QDateTime::fromString(request.query.value(QStringLiteral("timeMax")), Qt::ISODate);
    }
    if ((timeMin && !timeMin->isValid()) || (timeMax && !timeMax->isValid())) {
        return { 400, errorBody(400, QStringLiteral("badRequest"), QStringLiteral("Bad Request")) };
    }
    // Without "singleEvents=true" the stored objects are listed as they are, so a series shows up
    // as its master plus any stored exceptions.
    const bool single = request.query.value(QStringLiteral("singleEvents")) == QStringLiteral("true");
    QList<QJsonObject> events = single ? FakeRecurrence::singleEvents(stored.events, timeMax) : stored.events;
    const auto overlaps = [&](const QJsonObject& event) {
        const auto start = FakeRecurrence::instant(event.value(QStringLiteral("start")), listZone);
        const auto end = FakeRecurrence::instant(event.value(QStringLiteral("end")), listZone);
        if (!start || !end) {
            return true; // masters of series and odd items are listed as they are
        }
        // Both bounds are exclusive: an event from 10:00 to 11:00 is left out when timeMin is
        // 11:00 and also when timeMax is 10:00, but one that began before timeMin and still runs
        // is kept.
        return (!timeMax || *start < *timeMax) && (!timeMin || *end > *timeMin);
    };
    QList<QJsonObject> items;
    std::copy_if(events.cbegin(), events.cend(), std::back_inserter(items), overlaps);
    if (single && request.query.value(QStringLiteral("orderBy")) == QStringLiteral("startTime")) {
        // Each start read once: reading it in every comparison made a long list cost milliseconds under the lock.
        QList<std::pair<qint64, QJsonObject>> byStart;
        byStart.reserve(items.size());
        for (auto& item : items) {
            const auto start = FakeRecurrence::instant(item.value(QStringLiteral("start")), listZone);
            // Items without a readable start get the smallest key and so come first. The objects
            // are moved out here and moved back in sorted order below, which leaves the length of
            // `items` unchanged.
            byStart.append(
                { start ? start->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min(), std::move(item) });
        }
        // A stable sort keeps events with the same start in their list order.
        std::stable_sort(
            byStart.begin(), byStart.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (qsizetype i = 0; i < items.size(); ++i) {
            items[i] = std::move(byStart[i].second);
        }
    }
    const QString& role = stored.calendar.accessRole;
    // With this role only the members named here survive, so titles, attendees and the like never
    // reach the client. It is done last because the range filter and the sort have to see the
    // events first.
    if (role == QStringLiteral("freeBusyReader")) {
        for (auto& item : items) {
            QJsonObject busy;
            for (const char* key : { "kind", "id", "status", "start", "end" }) {
                if (item.contains(QLatin1StringView(key))) {
                    busy.insert(QLatin1StringView(key), item.value(QLatin1StringView(key)));
                }
            }
            item = busy;
        }
    }
    return page(items, request, 2500,
        { { QStringLiteral("kind"), QStringLiteral("calendar#events") },
            { QStringLiteral("summary"), stored.calendar.summary },
            { QStringLiteral("timeZone"), QString::fromUtf8(listZone.id()) }, { QStringLiteral("accessRole"), role } });
}

// Answers only for the id of a stored event that has "recurrence"; a plain event or a single
// occurrence gets 404, as an unknown id does.
FakeCalendarStore::Reply FakeCalendarStore::instances(
    const Stored& stored, const QString& eventId, const Request& request)
{
    std::optional<QDateTime> timeMin, timeMax;
    // The pairs point at the two optionals above, so one loop body reads and checks both bounds.
    for (const auto& [name, bound] : { std::pair { "timeMin", &timeMin }, std::pair { "timeMax", &timeMax } }) {
        if (request.query.contains(QLatin1StringView(name))) {
            *bound = QDateTime::fromString(request.query.value(QLatin1StringView(name)), Qt::ISODate);
            if (!(*bound)->isValid()) {
                return { 400, errorBody(400, QStringLiteral("badRequest"), QStringLiteral("Bad Request")) };
            }
        }
    }
    const bool showDeleted = request.query.value(QStringLiteral("showDeleted")) == QStringLiteral("true");
    // Judges an instance by the start and end it has now, so a moved one counts at its new time.
    // Unlike in listEvents(), an instance without a readable start or end is dropped.
    // "showDeleted" lets cancelled instances through but does not lift the time range.
    const auto listed = [&](const QJsonObject& instance) {
        if (!showDeleted && instance.value(QStringLiteral("status")).toString() == QStringLiteral("cancelled")) {
            return false;
        }
        const auto start = FakeRecurrence::instant(instance.value(QStringLiteral("start")), QTimeZone::utc());
        const auto end = FakeRecurrence::instant(instance.value(QStringLiteral("end")), QTimeZone::utc());
        return start && end && (!timeMax || *start < *timeMax) && (!timeMin || *end > *timeMin);
    };
    for (const auto& event : stored.events) {
        if (event.value(QStringLiteral("id")).toString() == eventId && event.contains(QStringLiteral("recurrence"))) {
            // The expansion gets all stored events besides the master, because exceptions are kept
            // as separate entries in the same list.
            QList<QJsonObject> items = FakeRecurrence::expand(stored.events, event, timeMax);
            items.erase(std::remove_if(items.begin(), items.end(), std::not_fn(listed)), items.end());
            return page(items, request, 2500,
                { { QStringLiteral("kind"), QStringLiteral("calendar#events") },
                    { QStringLiteral("accessRole"), stored.calendar.accessRole } });
        }
    }
    return { 404, errorBody(404, QStringLiteral("notFound"), QStringLiteral("Not Found")) };
}

// Stored events are searched before an occurrence is computed, so a patched or cancelled
// occurrence hides the one its series would give under the same id. A cancelled one is still
// returned with 200 and its status; deleteEvent() relies on that.
FakeCalendarStore::Reply FakeCalendarStore::getEvent(const Stored& stored, const QString& eventId)
{
    for (const auto& event : stored.events) {
        if (event.value(QStringLiteral("id")).toString() == eventId) {
            return { 200, event };
        }
    }
    if (const auto occurrence = FakeRecurrence::occurrence(stored.events, eventId)) {
        return { 200, *occurrence };
    }
    return { 404, errorBody(404, QStringLiteral("notFound"), QStringLiteral("Not Found")) };
}

// Checks the role first, then the JSON, then that "start" and "end" are objects, and changes
// nothing until all three hold. What the two objects contain is not checked.
FakeCalendarStore::Reply FakeCalendarStore::insertEvent(Stored& stored, const Request& request)
{
    const QString& role = stored.calendar.accessRole;
    if (role != QStringLiteral("owner") && role != QStringLiteral("writer")) {
        return { 403,
            errorBody(403, QStringLiteral("requiredAccessLevel"),
                QStringLiteral("You need to have writer access to this calendar.")) };
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
    if (!document.isObject()) {
        return { 400, errorBody(400, QStringLiteral("parseError"), QStringLiteral("Parse Error")) };
    }
    QJsonObject event = document.object();
    if (!event.value(QStringLiteral("start")).isObject() || !event.value(QStringLiteral("end")).isObject()) {
        return { 400, errorBody(400, QStringLiteral("required"), QStringLiteral("Missing end time.")) };
    }
    // An id sent by the client is kept; otherwise one is made up.
    const QString id
        = event.value(QStringLiteral("id")).isString() ? event.value(QStringLiteral("id")).toString() : newId();
    const QString now = utcText(QDateTime::currentDateTimeUtc());
    // From here on the service's own members overwrite whatever the client sent under these names,
    // "status" included.
    event.insert(QStringLiteral("kind"), QStringLiteral("calendar#event"));
    event.insert(QStringLiteral("id"), id);
    event.insert(QStringLiteral("status"), QStringLiteral("confirmed"));
    event.insert(QStringLiteral("htmlLink"), QStringLiteral("https://www.google.com/calendar/event?eid=") + id);
    event.insert(QStringLiteral("created"), now);
    event.insert(QStringLiteral("updated"), now);
    // The calendar's id serves as its owner's email address, which is also how the owner is
    // recognised among the attendees below.
    const QJsonObject self { { QStringLiteral("email"), stored.calendar.id }, { QStringLiteral("self"), true } };
    event.insert(QStringLiteral("creator"), self);
    event.insert(QStringLiteral("organizer"), self);
    if (event.value(QStringLiteral("attendees")).isArray()) {
        QJsonArray attendees;
        for (const auto& value : event.value(QStringLiteral("attendees")).toArray()) {
            QJsonObject attendee = value.toObject();
            const bool isSelf
                = attendee.value(QStringLiteral("email")).toString().compare(stored.calendar.id, Qt::CaseInsensitive)
                == 0;
            if (isSelf) {
                attendee.insert(QStringLiteral("self"), true);
                attendee.insert(QStringLiteral("organizer"), true);
            }
            // An answer sent by the client is kept. Without one the owner counts as "accepted" and
            // everybody else as "needsAction".
            if (!attendee.contains(QStringLiteral("responseStatus"))) {
                attendee.insert(QStringLiteral("responseStatus"),
                    isSelf ? QStringLiteral("accepted") : QStringLiteral("needsAction"));
            }
            attendees.append(attendee);
        }
        // toArray() gave a copy, so the completed list has to be put back into the event.
        event.insert(QStringLiteral("attendees"), attendees);
    }
    stored.events.append(event);
    return { 200, event };
}

FakeCalendarStore::Reply FakeCalendarStore::patchEvent(Stored& stored, const QString& eventId, const Request& request)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    if (!document.isObject()) {
        return { 400, errorBody(400, QStringLiteral("parseError"), QStringLiteral("Parse Error")) };
    }
    // getEvent() also finds computed occurrences, so one that was never stored can be patched by
    // its id. Cancelled ones are found as well, and a patch of "status" can bring them back.
    Reply current = getEvent(stored, eventId);
    if (current.status != 200) {
        return current;
    }
    QJsonObject event = merged(current.body, document.object());
    // Set after the merge, so a patch can't choose its own "updated" value.
    event.insert(QStringLiteral("updated"), utcText(QDateTime::currentDateTimeUtc()));
    const auto it = std::find_if(stored.events.begin(), stored.events.end(),
        [&](const QJsonObject& e) { return e.value(QStringLiteral("id")).toString() == eventId; });
    if (it != stored.events.end()) {
        *it = event;
    } else {
        stored.events.append(event); // an instance becomes an exception of its series
    }
    return { 200, event };
}

// Remembers a deletion in one of two ways. An event or series is erased and its id goes into
// `deleted`; an occurrence stays in the list as a cancelled exception. Either way a second delete
// gets 410.
FakeCalendarStore::Reply FakeCalendarStore::deleteEvent(Stored& stored, const QString& eventId)
{
    // Has to come before the lookup, which would give 404 for an event that is no longer stored.
    if (stored.deleted.contains(eventId)) {
        return { 410, errorBody(410, QStringLiteral("deleted"), QStringLiteral("Resource has been deleted")) };
    }
    // Fetched before anything is erased: the body is needed below to write the cancelled
    // exception, and a computed occurrence has no stored copy at all.
    Reply current = getEvent(stored, eventId);
    if (current.status != 200) {
        return current;
    }
    if (current.body.value(QStringLiteral("status")).toString() == QStringLiteral("cancelled")) {
        return { 410, errorBody(410, QStringLiteral("deleted"), QStringLiteral("Resource has been deleted")) };
    }
    // The second condition takes the exceptions of a series away together with its master, so none
    // is left without one. For an occurrence only the first condition matters.
    const auto stale = [&](const QJsonObject& event) {
        return event.value(QStringLiteral("id")).toString() == eventId
            || event.value(QStringLiteral("recurringEventId")).toString() == eventId;
    };
    stored.events.erase(std::remove_if(stored.events.begin(), stored.events.end(), stale), stored.events.end());
    // Only an occurrence carries "recurringEventId". Storing it again as cancelled keeps
    // getEvent() from computing it anew from the series.
    if (current.body.contains(QStringLiteral("recurringEventId"))) {
        QJsonObject cancelled = current.body;
        cancelled.insert(QStringLiteral("status"), QStringLiteral("cancelled"));
        stored.events.append(cancelled);
    } else {
        stored.deleted.insert(eventId);
    }
    return { 204, {}, true };
}

FakeCalendarStore::Reply FakeCalendarStore::freeBusy(const Request& request)
{
    // A body that is no JSON object reads as an empty one, so both times are invalid and the
    // request ends in the 400 below.
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QDateTime timeMin = QDateTime::fromString(body.value(QStringLiteral("timeMin")).toString(), Qt::ISODate);
    const QDateTime timeMax = QDateTime::fromString(body.value(QStringLiteral("timeMax")).toString(), Qt::ISODate);
    if (!timeMin.isValid() || !timeMax.isValid()) {
        return { 400, errorBody(400, QStringLiteral("badRequest"), QStringLiteral("Bad Request")) };
    }
    const QJsonArray items = body.value(QStringLiteral("items")).toArray();
    // Too many calendars refuse the whole request, whereas an unreadable calendar only gets an
    // error in its own entry.
    if (items.size() > 50) {
        return { 400,
            errorBody(400, QStringLiteral("tooManyCalendarsRequested"),
                QStringLiteral("The number of calendars requested is too large.")) };
    }
    // Keyed by calendar id, so an id asked for twice has one entry in the answer.
    QJsonObject answers;
    for (const auto& item : items) {
        const QString id = item.toObject().value(QStringLiteral("id")).toString();
        const auto it = m_calendars.constFind(id);
        // An unknown calendar and a hidden one give the same "notFound". With busyVisible a hidden
        // calendar goes on to the spans, although readable() refuses it.
        if (it == m_calendars.cend()
            || (it->calendar.accessRole == QStringLiteral("none") && !it->calendar.busyVisible)) {
            answers.insert(id,
                QJsonObject { { QStringLiteral("errors"),
                                  QJsonArray { QJsonObject { { QStringLiteral("domain"), QStringLiteral("global") },
                                      { QStringLiteral("reason"), QStringLiteral("notFound") } } } },
                    { QStringLiteral("busy"), QJsonArray {} } });
            continue;
        }
        QList<QPair<QDateTime, QDateTime>> spans;
        for (const auto& event : FakeRecurrence::singleEvents(it->events, timeMax)) {
            if (event.value(QStringLiteral("status")).toString() == QStringLiteral("cancelled")
                || event.value(QStringLiteral("transparency")).toString() == QStringLiteral("transparent")) {
                continue;
            }
            const auto start = FakeRecurrence::instant(event.value(QStringLiteral("start")), QTimeZone::utc());
            const auto end = FakeRecurrence::instant(event.value(QStringLiteral("end")), QTimeZone::utc());
            if (start && end && *start < timeMax && *end > timeMin) {
                // Times are clipped to the window asked for: with 09:00 to 17:00, an event from
                // 08:00 to 10:00 counts as 09:00 to 10:00.
                spans.append({ std::max(*start, timeMin), std::min(*end, timeMax) });
            }
        }
        // The merge below looks only at the next span, so it needs them in order of their start.
        std::sort(spans.begin(), spans.end());
        QJsonArray busy;
        // Joins spans that overlap or touch: 09:00-10:00, 09:30-11:00 and 11:00-12:00 become one
        // from 09:00 to 12:00, and 13:00-14:00 starts another. The outer loop has no step of its
        // own because the inner one leaves i at the first span not joined.
        for (qsizetype i = 0; i < spans.size();) {
            QDateTime start = spans[i].first, end = spans[i].second;
            for (++i; i < spans.size() && spans[i].first <= end; ++i) {
                // The maximum matters when a span lies inside an earlier one: 10:00-11:00 must not
                // shorten 09:00-12:00.
                end = std::max(end, spans[i].second);
            }
            busy.append(
                QJsonObject { { QStringLiteral("start"), utcText(start) }, { QStringLiteral("end"), utcText(end) } });
        }
        answers.insert(id, QJsonObject { { QStringLiteral("busy"), busy } });
    }
    return { 200,
        { { QStringLiteral("kind"), QStringLiteral("calendar#freeBusy") },
            { QStringLiteral("timeMin"), utcText(timeMin) }, { QStringLiteral("timeMax"), utcText(timeMax) },
            { QStringLiteral("calendars"), answers } } };
}

// Writes the counter in base 32, whose digits are 0-9 and a-v, padded to six places: 33 gives
// "ev000011fake". One counter serves all calendars, so a made-up id does not recur in another
// calendar.
QString FakeCalendarStore::newId()
{
    // Event ids of the service use the letters a-v and digits.
    return QStringLiteral("ev%1fake").arg(m_nextId++, 6, 32, QLatin1Char('0'));
}

} // namespace nivlet::test
