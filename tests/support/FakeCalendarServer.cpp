#include "tests/support/FakeCalendarServer.h"

#include "tests/support/FakeCalendarStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace nivlet::test {

namespace {

QByteArray bytes(const std::string& data)
{
    return QByteArray(data.data(), static_cast<qsizetype>(data.size()));
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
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

FakeCalendarServer::Answer FakeCalendarServer::Answer::error(int status, const char* reason, const char* message)
{
    return json(status,
        FakeCalendarStore::errorBody(status, QString::fromUtf8(reason), QString::fromUtf8(message ? message : reason)));
}

FakeCalendarServer::Answer FakeCalendarServer::Answer::unauthorized()
{
    Answer answer = error(401, "authError", "Invalid Credentials");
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

FakeCalendarServer::Answer FakeCalendarServer::Answer::padded(const QByteArray& body, qint64 size, bool chunked)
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

    using Reply = FakeCalendarStore::Reply;
    struct Scripted {
        Answer answer;
        QString pathPart;
        QByteArray method;
    };

    // Routes a request to the store's operation for its method and path.
    void handle(const httplib::Request& raw, httplib::Response& response);
    Reply serve(const Request& request);

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::optional<socket_t> listening;

    mutable std::mutex mutex;
    std::condition_variable arrivals;
    int gate = 0; // requests still to come before held answers go out
    bool gateTimedOut = false;
    FakeCalendarStore store;
    QList<Scripted> script;
    QList<Request> log;
    std::chrono::milliseconds latency { 0 };
    QString acceptedToken;
};

FakeCalendarServer::Impl::Impl()
{
    // Every open connection holds a worker; held answers, the client's pools and a few dropped clients need more
    // than the default handful.
    server.new_task_queue = [] { return new httplib::ThreadPool(48); };
    // Every answer says "Connection: close" and its connection ends after it, a point the client sees. A connection
    // left idle was closed after a time of the server's own instead, which raced the client's next request on it: on
    // a busy machine a write went out on the closing connection and failed, as the client does not resend a change.
    // A longer idle time would not do: stop() waits for idle connections, and some tests' clients outlive the server.
    server.set_keep_alive_max_count(1);
    server.set_keep_alive_timeout(2); // how long a new connection waits for its request, and stop() for it
    server.set_tcp_nodelay(true); // headers and body go out in separate writes: no waiting for delayed ACKs
    const auto handler
        = [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); };
    const std::string any = R"([\s\S]*)";
    server.Get(any, handler);
    server.Post(any, handler);
    server.Patch(any, handler);
    server.Put(any, handler);
    server.Delete(any, handler);
    server.set_socket_options([this](socket_t socket) {
        httplib::default_socket_options(socket);
        listening = listening.value_or(socket);
    });
    port = server.bind_to_any_port("127.0.0.1");
    // The library listens with a backlog of five: thirty connections opened at once (by the HTTP/2 proxy in front)
    // would overflow it, and the dropped ones would be retried by their clients a second later. Listening again
    // only sets a longer backlog.
    if (listening && port > 0) {
        ::listen(*listening, SOMAXCONN);
    }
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

    // The latency runs from the request's arrival: counted after the lock, it would also hold the time other
    // requests' answers took to make, and answers that came together would go out one after another.
    auto arrival = std::chrono::steady_clock::now();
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
            arrival = std::chrono::steady_clock::now(); // a held request is answered as if it came now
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
    const auto due = arrival + wait;
    // The service's own answer is made while it waits, as a server answering many requests at once does; made
    // after the wait, it would queue behind the one lock and add up over every request that came together.
    Reply reply;
    const auto serveNow = [&] {
        std::lock_guard lock(mutex);
        reply = serve(request);
    };
    if (!scripted) {
        serveNow();
    }
    std::this_thread::sleep_until(due);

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
                const std::string spaces(std::min<size_t>(total - offset, size_t(64) * 1024), ' ');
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

    if (scripted) {
        serveNow(); // its delay is over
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
        return { 401,
            FakeCalendarStore::errorBody(401, QStringLiteral("authError"), QStringLiteral("Invalid Credentials")) };
    }
    const QStringList parts = segments(request.path);
    const QByteArray& method = request.method;
    Reply notFound { 404, FakeCalendarStore::errorBody(404, QStringLiteral("notFound"), QStringLiteral("Not Found")) };

    if (parts == QStringList { QStringLiteral("users"), QStringLiteral("me"), QStringLiteral("calendarList") }
        && method == "GET") {
        return store.calendarList(request);
    }
    if (parts == QStringList { QStringLiteral("freeBusy") } && method == "POST") {
        return store.freeBusy(request);
    }
    if (parts.size() < 3 || parts[0] != QStringLiteral("calendars") || parts[2] != QStringLiteral("events")) {
        return notFound;
    }
    FakeCalendarStore::Stored* found = store.readable(parts[1]);
    if (!found) {
        return notFound;
    }
    FakeCalendarStore::Stored& stored = *found;
    if (parts.size() == 3 && method == "GET") {
        return store.listEvents(stored, request);
    }
    if (parts.size() == 3 && method == "POST") {
        return store.insertEvent(stored, request);
    }
    if (parts.size() == 5 && parts[4] == QStringLiteral("instances") && method == "GET") {
        return store.instances(stored, parts[3], request);
    }
    if (parts.size() == 4 && method == "GET") {
        return store.getEvent(stored, parts[3]);
    }
    if (parts.size() == 4 && method == "PATCH") {
        return store.patchEvent(stored, parts[3], request);
    }
    if (parts.size() == 4 && method == "DELETE") {
        return store.deleteEvent(stored, parts[3]);
    }
    return notFound;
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
    m_impl->store.addCalendar(std::move(calendar));
}

QJsonObject FakeCalendarServer::addEvent(const QString& calendarId, QJsonObject event)
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->store.addEvent(calendarId, std::move(event));
}

QList<QJsonObject> FakeCalendarServer::storedEvents(const QString& calendarId) const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->store.storedEvents(calendarId);
}

void FakeCalendarServer::setPageSize(int size)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->store.pageSize = size;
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

void FakeCalendarServer::enqueue(QList<Answer> answers, const QString& pathPart, const QByteArray& method)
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
