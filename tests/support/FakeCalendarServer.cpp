#include "tests/support/FakeCalendarServer.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTimeZone>
#include <QUrlQuery>

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace nivlet::test {

namespace {

constexpr int maxInstances = 1000; // a rule without COUNT or UNTIL stops here

QByteArray bytes(const std::string& data)
{
    return QByteArray(data.data(), static_cast<qsizetype>(data.size()));
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject errorBody(int status, const QString& reason, const QString& message)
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

// The instant a time object stands for: its dateTime, or its date's midnight in `zone`.
std::optional<QDateTime> instant(const QJsonValue& time, const QTimeZone& zone)
{
    const QJsonObject object = time.toObject();
    if (object.value(QStringLiteral("dateTime")).isString()) {
        QDateTime dateTime = QDateTime::fromString(object.value(QStringLiteral("dateTime")).toString(), Qt::ISODate);
        return dateTime.isValid() ? std::optional(dateTime) : std::nullopt;
    }
    if (object.value(QStringLiteral("date")).isString()) {
        const QDate date = QDate::fromString(object.value(QStringLiteral("date")).toString(), Qt::ISODate);
        return date.isValid() ? std::optional(date.startOfDay(zone)) : std::nullopt;
    }
    return std::nullopt;
}

QString utcText(const QDateTime& dateTime)
{
    return dateTime.toUTC().toString(Qt::ISODate);
}

// A time object moved by whole days, kept in its own offset and form.
QJsonObject shifted(QJsonObject time, int days)
{
    if (time.value(QStringLiteral("dateTime")).isString()) {
        const QDateTime dateTime
            = QDateTime::fromString(time.value(QStringLiteral("dateTime")).toString(), Qt::ISODate);
        time.insert(QStringLiteral("dateTime"), dateTime.addDays(days).toString(Qt::ISODate));
    } else if (time.value(QStringLiteral("date")).isString()) {
        const QDate date = QDate::fromString(time.value(QStringLiteral("date")).toString(), Qt::ISODate);
        time.insert(QStringLiteral("date"), date.addDays(days).toString(Qt::ISODate));
    }
    return time;
}

struct Rule {
    int stepDays = 0;
    int count = -1;
    std::optional<QDateTime> until;
};

std::optional<Rule> rule(const QJsonObject& event)
{
    for (const auto& line : event.value(QStringLiteral("recurrence")).toArray()) {
        const QString text = line.toString();
        if (!text.startsWith(QStringLiteral("RRULE:"))) {
            continue;
        }
        Rule result;
        int interval = 1;
        for (const auto& part : text.mid(6).split(QLatin1Char(';'))) {
            const QString key = part.section(QLatin1Char('='), 0, 0);
            const QString value = part.section(QLatin1Char('='), 1);
            if (key == QStringLiteral("FREQ")) {
                result.stepDays = value == QStringLiteral("DAILY") ? 1 : value == QStringLiteral("WEEKLY") ? 7 : 0;
            } else if (key == QStringLiteral("INTERVAL")) {
                interval = std::max(1, value.toInt());
            } else if (key == QStringLiteral("COUNT")) {
                result.count = value.toInt();
            } else if (key == QStringLiteral("UNTIL")) {
                QDateTime until = QDateTime::fromString(value, QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
                if (until.isValid()) {
                    until.setTimeZone(QTimeZone::utc());
                } else {
                    until = QDate::fromString(value, QStringLiteral("yyyyMMdd")).endOfDay(QTimeZone::utc());
                }
                result.until = until;
            }
        }
        result.stepDays *= interval;
        return result.stepDays > 0 ? std::optional(result) : std::nullopt;
    }
    return std::nullopt;
}

// The values of a series' EXDATE or RDATE lines as instants; floating values are read in `zone`, dates at the
// start of their day in UTC (as all-day instants are compared here).
QList<QDateTime> listedDates(const QJsonObject& event, const QString& name, const QTimeZone& zone)
{
    QList<QDateTime> result;
    for (const auto& line : event.value(QStringLiteral("recurrence")).toArray()) {
        const QString text = line.toString();
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        const QStringList head = text.left(colon).split(QLatin1Char(';'));
        if (colon < 0 || head.first().compare(name, Qt::CaseInsensitive) != 0) {
            continue;
        }
        QTimeZone lineZone = zone;
        for (const auto& parameter : head.mid(1)) {
            if (parameter.startsWith(QStringLiteral("TZID="), Qt::CaseInsensitive)) {
                lineZone = QTimeZone(parameter.mid(5).toUtf8());
            }
        }
        for (const auto& value : text.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (value.size() == 8) {
                result.append(QDate::fromString(value, QStringLiteral("yyyyMMdd")).startOfDay(QTimeZone::utc()));
                continue;
            }
            const bool utc = value.endsWith(QLatin1Char('Z'));
            QDateTime at = QDateTime::fromString(value.left(15), QStringLiteral("yyyyMMdd'T'HHmmss"));
            at.setTimeZone(utc ? QTimeZone::utc() : lineZone);
            if (at.isValid()) {
                result.append(at);
            }
        }
    }
    return result;
}

// A patch: members replace members, objects are merged member by member, and null removes a member.
QJsonObject merged(QJsonObject target, const QJsonObject& changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isNull()) {
            target.remove(it.key());
        } else if (it.value().isObject() && target.value(it.key()).isObject()) {
            target.insert(it.key(), merged(target.value(it.key()).toObject(), it.value().toObject()));
        } else {
            target.insert(it.key(), it.value());
        }
    }
    return target;
}

QString instanceId(const QString& masterId, const QJsonObject& start)
{
    if (start.value(QStringLiteral("dateTime")).isString()) {
        const QDateTime dateTime
            = QDateTime::fromString(start.value(QStringLiteral("dateTime")).toString(), Qt::ISODate).toUTC();
        return masterId + QLatin1Char('_') + dateTime.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    }
    const QDate date = QDate::fromString(start.value(QStringLiteral("date")).toString(), Qt::ISODate);
    return masterId + QLatin1Char('_') + date.toString(QStringLiteral("yyyyMMdd"));
}

// The path segments after the base, each percent-decoded.
QStringList segments(const QByteArray& path)
{
    QStringList result;
    for (const auto& segment : path.split('/')) {
        if (!segment.isEmpty()) {
            result.append(QString::fromUtf8(QByteArray::fromPercentEncoding(segment)));
        }
    }
    return result;
}

} // namespace

FakeCalendarServer::Answer FakeCalendarServer::Answer::json(int status, const QJsonValue& body)
{
    Answer answer;
    answer.status = status;
    answer.body
        = body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact) : compact(body.toObject());
    return answer;
}

