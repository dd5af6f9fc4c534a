#include "app/week/EventChipBody.h"

#include "app/state/AppModel.h"
#include "app/ui/CalendarDisplayName.h"
#include "app/ui/ViewFormatting.h"
#include "app/week/ChipFacts.h"
#include "app/week/ChipPictures.h"
#include "app/week/ChipText.h"
#include "app/week/ChipTextCache.h"
#include "app/week/SliverCanvas.h"
#include "core/model/colors/ColorArithmetic.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>

namespace nivlet::EventChipBody {

namespace {

constexpr double narrowBelow = 70;
constexpr double compactBelow = 30;
constexpr double twoLineTitleFrom = 46;
constexpr double thirdLineFrom = 64;
constexpr double cornerRadius = 5;
constexpr double stackSpacing = 1;
constexpr double rowSpacing = 4;
constexpr double secondaryOpacity = 0.85;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(color.alphaF() * alpha));
    return color;
}

QColor fromRGBText(const QString& text)
{
    const std::optional<RGB> c = rgb(text);
    return c ? QColor(c->red, c->green, c->blue) : QColor(3, 155, 229);
}

// Moves the colour towards its own grey: 1 keeps it, 0 leaves the grey (luminance weights of sRGB).
QColor saturated(const QColor& color, double amount)
{
    const double grey = 0.2126 * color.redF() + 0.7152 * color.greenF() + 0.0722 * color.blueF();
    const auto mix = [&](double channel) { return std::clamp(grey + amount * (channel - grey), 0.0, 1.0); };
    return QColor::fromRgbF(static_cast<float>(mix(color.redF())), static_cast<float>(mix(color.greenF())),
        static_cast<float>(mix(color.blueF())), color.alphaF());
}

// Minutes of a day as the whole minute the clock shows: cut, never below 0, never past the day's end.
int wholeMinute(double minutes)
{
    if (!std::isfinite(minutes)) {
        return minutes > 0 ? 1440 : 0;
    }
    return static_cast<int>(std::trunc(std::clamp(minutes, 0.0, 1440.0)));
}

ChipStyle busyStyle(const QString& base)
{
    return { .background = tint(base, 0.22),
        .foreground = QStringLiteral("#3c4043"),
        .border = tint(base, 0.45),
        .strikethrough = false,
        .dashed = true };
}

// A rounded rectangle whose stroke of `width` lies just inside `frame`.
QPainterPath insideEdge(const QRectF& frame, double width)
{
    QPainterPath path;
    const double half = width / 2;
    const double radius = std::max(0.0, cornerRadius - half);
    path.addRoundedRect(frame.adjusted(half, half, -half, -half), radius, radius);
    return path;
}

ColoursKey coloursKey(const QString& baseColor, bool isPast, const CalEvent& event, bool dimmed)
{
    enum : quint8 { past = 1, busy = 2, faded = 4, invited = 8, organizer = 16, answered = 32 };
    ColoursKey key { baseColor };
    int flags = (isPast ? past : 0) | (event.isBusyBlock ? busy : 0) | (dimmed ? faded : 0);
    if (const Attendee* self = event.selfAttendee()) {
        flags |= self->organizer ? organizer : invited;
        if (self->responseStatus) {
            flags |= answered;
            key.response = *self->responseStatus;
        }
    }
    key.flags = static_cast<quint8>(flags);
    return key;
}

// The base colour. That of a calendar's events without a colour of their own comes from the model once per paint:
// for a calendar missing from the list the model works one out from the id's hash.
QString baseColor(const AppModel& model, const CalEvent& event, Shared& common)
{
    if (event.isBusyBlock || event.colorId) {
        return ChipFacts::baseColor(model, event);
    }
    auto known = common.calendarColors.constFind(event.calendarId);
    if (known == common.calendarColors.cend()) {
        known = common.calendarColors.insert(event.calendarId, ChipFacts::baseColor(model, event));
    }
    return *known;
}

ChipBodyLook colours(const QString& baseColor, bool isPast, const CalEvent& event, bool dimmed, const QPalette& palette)
{
    ChipBodyLook look;
    look.style = event.isBusyBlock ? busyStyle(baseColor) : chipStyle(baseColor, isPast, event);
    const QColor background = colorFromHex(look.style.background, palette);
    look.fill = dimmed ? withAlpha(saturated(background, 0.3), 0.3) : background;
    look.text = dimmed ? withAlpha(palette.color(QPalette::WindowText), 0.75) : fromRGBText(look.style.foreground);
    look.border = withAlpha(fromRGBText(look.style.border), dimmed ? 0.4 : 1);
    return look;
}

