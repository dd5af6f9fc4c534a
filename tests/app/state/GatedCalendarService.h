#pragma once

#include "core/service/AsyncLatch.h"
#include "core/service/CalendarService.h"
#include "core/service/demo/DemoCalendarService.h"
#include "tests/core/service/demo/DemoTestSupport.h"

#include <memory>
#include <utility>

namespace nivlet::test {

// Another calendar service behind gates the test works: while the read gate is shut, reads of the week's events
// wait at it, so the test sees a load in flight for as long as it likes; while the write gate is shut, creates,
// changes, deletions and answers wait at theirs, so the test decides when an edit's answer comes. Every request is
// counted until it ends, so a test can wait for a request's end instead of for time.
class GatedCalendarService final : public CalendarService {
public:
    explicit GatedCalendarService(std::unique_ptr<CalendarService> inner)
        : m_inner(std::move(inner))
    {
    }

    // Reads of events from now on wait until `open`.
    void shut() { shutGate(m_gate); }
    void open() const { m_gate.open(); }
    bool isShut() const { return !m_gate.isOpen(); }
    // Writes from now on wait until `openWrites`.
    void shutWrites() { shutGate(m_writeGate); }
    void openWrites() const { m_writeGate.open(); }
    // Requests started and not yet ended (a read waiting at the gate included).
    int running() const { return *m_running; }

    QCoro::Task<QList<CalendarInfo>> listCalendars() override
    {
        const Running running(m_running);
        co_return co_await m_inner->listCalendars();
    }
    QCoro::Task<QList<CalendarEventsResult>> listEvents(
        QList<QString> calendarIds, Interval range, QTimeZone timeZone) override
    {
        const Running running(m_running);
        const AsyncLatch gate = m_gate;
        co_await gate.wait();
        co_return co_await m_inner->listEvents(std::move(calendarIds), range, timeZone);
    }
    QCoro::Task<QMap<QString, BusyOrError>> freeBusy(QList<QString> calendarIds, Interval range) override
    {
        const Running running(m_running);
        co_return co_await m_inner->freeBusy(std::move(calendarIds), range);
    }
    QCoro::Task<CalEvent> createEvent(QString calendarId, JSONValue resource, bool sendUpdates) override
    {
        const Running running(m_running);
        const AsyncLatch gate = m_writeGate;
        co_await gate.wait();
        co_return co_await m_inner->createEvent(std::move(calendarId), std::move(resource), sendUpdates);
    }
    QCoro::Task<CalEvent> patchEvent(
        QString calendarId, QString eventId, JSONValue resource, bool sendUpdates, RecurrenceScope scope) override
    {
        const Running running(m_running);
        const AsyncLatch gate = m_writeGate;
        co_await gate.wait();
        co_return co_await m_inner->patchEvent(
            std::move(calendarId), std::move(eventId), std::move(resource), sendUpdates, scope);
    }
    QCoro::Task<> deleteEvent(QString calendarId, QString eventId, bool sendUpdates, RecurrenceScope scope) override
    {
        const Running running(m_running);
        const AsyncLatch gate = m_writeGate;
        co_await gate.wait();
        co_await m_inner->deleteEvent(std::move(calendarId), std::move(eventId), sendUpdates, scope);
    }
    QCoro::Task<CalEvent> respond(QString calendarId, QString eventId, ResponseStatus status, bool sendUpdates) override
    {
        const Running running(m_running);
        const AsyncLatch gate = m_writeGate;
        co_await gate.wait();
        co_return co_await m_inner->respond(std::move(calendarId), std::move(eventId), status, sendUpdates);
    }

private:
    // Counts one request from its start to its end, whether it succeeds or throws; the count outlives the service.
    class Running {
    public:
        explicit Running(std::shared_ptr<int> count)
            : m_count(std::move(count))
        {
            ++*m_count;
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
        ~Running() { --*m_count; }

    private:
        std::shared_ptr<int> m_count;
    };

    static void shutGate(AsyncLatch& gate)
    {
        if (gate.isOpen()) {
            gate = AsyncLatch();
        }
    }
    static AsyncLatch openGate()
    {
        AsyncLatch open;
        open.open();
        return open;
    }

    std::unique_ptr<CalendarService> m_inner;
    AsyncLatch m_gate = openGate();
    AsyncLatch m_writeGate = openGate();
    std::shared_ptr<int> m_running = std::make_shared<int>(0);
};

// The demo service's sample week in Tokyo, behind a gate.
inline std::unique_ptr<GatedCalendarService> gatedDemoService()
{
    return std::make_unique<GatedCalendarService>(
        std::make_unique<DemoCalendarService>(demoNow(), weekIn("Asia/Tokyo")));
}

} // namespace nivlet::test
