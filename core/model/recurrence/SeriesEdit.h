#pragma once

#include "core/model/json/JSONValue.h"
#include "core/model/recurrence/Recurrence.h"
#include "core/model/time/Instant.h"

#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace nivlet {

// A change to a recurring series: the master, the edited occurrence and the caller's patch resource, all as the
// API's JSON. Computes the body that changes the whole series and the body of the series that continues from the
// occurrence after a split. Members it does not name pass through untouched.
struct SeriesEdit {
    JSONValue master;
    JSONValue instance;
    JSONValue resource;

    // The master's new times, and the whole days by which the occurrence's start date moved.
    struct Times {
        JSONValue start;
        JSONValue end;
        qint64 dayDelta = 0;
        // Seconds by which the series' time of day moved on its wall clock; 0 when either time is all-day.
        qint64 timeDelta = 0;
        QTimeZone timeZone; // the series' zone, on whose wall clock it moved
    };

    // Where the series is cut: the occurrence's "originalStartTime", else its "start".
    std::optional<Instant> splitAt() const;
    // The occurrence is not later than the master's start, so "this and following" means the whole series.
    bool isFirstInstance() const;
    bool masterIsAllDay() const;
    std::optional<Times> seriesTimes() const;
    JSONValue allBody() const;
    JSONValue tailEvent(const QList<QString>& tailRecurrence) const;

    // The string elements of the master's "recurrence"; absent when it has no such array.
    static Recurrence::Lines recurrenceLines(const JSONValue& master);
    // "dateTime" as RFC 3339, else "date" at 00:00 UTC.
    static std::optional<Instant> instant(const JSONValue& time);
    static bool isAllDay(const JSONValue& time);
    static bool sameTime(const JSONValue* a, const JSONValue* b);
    // The non-null members of a time; a "dateTime" without a zone borrows the master's "timeZone".
    static JSONValue tailTime(const JSONValue& time, const JSONValue* master);
};

} // namespace nivlet
