#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace nivlet {

// An answer to an invitation, as sent by respond(); attendees keep their answer as raw text.
enum class ResponseStatus { accepted, declined, tentative, needsAction };

QString rawValue(ResponseStatus status);
std::optional<ResponseStatus> responseStatusFromRawValue(const QString& raw); // exact, case-sensitive
QList<ResponseStatus> allResponseStatuses();

} // namespace nivlet
