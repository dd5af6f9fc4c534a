#pragma once

#include <QString>

namespace nivlet {

// A stable event colour (its hex text) for a calendar or person without a colour of its own, chosen by the
// 64-bit FNV-1a hash of the lower-cased id.
QString personColorHex(const QString& id);

} // namespace nivlet
