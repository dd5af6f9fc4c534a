#include "app/week/EventChipBody.h"

#include "app/state/AppModel.h"
#include "app/ui/ViewFormatting.h"

#include <QPainter>

namespace nivlet::EventChipBody {

// A plain stand-in until the chip body is drawn in full: a filled rounded rectangle with the title.
void paint(QPainter& painter, const QRectF& frame, const Input& input, const AppModel& model, const QPalette& palette)
{
    painter.save();
    painter.setClipRect(frame);
    const QColor fill = colorFromHex(model.calendarInfo(input.event.calendarId).backgroundColor, palette);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, 5, 5);
    painter.setPen(Qt::white);
    painter.drawText(frame.adjusted(5, 3, -5, -3), Qt::AlignLeft | Qt::AlignTop, input.event.summary);
    painter.restore();
}

} // namespace nivlet::EventChipBody
