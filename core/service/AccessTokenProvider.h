#pragma once

#include <QString>

#include <QCoroTask>

namespace nivlet {

// Whatever hands the calendar client its bearer tokens; the token holder implements it, tests fake it.
class AccessTokenProvider {
public:
    virtual ~AccessTokenProvider() = default;

    // A valid access token, refreshed first when it is about to expire or when forceRefresh is set.
    // Throws OAuthError (notSignedIn, sessionExpired, notConfigured, ...) when no token can be had.
    virtual QCoro::Task<QString> accessToken(bool forceRefresh) = 0;
};

} // namespace nivlet
