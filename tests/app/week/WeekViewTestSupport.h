/*
 * Gives week view tests a fixture whose model is already loaded, along with builders for events
 * and palettes. Before each test, `SetUp` creates the demo model, starts it and waits for its
 * load, so a test body can use the model at once. The static builders leave that model alone: an
 * event from `timed` or `allDay`, passed through `invitation` if it needs an answer, exists only
 * as the returned value.
 */
#pragma once

#include "core/model/records/Attendee.h"
#include "core/model/records/CalEvent.h"
#include "core/service/demo/DemoCalendarService.h"
#include "tests/app/state/AppModelTestSupport.h"

#include <QImage>
#include <QPalette>

namespace nivlet::test {

// The demo week, loaded: Monday 14 to Sunday 20 December 2026 in Tokyo, now Wednesday 9:00.
class WeekViewTest : public AppModelTest {
protected:
    std::unique_ptr<AppModel> model;

    void SetUp() override
    {
        model = demoModel();
        // Awaited, so that the wait for the load begins on a model that has finished starting.
        await(model->start());
        waitForLoad(*model);
    }

    static QString me() { return DemoCalendarService::me; }
    // The key of one of the user's own events.
    static QString key(const QString& id) { return me() + CalEvent::keySeparator + id; }
    // Lets tests pass plain literals; the id is read as Latin-1, so keep it to ASCII.
    static QString key(const char* id) { return key(QString::fromLatin1(id)); }

    static CalEvent timed(
        const QString& calendarId, const char* id, const char* summary, const char* start, const char* end)
    {
        CalEvent event;
        event.id = QString::fromLatin1(id);
        event.calendarId = calendarId;
        // Read as UTF-8, unlike the id and times, so a summary may hold Japanese text.
        event.summary = QString::fromUtf8(summary);
        // The second argument carries a time of day and the first a bare date; `allDay` fills them
        // the other way round.
        event.start = GTime::fromTexts(std::nullopt, QString::fromLatin1(start));
        event.end = GTime::fromTexts(std::nullopt, QString::fromLatin1(end));
        return event;
    }

    static CalEvent allDay(
        const QString& calendarId, const QString& id, const QString& summary, const char* start, const char* end)
    {
        CalEvent event;
        event.id = id;
        event.calendarId = calendarId;
        event.summary = summary;
        event.start = GTime::fromTexts(QString::fromLatin1(start), std::nullopt);
        event.end = GTime::fromTexts(QString::fromLatin1(end), std::nullopt);
        return event;
    }

    // The user invited by someone else, with an answer (or none: unanswered).
    static CalEvent invitation(CalEvent event, std::optional<QString> answer)
    {
        Attendee self;
        self.email = DemoCalendarService::me;
        self.isSelf = true;
        self.responseStatus = std::move(answer);
        // Replaces the whole guest list, so guests set earlier on the event are lost.
        event.attendees = { self };
        return event;
    }

    static QPalette lightPalette()
    {
        // Only the five roles below are fixed, in all colour groups; other roles keep the default
        // palette's colours, so expected values should not depend on them.
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(0xf5, 0xf5, 0xf5));
        palette.setColor(QPalette::WindowText, Qt::black);
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Link, QColor(0x00, 0x7a, 0xff));
        palette.setColor(QPalette::Highlight, QColor(0x00, 0x7a, 0xff));
        return palette;
    }

    static QPalette darkPalette()
    {
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x1e));
        palette.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
        palette.setColor(QPalette::Base, QColor(0x16, 0x16, 0x16));
        palette.setColor(QPalette::Link, QColor(0x4d, 0xa3, 0xff));
        palette.setColor(QPalette::Highlight, QColor(0x0a, 0x84, 0xff));
        return palette;
    }
};

} // namespace nivlet::test
