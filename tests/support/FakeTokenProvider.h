#pragma once

#include "core/service/AccessTokenProvider.h"
#include "core/service/OAuthError.h"

#include <QList>
#include <QString>

#include <optional>

namespace nivlet::test {

// Hands out "token-1", and after every forced refresh the next number; records what each call asked for.
class FakeTokenProvider : public AccessTokenProvider {
public:
    QCoro::Task<QString> accessToken(bool forceRefresh) override
    {
        calls.append(forceRefresh);
        if (failure && calls.size() > failuresFrom) {
            throw *failure;
        }
        if (forceRefresh) {
            ++generation;
        }
        co_return QStringLiteral("token-%1").arg(generation);
    }

    QList<bool> calls; // forceRefresh of every call, in order
    std::optional<OAuthError> failure; // thrown instead of a token when set...
    qsizetype failuresFrom = 0; // ...from the call with this index on
    int generation = 1;
};

} // namespace nivlet::test
