#include "core/service/APIError.h"
#include "core/service/CalendarFailureOf.h"
#include "core/service/KeychainError.h"
#include "core/service/NetworkError.h"
#include "core/service/OAuthError.h"
#include "tests/support/CalendarFailurePrinter.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace nivlet;

TEST(APIError, RateLimitAndAccessDeniedFlags)
{
    struct Case {
        int status;
        std::optional<QString> reason;
        bool rateLimited;
        bool accessDenied;
    };
    const Case cases[] = {
        { 429, std::nullopt, true, false },
        { 403, QStringLiteral("rateLimitExceeded"), true, false },
        { 403, QStringLiteral("userRateLimitExceeded"), true, false },
        { 403, QStringLiteral("quotaExceeded"), true, false },
        { 403, QStringLiteral("dailyLimitExceeded"), true, false },
        { 403, std::nullopt, false, true },
        { 403, QStringLiteral("forbidden"), false, true },
        { 404, QStringLiteral("rateLimitExceeded"), false, true },
        { 401, std::nullopt, false, false },
        { 500, std::nullopt, false, false },
    };
    for (const auto& c : cases) {
        const APIError error(c.status, QStringLiteral("m"), c.reason);
        EXPECT_EQ(error.isRateLimited(), c.rateLimited) << c.status << " " << c.reason.value_or("-").toStdString();
        EXPECT_EQ(error.isAccessDenied(), c.accessDenied) << c.status << " " << c.reason.value_or("-").toStdString();
    }
    EXPECT_EQ(APIError(500, QStringLiteral("サーバーエラー")).localizedDescription(), QStringLiteral("サーバーエラー"));
}

TEST(OAuthError, FixedDescriptionsAndServerMessage)
{
    EXPECT_EQ(OAuthError(OAuthError::Code::notSignedIn).localizedDescription(), QStringLiteral("ログインしていません"));
    EXPECT_EQ(OAuthError(OAuthError::Code::timedOut).localizedDescription(),
        QStringLiteral("ログインがタイムアウトしました（5分）。もう一度試してください"));
    EXPECT_EQ(OAuthError::server(QStringLiteral("Google: invalid_grant")).localizedDescription(),
        QStringLiteral("Google: invalid_grant"));
    EXPECT_EQ(OAuthError::server(QStringLiteral("a")), OAuthError::server(QStringLiteral("a")));
    EXPECT_FALSE(OAuthError::server(QStringLiteral("a")) == OAuthError::server(QStringLiteral("b")));
    EXPECT_FALSE(OAuthError(OAuthError::Code::cancelled) == OAuthError(OAuthError::Code::timedOut));
}

TEST(OAuthError, OnlyAMissingOrExpiredSignInEndsIt)
{
    using Code = OAuthError::Code;
    for (auto code : { Code::server, Code::notConfigured, Code::notSignedIn, Code::cancelled, Code::timedOut,
             Code::stateMismatch, Code::sessionExpired }) {
        EXPECT_EQ(OAuthError(code).endsSignIn(), code == Code::notSignedIn || code == Code::sessionExpired)
            << static_cast<int>(code);
    }
}

TEST(ErrorText, OwnErrorsGiveTheirDescriptionOthersTheirText)
{
    EXPECT_EQ(errorText(APIError(503, QStringLiteral("混雑しています"))), QStringLiteral("混雑しています"));
    EXPECT_EQ(errorText(OAuthError(OAuthError::Code::cancelled)), QStringLiteral("ログインを中止しました"));
    EXPECT_EQ(
        errorText(NetworkError(QNetworkReply::TimeoutError, QStringLiteral("timed out"))), QStringLiteral("timed out"));
    EXPECT_EQ(errorText(KeychainError(3, QStringLiteral("locked"))),
        QStringLiteral("キーリングに保存できませんでした: locked"));
    EXPECT_EQ(errorText(std::runtime_error("disk é full")), QStringLiteral("disk é full"));
    // Through a base reference, as a catch clause hands it over.
    const std::exception& caught = APIError(400, QStringLiteral("不正な要求"));
    EXPECT_EQ(errorText(caught), QStringLiteral("不正な要求"));
}

TEST(CalendarFailureOf, KindsFollowTheErrorNotItsText)
{
    struct Case {
        const char* what;
        std::function<void()> raise;
        CalendarFailure expected;
    };
    const Case cases[] = {
        { "404", [] { throw APIError(404, QStringLiteral("Not Found")); }, CalendarFailure::noAccess() },
        { "403 without reason", [] { throw APIError(403, QStringLiteral("Forbidden")); }, CalendarFailure::noAccess() },
        { "403 rate limited",
            [] { throw APIError(403, QStringLiteral("Rate Limit Exceeded"), QStringLiteral("rateLimitExceeded")); },
            CalendarFailure::other(QStringLiteral("Rate Limit Exceeded")) },
        // A server message that happens to read like a code is still only text.
        { "500 saying noAccess", [] { throw APIError(500, QStringLiteral("noAccess")); },
            CalendarFailure::other(QStringLiteral("noAccess")) },
        { "not signed in", [] { throw OAuthError(OAuthError::Code::notSignedIn); }, CalendarFailure::auth() },
        { "session expired", [] { throw OAuthError(OAuthError::Code::sessionExpired); }, CalendarFailure::auth() },
        { "other sign-in error", [] { throw OAuthError::server(QStringLiteral("Google: invalid_client")); },
            CalendarFailure::other(QStringLiteral("Google: invalid_client")) },
        { "transport", [] { throw NetworkError(QNetworkReply::ConnectionRefusedError, QStringLiteral("refused")); },
            CalendarFailure::other(QStringLiteral("refused")) },
        { "standard", [] { throw std::runtime_error("broken"); }, CalendarFailure::other(QStringLiteral("broken")) },
    };
    for (const auto& c : cases) {
        try {
            c.raise();
            ADD_FAILURE() << c.what << ": nothing thrown";
        } catch (const std::exception& error) {
            EXPECT_EQ(calendarFailureOf(error), c.expected) << c.what;
        }
    }
    EXPECT_FALSE(CalendarFailure::other(QStringLiteral("auth")) == CalendarFailure::auth());
}
