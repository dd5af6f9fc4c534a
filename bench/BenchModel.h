// The application state the benchmarks measure, and the weeks of many people they fill it with.
#pragma once

#include "app/state/AppModel.h"
#include "app/state/Preferences.h"
#include "app/state/UserDefaults.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTimeZone>

#include <memory>

namespace nivlet::bench {

// Each person has eight events a working day, from 9:00, starting at staggered minutes so that people's events
// overlap. The summary is a text with %1 for the event's number. With shared meetings one event in four has the
// same id as the next person's, so the visible list drops copies as a real week of colleagues does.
inline QMap<QString, QList<CalEvent>> peopleWeek(int people, const QString& summary, bool sharedMeetings)
{
    constexpr int eventsPerPerson = 40;
    const auto timeText = [](int day, int hour, int minute) {
        return QStringLiteral("2026-12-%1T%2:%3:00+09:00")
            .arg(14 + day)
            .arg(hour, 2, 10, QLatin1Char('0'))
            .arg(minute, 2, 10, QLatin1Char('0'));
    };
    QMap<QString, QList<CalEvent>> week;
    for (int person = 0; person < people; ++person) {
        const QString calendarId = QStringLiteral("p%1@example.com").arg(person);
        QList<CalEvent> events;
        for (int i = 0; i < eventsPerPerson; ++i) {
            const int day = i / 8;
            const int hour = 9 + i % 8;
            CalEvent event;
            event.id = sharedMeetings && i % 4 == 0 ? QStringLiteral("shared-%1-%2").arg(person / 2).arg(i)
                                                    : QStringLiteral("e%1-%2").arg(person).arg(i);
            event.calendarId = calendarId;
            event.summary = summary.arg(i);
            event.start.dateTime = timeText(day, hour, (person * 7) % 30);
            event.end.dateTime = timeText(day, hour + 1, 0);
            events.append(event);
        }
        week.insert(calendarId, events);
    }
    return week;
}

// The demo state in Tokyo on Wednesday 16 December 2026 at 9:00, with its preferences and data in a folder of its
// own that goes with it.
struct BenchModel {
    QTemporaryDir dir;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<AppModel> model;

    BenchModel()
        : prefs(std::make_unique<Preferences>(UserDefaults::standard(dir.path())))
    {
        AppModelParts parts;
        parts.dataFolder = dir.path() + QStringLiteral("/data");
        const Instant now
            = Instant::fromDateTime(QDateTime::fromString(QStringLiteral("2026-12-16T09:00:00+09:00"), Qt::ISODate));
        model = std::make_unique<AppModel>(prefs.get(), now, true, QTimeZone("Asia/Tokyo"), std::move(parts));
    }

    // Shows the week's calendars, all checked.
    void show(const QMap<QString, QList<CalEvent>>& week)
    {
        model->setCheckedIds(week.keys());
        model->setEventsByCalendar(week);
    }
};

} // namespace nivlet::bench
