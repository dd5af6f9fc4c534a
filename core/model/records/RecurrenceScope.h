#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace nivlet {

// How far a change to a recurring event reaches.
enum class RecurrenceScope {
    this_, // this occurrence only
    following, // this and every later occurrence
    all, // every occurrence
};

QString rawValue(RecurrenceScope scope);
std::optional<RecurrenceScope> recurrenceScopeFromRawValue(const QString& raw); // exact, case-sensitive
QList<RecurrenceScope> allRecurrenceScopes();

} // namespace nivlet
