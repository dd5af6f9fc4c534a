#pragma once

#include "core/model/base/NivletError.h"

#include <QString>

#include <optional>

namespace nivlet {

// The failure of one calendar request: the HTTP status (0 when the answer was not HTTP), the text for the user,
// and the API's machine-readable reason of its first listed error.
class APIError : public NivletError {
public:
    // Two constructors rather than a defaulted reason: g++ 12 warns falsely about moving an empty optional
    // once the move is inlined into a coroutine.
    APIError(int status_, QString message_)
        : status(status_)
        , message(std::move(message_))
    {
    }
    APIError(int status_, QString message_, std::optional<QString> reason_)
        : status(status_)
        , message(std::move(message_))
        , reason(std::move(reason_))
    {
    }

    // The failures both calendar services give a calendar of a free/busy query, so that they cannot drift apart:
    // the answer names no such calendar, and an id that cannot go into a request (nothing was sent).
    static APIError freeBusyNotFound() { return APIError(404, QStringLiteral("notFound"), QStringLiteral("notFound")); }
    static APIError invalidCalendarId() { return APIError(400, QStringLiteral("invalid id")); }

    int status = 0;
    QString message;
    std::optional<QString> reason;

    // 429, or 403 with one of the rate-limit reasons.
    bool isRateLimited() const;
    // 404, or 403 without a rate-limit reason.
    bool isAccessDenied() const;
    static bool isRateLimitReason(const QString& reason);

    QString localizedDescription() const override { return message; }

    friend bool operator==(const APIError& a, const APIError& b)
    {
        return a.status == b.status && a.message == b.message && a.reason == b.reason;
    }
};

} // namespace nivlet
