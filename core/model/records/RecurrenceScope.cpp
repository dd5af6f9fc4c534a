/*
 * Converts recurrence scopes to and from their texts and lists them, all from one table.
 */
#include "core/model/records/RecurrenceScope.h"

#include "core/model/base/RawValueTable.h"

namespace nivlet {

namespace {

const RawValueTable<RecurrenceScope>& recurrenceScopeTable()
{
    // Built at the first call and then kept. A scope added to the enum needs a row here, or none
    // of the functions below will know it.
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
    return recurrenceScopeTable().rawValue(scope);
}

std::optional<RecurrenceScope> recurrenceScopeFromRawValue(const QString& raw)
{
    return recurrenceScopeTable().fromRawValue(raw);
}

QList<RecurrenceScope> allRecurrenceScopes()
{
    return recurrenceScopeTable().allCases();
}

} // namespace nivlet
