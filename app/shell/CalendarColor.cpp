/*
 * Leaves the parsing to rgb(), whose empty result selects the fixed fallback colour.
 */
#include "app/shell/CalendarColor.h"

#include "core/model/colors/ColorArithmetic.h"

namespace nivlet {

QColor calendarColor(const QString& hex)
{
    if (const std::optional<RGB> c = rgb(hex)) {
        return QColor(c->red, c->green, c->blue);
    }
    return QColor(3, 155, 229);
}

} // namespace nivlet
