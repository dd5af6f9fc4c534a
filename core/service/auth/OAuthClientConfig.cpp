/*
 * Builds, hashes and serialises the client's two texts. Only the two-argument constructor trims,
 * and the bundled client goes through it, while reading from JSON fills a default-constructed
 * value member by member and so bypasses it.
 */
#include "core/service/auth/OAuthClientConfig.h"

#include "core/model/base/Hashing.h"
#include "core/model/json/JSONFields.h"

namespace nivlet {

OAuthClientConfig::OAuthClientConfig(QString clientId_, QString clientSecret_)
    : clientId(std::move(clientId_).trimmed())
    , clientSecret(std::move(clientSecret_).trimmed())
{
}

// Hashes the same two members that equality compares, so equal configurations get equal hashes for
// one seed.
size_t qHash(const OAuthClientConfig& config, size_t seed)
{
    return hashMembers(seed, config.clientId, config.clientSecret);
}

JSONValue toJSON(const OAuthClientConfig& config)
{
    return JSONValue::object(
        { { QStringLiteral("clientId"), config.clientId }, { QStringLiteral("clientSecret"), config.clientSecret } });
}

OAuthClientConfig oauthClientConfigFromJSON(const JSONValue& json)
{
    constexpr const char* record = "OAuthClientConfig";
    const auto& object = JSONFields::object(json, record);
    // Starting from the default constructor keeps stored texts exactly as written: " abc " stays "
    // abc ".
    OAuthClientConfig config;
    config.clientId = JSONFields::requiredString(object, "clientId", record);
    config.clientSecret = JSONFields::requiredString(object, "clientSecret", record);
    return config;
}

OAuthClientConfig bundledClientConfig()
{
    return OAuthClientConfig(
        QString::fromUtf8(NIVLET_GOOGLE_CLIENT_ID), QString::fromUtf8(NIVLET_GOOGLE_CLIENT_SECRET));
}

} // namespace nivlet