FakeCalendarServer::Answer FakeCalendarServer::Answer::raw(int status, QByteArray body, QByteArray contentType)
{
    Answer answer;
    answer.status = status;
    answer.body = std::move(body);
    answer.contentType = std::move(contentType);
    return answer;
}

FakeCalendarServer::Answer FakeCalendarServer::Answer::error(int status, const QString& reason, const QString& message)
{
    return json(status, errorBody(status, reason, message.isEmpty() ? reason : message));
}

FakeCalendarServer::Answer FakeCalendarServer::Answer::unauthorized()
{
    Answer answer = error(401, QStringLiteral("authError"), QStringLiteral("Invalid Credentials"));
    answer.headers.append(qMakePair(QByteArray("WWW-Authenticate"),
        QByteArray(R"(Bearer realm="https://accounts.google.com/", error="invalid_token")")));
    return answer;
}

FakeCalendarServer::Answer FakeCalendarServer::Answer::afterApplying(Answer answer)
{
    answer.applied = true;
    answer.serve = false;
    return answer;
}

FakeCalendarServer::Answer FakeCalendarServer::Answer::padded(QByteArray body, qint64 size, bool chunked)
{
    // A type the server does not compress, so the body arrives as large as it is.
    Answer answer = raw(200, body, "application/octet-stream");
    answer.padding = size - body.size();
    answer.chunked = chunked;
    return answer;
}

FakeCalendarServer::Answer FakeCalendarServer::Answer::slow(std::chrono::milliseconds delay)
{
    Answer answer;
    answer.delay = delay;
    answer.serve = true;
    return answer;
}

class FakeCalendarServer::Impl {
public:
    Impl();
    ~Impl();

    struct Stored {
        Calendar calendar;
        QList<QJsonObject> events; // masters, single events and exceptions, in insertion order
        QSet<QString> deleted; // ids of deleted masters and single events
    };
    struct Reply {
        int status = 200;
        QJsonObject body;
        bool empty = false;
    };
    struct Scripted {
        Answer answer;
        QString pathPart;
        QByteArray method;
    };

    void handle(const httplib::Request& request, httplib::Response& response);
    Reply serve(const Request& request);
    Reply calendarList(const Request& request);
    Reply listEvents(const Stored& stored, const Request& request);
    Reply instances(const Stored& stored, const QString& eventId, const Request& request);
    Reply getEvent(const Stored& stored, const QString& eventId);
    Reply insertEvent(Stored& stored, const Request& request);
    Reply patchEvent(Stored& stored, const QString& eventId, const Request& request);
    Reply deleteEvent(Stored& stored, const QString& eventId);
    Reply freeBusy(const Request& request);

    // Every event as listed with singleEvents: series expanded into instances, exceptions in their place.
    QList<QJsonObject> singleEvents(const Stored& stored, const std::optional<QDateTime>& before) const;
    QList<QJsonObject> expand(
        const Stored& stored, const QJsonObject& master, const std::optional<QDateTime>& before) const;
    Reply page(QList<QJsonObject> items, const Request& request, int limit, QJsonObject extra) const;
    QString newId();

    httplib::Server server;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable arrivals;
    int gate = 0; // requests still to come before held answers go out
    bool gateTimedOut = false;
    QMap<QString, Stored> calendars;
    QList<QString> calendarOrder;
    QList<Scripted> script;
    QList<Request> log;
    int pageSize = 0;
    std::chrono::milliseconds latency { 0 };
    QString acceptedToken;
    int nextId = 1;
};

FakeCalendarServer::Impl::Impl()
{
    // Every keep-alive connection holds a worker; the client's pools and a few dropped clients need more than
    // the default handful.
    server.new_task_queue = [] { return new httplib::ThreadPool(48); };
    server.set_keep_alive_timeout(2);
    server.set_tcp_nodelay(true); // headers and body go out in separate writes: no waiting for delayed ACKs
    const auto handler
        = [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); };
    const std::string any = R"([\s\S]*)";
    server.Get(any, handler);
    server.Post(any, handler);
    server.Patch(any, handler);
    server.Put(any, handler);
    server.Delete(any, handler);
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

FakeCalendarServer::Impl::~Impl()
{
    server.stop();
    thread.join();
}

QString FakeCalendarServer::Impl::newId()
{
    // Event ids of the service use the letters a-v and digits.
    return QStringLiteral("ev%1fake").arg(nextId++, 6, 32, QLatin1Char('0'));
}

void FakeCalendarServer::Impl::handle(const httplib::Request& raw, httplib::Response& response)
{
    Request request;
    request.method = bytes(raw.method);
    request.target = bytes(raw.target);
    const qsizetype question = request.target.indexOf('?');
    const QByteArray path = question < 0 ? request.target : request.target.left(question);
    const QByteArray basePath = "/calendar/v3";
    request.path = path.startsWith(basePath) ? path.mid(basePath.size()) : path;
    const QUrlQuery query(question < 0 ? QString() : QString::fromLatin1(request.target.mid(question + 1)));
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
        request.query.insert(name, value);
    }
    request.body = bytes(raw.body);
    request.authorization = bytes(raw.get_header_value("Authorization"));
    request.contentType = bytes(raw.get_header_value("Content-Type"));

    std::optional<Answer> scripted;
    std::chrono::milliseconds wait;
    {
        std::unique_lock lock(mutex);
        log.append(request);
        if (gate > 0) {
            --gate;
            arrivals.notify_all();
            if (!arrivals.wait_for(lock, std::chrono::seconds(5), [this] { return gate == 0; })) {
                gateTimedOut = true;
            }
        }
        wait = latency;
        const auto it = std::find_if(script.begin(), script.end(), [&](const Scripted& entry) {
            return (entry.pathPart.isEmpty() || QString::fromUtf8(request.path).contains(entry.pathPart))
                && (entry.method.isEmpty() || entry.method == request.method);
        });
        if (it != script.end()) {
            scripted = it->answer;
            script.erase(it);
        }
    }
    if (scripted) {
        wait += scripted->delay;
    }
    if (wait.count() > 0) {
        std::this_thread::sleep_for(wait);
    }

    if (scripted && scripted->applied) {
        std::lock_guard lock(mutex);
        serve(request);
    }
    if (scripted && !scripted->serve) {
        response.status = scripted->status;
        for (const auto& [name, value] : scripted->headers) {
            response.set_header(name.toStdString(), value.toStdString());
        }
        const std::string body = scripted->body.toStdString();
        const std::string type = scripted->contentType.toStdString();
        if (scripted->padding > 0) {
            const auto total = body.size() + static_cast<size_t>(scripted->padding);
            const auto write = [body, total](size_t offset, httplib::DataSink& sink) {
                if (offset >= total) {
                    sink.done();
                    return true;
                }
                if (offset < body.size()) {
                    return sink.write(body.data() + offset, body.size() - offset);
                }
                const std::string spaces(std::min<size_t>(total - offset, 64 * 1024), ' ');
                return sink.write(spaces.data(), spaces.size());
            };
            if (scripted->chunked) {
                response.set_chunked_content_provider(type, write);
            } else {
                response.set_content_provider(total, type,
                    [write](size_t offset, size_t, httplib::DataSink& sink) { return write(offset, sink); });
            }
        } else if (scripted->cutOff) {
            response.set_content_provider(body.size(), type, [body](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) {
                    return false; // the second half never comes: the connection is dropped
                }
                sink.write(body.data(), body.size() / 2);
                return true;
            });
        } else if (!body.empty()) {
            response.set_content(body, type);
        }
        return;
    }

    Reply reply;
    {
        std::lock_guard lock(mutex);
        reply = serve(request);
    }
    response.status = reply.status;
    if (reply.status == 401) {
        response.set_header(
            "WWW-Authenticate", R"(Bearer realm="https://accounts.google.com/", error="invalid_token")");
    }
    if (!reply.empty) {
        response.set_content(compact(reply.body).toStdString(), "application/json; charset=UTF-8");
    }
}

FakeCalendarServer::Impl::Reply FakeCalendarServer::Impl::serve(const Request& request)
{
    const QByteArray bearer = "Bearer ";
    const QString token = request.authorization.startsWith(bearer)
        ? QString::fromUtf8(request.authorization.mid(bearer.size()))
        : QString();
    if (token.isEmpty() || (!acceptedToken.isEmpty() && token != acceptedToken)) {
        return { 401, errorBody(401, QStringLiteral("authError"), QStringLiteral("Invalid Credentials")) };
    }
    const QStringList parts = segments(request.path);
    const QByteArray& method = request.method;
    const Reply notFound { 404, errorBody(404, QStringLiteral("notFound"), QStringLiteral("Not Found")) };

    if (parts == QStringList { QStringLiteral("users"), QStringLiteral("me"), QStringLiteral("calendarList") }
        && method == "GET") {
        return calendarList(request);
    }
    if (parts == QStringList { QStringLiteral("freeBusy") } && method == "POST") {
        return freeBusy(request);
    }
    if (parts.size() < 3 || parts[0] != QStringLiteral("calendars") || parts[2] != QStringLiteral("events")) {
        return notFound;
    }
    const auto it = calendars.find(parts[1]);
    if (it == calendars.end() || it->calendar.accessRole == QStringLiteral("none")) {
        return notFound;
    }
    Stored& stored = *it;
    if (parts.size() == 3 && method == "GET") {
        return listEvents(stored, request);
    }
    if (parts.size() == 3 && method == "POST") {
        return insertEvent(stored, request);
    }
    if (parts.size() == 5 && parts[4] == QStringLiteral("instances") && method == "GET") {
        return instances(stored, parts[3], request);
    }
    if (parts.size() == 4 && method == "GET") {
        return getEvent(stored, parts[3]);
    }
    if (parts.size() == 4 && method == "PATCH") {
        return patchEvent(stored, parts[3], request);
    }
    if (parts.size() == 4 && method == "DELETE") {
        return deleteEvent(stored, parts[3]);
    }
    return notFound;
}

FakeCalendarServer::Impl::Reply FakeCalendarServer::Impl::page(
    QList<QJsonObject> items, const Request& request, int limit, QJsonObject extra) const
{
    int size = std::min(request.query.value(QStringLiteral("maxResults"), QString::number(limit)).toInt(), limit);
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

FakeCalendarServer::Impl::Reply FakeCalendarServer::Impl::calendarList(const Request& request)
{
    QList<QJsonObject> items;
    for (const auto& id : calendarOrder) {
        const Calendar& calendar = calendars[id].calendar;
        if (!calendar.listed || calendar.accessRole == QStringLiteral("none")) {
            continue;
        }
        QJsonObject entry = calendar.listEntry;
        entry.insert(QStringLiteral("kind"), QStringLiteral("calendar#calendarListEntry"));
        entry.insert(QStringLiteral("id"), calendar.id);
        entry.insert(QStringLiteral("summary"), calendar.summary);
        entry.insert(QStringLiteral("accessRole"), calendar.accessRole);
        items.append(entry);
    }
    return page(items, request, 250, { { QStringLiteral("kind"), QStringLiteral("calendar#calendarList") } });
}

QList<QJsonObject> FakeCalendarServer::Impl::expand(
    const Stored& stored, const QJsonObject& master, const std::optional<QDateTime>& before) const
{
    QList<QJsonObject> result;
    const auto repeat = rule(master);
    if (!repeat) {
        return result;
    }
    const QString masterId = master.value(QStringLiteral("id")).toString();
    QMap<QString, QJsonObject> exceptions;
    for (const auto& event : stored.events) {
        if (event.value(QStringLiteral("recurringEventId")).toString() == masterId) {
            exceptions.insert(event.value(QStringLiteral("id")).toString(), event);
        }
    }
    const QJsonObject start = master.value(QStringLiteral("start")).toObject();
    const QJsonObject end = master.value(QStringLiteral("end")).toObject();
    const QTimeZone zone(start.value(QStringLiteral("timeZone")).toString().toUtf8());
    const QTimeZone floating = zone.isValid() ? zone : QTimeZone::utc();
    const QList<QDateTime> excluded = listedDates(master, QStringLiteral("EXDATE"), floating);
    const auto occurrence = [&](const QJsonObject& instanceStart, const QJsonObject& instanceEnd) {
        const QString id = instanceId(masterId, instanceStart);
        if (exceptions.contains(id)) {
            return exceptions.value(id);
        }
        QJsonObject instance = master;
        instance.remove(QStringLiteral("recurrence"));
        instance.insert(QStringLiteral("id"), id);
        instance.insert(QStringLiteral("recurringEventId"), masterId);
        instance.insert(QStringLiteral("originalStartTime"), instanceStart);
        instance.insert(QStringLiteral("start"), instanceStart);
        instance.insert(QStringLiteral("end"), instanceEnd);
        return instance;
    };
    // COUNT counts what the rule makes; EXDATE takes occurrences away afterwards.
    for (int k = 0; k < maxInstances && (repeat->count < 0 || k < repeat->count); ++k) {
        const QJsonObject instanceStart = shifted(start, k * repeat->stepDays);
        const auto at = instant(instanceStart, QTimeZone::utc());
        if (!at || (repeat->until && *at > *repeat->until) || (before && *at >= *before)) {
            break;
        }
        if (!excluded.contains(*at)) {
            result.append(occurrence(instanceStart, shifted(end, k * repeat->stepDays)));
        }
    }
    // RDATE adds occurrences of the master's length; only date-times of timed series are read here.
    const auto masterStart = instant(start, QTimeZone::utc());
    const auto masterEnd = instant(end, QTimeZone::utc());
    if (start.value(QStringLiteral("dateTime")).isString() && masterStart && masterEnd) {
        const qint64 length = masterStart->secsTo(*masterEnd);
        const int offset = masterStart->offsetFromUtc();
        for (const auto& at : listedDates(master, QStringLiteral("RDATE"), floating)) {
            if ((before && at >= *before) || excluded.contains(at)) {
                continue;
            }
            QJsonObject instanceStart = start;
            QJsonObject instanceEnd = end;
            instanceStart.insert(QStringLiteral("dateTime"), at.toOffsetFromUtc(offset).toString(Qt::ISODate));
            instanceEnd.insert(
                QStringLiteral("dateTime"), at.addSecs(length).toOffsetFromUtc(offset).toString(Qt::ISODate));
            result.append(occurrence(instanceStart, instanceEnd));
        }
        std::stable_sort(result.begin(), result.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return instant(a.value(QStringLiteral("originalStartTime")), QTimeZone::utc()).value_or(QDateTime())
                < instant(b.value(QStringLiteral("originalStartTime")), QTimeZone::utc()).value_or(QDateTime());
        });
    }
    return result;
}

QList<QJsonObject> FakeCalendarServer::Impl::singleEvents(
    const Stored& stored, const std::optional<QDateTime>& before) const
{
    QList<QJsonObject> result;
    for (const auto& event : stored.events) {
        if (event.contains(QStringLiteral("recurrence"))) {
            result.append(expand(stored, event, before));
        } else if (!event.contains(QStringLiteral("recurringEventId"))) {
            result.append(event);
        }
    }
    return result;
}

FakeCalendarServer::Impl::Reply FakeCalendarServer::Impl::listEvents(const Stored& stored, const Request& request)
{
    const QTimeZone zone(request.query.value(QStringLiteral("timeZone"), QStringLiteral("UTC")).toUtf8());
    const QTimeZone listZone = zone.isValid() ? zone : QTimeZone::utc();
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
    const bool single = request.query.value(QStringLiteral("singleEvents")) == QStringLiteral("true");
    QList<QJsonObject> events = single ? singleEvents(stored, timeMax) : stored.events;
    const auto overlaps = [&](const QJsonObject& event) {
        const auto start = instant(event.value(QStringLiteral("start")), listZone);
        const auto end = instant(event.value(QStringLiteral("end")), listZone);
        if (!start || !end) {
            return true; // masters of series and odd items are listed as they are
        }
        return (!timeMax || *start < *timeMax) && (!timeMin || *end > *timeMin);
    };
    QList<QJsonObject> items;
    std::copy_if(events.cbegin(), events.cend(), std::back_inserter(items), overlaps);
    if (single && request.query.value(QStringLiteral("orderBy")) == QStringLiteral("startTime")) {
        std::stable_sort(items.begin(), items.end(), [&](const QJsonObject& a, const QJsonObject& b) {
            return instant(a.value(QStringLiteral("start")), listZone).value_or(QDateTime())
                < instant(b.value(QStringLiteral("start")), listZone).value_or(QDateTime());
        });
    }
    const QString& role = stored.calendar.accessRole;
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

FakeCalendarServer::Impl::Reply FakeCalendarServer::Impl::instances(
    const Stored& stored, const QString& eventId, const Request& request)
{
    std::optional<QDateTime> timeMin, timeMax;
    for (const auto& [name, bound] : { std::pair { "timeMin", &timeMin }, std::pair { "timeMax", &timeMax } }) {
        if (request.query.contains(QLatin1StringView(name))) {
            *bound = QDateTime::fromString(request.query.value(QLatin1StringView(name)), Qt::ISODate);
            if (!(*bound)->isValid()) {
                return { 400, errorBody(400, QStringLiteral("badRequest"), QStringLiteral("Bad Request")) };
            }
        }
    }
    const bool showDeleted = request.query.value(QStringLiteral("showDeleted")) == QStringLiteral("true");
    const auto listed = [&](const QJsonObject& instance) {
        if (!showDeleted && instance.value(QStringLiteral("status")).toString() == QStringLiteral("cancelled")) {
            return false;
        }
        const auto start = instant(instance.value(QStringLiteral("start")), QTimeZone::utc());
        const auto end = instant(instance.value(QStringLiteral("end")), QTimeZone::utc());
        return start && end && (!timeMax || *start < *timeMax) && (!timeMin || *end > *timeMin);
    };
    for (const auto& event : stored.events) {
        if (event.value(QStringLiteral("id")).toString() == eventId && event.contains(QStringLiteral("recurrence"))) {
            QList<QJsonObject> items = expand(stored, event, timeMax);
            items.erase(std::remove_if(items.begin(), items.end(), std::not_fn(listed)), items.end());
            return page(items, request, 2500,
                { { QStringLiteral("kind"), QStringLiteral("calendar#events") },
                    { QStringLiteral("accessRole"), stored.calendar.accessRole } });
        }
    }
    return { 404, errorBody(404, QStringLiteral("notFound"), QStringLiteral("Not Found")) };
}

FakeCalendarServer::Impl::Reply FakeCalendarServer::Impl::getEvent(const Stored& stored, const QString& eventId)
{
    for (const auto& event : stored.events) {
        if (event.value(QStringLiteral("id")).toString() == eventId) {
            return { 200, event };
        }
    }
    for (const auto& event : singleEvents(stored, std::nullopt)) {
        if (event.value(QStringLiteral("id")).toString() == eventId) {
            return { 200, event };
        }
    }
    return { 404, errorBody(404, QStringLiteral("notFound"), QStringLiteral("Not Found")) };
}

FakeCalendarServer::Impl::Reply FakeCalendarServer::Impl::insertEvent(Stored& stored, const Request& request)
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
    const QString id
        = event.value(QStringLiteral("id")).isString() ? event.value(QStringLiteral("id")).toString() : newId();
    const QString now = utcText(QDateTime::currentDateTimeUtc());
    event.insert(QStringLiteral("kind"), QStringLiteral("calendar#event"));
    event.insert(QStringLiteral("id"), id);
    event.insert(QStringLiteral("status"), QStringLiteral("confirmed"));
    event.insert(QStringLiteral("htmlLink"), QStringLiteral("https://www.google.com/calendar/event?eid=") + id);
    event.insert(QStringLiteral("created"), now);
    event.insert(QStringLiteral("updated"), now);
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
            if (!attendee.contains(QStringLiteral("responseStatus"))) {
                attendee.insert(QStringLiteral("responseStatus"),
                    isSelf ? QStringLiteral("accepted") : QStringLiteral("needsAction"));
            }
            attendees.append(attendee);
        }
        event.insert(QStringLiteral("attendees"), attendees);
    }
    stored.events.append(event);
    return { 200, event };
}

