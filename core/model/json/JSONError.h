#pragma once

#include "core/model/base/NivletError.h"

namespace nivlet {

// Reading or writing JSON failed: text that is not JSON, a value that cannot be written,
// or a document whose shape does not fit the record read from it.
class JSONError : public NivletError {
public:
    explicit JSONError(QString message)
        : m_message(std::move(message))
    {
    }

    QString localizedDescription() const override { return m_message; }

private:
    QString m_message;
};

} // namespace nivlet
