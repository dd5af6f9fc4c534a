#include "core/model/records/RecurrenceScope.h"

namespace nivlet {

QString rawValue(RecurrenceScope scope)
{
    switch (scope) {
    case RecurrenceScope::this_:
        return QStringLiteral("this");
    case RecurrenceScope::following:
        return QStringLiteral("following");
    case RecurrenceScope::all:
        return QStringLiteral("all");
    }
    return {};
}

std::optional<RecurrenceScope> recurrenceScopeFromRawValue(const QString& raw)
{
    for (auto scope : allRecurrenceScopes()) {
        if (rawValue(scope) == raw) {
            return scope;
        }
    }
    return std::nullopt;
}

QList<RecurrenceScope> allRecurrenceScopes()
{
    return { RecurrenceScope::this_, RecurrenceScope::following, RecurrenceScope::all };
}

} // namespace nivlet
