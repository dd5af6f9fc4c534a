#pragma once

#include <QString>

namespace nivlet {

// Looks a user-visible text up by its Japanese source text, in the current locale's translations.
// Without an installed translation the Japanese text itself is the answer.
QString localized(const char* japaneseSource);

} // namespace nivlet
