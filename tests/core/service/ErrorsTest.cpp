/*
 * Pins down how failures are classified and which text the user gets to read. The exception types
 * carry the facts: an HTTP status with an optional reason, a sign-in code, a transport code or a
 * keyring message. errorText turns an exception into a text, and calendarFailureOf sorts it into
 * no access, sign-in needed, or anything else with its text. Both take a plain std::exception
 * reference and must recognise the program's own errors behind it.
 */
#include "core/service/APIError.h"
#include "core/service/CalendarFailureOf.h"
#include "core/service/KeychainError.h"
#include "core/service/NetworkError.h"
#include "core/service/OAuthError.h"
#include "tests/support/CalendarFailurePrinter.h"

#include <QMetaEnum>
#include <QRegularExpression>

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
    // A 403 is ambiguous, and its reason settles it: the four limit reasons mean rate limited,
    // while no reason or another one means access denied. For a 404 the reason is ignored, so
    // rateLimitExceeded changes nothing there. The two flags are never both set in these rows, and
    // 401 and 500 set neither.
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
    // The server's message is passed on unchanged.
    EXPECT_EQ(APIError(500, QStringLiteral("サーバーエラー")).localizedDescription(), QStringLiteral("サーバーエラー"));
}

TEST(OAuthError, FixedDescriptionsAndServerMessage)
{
    // The codes raised by the program itself have fixed texts, while a server error carries the
    // message it was made with.
    EXPECT_EQ(OAuthError(OAuthError::Code::notSignedIn).localizedDescription(), QStringLiteral("ログインしていません"));
    EXPECT_EQ(OAuthError(OAuthError::Code::timedOut).localizedDescription(),
        QStringLiteral("ログインがタイムアウトしました（5分）。もう一度試してください"));
    EXPECT_EQ(OAuthError::server(QStringLiteral("Google: invalid_grant")).localizedDescription(),
        QStringLiteral("Google: invalid_grant"));
    // Equality looks at the message as well as the code: two server errors with different messages
    // differ.
    EXPECT_EQ(OAuthError::server(QStringLiteral("a")), OAuthError::server(QStringLiteral("a")));
    EXPECT_FALSE(OAuthError::server(QStringLiteral("a")) == OAuthError::server(QStringLiteral("b")));
    EXPECT_FALSE(OAuthError(OAuthError::Code::cancelled) == OAuthError(OAuthError::Code::timedOut));
}

TEST(OAuthError, OnlyAMissingOrExpiredSignInEndsIt)
{
    using Code = OAuthError::Code;
    // The codes are listed by hand, so a new one is covered only once it is added here. Giving up
    // or timing out in the browser does not end a sign-in; a missing or expired session does.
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
    // A text given along with the code is what the user sees.
    EXPECT_EQ(errorText(NetworkError(QNetworkReply::UnknownContentError, QStringLiteral("大きすぎます"))),
        QStringLiteral("大きすぎます"));
    // The keyring's own detail follows a fixed Japanese opening; the numeric code does not appear.
    EXPECT_EQ(errorText(KeychainError(3, QStringLiteral("locked"))),
        QStringLiteral("キーリングに保存できませんでした: locked"));
    // The library's English is not for the user.
    EXPECT_EQ(errorText(std::runtime_error("disk é full")), QStringLiteral("予期しないエラーが発生しました"));
    // Through a base reference, as a catch clause hands it over.
    const std::exception& caught = APIError(400, QStringLiteral("不正な要求"));
    // The static type is std::exception here, so the text can be found only through the dynamic
    // type of the object.
    EXPECT_EQ(errorText(caught), QStringLiteral("不正な要求"));
}

TEST(NetworkError, EveryTransportFailureReadsInTheProgramsOwnJapanese)
{
    // A Latin letter would mean that an English library text or the name of a code has slipped
    // through.
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    // Walks Qt's own list of codes, so that codes added by another Qt release are tested without a
    // change here.
    const QMetaEnum codes = QMetaEnum::fromType<QNetworkReply::NetworkError>();
    for (int i = 0; i < codes.keyCount(); ++i) {
        const auto code = static_cast<QNetworkReply::NetworkError>(codes.value(i));
        // Not a failure, so there is no text to demand.
        if (code == QNetworkReply::NoError) {
            continue;
        }
        const QString text = NetworkError(code).localizedDescription();
        EXPECT_FALSE(text.isEmpty()) << codes.key(i);
        EXPECT_FALSE(text.contains(latin)) << codes.key(i) << ": " << text.toStdString();
    }
    // A lost answer says that the server may never have answered; a refused connection that nothing got through.
    EXPECT_NE(NetworkError(QNetworkReply::RemoteHostClosedError).localizedDescription(),
        NetworkError(QNetworkReply::ConnectionRefusedError).localizedDescription());
    // Both codes stand for a lost answer and therefore share one text.
    EXPECT_EQ(NetworkError(QNetworkReply::ContentReSendError).localizedDescription(),
        NetworkError(QNetworkReply::RemoteHostClosedError).localizedDescription());
}

TEST(CalendarFailureOf, KindsFollowTheErrorNotItsText)
{
    struct Case {
        const char* what;
        std::function<void()> raise;
        CalendarFailure expected;
    };
    // What the user can do decides the kind. A 404 or a plain 403 means no access, but a 403 with
    // a limit reason must not, since it says nothing about permissions. Of the sign-in errors, the
    // two that end the sign-in become auth; the other one keeps its text. The transport row takes
    // its expected text from NetworkError::describe, so rewording that text does not break it.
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
        { "transport", [] { throw NetworkError(QNetworkReply::ConnectionRefusedError); },
            CalendarFailure::other(NetworkError::describe(QNetworkReply::ConnectionRefusedError)) },
        { "standard", [] { throw std::runtime_error("broken"); },
            CalendarFailure::other(QStringLiteral("予期しないエラーが発生しました")) },
    };
    for (const auto& c : cases) {
        // The error is really thrown and caught by its base, because calendarFailureOf has to tell
        // the types apart through such a reference.
        try {
            c.raise();
            ADD_FAILURE() << c.what << ": nothing thrown";
        } catch (const std::exception& error) {
            EXPECT_EQ(calendarFailureOf(error), c.expected) << c.what;
        }
    }
    // The kind is compared too, so a text that reads like the name of a kind is not mistaken for
    // it.
    EXPECT_FALSE(CalendarFailure::other(QStringLiteral("auth")) == CalendarFailure::auth());
}
