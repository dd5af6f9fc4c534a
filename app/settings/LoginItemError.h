#pragma once

#include "core/model/base/NivletError.h"

#include <QString>

namespace nivlet {

// Opening at login could not be turned on or off; the description says what failed and why.
class LoginItemError : public NivletError {
public:
    explicit LoginItemError(QString description)
        : m_description(std::move(description))
    {
    }
    QString localizedDescription() const override { return m_description; }

private:
    QString m_description;
};

} // namespace nivlet
