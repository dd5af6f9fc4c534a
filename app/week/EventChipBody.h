#pragma once

#include "app/week/ChipBodyLook.h"
#include "app/week/ChipText.h"
#include "core/model/records/CalEvent.h"
#include "core/model/time/Instant.h"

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
class ChipPictures;
class ChipTextCache;
class SliverCanvas;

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
    std::optional<Instant> end; // the event's end, when the caller has read it already
    // The event shown in place of `event`, which then stays empty: the grid lends its chips the model's events
    // rather than copy thousands of them on every paint. It must outlive the call.
    const CalEvent* lent = nullptr;

    const CalEvent& shown() const { return lent ? *lent : event; }
};

// Everything the style and colours of a chip depend on, other than the palette that stays the same for a paint: the
// base colour, whether it has ended, whether it is a busy block, the user's own invitation and answer, and dimming.
struct ColoursKey {
    QString baseColor;
    quint8 flags = 0;
    QString response;

    friend bool operator==(const ColoursKey&, const ColoursKey&) = default;
    friend size_t qHash(const ColoursKey& key, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, key.baseColor, key.flags, key.response);
    }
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
    const QPaintDevice* device = nullptr; // where the chips are drawn, whose metrics texts are laid out with
    // The colours of each kind of chip, as looks that hold only their style and colours: thousands of chips share
    // a few dozen, and each costs several readings of colour texts.
    QHash<ColoursKey, ChipBodyLook> colours;
    // By calendar id, the base colour of its events that have no colour of their own.
    QHash<QString, QString> calendarColors;
    // The chips' texts as laid out in earlier paints; none: every text is laid out afresh.
    ChipTextCache* texts = nullptr;
    // The chips' bodies as painted before; none: every body is painted afresh.
    ChipPictures* pictures = nullptr;
    // Where this paint's slivers are gathered; none: each sliver is drawn at once.
    SliverCanvas* slivers = nullptr;
};

// The text room (the chip's width less its padding) below which a chip shows no text: a character and the ellipsis,
// each an em of the chip font. Less shows no more than a lone "…", and a crowded week has hundreds of such chips.
constexpr double minimumTextRoom = 2 * ChipText::fontPixelSize;
// The text room below which a chip is a sliver, drawn in whole pixels: not even the ellipsis would fit.
constexpr double sliverTextRoom = ChipText::fontPixelSize;

// For chips painted on `device` (null: the screen's metrics), with the texts and bodies kept by `texts` and
// `pictures` and the slivers gathered in `slivers` when given.
Shared shared(const AppModel& model, const QPaintDevice* device = nullptr, ChipTextCache* texts = nullptr,
    ChipPictures* pictures = nullptr, SliverCanvas* slivers = nullptr);

// What a chip of that size shows, in the palette's colours.
ChipBodyLook look(
    const Input& input, const QSizeF& size, const AppModel& model, const QPalette& palette, Shared& common);
ChipBodyLook look(const Input& input, const QSizeF& size, const AppModel& model, const QPalette& palette);

// Draws the chip into `frame` (its width and height are the chip's), clipped to it. A sliver is drawn in whole pixels,
// its round ends as steps, with no antialiasing and no clip: a crowded week has thousands of them, and a few pixels
// wide the smooth edge costs most of the paint and shows little.
void paint(QPainter& painter, const QRectF& frame, const Input& input, const AppModel& model, const QPalette& palette,
    Shared& common);
void paint(QPainter& painter, const QRectF& frame, const Input& input, const AppModel& model, const QPalette& palette);

} // namespace EventChipBody

} // namespace nivlet
