#include "core/service/APIError.h"
#include "core/service/OAuthError.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ(error.isRateLimited(), c.rateLimited)
            << c.status << " " << c.reason.value_or(QStringLiteral("-")).toStdString();
        EXPECT_EQ(error.isAccessDenied(), c.accessDenied)
            << c.status << " " << c.reason.value_or(QStringLiteral("-")).toStdString();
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
