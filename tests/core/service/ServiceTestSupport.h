#pragma once

#include "core/service/google/GoogleCalendarAPI.h"
#include "tests/core/model/ParsedJSON.h"
#include "tests/core/model/TimeTestSupport.h"
#include "tests/support/Await.h"
#include "tests/support/CalendarFailurePrinter.h"
#include "tests/support/FakeCalendarServer.h"
#include "tests/support/FakeTokenProvider.h"

#include <QNetworkAccessManager>
#include <QString>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>

namespace nivlet::test {

inline const QTimeZone tokyo { QByteArrayLiteral("Asia/Tokyo") };
// The calendar list, the simplest request there is.
inline const QString listPath = QStringLiteral("/users/me/calendarList");

// A client talking to a fresh fake over loopback, with tokens from a fake provider.
class ClientTest : public ::testing::Test {
protected:
    FakeCalendarServer server;
    FakeTokenProvider tokens;
    QNetworkAccessManager session;
    GoogleCalendarAPI api { tokens, &session, server.baseUrl() };

    int sends() const { return static_cast<int>(server.requests().size()); }
};

// The error a task ended with, or nothing (with a test failure) when it ended otherwise.
template <typename Error, typename T> std::optional<Error> failureOf(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const Error& error) {
        return error;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "another error: " << other.what();
        return std::nullopt;
    }
    ADD_FAILURE() << "no error";
    return std::nullopt;
}

} // namespace nivlet::test
