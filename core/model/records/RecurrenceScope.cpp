#include "core/model/records/RecurrenceScope.h"

#include "core/model/base/RawValueTable.h"

namespace nivlet {

namespace {

const RawValueTable<RecurrenceScope>& table()
{
    static const RawValueTable<RecurrenceScope> values {
        { RecurrenceScope::this_, QStringLiteral("this") },
        { RecurrenceScope::following, QStringLiteral("following") },
        { RecurrenceScope::all, QStringLiteral("all") },
    };
    return values;
}

} // namespace

QString rawValue(RecurrenceScope scope)
{
    return table().rawValue(scope);
}

std::optional<RecurrenceScope> recurrenceScopeFromRawValue(const QString& raw)
{
    return table().fromRawValue(raw);
}

QList<RecurrenceScope> allRecurrenceScopes()
{
    return table().allCases();
}

} // namespace nivlet
