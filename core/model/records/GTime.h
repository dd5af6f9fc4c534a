#pragma once

#include "core/model/json/JSONValue.h"
#include "core/model/time/GregorianCalendar.h"
#include "core/model/time/Instant.h"

#include <QString>

#include <optional>

namespace nivlet {

// One end of an event in the calendar API's terms: a day for all-day events, else an RFC 3339 date-time.
// Nothing enforces that exactly one of the two is present.
struct GTime {
    // What the texts read as, found once where a time is made from text and kept beside the texts, so that the
    // free time, the layout and the services never parse the same text again. Not part of the value: equality,
    // hashing and the JSON forms see the texts only. It is tied to the texts it was read from, so a time whose
    // texts are changed afterwards is simply read again.
    class Reading {
    public:
        bool isRead() const { return m_kind != Kind::unread; }

    private:
        friend struct GTime;
        enum class Kind : quint8 { unread, nothing, dateTime, unreadableDateTime, date, unreadableDate };
        Kind m_kind = Kind::unread;
        QString m_text; // the text read, held so that a later change to the field is seen
        double m_seconds = 0; // Kind::dateTime
        qint64 m_year = 0; // Kind::date: the three numbers of the day, placed by a calendar when asked
        qint64 m_month = 0;
        qint64 m_day = 0;
    };

    std::optional<QString> date; // YYYY-MM-DD
    std::optional<QString> dateTime; // RFC 3339 with an offset or "Z"
    std::optional<QString> timeZone; // e.g. "Asia/Tokyo"
    Reading reading;

    // A time made from its texts, read at once.
    static GTime fromTexts(
        std::optional<QString> date, std::optional<QString> dateTime, std::optional<QString> timeZone = std::nullopt);
    // A timed time: the instant's local date-time in the calendar, with the zone's identifier when given. Read
    // without parsing its own text back wherever the text says exactly the instant's whole second.
    static GTime atInstant(Instant instant, const GregorianCalendar& calendar, std::optional<QString> timeZone);
    // Reads the texts as they are now and keeps the result.
    void read();

    bool isAllDay() const { return date && !dateTime; }
    // The date-time when present (and absent when it does not read, whatever the date says), else the start of
    // the date's day in the calendar.
    std::optional<Instant> instant(const GregorianCalendar& in) const;
    // The form sent to the calendar API: "date" and "dateTime" always present (null when absent, so a patch
    // clears the other one), "timeZone" only when known.
    JSONValue requestJSON() const;

    friend bool operator==(const GTime& a, const GTime& b)
    {
        return a.date == b.date && a.dateTime == b.dateTime && a.timeZone == b.timeZone;
    }

private:
    bool readingHolds() const;
};

size_t qHash(const GTime& time, size_t seed = 0);

// The form kept in the week cache: only the members that are present.
JSONValue toCacheJSON(const GTime& time);
GTime gTimeFromCacheJSON(const JSONValue& json); // throws JSONError

} // namespace nivlet
