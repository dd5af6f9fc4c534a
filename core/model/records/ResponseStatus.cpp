/*
 * Converts invitation answers to and from their texts and lists them, with one shared table behind
 * all three functions.
 */
#include "core/model/records/ResponseStatus.h"

#include "core/model/base/RawValueTable.h"

namespace nivlet {

namespace {

const RawValueTable<ResponseStatus>& responseStatusTable()
{
    // Built once, at first use. An answer added to the enum needs its row here as well, since the
    // functions below look nowhere else.
    static const RawValueTable<ResponseStatus> values {
        { ResponseStatus::accepted, QStringLiteral("accepted") },
        { ResponseStatus::declined, QStringLiteral("declined") },
        { ResponseStatus::tentative, QStringLiteral("tentative") },
        { ResponseStatus::needsAction, QStringLiteral("needsAction") },
    };
    return values;
}

} // namespace

QString rawValue(ResponseStatus status)
{
    return responseStatusTable().rawValue(status);
}

std::optional<ResponseStatus> responseStatusFromRawValue(const QString& raw)
{
    return responseStatusTable().fromRawValue(raw);
}

QList<ResponseStatus> allResponseStatuses()
{
    return responseStatusTable().allCases();
}

} // namespace nivlet
