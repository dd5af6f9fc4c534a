#include "core/model/base/NivletError.h"

#include "core/model/base/Localized.h"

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
    // The library's own text is in English and says nothing a user can act on.
    return localized("予期しないエラーが発生しました");
}

} // namespace nivlet