// Chips too narrow for text, in whole pixels.

// A coordinate as its nearest pixel edge; a far-off one (a hostile frame) stays within what a QRect holds.
int pixelEdge(double coordinate)
{
    constexpr double limit = 1 << 24;
    return static_cast<int>(std::lround(std::clamp(coordinate, -limit, limit)));
}

// A sliver's pixels, with the rounded ends of its shape as steps.
struct Sliver {
    QRect frame;
    // How far in each row of the rounded top end starts, from the top row on; the bottom end mirrors it.
    QVarLengthArray<int, 4> insets;

    explicit Sliver(const QRectF& shape)
    {
        const int left = pixelEdge(shape.left());
        const int top = pixelEdge(shape.top());
        const int right = std::max(pixelEdge(shape.right()), left + 1);
        const int bottom = std::max(pixelEdge(shape.bottom()), top + 1);
        frame = QRect(left, top, right - left, bottom - top);
        // The frame is whole pixels, so the radius is a whole number of half pixels.
        const double radius = std::min({ cornerRadius, frame.width() / 2.0, frame.height() / 2.0 });
        insets = endInsets(static_cast<int>(radius * 2));
        if (2 * (insets.size() + 1) >= frame.height()) {
            insets.clear(); // too short for both ends
        }
    }

    // The insets of the end rows for a corner radius of `halves` half pixels, worked out once for each.
    static const QVarLengthArray<int, 4>& endInsets(int halves)
    {
        static const auto table = [] {
            std::array<QVarLengthArray<int, 4>, static_cast<size_t>(2 * cornerRadius) + 1> insets;
            for (size_t doubled = 0; doubled < insets.size(); ++doubled) {
                // Where the corner's arc crosses the middle of each row, to the nearest pixel.
                const double radius = static_cast<double>(doubled) / 2;
                QVarLengthArray<int, 4>& rows = insets[doubled];
                for (int row = 0; row < radius && rows.size() < rows.capacity(); ++row) {
                    const double dy = radius - row - 0.5;
                    const int inset = static_cast<int>(std::lround(radius - std::sqrt(radius * radius - dy * dy)));
                    if (inset == 0) {
                        break;
                    }
                    rows.append(inset);
                }
            }
            return insets;
        }();
        return table[static_cast<size_t>(std::clamp(halves, 0, static_cast<int>(table.size()) - 1))];
    }

    // Row `row` of the top end and its mirror in the bottom end, from `from` pixels in to `to` pixels in.
    void fillRows(SliverCanvas& canvas, int row, int from, int to, const QColor& colour) const
    {
        const int length = to - from;
        canvas.fill(QRect(frame.left() + from, frame.top() + row, length, 1), colour);
        canvas.fill(QRect(frame.left() + from, frame.bottom() - row, length, 1), colour);
    }

    // The shape, in bands that never cover a pixel twice, so that a translucent colour stays even.
    void fill(SliverCanvas& canvas, const QColor& colour) const { canvas.fill(frame, insets, colour); }

    // The shape's one-pixel edge: the outermost rows of the ends whole, each further row of an end out to where the
    // row before began, and the long sides solid or in dashes of 3 on and 2 off.
    void stroke(SliverCanvas& canvas, const QColor& colour, bool dashed) const
    {
        if (frame.width() < 3 || frame.height() < 3) {
            canvas.fill(frame, colour); // all edge
            return;
        }
        const int ends = static_cast<int>(insets.size());
        const int width = frame.width();
        for (int row = 0; row <= ends; ++row) {
            const int inset = row < ends ? insets[row] : 0;
            if (row == 0) {
                fillRows(canvas, row, inset, width - inset, colour);
                continue;
            }
            const int reach = std::max(inset + 1, insets[row - 1]);
            fillRows(canvas, row, inset, reach, colour);
            fillRows(canvas, row, width - reach, width - inset, colour);
        }
        const int top = frame.top() + ends + 1;
        const int length = frame.height() - 2 * (ends + 1);
        if (!dashed) {
            canvas.fill(QRect(frame.left(), top, 1, length), colour);
            canvas.fill(QRect(frame.right(), top, 1, length), colour);
            return;
        }
        // Dashes only where the device can show them, so a chip of absurd height costs what one the window holds.
        int first = 0;
        int last = length;
        const QPainter& painter = canvas.painter();
        if (const QPaintDevice* device = painter.device()) {
            const QRect shown = painter.transform().inverted().mapRect(QRect(0, 0, device->width(), device->height()));
            first = std::max(0, (shown.top() - top) / dashPeriod * dashPeriod);
            last = std::min(length, shown.bottom() + 1 - top);
        }
        for (int at = first; at < last; at += dashPeriod) {
            const int piece = std::min(dashOn, length - at);
            canvas.fill(QRect(frame.left(), top + at, 1, piece), colour);
            canvas.fill(QRect(frame.right(), top + at, 1, piece), colour);
        }
    }

