#pragma once

#include "core/model/time/ISO8601.h"
#include "core/model/time/Instant.h"

#include <QString>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ostream>

namespace nivlet::test {

// An instant written as an RFC 3339 text; fails the test when the text does not read.
inline Instant at(const char* text)
{
    const auto instant = ISO8601::parse(QString::fromUtf8(text));
    EXPECT_TRUE(instant.has_value()) << text;
    return instant.value_or(Instant {});
}

inline QTimeZone zone(const char* id)
{
    QTimeZone timeZone(id);
    EXPECT_TRUE(timeZone.isValid()) << id;
    return timeZone;
}

} // namespace nivlet::test

namespace nivlet {

inline void PrintTo(Instant instant, std::ostream* out)
{
    *out << ISO8601::utcString(instant).toStdString() << " (" << instant.secondsSince1970 << ")";
}

} // namespace nivlet
