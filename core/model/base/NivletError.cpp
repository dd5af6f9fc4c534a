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

} // namespace nivlet
