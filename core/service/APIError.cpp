/*
 * Sorts failed requests by status and reason. A 403 is either rate-limited or denied, decided by
 * one shared set of reasons, and a 403 without a reason counts as denied.
 */
#include "core/service/APIError.h"

#include <QSet>

namespace nivlet {

bool APIError::isRateLimitReason(const QString& reason)
{
    static const QSet<QString> reasons {
        QStringLiteral("rateLimitExceeded"),
        QStringLiteral("userRateLimitExceeded"),
        QStringLiteral("quotaExceeded"),
        QStringLiteral("dailyLimitExceeded"),
    };
    return reasons.contains(reason);
}

bool APIError::isRateLimited() const
{
    return status == 429 || (status == 403 && reason && isRateLimitReason(*reason));
}

bool APIError::isAccessDenied() const
{
    return status == 404 || (status == 403 && !(reason && isRateLimitReason(*reason)));
}

} // namespace nivlet
