#include "core/model/records/ResponseStatus.h"

#include "core/model/base/RawValueTable.h"

namespace nivlet {

namespace {

const RawValueTable<ResponseStatus>& table()
{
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
    return table().rawValue(status);
}

std::optional<ResponseStatus> responseStatusFromRawValue(const QString& raw)
{
    return table().fromRawValue(raw);
}

QList<ResponseStatus> allResponseStatuses()
{
    return table().allCases();
}

} // namespace nivlet
