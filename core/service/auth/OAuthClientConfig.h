#pragma once

#include "core/model/json/JSONValue.h"

#include <QString>

namespace nivlet {

// The program's OAuth client at the provider: an identifier and a secret, complete when both are non-empty.
struct OAuthClientConfig {
    QString clientId;
    QString clientSecret;

    OAuthClientConfig() = default;
    // Trims white space and line breaks from both ends of both texts, as typed or as configured at build time.
    OAuthClientConfig(QString clientId_, QString clientSecret_);

    bool isComplete() const { return !clientId.isEmpty() && !clientSecret.isEmpty(); }

    friend bool operator==(const OAuthClientConfig&, const OAuthClientConfig&) = default;
};

size_t qHash(const OAuthClientConfig& config, size_t seed = 0);

JSONValue toJSON(const OAuthClientConfig& config);
// Both members are required strings; nothing is trimmed. Throws JSONError otherwise.
OAuthClientConfig oauthClientConfigFromJSON(const JSONValue& json);

// The client compiled into the program by the build settings; two empty texts unless the build set them.
OAuthClientConfig bundledClientConfig();

} // namespace nivlet
