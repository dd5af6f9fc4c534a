#pragma once

#include <QString>

namespace nivlet {

// Whether a typed address looks like one: after trimming, one "@" with a non-empty local part before it and a
// dotted domain after it, no white space, none of ",;<>", at most 254 characters. It changes nothing;
// callers store the trimmed address themselves.
bool isPlausibleEmail(const QString& text);

} // namespace nivlet