FakeCalendarServer::Impl::Reply FakeCalendarServer::Impl::patchEvent(
    Stored& stored, const QString& eventId, const Request& request)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    if (!document.isObject()) {
        return { 400, errorBody(400, QStringLiteral("parseError"), QStringLiteral("Parse Error")) };
    }
    Reply current = getEvent(stored, eventId);
    if (current.status != 200) {
        return current;
    }
    QJsonObject event = merged(current.body, document.object());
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

FakeCalendarServer::Impl::Reply FakeCalendarServer::Impl::deleteEvent(Stored& stored, const QString& eventId)
{
    if (stored.deleted.contains(eventId)) {
        return { 410, errorBody(410, QStringLiteral("deleted"), QStringLiteral("Resource has been deleted")) };
    }
    Reply current = getEvent(stored, eventId);
    if (current.status != 200) {
        return current;
    }
    if (current.body.value(QStringLiteral("status")).toString() == QStringLiteral("cancelled")) {
        return { 410, errorBody(410, QStringLiteral("deleted"), QStringLiteral("Resource has been deleted")) };
    }
    const auto stale = [&](const QJsonObject& event) {
        return event.value(QStringLiteral("id")).toString() == eventId
            || event.value(QStringLiteral("recurringEventId")).toString() == eventId;
    };
    stored.events.erase(std::remove_if(stored.events.begin(), stored.events.end(), stale), stored.events.end());
    if (current.body.contains(QStringLiteral("recurringEventId"))) {
        QJsonObject cancelled = current.body;
        cancelled.insert(QStringLiteral("status"), QStringLiteral("cancelled"));
        stored.events.append(cancelled);
    } else {
        stored.deleted.insert(eventId);
    }
    return { 204, {}, true };
}

