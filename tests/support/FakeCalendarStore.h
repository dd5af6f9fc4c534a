#pragma once

#include "tests/support/FakeCalendarServer.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

namespace nivlet::test {

// What the calendar fake keeps and how it answers each operation of the service: the calendars and their events,
// lists with paging, one event, the instances of a series, insert, patch, delete and free/busy. Not thread-safe:
// the server holds its lock around every call.
class FakeCalendarStore {
public:
    using Request = FakeCalendarServer::Request;
    using Calendar = FakeCalendarServer::Calendar;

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

    // The service's error form: {"error": {"code", "message", "errors": [{"domain", "reason", "message"}]}}.
    static QJsonObject errorBody(int status, const QString& reason, const QString& message);

    void addCalendar(Calendar calendar);
    QJsonObject addEvent(const QString& calendarId, QJsonObject event);
    QList<QJsonObject> storedEvents(const QString& calendarId) const;
    // A calendar that reads can be found (not one whose role is "none"); nullptr otherwise.
    Stored* readable(const QString& calendarId);

    int pageSize = 0; // items per page at most (0: only the request's limit)

    Reply calendarList(const Request& request);
    Reply listEvents(const Stored& stored, const Request& request);
    Reply instances(const Stored& stored, const QString& eventId, const Request& request);
    Reply getEvent(const Stored& stored, const QString& eventId);
    Reply insertEvent(Stored& stored, const Request& request);
    Reply patchEvent(Stored& stored, const QString& eventId, const Request& request);
    Reply deleteEvent(Stored& stored, const QString& eventId);
    Reply freeBusy(const Request& request);

private:
    Reply page(QList<QJsonObject> items, const Request& request, int limit, QJsonObject extra) const;
    QString newId();

    QMap<QString, Stored> m_calendars;
    QList<QString> m_calendarOrder;
    int m_nextId = 1;
};

} // namespace nivlet::test
