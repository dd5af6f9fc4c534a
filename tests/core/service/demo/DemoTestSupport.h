#pragma once

#include "core/model/time/Instant.h"
#include "core/model/time/WeekCalendar.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace nivlet::test {

inline Instant instantAt(const char* rfc3339)
{
    const auto dateTime = QDateTime::fromString(QString::fromLatin1(rfc3339), Qt::ISODate);
    Q_ASSERT(dateTime.isValid());
    return Instant::fromDateTime(dateTime);
}

inline WeekCalendar weekIn(const char* zone)
{
    return WeekCalendar(QTimeZone(QByteArray(zone)), QLocale(QLocale::Japanese, QLocale::Japan));
}

// A Wednesday morning in Tokyo: the sample week is Monday 14 to Sunday 20 December 2026.
inline Instant demoNow()
{
    return instantAt("2026-12-16T09:00:00+09:00");
}
inline Instant demoMonday()
{
    return instantAt("2026-12-14T00:00:00+09:00");
}

// The outside guest whose calendar the demo service keeps unreadable: demo scripts type this address.
inline const char* const outsideGuest = "guest@example.org";

} // namespace nivlet::test