FakeCalendarServer::Impl::Reply FakeCalendarServer::Impl::freeBusy(const Request& request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QDateTime timeMin = QDateTime::fromString(body.value(QStringLiteral("timeMin")).toString(), Qt::ISODate);
    const QDateTime timeMax = QDateTime::fromString(body.value(QStringLiteral("timeMax")).toString(), Qt::ISODate);
    if (!timeMin.isValid() || !timeMax.isValid()) {
        return { 400, errorBody(400, QStringLiteral("badRequest"), QStringLiteral("Bad Request")) };
    }
    const QJsonArray items = body.value(QStringLiteral("items")).toArray();
    if (items.size() > 50) {
        return { 400,
            errorBody(400, QStringLiteral("tooManyCalendarsRequested"),
                QStringLiteral("The number of calendars requested is too large.")) };
    }
    QJsonObject answers;
    for (const auto& item : items) {
        const QString id = item.toObject().value(QStringLiteral("id")).toString();
        const auto it = calendars.constFind(id);
        if (it == calendars.cend()
            || (it->calendar.accessRole == QStringLiteral("none") && !it->calendar.busyVisible)) {
            answers.insert(id,
                QJsonObject { { QStringLiteral("errors"),
                                  QJsonArray { QJsonObject { { QStringLiteral("domain"), QStringLiteral("global") },
                                      { QStringLiteral("reason"), QStringLiteral("notFound") } } } },
                    { QStringLiteral("busy"), QJsonArray {} } });
            continue;
        }
        QList<QPair<QDateTime, QDateTime>> spans;
        for (const auto& event : singleEvents(*it, timeMax)) {
            if (event.value(QStringLiteral("status")).toString() == QStringLiteral("cancelled")
                || event.value(QStringLiteral("transparency")).toString() == QStringLiteral("transparent")) {
                continue;
            }
            const auto start = instant(event.value(QStringLiteral("start")), QTimeZone::utc());
            const auto end = instant(event.value(QStringLiteral("end")), QTimeZone::utc());
            if (start && end && *start < timeMax && *end > timeMin) {
                spans.append({ std::max(*start, timeMin), std::min(*end, timeMax) });
            }
        }
        std::sort(spans.begin(), spans.end());
        QJsonArray busy;
        for (qsizetype i = 0; i < spans.size();) {
            QDateTime start = spans[i].first, end = spans[i].second;
            for (++i; i < spans.size() && spans[i].first <= end; ++i) {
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

FakeCalendarServer::FakeCalendarServer()
    : m_impl(std::make_unique<Impl>())
{
}

FakeCalendarServer::~FakeCalendarServer() = default;

QUrl FakeCalendarServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/calendar/v3").arg(m_impl->port));
}

void FakeCalendarServer::addCalendar(Calendar calendar)
{
    std::lock_guard lock(m_impl->mutex);
    const QString id = calendar.id;
    if (!m_impl->calendars.contains(id)) {
        m_impl->calendarOrder.append(id);
    }
    m_impl->calendars[id].calendar = std::move(calendar);
}

QJsonObject FakeCalendarServer::addEvent(const QString& calendarId, QJsonObject event)
{
    std::lock_guard lock(m_impl->mutex);
    if (!event.value(QStringLiteral("id")).isString()) {
        event.insert(QStringLiteral("id"), m_impl->newId());
    }
    if (!m_impl->calendars.contains(calendarId)) {
        m_impl->calendarOrder.append(calendarId);
        m_impl->calendars[calendarId].calendar.id = calendarId;
    }
    m_impl->calendars[calendarId].events.append(event);
    return event;
}

QList<QJsonObject> FakeCalendarServer::storedEvents(const QString& calendarId) const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->calendars.value(calendarId).events;
}

void FakeCalendarServer::setPageSize(int size)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->pageSize = size;
}

void FakeCalendarServer::setLatency(std::chrono::milliseconds latency)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->latency = latency;
}

void FakeCalendarServer::holdAnswersUntil(int count)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->gate = count;
}

bool FakeCalendarServer::gateTimedOut() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->gateTimedOut;
}

void FakeCalendarServer::setAcceptedToken(QString token)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->acceptedToken = std::move(token);
}

void FakeCalendarServer::enqueue(Answer answer, QString pathPart, QByteArray method)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->script.append({ std::move(answer), std::move(pathPart), std::move(method) });
}

void FakeCalendarServer::enqueue(QList<Answer> answers, QString pathPart, QByteArray method)
{
    for (auto& answer : answers) {
        enqueue(std::move(answer), pathPart, method);
    }
}

QList<FakeCalendarServer::Request> FakeCalendarServer::requests() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->log;
}

void FakeCalendarServer::clearRequests()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->log.clear();
}

} // namespace nivlet::test
