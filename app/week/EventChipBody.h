#pragma once

#include "app/week/ChipBodyLook.h"
#include "app/week/ChipText.h"
#include "core/model/records/CalEvent.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPalette>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPaintDevice;
class QPainter;

namespace nivlet {

class AppModel;

// The inside of one timed event chip: colours, title, time, an optional third line, the dimmed look of
// availability mode, the selection outline and the title repeated at the start of the working day. The timed chip
// sizes and places it and passes the (possibly drag-shifted) minutes.
namespace EventChipBody {

struct Input {
    CalEvent event;
    double startMinutes = 0; // of the shown segment, after midnight of its day
    double endMinutes = 0; // up to 1440
    int dayIndex = 0; // 0 Monday … 6 Sunday
    bool dimmed = false; // availability mode
    bool highlighted = false; // selected or being dragged
    std::optional<double> repeatTitleAt; // distance from the chip's top
};

// What the chips of one paint have in common, worked out once for all of them: a week of 50 people has thousands
// of chips, and asking the model or the font database per chip costs more than drawing them.
struct Shared {
    bool severalCalendars = false; // two or more calendars shown
    QString primaryCalendarId;
    QFont titleFont;
    QFont struckTitleFont;
    QFont plainFont;
    QFontMetricsF titleMetrics;
    QFontMetricsF plainMetrics;
    // The colours of each kind of chip, as looks that hold only their style and colours: thousands of chips share
    // a few dozen, and each costs several readings of colour texts.
    QHash<QString, ChipBodyLook> colours;
    // By calendar id, the base colour of its events that have no colour of their own.
    QHash<QString, QString> calendarColors;
};

// The text room (the chip's width less its padding) below which a chip shows no text: one em of the chip font, the
// width of the ellipsis, the least that an elided text needs to show anything at all.
constexpr double minimumTextRoom = ChipText::fontPixelSize;

// For chips painted on `device` (null: the screen's metrics).
Shared shared(const AppModel& model, const QPaintDevice* device = nullptr);

// What a chip of that size shows, in the palette's colours.
ChipBodyLook look(
    const Input& input, const QSizeF& size, const AppModel& model, const QPalette& palette, Shared& common);
ChipBodyLook look(const Input& input, const QSizeF& size, const AppModel& model, const QPalette& palette);

// Draws the chip into `frame` (its width and height are the chip's), clipped to it. A chip too narrow for text is
// drawn in whole pixels, its round ends as steps, with no antialiasing and no clip: a crowded week has thousands of
// them, and a few pixels wide the smooth edge costs most of the paint and shows little.
void paint(QPainter& painter, const QRectF& frame, const Input& input, const AppModel& model, const QPalette& palette,
    Shared& common);
void paint(QPainter& painter, const QRectF& frame, const Input& input, const AppModel& model, const QPalette& palette);

} // namespace EventChipBody

} // namespace nivlet