    static constexpr int dashOn = 3;
    static constexpr int dashPeriod = 5;
};

// No clip and no painter state to keep: the pixels stay inside the frame, and filling rectangles changes nothing
// of the painter.
void paintSliver(SliverCanvas& canvas, const QRectF& frame, const ChipBodyLook& chip)
{
    const Sliver sliver(frame);
    sliver.fill(canvas, chip.fill);
    if (chip.showsBorder) {
        sliver.stroke(canvas, chip.border, chip.dashed);
    }
    if (chip.outline.alpha() > 0) {
        sliver.stroke(canvas, chip.outline, false);
    }
}

// Lines of a chip's text, laid out for the chips' device (a chip's picture is drawn as if on it) and at most once
// while the chips' text cache keeps them.
QStringList laidOut(
    Shared& common, const QString& text, const QFont& font, const QFontMetricsF& metrics, double width, int maxLines)
{
    return common.texts ? common.texts->lines(text, font, metrics, common.device, width, maxLines)
                        : ChipText::lines(text, font, metrics, common.device, width, maxLines);
}

int drawText(QPainter& painter, Shared& common, const QString& text, const QFont& font, const QFontMetricsF& metrics,
    QPointF topLeft, double width, int maxLines)
{
    const QStringList lines = laidOut(common, text, font, metrics, width, maxLines);
    ChipText::drawLines(painter, lines, font, topLeft);
    return static_cast<int>(lines.size());
}

double textWidth(Shared& common, const QString& text, const QFont& font, const QFontMetricsF& metrics)
{
    return common.texts ? common.texts->width(text, font, metrics, common.device)
                        : metrics.horizontalAdvance(ChipText::bounded(text));
}

// The title and start time in one row of a compact chip.
void paintCompactRow(QPainter& painter, const QRectF& frame, const ChipBodyLook& chip, Shared& common)
{
    const double left = frame.left() + chip.horizontalPadding;
    const double width = frame.width() - 2 * chip.horizontalPadding;
    const double timeWidth
        = chip.showStartTime ? textWidth(common, chip.startLabel, common.plainFont, common.plainMetrics) : 0;
    const double titleWidth = chip.showStartTime ? width - timeWidth - rowSpacing : width;
    const double rowTop = frame.top() + (frame.height() - ChipText::lineStep) / 2;
    painter.setPen(chip.text);
    const QString& title = chip.title;
    double used = 0;
    if (!title.isEmpty() && titleWidth > 0) {
        drawText(painter, common, title, common.titleFont, common.titleMetrics, QPointF(left, rowTop), titleWidth, 1);
        if (chip.showStartTime) {
            used = std::min(titleWidth, textWidth(common, title, common.titleFont, common.titleMetrics));
        }
    }
    if (chip.showStartTime) {
        painter.setPen(withAlpha(chip.text, secondaryOpacity));
        const double x = title.isEmpty() ? left : left + used + rowSpacing;
        drawText(painter, common, chip.startLabel, common.plainFont, common.plainMetrics, QPointF(x, rowTop),
            timeWidth + 1, 1);
    }
}

