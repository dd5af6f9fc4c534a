#pragma once

// What every CalendarService must do, whatever stands behind it (the tests are in CalendarServiceContractTest.cpp).
// A service's test file instantiates the suite for its service, inside this namespace:
//
//     namespace nivlet::test {
//     INSTANTIATE_TEST_SUITE_P(Demo, CalendarServiceContract, ::testing::Values(demoSetup()), contractSetupName);
//     }

#include "core/model/records/CalEvent.h"
#include "core/model/time/Interval.h"
#include "core/service/CalendarService.h"
#include "tests/support/Await.h"
#include "tests/support/CalendarFailurePrinter.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace nivlet::test {

// A fresh service over known data, and what the contract needs to know of that data.
struct CalendarServiceContractSetup {
    std::string name; // letters and digits only: it names the instantiation
    std::function<std::unique_ptr<CalendarService>()> makeService;
    QString ownCalendarId; // the user's own, writable calendar
    QString unreadableCalendarId; // its events answer "noAccess"; it has busy times in `range`
    Interval range; // holds the known events below
    QString invitationId; // an event of the own calendar: the user and at least one other guest
    QString plainEventId; // an event of the own calendar without attendees
    QTimeZone timeZone;
};

inline void PrintTo(const CalendarServiceContractSetup& setup, std::ostream* out)
{
    *out << setup.name;
}

inline std::string contractSetupName(const ::testing::TestParamInfo<CalendarServiceContractSetup>& info)
{
    return info.param.name;
}

class CalendarServiceContract : public ::testing::TestWithParam<CalendarServiceContractSetup> {
protected:
    void SetUp() override { service = GetParam().makeService(); }

    const CalendarServiceContractSetup& setup() const { return GetParam(); }

    // The events of the calendar in the setup's range; empty when the calendar answered none.
    QList<CalEvent> eventsOf(const QString& calendarId)
    {
        const auto results = await(service->listEvents({ calendarId }, setup().range, setup().timeZone));
        if (results.size() != 1 || !results[0].events) {
            ADD_FAILURE() << "no events for " << calendarId.toStdString();
            return {};
        }
        return *results[0].events;
    }

    std::optional<CalEvent> findEvent(const QString& calendarId, const QString& eventId)
    {
        for (const auto& event : eventsOf(calendarId)) {
            if (event.id == eventId) {
                return event;
            }
        }
        return std::nullopt;
    }

    // An RFC 3339 text some hours into the second day of the range, in UTC.
    QString timeInRange(int hours) const
    {
        return setup().range.start.addingSeconds((24 + hours) * 3600.0).toDateTime().toString(Qt::ISODate);
    }

    static Instant instant(const std::optional<QString>& dateTime)
    {
        return Instant::fromDateTime(QDateTime::fromString(dateTime.value_or(QString()), Qt::ISODate));
    }

    std::unique_ptr<CalendarService> service;
};

} // namespace nivlet::test
