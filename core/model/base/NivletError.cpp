#include "core/model/base/NivletError.h"

namespace nivlet {

const char* NivletError::what() const noexcept
{
    try {
        m_what = localizedDescription().toUtf8();
    } catch (...) {
        return "NivletError";
    }
    return m_what.constData();
}

QString errorText(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const NivletError*>(&error)) {
        return own->localizedDescription();
    }
    return QString::fromLocal8Bit(error.what());
}

} // namespace nivlet