// The title, the time range and the third line from the top of a chip that is not compact.
void paintStack(QPainter& painter, const QRectF& frame, const ChipBodyLook& chip, Shared& common)
{
    const double left = frame.left() + chip.horizontalPadding;
    const double width = frame.width() - 2 * chip.horizontalPadding;
    const QFont& titleFont = chip.strikeTitle ? common.struckTitleFont : common.titleFont;
    painter.setPen(chip.text);
    double y = frame.top() + chip.verticalPadding;
    const int titleLines = drawText(
        painter, common, chip.title, titleFont, common.titleMetrics, QPointF(left, y), width, chip.titleLineLimit);
    // An empty title still takes its line, so the time stays where it always is.
    y += std::max(titleLines, 1) * ChipText::lineStep + stackSpacing;
    painter.setPen(withAlpha(chip.text, secondaryOpacity));
    drawText(painter, common, chip.rangeLabel, common.plainFont, common.plainMetrics, QPointF(left, y), width, 1);
    y += ChipText::lineStep + stackSpacing;
    if (!chip.thirdLine.isEmpty()) {
        drawText(painter, common, chip.thirdLine, common.plainFont, common.plainMetrics, QPointF(left, y), width, 1);
    }
}

void paintTexts(QPainter& painter, const QRectF& frame, const Input& input, const ChipBodyLook& chip, Shared& common)
{
    if (!chip.showsText) {
        return;
    }
    if (chip.compact) {
        paintCompactRow(painter, frame, chip, common);
    } else {
        paintStack(painter, frame, chip, common);
    }
    if (input.repeatTitleAt && std::isfinite(*input.repeatTitleAt)) {
        painter.setPen(chip.text);
        drawText(painter, common, chip.title, common.titleFont, common.titleMetrics,
            QPointF(frame.left() + chip.horizontalPadding, frame.top() + *input.repeatTitleAt + 4),
            frame.width() - 2 * chip.horizontalPadding, 1);
    }
}

void paintFill(QPainter& painter, const QRectF& frame, const ChipBodyLook& chip)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(chip.fill);
    painter.drawRoundedRect(frame, cornerRadius, cornerRadius);
}

// What a chip's picture shows: its look without the border and outline drawn over it, which change with the
// selection and are drawn each time.
ChipPictures::Content pictureContent(const ChipBodyLook& chip, const Input& input, bool withText)
{
    ChipPictures::Content content { .look = chip, .repeatTitleAt = input.repeatTitleAt, .withText = withText };
    ChipBodyLook& look = content.look;
    look.border = QColor();
    look.borderWidth = 0;
    look.showsBorder = false;
    look.dashed = false;
    look.outline = QColor();
    return content;
}

} // namespace

Shared shared(const AppModel& model, const QPaintDevice* device, ChipTextCache* texts, ChipPictures* pictures,
    SliverCanvas* slivers)
{
    const QFont title = ChipText::font(true);
    QFont struck = title;
    struck.setStrikeOut(true);
    const QFont plain = ChipText::font(false);
    return { .severalCalendars = model.visibleCalendarIds().size() >= 2,
        .primaryCalendarId = model.primaryCalendarId(),
        .titleFont = title,
        .struckTitleFont = struck,
        .plainFont = plain,
        .titleMetrics = QFontMetricsF(title, device),
        .plainMetrics = QFontMetricsF(plain, device),
        .device = device,
        .texts = texts,
        .pictures = pictures,
        .slivers = slivers };
}

