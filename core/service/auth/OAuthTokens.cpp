/*
 * Hashes the tokens and converts them to and from JSON. The two directions mirror each other: they
 * share the key names, and the epoch offset subtracted when writing is added back when reading, so
 * a change to one needs the same change in the other.
 */
#include "core/service/auth/OAuthTokens.h"

#include "core/model/base/Hashing.h"
#include "core/model/json/JSONFields.h"

namespace nivlet {

namespace {

// 2001-01-01 00:00:00 UTC in seconds since 1970: the epoch of the stored expiry.
constexpr double referenceDateSince1970 = 978307200;

} // namespace

size_t qHash(const OAuthTokens& tokens, size_t seed)
{
    return hashMembers(
        seed, tokens.accessToken, tokens.refreshToken, tokens.expiresAt, tokens.email, tokens.scope, tokens.clientId);
}

JSONValue toJSON(const OAuthTokens& tokens)
{
    JSONValue::Object object;
    object.insert(QStringLiteral("accessToken"), tokens.accessToken);
    JSONFields::insertIfPresent(object, "refreshToken", tokens.refreshToken);
    // An expiry of 978307260 seconds since 1970 is stored as 60; one before 2001 becomes negative
    // and still reads back correctly.
    object.insert(QStringLiteral("expiresAt"), tokens.expiresAt.secondsSince1970 - referenceDateSince1970);
    JSONFields::insertIfPresent(object, "email", tokens.email);
    JSONFields::insertIfPresent(object, "scope", tokens.scope);
    JSONFields::insertIfPresent(object, "clientId", tokens.clientId);
    return object;
}

OAuthTokens oauthTokensFromJSON(const JSONValue& json)
{
    constexpr const char* record = "OAuthTokens";
    const auto& object = JSONFields::object(json, record);
    // The braces evaluate their members in order, so when both required members are missing, the
    // error concerns "accessToken".
    return {
        .accessToken = JSONFields::requiredString(object, "accessToken", record),
        .refreshToken = JSONFields::optionalString(object, "refreshToken", record),
        .expiresAt = { JSONFields::requiredNumber(object, "expiresAt", record) + referenceDateSince1970 },
        .email = JSONFields::optionalString(object, "email", record),
        .scope = JSONFields::optionalString(object, "scope", record),
        .clientId = JSONFields::optionalString(object, "clientId", record),
    };
}

} // namespace nivlet
