#pragma once

#include "core/model/base/NivletError.h"

#include <QString>

namespace nivlet {

// A secret could not be written to the keyring. `status` is the keyring's error code and `message` its own text
// for it (empty when it has none).
class KeychainError : public NivletError {
public:
    KeychainError(int status_, QString message_)
        : status(status_)
        , message(std::move(message_))
    {
    }

    int status = 0;
    QString message;

    QString localizedDescription() const override;
};

} // namespace nivlet
