/*
 * Runs the shared CalendarServiceContract suite against the Google client. GoogleOverLoopback acts
 * as the service under test: it passes each call on to a GoogleCalendarAPI that talks to a fake
 * server held in the same object. The constructor fills that server with calendars and events, and
 * googleSetup gives the suite the matching ids and week. The two must change together, because the
 * suite looks for the seeded data through those values.
 */
#include "core/service/google/GoogleCalendarAPI.h"
#include "tests/core/service/CalendarServiceContract.h"
#include "tests/core/service/ServiceTestSupport.h"
#include "tests/support/FakeCalendarServer.h"
#include "tests/support/FakeTokenProvider.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

namespace nivlet::test {
namespace {

const QString own = QStringLiteral("me@example.com");
const QString colleague = QStringLiteral("colleague@example.com");

QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// The client together with the loopback fake it talks to, which lives as long as the client.
class GoogleOverLoopback final : public CalendarService {
public:
    // The three events fall on 15, 16 and 17 December 2026, inside the week that googleSetup hands
    // to the suite.
    GoogleOverLoopback()
    {
        server.addCalendar({ own, QStringLiteral("Me") });
        // The role is "none" while busyVisible is on, so this calendar has busy times to offer
        // although the suite treats it as unreadable.
        FakeCalendarServer::Calendar hidden { colleague, QStringLiteral("Colleague"), QStringLiteral("none") };
        hidden.busyVisible = true;
        server.addCalendar(hidden);
        server.addEvent(own, object(R"({"id": "plain1", "summary": "作業",
            "start": {"dateTime": "2026-12-15T10:00:00+09:00"}, "end": {"dateTime": "2026-12-15T11:00:00+09:00"}})"));
        // The user's own entry starts as "needsAction", so a response has something to change. The
        // other attendees hold different answers, which shows whether a response leaves them
        // alone.
        server.addEvent(own, object(R"({"id": "invite1", "summary": "打ち合わせ",
            "start": {"dateTime": "2026-12-16T14:00:00+09:00"}, "end": {"dateTime": "2026-12-16T15:00:00+09:00"},
            "organizer": {"email": "alice@example.com"},
            "attendees": [{"email": "alice@example.com", "organizer": true, "responseStatus": "accepted"},
                          {"email": "me@example.com", "self": true, "responseStatus": "needsAction"},
                          {"email": "bob@example.com", "responseStatus": "tentative"}]})"));
        server.addEvent(colleague, object(R"({"id": "busy1", "summary": "非公開",
            "start": {"dateTime": "2026-12-17T09:00:00+09:00"}, "end": {"dateTime": "2026-12-17T12:00:00+09:00"}})"));
    }

    QCoro::Task<QList<CalendarInfo>> listCalendars() override { return api.listCalendars(); }
    QCoro::Task<QList<CalendarEventsResult>> listEvents(
        QList<QString> calendarIds, Interval range, QTimeZone timeZone) override
    {
        return api.listEvents(std::move(calendarIds), range, timeZone);
    }
    QCoro::Task<QMap<QString, BusyOrError>> freeBusy(QList<QString> calendarIds, Interval range) override
    {
        return api.freeBusy(std::move(calendarIds), range);
    }
    QCoro::Task<CalEvent> createEvent(QString calendarId, JSONValue resource, bool sendUpdates) override
    {
        return api.createEvent(std::move(calendarId), std::move(resource), sendUpdates);
    }
    QCoro::Task<CalEvent> patchEvent(
        QString calendarId, QString eventId, JSONValue resource, bool sendUpdates, RecurrenceScope scope) override
    {
        return api.patchEvent(std::move(calendarId), std::move(eventId), std::move(resource), sendUpdates, scope);
    }
    QCoro::Task<> deleteEvent(QString calendarId, QString eventId, bool sendUpdates, RecurrenceScope scope) override
    {
        return api.deleteEvent(std::move(calendarId), std::move(eventId), sendUpdates, scope);
    }
    QCoro::Task<CalEvent> respond(QString calendarId, QString eventId, ResponseStatus status, bool sendUpdates) override
    {
        return api.respond(std::move(calendarId), std::move(eventId), status, sendUpdates);
    }

private:
    // The order matters: api is built from the token provider, the session and the server's
    // address, so it is declared last. It is then also destroyed first, while what it uses still
    // exists.
    FakeCalendarServer server;
    FakeTokenProvider tokens;
    QNetworkAccessManager session;
    GoogleCalendarAPI api { tokens, &session, server.baseUrl() };
};

CalendarServiceContractSetup googleSetup()
{
    // Midnight Tokyo time on a Monday; seven days on gives 21 December 00:00 as the end of the
    // range.
    const auto monday = QDateTime(QDate(2026, 12, 14), QTime(0, 0), tokyo);
    // The factory builds a new object, with its own server, on each call, so events created or
    // deleted through one service can't show up in another.
    return {
        .name = "Google",
        .makeService = [] { return std::make_unique<GoogleOverLoopback>(); },
        .ownCalendarId = own,
        .unreadableCalendarId = colleague,
        .range = { Instant::fromDateTime(monday), Instant::fromDateTime(monday.addDays(7)) },
        .invitationId = QStringLiteral("invite1"),
        .plainEventId = QStringLiteral("plain1"),
        .timeZone = tokyo,
    };
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Google, CalendarServiceContract, ::testing::Values(googleSetup()), contractSetupName);

} // namespace nivlet::test
