#pragma once

#include <QString>

namespace nivlet {

// Why one calendar's events could not be read: a kind to act on, and the text beside it. The texts of the first
// three kinds are fixed codes; only `other` carries the failure's own text for the user.
struct CalendarFailure {
    enum class Kind {
        invalidId, // "invalid id": the id cannot go into a request, so nothing was sent
        noAccess, // "noAccess": the user may not read the events; free/busy may still answer
        auth, // "auth": the sign-in has ended
        other, // any other failure
    };

    Kind kind = Kind::other;
    QString message;

    static CalendarFailure invalidId() { return { Kind::invalidId, QStringLiteral("invalid id") }; }
    static CalendarFailure noAccess() { return { Kind::noAccess, QStringLiteral("noAccess") }; }
    static CalendarFailure auth() { return { Kind::auth, QStringLiteral("auth") }; }
    static CalendarFailure other(QString message) { return { Kind::other, std::move(message) }; }

    friend bool operator==(const CalendarFailure&, const CalendarFailure&) = default;
};

} // namespace nivlet
