#include "core/model/records/ResponseStatus.h"

namespace nivlet {

QString rawValue(ResponseStatus status)
{
    switch (status) {
    case ResponseStatus::accepted:
        return QStringLiteral("accepted");
    case ResponseStatus::declined:
        return QStringLiteral("declined");
    case ResponseStatus::tentative:
        return QStringLiteral("tentative");
    case ResponseStatus::needsAction:
        return QStringLiteral("needsAction");
    }
    return {};
}

std::optional<ResponseStatus> responseStatusFromRawValue(const QString& raw)
{
    for (auto status : allResponseStatuses()) {
        if (rawValue(status) == raw) {
            return status;
        }
    }
    return std::nullopt;
}

QList<ResponseStatus> allResponseStatuses()
{
    return { ResponseStatus::accepted, ResponseStatus::declined, ResponseStatus::tentative,
        ResponseStatus::needsAction };
}

} // namespace nivlet
