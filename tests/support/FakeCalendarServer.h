#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

namespace nivlet::test {

// A stand-in for the Google Calendar API, version 3, served over real HTTP on 127.0.0.1 from its own threads.
// It keeps calendars and events in memory and answers as the service does: the calendar list and event lists
// with paging and "accessRole", single events of recurring series (daily and weekly rules with
// EXDATE and RDATE; moved occurrences keep their "originalStartTime"), one event, the instances of a series (with
// "timeMin", "timeMax", both on the current start, and "showDeleted"), insert,
// patch (objects merged, null members removed), delete (410 once gone) and free/busy with per-calendar errors. Tests
// can script answers (errors, rate limits, slow or cut-off bodies, bodies that are no JSON or hold members of the wrong
// kind) and read back every request it got. Every member is safe to call from the test's thread.
class FakeCalendarServer {
public:
    FakeCalendarServer();
    ~FakeCalendarServer();
    FakeCalendarServer(const FakeCalendarServer&) = delete;
    FakeCalendarServer& operator=(const FakeCalendarServer&) = delete;

    // "http://127.0.0.1:<port>/calendar/v3": the client's base.
    QUrl baseUrl() const;

    struct Calendar {
        QString id;
        QString summary;
        // owner, writer, reader, freeBusyReader; "none" hides the calendar: 404 on reads, notFound in free/busy.
        QString accessRole = QStringLiteral("owner");
        QJsonObject listEntry; // further members of its calendar-list entry (summaryOverride, colours, selected...)
        bool listed = true; // whether the calendar list holds it
        bool busyVisible = false; // with "none": free/busy still gives its busy times
    };
    void addCalendar(Calendar calendar);
    // Stores an event as given, with an "id" made up when it has none; returns the stored object.
    // A series master carries "recurrence"; an exception carries "recurringEventId" and its instance's "id".
    QJsonObject addEvent(const QString& calendarId, QJsonObject event);
    QList<QJsonObject> storedEvents(const QString& calendarId) const;

    // Items per page at most, below what the request's "maxResults" allows (0: no further limit).
    void setPageSize(int size);
    // Every answer waits this long before it is sent.
    void setLatency(std::chrono::milliseconds latency);
    // Holds every answer until `count` requests have arrived from now on, so a test can tell that a client had
    // them all under way at once. A held answer goes out after five seconds anyway, and then gateTimedOut() holds.
    void holdAnswersUntil(int count);
    bool gateTimedOut() const;
    // When set, only this bearer token passes; any other gets 401. Unset: any non-empty token passes.
    void setAcceptedToken(QString token);

    // One scripted answer, sent instead of the service's own.
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QList<QPair<QByteArray, QByteArray>> headers;
        std::chrono::milliseconds delay { 0 };
        bool cutOff = false; // announce the whole body, send half of it, close the connection
        bool serve = false; // after the delay, answer as the service would
        bool applied = false; // do the service's work first, then send this answer in place of its own
        qint64 padding = 0; // spaces streamed after the body, which keep a JSON body valid
        bool chunked = false; // with padding: no length announced, the body comes in chunks

        static Answer json(int status, const QJsonValue& body);
        static Answer raw(int status, QByteArray body, QByteArray contentType = "text/html");
        // The service's error form: {"error": {"code", "message", "errors": [{"domain", "reason", "message"}]}}.
        static Answer error(
            int status, const char* reason, const char* message = nullptr); // message defaults to reason
        static Answer unauthorized(); // 401 with the service's body and WWW-Authenticate header
        static Answer slow(std::chrono::milliseconds delay); // the service's own answer, late
        // The change is made, but the answer that says so is replaced by this one (an error after the commit).
        static Answer afterApplying(Answer answer);
        // A 200 answer of `size` bytes in all, the body and then spaces, sent uncompressed.
        static Answer padded(const QByteArray& body, qint64 size, bool chunked);
    };
    // The next request whose raw path contains `pathPart` (any request when it is empty) and whose method is
    // `method` (any when empty) gets `answer`. Answers queue up and are used in the order given.
    void enqueue(Answer answer, QString pathPart = {}, QByteArray method = {});
    void enqueue(QList<Answer> answers, const QString& pathPart = {}, const QByteArray& method = {});

    struct Request {
        QByteArray method;
        QByteArray target; // as sent: percent-encoded path, "?", query
        QByteArray path; // percent-encoded, without the base and the query
        QMap<QString, QString> query; // decoded
        QByteArray body;
        QByteArray authorization;
        QByteArray contentType;
    };
    QList<Request> requests() const;
    void clearRequests();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace nivlet::test
