#pragma once

#include "core/model/json/JSONValue.h"
#include "core/model/time/Instant.h"

#include <QString>

#include <optional>

namespace nivlet {

// The signed-in account's tokens. `clientId` names the client that obtained them, so that tokens of another
// client are never used.
struct OAuthTokens {
    QString accessToken;
    std::optional<QString> refreshToken;
    Instant expiresAt;
    std::optional<QString> email;
    std::optional<QString> scope;
    std::optional<QString> clientId;

    friend bool operator==(const OAuthTokens&, const OAuthTokens&) = default;
};

size_t qHash(const OAuthTokens& tokens, size_t seed = 0);

// The form kept in the secret store: "expiresAt" is seconds since 2001-01-01 00:00:00 UTC, absent optionals are left
// out. Reading requires "accessToken" and "expiresAt" and accepts null for the optionals; throws JSONError otherwise.
JSONValue toJSON(const OAuthTokens& tokens);
OAuthTokens oauthTokensFromJSON(const JSONValue& json);

} // namespace nivlet