ChipBodyLook look(
    const Input& input, const QSizeF& size, const AppModel& model, const QPalette& palette, Shared& common)
{
    const CalEvent& event = input.shown();
    ChipBodyLook look;
    look.baseColor = baseColor(model, event, common);
    look.isPast = input.end ? *input.end < model.now() : ChipFacts::isPast(model, event);
    const ColoursKey key = coloursKey(look.baseColor, look.isPast, event, input.dimmed);
    auto known = common.colours.constFind(key);
    if (known == common.colours.cend()) {
        known = common.colours.insert(key, colours(look.baseColor, look.isPast, event, input.dimmed, palette));
    }
    look.style = known->style;
    look.fill = known->fill;
    look.text = known->text;
    look.border = known->border;
    look.showCalendar = !event.isBusyBlock && common.severalCalendars && event.calendarId != common.primaryCalendarId;
    look.narrow = size.width() < narrowBelow;
    look.compact = size.height() < compactBelow;
    look.titleLineLimit = size.height() < twoLineTitleFrom || look.narrow ? 1 : 2;
    look.strikeTitle = look.style.strikethrough && !look.compact;
    look.showStartTime = look.compact && !look.narrow;
    look.horizontalPadding = look.narrow ? 3 : 5;
    look.verticalPadding = 3;
    const double textRoom = size.width() - 2 * look.horizontalPadding;
    look.showsText = textRoom >= minimumTextRoom;
    look.sliver = !(textRoom >= sliverTextRoom);

    // Texts only for a chip that can show them: at fifty people most chips are a sliver.
    if (look.showsText) {
        const WeekCalendar& week = model.week();
        look.calendarName = calendarDisplayName(model, event.calendarId);
        look.title = ChipFacts::title(model, event);
        const Instant day = week.addDays(model.weekStart(), input.dayIndex);
        const Instant start = week.date(day, wholeMinute(input.startMinutes));
        const Instant end = week.date(day, wholeMinute(std::min(input.endMinutes, 1440.0)));
        if (common.texts) {
            ChipTextCache::Times times = common.texts->times(start, end, week.calendar);
            look.startLabel = std::move(times.start);
            look.rangeLabel = std::move(times.range);
        } else {
            look.startLabel = clockLabel(start, week.calendar);
            look.rangeLabel = timeRangeLabel(start, end, week.calendar);
        }
        if (size.height() >= thirdLineFrom) {
            look.thirdLine = !event.location.isEmpty() ? event.location
                : look.showCalendar                    ? look.calendarName
                                                       : QString();
        }
    }

    look.dashed = look.style.dashed;
    // Over its own colour a border only sharpens the edge a little; at fifty people, where chips are slivers,
    // stroking it costs a third of the paint.
    look.showsBorder = look.showsText || look.dashed || look.border != look.fill;
    look.borderWidth = look.dashed ? 1 : 0.5;
    look.outline = withAlpha(palette.color(QPalette::WindowText), input.highlighted ? 0.6 : 0);
    return look;
}

ChipBodyLook look(const Input& input, const QSizeF& size, const AppModel& model, const QPalette& palette)
{
    Shared common = shared(model);
    return look(input, size, model, palette, common);
}

void paint(QPainter& painter, const QRectF& frame, const Input& input, const AppModel& model, const QPalette& palette,
    Shared& common)
{
    if (!frame.isValid() || !std::isfinite(frame.width()) || !std::isfinite(frame.height())) {
        return;
    }
    const ChipBodyLook chip = look(input, frame.size(), model, palette, common);
    if (chip.sliver) {
        if (common.slivers) {
            paintSliver(*common.slivers, frame, chip);
        } else {
            SliverCanvas canvas(painter);
            paintSliver(canvas, frame, chip);
        }
        return;
    }
    if (common.slivers) {
        common.slivers->flush(); // this chip lies above them
    }
    painter.save();
    painter.setClipRect(frame, Qt::IntersectClip);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Text blends into its picture as it does on the grid only over a fill that hides what lies below.
    const bool textInPicture = chip.fill.alpha() == 255;
    const bool pictured = common.pictures
        && common.pictures->draw(painter, frame, pictureContent(chip, input, textInPicture), [&](QPainter& picture) {
               picture.setClipRect(frame, Qt::IntersectClip);
               picture.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
               paintFill(picture, frame, chip);
               if (textInPicture) {
                   paintTexts(picture, frame, input, chip, common);
               }
           });
    if (!pictured) {
        paintFill(painter, frame, chip);
    }
    if (!pictured || !textInPicture) {
        paintTexts(painter, frame, input, chip, common);
    }
    painter.setBrush(Qt::NoBrush);

    if (chip.showsBorder) {
        QPen border(chip.border, chip.borderWidth);
        border.setCapStyle(Qt::FlatCap);
        border.setJoinStyle(Qt::MiterJoin);
        border.setMiterLimit(10);
        if (chip.dashed) {
            border.setDashPattern({ 3 / chip.borderWidth, 2 / chip.borderWidth });
        }
        painter.setPen(border);
        painter.drawPath(insideEdge(frame, chip.borderWidth));
    }

    if (chip.outline.alpha() > 0) {
        constexpr double outlineWidth = 1.5;
        painter.setPen(QPen(chip.outline, outlineWidth));
        painter.drawPath(insideEdge(frame, outlineWidth));
    }
    painter.restore();
}

void paint(QPainter& painter, const QRectF& frame, const Input& input, const AppModel& model, const QPalette& palette)
{
    Shared common = shared(model, painter.device());
    paint(painter, frame, input, model, palette, common);
}

} // namespace nivlet::EventChipBody
