#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

// The times and recurring series of the calendar fake's stored events: daily and weekly rules with INTERVAL,
// COUNT and UNTIL, EXDATE and RDATE, and exceptions stored under their instance's id (a moved occurrence keeps
// its "originalStartTime").
namespace nivlet::test::FakeRecurrence {

// The instant a time object stands for: its dateTime (one without an offset read in its "timeZone"), or its
// date's midnight in `zone`.
std::optional<QDateTime> instant(const QJsonValue& time, const QTimeZone& zone);
// The occurrences of `master` that start before `before`, exceptions among `events` in their place.
QList<QJsonObject> expand(
    const QList<QJsonObject>& events, const QJsonObject& master, const std::optional<QDateTime>& before);
// Every event as listed with singleEvents: series expanded into instances, exceptions in their place.
QList<QJsonObject> singleEvents(const QList<QJsonObject>& events, const std::optional<QDateTime>& before);
// The occurrence that a series among `events` lists under `id`, as singleEvents would list it.
std::optional<QJsonObject> occurrence(const QList<QJsonObject>& events, const QString& id);

} // namespace nivlet::test::FakeRecurrence
