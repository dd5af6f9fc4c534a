#include "app/week/EventChipBody.h"

#include "app/ui/ViewFormatting.h"
#include "app/week/ChipPictures.h"
#include "app/week/ChipText.h"
#include "app/week/ChipTextCache.h"
#include "app/week/SliverCanvas.h"
#include "core/model/colors/ColorArithmetic.h"
#include "tests/app/week/WeekViewTestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace nivlet {
namespace {

using EventChipBodyTest = test::WeekViewTest;
using EventChipBody::Input;

QColor hex(const char* text)
{
    const std::optional<RGB> c = rgb(QString::fromLatin1(text));
    return QColor(c->red, c->green, c->blue);
}

// Wednesday 16 December 2026, 13:00 to 14:00 in Tokyo; the demo's now is 9:00 that day.
Input wednesday(CalEvent event)
{
    return Input { .event = std::move(event), .startMinutes = 13 * 60, .endMinutes = 14 * 60, .dayIndex = 2 };
}

TEST_F(EventChipBodyTest, SizesDecideTheLayout)
{
    const Input input
        = wednesday(timed(me(), "x", "打ち合わせ", "2026-12-16T13:00:00+09:00", "2026-12-16T14:00:00+09:00"));
    struct Case {
        double width;
        double height;
        bool compact;
        bool narrow;
        int titleLines;
        double padding;
        bool startTime;
        bool text;
        bool sliver;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        { 100, 30, false, false, 1, 5, false, true, false }, // exactly 30 is the three-line layout
        { 100, 29.9, true, false, 1, 5, true, true, false },
        { 70, 46, false, false, 2, 5, false, true, false },
        { 69.9, 46, false, true, 1, 3, false, true, false }, // narrow: one title line whatever the height
        { 100, 45.9, false, false, 1, 5, false, true, false },
        { 69.9, 20, true, true, 1, 3, false, true, false }, // a narrow compact chip has no room for the start time
        { 28, 60, false, true, 1, 3, false, true, false }, // 22 of room: a character and the ellipsis
        { 27.9, 60, false, true, 1, 3, false, false, false }, // a lone ellipsis would show nothing of the text
        { 17, 60, false, true, 1, 3, false, false, false }, // the ellipsis fits: still a smooth shape
        { 16.9, 60, false, true, 1, 3, false, false, true },
        { 8, 14, true, true, 1, 3, false, false, true }, // the smallest chip
        { nan, 60, false, false, 2, 5, false, false, true },
    };
    for (const Case& c : cases) {
        const ChipBodyLook look = EventChipBody::look(input, QSizeF(c.width, c.height), *model, lightPalette());
        EXPECT_EQ(look.compact, c.compact) << c.width << "x" << c.height;
        EXPECT_EQ(look.narrow, c.narrow) << c.width << "x" << c.height;
        EXPECT_EQ(look.titleLineLimit, c.titleLines) << c.width << "x" << c.height;
        EXPECT_EQ(look.horizontalPadding, c.padding) << c.width << "x" << c.height;
        EXPECT_EQ(look.showStartTime, c.startTime) << c.width << "x" << c.height;
        EXPECT_EQ(look.showsText, c.text) << c.width << "x" << c.height;
        EXPECT_EQ(look.sliver, c.sliver) << c.width << "x" << c.height;
        // A chip without room lays out none of its texts; one with room has its title and times.
        EXPECT_EQ(look.title.isEmpty(), !c.text) << c.width << "x" << c.height;
        EXPECT_EQ(look.rangeLabel.isEmpty(), !c.text) << c.width << "x" << c.height;
        EXPECT_EQ(look.startLabel.isEmpty(), !c.text) << c.width << "x" << c.height;
        // The colours never depend on the room.
        EXPECT_EQ(look.fill, EventChipBody::look(input, QSizeF(100, 60), *model, lightPalette()).fill);
    }
}

TEST_F(EventChipBodyTest, SliversLeaveOutOnlyABorderOfTheFillsOwnColour)
{
    const CalEvent plain = timed(me(), "s", "定例", "2026-12-16T13:00:00+09:00", "2026-12-16T14:00:00+09:00");
    const QSizeF sliver(16.9, 60);
    const QSizeF bare(27.9, 60); // a smooth shape with no room for text
    const QSizeF room(28, 60);
    struct Case {
        Input input;
        QSizeF size;
        bool border;
    };
    Input dimmed = wednesday(plain);
    dimmed.dimmed = true;
    const Case cases[] = {
        { wednesday(plain), sliver, false }, { wednesday(plain), bare, false },
        { wednesday(plain), room, true }, // a chip with text keeps its look
        { wednesday(invitation(plain, QStringLiteral("tentative"))), sliver, true }, // dashed
        { wednesday(invitation(plain, QStringLiteral("declined"))), sliver, true }, // white, edged in colour
        { dimmed, sliver, true }, // the border is less faded than the fill
    };
    for (const Case& c : cases) {
        const ChipBodyLook look = EventChipBody::look(c.input, c.size, *model, lightPalette());
        EXPECT_EQ(look.showsBorder, c.border) << c.input.event.id.toStdString() << " " << c.size.width();
    }
}

TEST_F(EventChipBodyTest, OneSharedPaintGivesEveryChipItsOwnColours)
{
    // Chips of one base colour that differ only in what their colours are made of, looked at in turn through the
    // same shared state, as one paint does: each must come out as it does alone.
    const CalEvent plain = timed(me(), "a", "定例", "2026-12-16T13:00:00+09:00", "2026-12-16T14:00:00+09:00");
    CalEvent busy = plain;
    busy.isBusyBlock = true;
    CalEvent organizer = invitation(plain, QStringLiteral("accepted"));
    organizer.attendees.first().organizer = true;
    CalEvent coloured = plain;
    coloured.colorId = QStringLiteral("11");
    const CalEvent past = timed(me(), "p", "朝会", "2026-12-16T08:00:00+09:00", "2026-12-16T08:30:00+09:00");
    const QList<CalEvent> events = { plain, invitation(plain, QStringLiteral("declined")),
        invitation(plain, QStringLiteral("tentative")), invitation(plain, QStringLiteral("needsAction")),
        invitation(plain, QStringLiteral("accepted")), invitation(plain, std::nullopt), invitation(plain, QString()),
        organizer, busy, coloured, past, invitation(past, QStringLiteral("tentative")) };
    for (const QPalette& palette : { lightPalette(), darkPalette() }) {
        EventChipBody::Shared common = EventChipBody::shared(*model);
        for (int round = 0; round < 2; ++round) {
            for (qsizetype i = 0; i < events.size(); ++i) {
                for (const bool dimmed : { false, true }) {
                    Input input = wednesday(events.at(i));
                    input.dimmed = dimmed;
                    input.highlighted = i % 2 == 0;
                    const ChipBodyLook alone = EventChipBody::look(input, QSizeF(100, 60), *model, palette);
                    EXPECT_EQ(EventChipBody::look(input, QSizeF(100, 60), *model, palette, common), alone)
                        << "event " << i << (dimmed ? " dimmed" : "") << " round " << round;
                }
            }
        }
    }
}

TEST_F(EventChipBodyTest, BusyBlockIsGreyDashedAndNamedAfterTheAddress)
{
    // A calendar the list does not hold is titled by its own id.
    CalEvent busy = timed(
        QStringLiteral("kenji.mori@example.net"), "b", "", "2026-12-16T13:00:00+09:00", "2026-12-16T14:00:00+09:00");
    busy.isBusyBlock = true;
    busy.location = QStringLiteral("どこか");
    const ChipBodyLook look = EventChipBody::look(wednesday(busy), QSizeF(100, 64), *model, lightPalette());
    EXPECT_EQ(look.title, u"kenji.mori：予定あり");
    EXPECT_EQ(look.baseColor, u"#8a8f98");
    EXPECT_EQ(look.style.background, tint(QStringLiteral("#8a8f98"), 0.22));
    EXPECT_EQ(look.style.border, tint(QStringLiteral("#8a8f98"), 0.45));
    EXPECT_EQ(look.text, hex("#3c4043"));
    EXPECT_TRUE(look.dashed);
    EXPECT_EQ(look.borderWidth, 1);
    EXPECT_FALSE(look.showCalendar);
    EXPECT_EQ(look.thirdLine, u"どこか"); // the location still shows; only the calendar line never does
    busy.location.clear();
    EXPECT_TRUE(EventChipBody::look(wednesday(busy), QSizeF(100, 64), *model, lightPalette()).thirdLine.isEmpty());
}

TEST_F(EventChipBodyTest, ThirdLineShowsTheCalendarOnlyAmongSeveral)
{
    const QString colleague = QStringLiteral("misaki.sato@example.com");
    const Input input
        = wednesday(timed(colleague, "c", "取材", "2026-12-16T13:00:00+09:00", "2026-12-16T14:00:00+09:00"));
    model->setCheckedIds({ me(), colleague });
    ASSERT_GE(model->visibleCalendarIds().size(), 2);
    ChipBodyLook look = EventChipBody::look(input, QSizeF(100, 64), *model, lightPalette());
    EXPECT_TRUE(look.showCalendar);
    EXPECT_EQ(look.thirdLine, u"佐藤 美咲");
    EXPECT_TRUE(EventChipBody::look(input, QSizeF(100, 63.9), *model, lightPalette()).thirdLine.isEmpty());

    // The user's own primary calendar never names itself.
    const Input own = wednesday(timed(me(), "o", "資料", "2026-12-16T13:00:00+09:00", "2026-12-16T14:00:00+09:00"));
    EXPECT_FALSE(EventChipBody::look(own, QSizeF(100, 64), *model, lightPalette()).showCalendar);

    model->setActiveGroupIds({});
    model->setCheckedIds({ colleague });
    ASSERT_EQ(model->visibleCalendarIds().size(), 1);
    look = EventChipBody::look(input, QSizeF(100, 64), *model, lightPalette());
    EXPECT_FALSE(look.showCalendar);
    EXPECT_TRUE(look.thirdLine.isEmpty());
}

TEST_F(EventChipBodyTest, TimesAreWholeMinutesOfTheShownDay)
{
    const CalEvent event = timed(me(), "t", "作業", "2026-12-16T09:00:00+09:00", "2026-12-17T00:00:00+09:00");
    struct Case {
        double start;
        double end;
        const char16_t* range;
        const char16_t* startLabel;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        { 9 * 60 + 40.0 / 60, 1440, u"9:00〜0:00", u"9:00" }, // 9:00:40 cut to 9:00; midnight is the next day's 0:00
        { 9 * 60, 2000, u"9:00〜0:00", u"9:00" }, // past the day's end counts as its end
        { -45, 30, u"0:00〜0:30", u"0:00" }, // dragged above midnight: shown from the day's start
        { nan, nan, u"0:00〜0:00", u"0:00" },
        { -infinity, infinity, u"0:00〜0:00", u"0:00" },
    };
    for (const Case& c : cases) {
        Input input = wednesday(event);
        input.startMinutes = c.start;
        input.endMinutes = c.end;
        const ChipBodyLook look = EventChipBody::look(input, QSizeF(100, 29), *model, lightPalette());
        EXPECT_EQ(look.rangeLabel, QString::fromUtf16(c.range)) << c.start << " " << c.end;
        EXPECT_EQ(look.startLabel, QString::fromUtf16(c.startLabel)) << c.start << " " << c.end;
    }
}

TEST_F(EventChipBodyTest, PastAndAnswersShapeTheStyle)
{
    const CalEvent past = timed(me(), "p", "朝会", "2026-12-16T08:00:00+09:00", "2026-12-16T08:30:00+09:00");
    EXPECT_TRUE(EventChipBody::look(wednesday(past), QSizeF(100, 40), *model, lightPalette()).isPast);

    CalEvent unreadable = past;
    unreadable.end = GTime::fromTexts(std::nullopt, QStringLiteral("2026-12-16T25:00:00+09:00"));
    EXPECT_FALSE(EventChipBody::look(wednesday(unreadable), QSizeF(100, 40), *model, lightPalette()).isPast);
    unreadable.end = GTime::fromTexts(QStringLiteral("yesterday"), std::nullopt);
    EXPECT_FALSE(EventChipBody::look(wednesday(unreadable), QSizeF(100, 40), *model, lightPalette()).isPast);
    unreadable.end = GTime();
    EXPECT_FALSE(EventChipBody::look(wednesday(unreadable), QSizeF(100, 40), *model, lightPalette()).isPast);

    const CalEvent declined
        = invitation(timed(me(), "d", "全体会", "2026-12-16T13:00:00+09:00", "2026-12-16T14:00:00+09:00"),
            QStringLiteral("declined"));
    EXPECT_TRUE(EventChipBody::look(wednesday(declined), QSizeF(100, 40), *model, lightPalette()).strikeTitle);
    EXPECT_FALSE(EventChipBody::look(wednesday(declined), QSizeF(100, 25), *model, lightPalette()).strikeTitle);

    const CalEvent tentative = invitation(declined, QStringLiteral("tentative"));
    const ChipBodyLook maybe = EventChipBody::look(wednesday(tentative), QSizeF(100, 40), *model, lightPalette());
    EXPECT_TRUE(maybe.dashed);
    EXPECT_EQ(maybe.borderWidth, 1);
    EXPECT_FALSE(maybe.strikeTitle);
}

TEST_F(EventChipBodyTest, DimmedAndHighlightedColours)
{
    const CalEvent unanswered
        = invitation(timed(me(), "u", "1on1", "2026-12-16T13:00:00+09:00", "2026-12-16T14:00:00+09:00"), std::nullopt);
    for (const QPalette& palette : { lightPalette(), darkPalette() }) {
        Input input = wednesday(unanswered);
        ChipBodyLook look = EventChipBody::look(input, QSizeF(100, 40), *model, palette);
        EXPECT_EQ(look.fill, palette.color(QPalette::Base)); // a white fill follows the text background
        EXPECT_EQ(look.border.alphaF(), 1.0F);
        EXPECT_EQ(look.outline.alpha(), 0);

        input.dimmed = true;
        input.highlighted = true;
        look = EventChipBody::look(input, QSizeF(100, 40), *model, palette);
        const QColor base = palette.color(QPalette::Base);
        EXPECT_NEAR(look.fill.alphaF(), 0.3, 0.01);
        // A grey stays grey whatever the saturation.
        EXPECT_NEAR(look.fill.redF(), base.redF(), 0.01);
        EXPECT_NEAR(look.fill.blueF(), base.blueF(), 0.01);
        EXPECT_EQ(look.text.rgb(), palette.color(QPalette::WindowText).rgb());
        EXPECT_NEAR(look.text.alphaF(), 0.75, 0.01);
        EXPECT_NEAR(look.border.alphaF(), 0.4, 0.01);
        EXPECT_EQ(look.outline.rgb(), palette.color(QPalette::WindowText).rgb());
        EXPECT_NEAR(look.outline.alphaF(), 0.6, 0.01);
    }

    // A coloured fill loses most of its colour when dimmed.
    Input coloured = wednesday(timed(me(), "c", "撮影", "2026-12-16T13:00:00+09:00", "2026-12-16T14:00:00+09:00"));
    coloured.event.colorId = QStringLiteral("11"); // #d50000
    coloured.dimmed = true;
    const QColor fill = EventChipBody::look(coloured, QSizeF(100, 40), *model, lightPalette()).fill;
    EXPECT_LT(fill.redF() - fill.greenF(), 0.4 * (hex("#d50000").redF() - hex("#d50000").greenF()));
}

// Paints one chip at (10, 10) on a white image.
QImage painted(const Input& input, const QSizeF& size, const AppModel& model, const QPalette& palette)
{
    QImage image(140, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    EventChipBody::paint(painter, QRectF(QPointF(10, 10), size), input, model, palette);
    return image;
}

TEST_F(EventChipBodyTest, PaintsInsideItsFrameOnly)
{
    Input input
        = wednesday(timed(me(), "p", "デザインレビュー", "2026-12-16T13:00:00+09:00", "2026-12-16T14:00:00+09:00"));
    input.event.colorId = QStringLiteral("9"); // #3f51b5
    input.repeatTitleAt = 500; // far below the chip: clipped away
    const QImage image = painted(input, QSizeF(100, 60), *model, lightPalette());
    // The fill, away from the text.
    EXPECT_EQ(image.pixelColor(100, 60), hex("#3f51b5"));
    // Clipped: nothing outside the chip's frame changes.
    for (const QPoint outside : { QPoint(9, 40), QPoint(111, 40), QPoint(60, 9), QPoint(60, 71), QPoint(60, 100) }) {
        EXPECT_EQ(image.pixelColor(outside), QColor(Qt::white)) << outside.x() << "," << outside.y();
    }
    // The title is drawn in the readable text colour (white on blueberry) near the top-left.
    bool light = false;
    for (int x = 15; x < 60 && !light; ++x) {
        for (int y = 13; y < 26 && !light; ++y) {
            light = image.pixelColor(x, y).lightness() > 200;
        }
    }
    EXPECT_TRUE(light);
}

TEST_F(EventChipBodyTest, TextShowsFromTheRoomOfACharacterAndTheEllipsis)
{
    Input input
        = wednesday(timed(me(), "r", "デザインレビュー", "2026-12-16T13:00:00+09:00", "2026-12-16T14:00:00+09:00"));
    input.event.colorId = QStringLiteral("9"); // #3f51b5, under white text
    // Light pixels between the paddings, where the title and the time would stand.
    const auto textPixels = [&](double width) {
        const QImage image = painted(input, QSizeF(width, 60), *model, lightPalette());
        int count = 0;
        for (int x = 13; x < 10 + static_cast<int>(width) - 3; ++x) {
            for (int y = 14; y < 40; ++y) {
                count += image.pixelColor(x, y).lightness() > 160 ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(textPixels(28), 0); // the first character of the title and of the time, each with the ellipsis
    EXPECT_EQ(textPixels(27.9), 0); // no lone ellipses
    EXPECT_EQ(textPixels(17), 0);
    EXPECT_EQ(textPixels(8), 0);
}

TEST_F(EventChipBodyTest, SelectionOutlineAndDashedBorder)
{
    Input input = wednesday(timed(me(), "s", "", "2026-12-16T13:00:00+09:00", "2026-12-16T14:00:00+09:00"));
    input.event.colorId = QStringLiteral("5"); // #f6bf26, a light fill that a dark outline stands out on
    const QImage plain = painted(input, QSizeF(100, 60), *model, lightPalette());
    input.highlighted = true;
    const QImage selected = painted(input, QSizeF(100, 60), *model, lightPalette());
    // Midway down the left edge, inside the frame.
    EXPECT_GT(plain.pixelColor(10, 40).lightness(), selected.pixelColor(10, 40).lightness() + 60);

    // A tentative answer: a dashed border, so the edge has both border and fill pixels along its length.
    const Input tentative = wednesday(invitation(input.event, QStringLiteral("tentative")));
    const QImage dashed = painted(tentative, QSizeF(100, 60), *model, lightPalette());
    QSet<QRgb> along;
    for (int y = 25; y < 55; ++y) {
        along.insert(dashed.pixel(10, y));
    }
    EXPECT_GE(along.size(), 2);
}

TEST_F(EventChipBodyTest, SliversAreFlatWholePixelsWithSteppedEnds)
{
    // 8 wide, no room for text, at a fractional place: its pixels are columns 10 to 17 and rows 10 to 49.
    const QRectF frame(10.4, 10.3, 8, 40);
    const auto paintedSliver = [&](const Input& input) {
        QImage image(40, 70, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        EventChipBody::paint(painter, frame, input, *model, lightPalette());
        return image;
    };
    const QColor white(Qt::white);
    Input input = wednesday(timed(me(), "s", "定例", "2026-12-16T13:00:00+09:00", "2026-12-16T14:00:00+09:00"));
    input.event.colorId = QStringLiteral("9"); // #3f51b5

    const QImage plain = paintedSliver(input);
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QColor pixel = plain.pixelColor(x, y);
            const bool inside = x >= 10 && x <= 17 && y >= 10 && y <= 49;
            // The fill or nothing: no blended edge, and nothing outside the frame's pixels.
            EXPECT_TRUE(pixel == white || (inside && pixel == hex("#3f51b5"))) << x << "," << y;
        }
    }
    // Round ends as steps: the corners stay empty, the middle of the top and bottom rows is filled.
    for (const QPoint corner : { QPoint(10, 10), QPoint(17, 10), QPoint(10, 49), QPoint(17, 49) }) {
        EXPECT_EQ(plain.pixelColor(corner), white) << corner.x() << "," << corner.y();
    }
    EXPECT_EQ(plain.pixelColor(13, 10), hex("#3f51b5"));
    EXPECT_EQ(plain.pixelColor(14, 49), hex("#3f51b5"));
    EXPECT_EQ(plain.pixelColor(10, 30), hex("#3f51b5"));

    // Translucent when dimmed, and even: no pixel is covered twice, inside (rows of the ends and the middle) or on
    // the edge (ends and sides).
    Input dimmed = input;
    dimmed.dimmed = true;
    const QImage faded = paintedSliver(dimmed);
    EXPECT_NE(faded.pixelColor(13, 30), white);
    for (const QPoint at : { QPoint(12, 11), QPoint(11, 12), QPoint(14, 48) }) {
        EXPECT_EQ(faded.pixelColor(at), faded.pixelColor(13, 30)) << at.x() << "," << at.y();
    }
    for (const QPoint at : { QPoint(13, 10), QPoint(11, 11), QPoint(10, 12), QPoint(14, 49) }) {
        EXPECT_EQ(faded.pixelColor(at), faded.pixelColor(10, 30)) << at.x() << "," << at.y();
    }

    // The selection outline lies on the edge; the inside keeps the fill.
    Input selected = input;
    selected.highlighted = true;
    const QImage outlined = paintedSliver(selected);
    EXPECT_LT(outlined.pixelColor(10, 30).lightness(), plain.pixelColor(10, 30).lightness());
    EXPECT_LT(outlined.pixelColor(13, 10).lightness(), plain.pixelColor(13, 10).lightness());
    EXPECT_EQ(outlined.pixelColor(13, 30), hex("#3f51b5"));

    // A tentative answer keeps its dashes down the sides; an absurd height draws as well.
    const Input tentative = wednesday(invitation(input.event, QStringLiteral("tentative")));
    QSet<QRgb> side;
    const QImage dashed = paintedSliver(tentative);
    for (int y = 15; y < 45; ++y) {
        side.insert(dashed.pixel(10, y));
    }
    EXPECT_EQ(side.size(), 2);
    QImage tall(40, 70, QImage::Format_ARGB32_Premultiplied);
    tall.fill(Qt::white);
    QPainter painter(&tall);
    EventChipBody::paint(painter, QRectF(10, -1e9, 8, 2e9), tentative, *model, lightPalette());
    EXPECT_NE(tall.pixelColor(13, 30), white);
    EXPECT_EQ(tall.pixelColor(5, 30), white);
}

TEST_F(EventChipBodyTest, HostileTitlesAndFramesDrawWithoutHarm)
{
    Input input = wednesday(timed(me(), "h", "", "2026-12-16T13:00:00+09:00", "2026-12-16T14:00:00+09:00"));
    const QString combining = QString(3000, QChar(0x0301));
    const QString longTitle = QString(20000, u'長') + QStringLiteral("🙂");
    for (const QString& title : { combining, longTitle, QString() }) {
        input.event.summary = title;
        input.repeatTitleAt = 20;
        for (const QSizeF& size : { QSizeF(100, 60), QSizeF(30, 10), QSizeF(0, 0), QSizeF(-5, -5),
                 QSizeF(std::numeric_limits<double>::quiet_NaN(), 40), QSizeF(100, 1e9) }) {
            const QImage image = painted(input, size, *model, darkPalette());
            EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
        }
    }
}

TEST_F(EventChipBodyTest, KeptPicturesAndGatheredSliversShowWhatDrawingEachChipShows)
{
    // Chips of every kind at offsets within a pixel, overlapping: slivers above and below a chip with text, and
    // frames too large to keep.
    const CalEvent plain
        = timed(me(), "k", "デザインレビュー", "2026-12-16T13:00:00+09:00", "2026-12-16T14:00:00+09:00");
    CalEvent coloured = plain;
    coloured.colorId = QStringLiteral("9");
    CalEvent busy = plain;
    busy.isBusyBlock = true;
    struct Chip {
        Input input;
        QRectF frame;
    };
    QList<Chip> chips;
    const auto add = [&](Input input, QRectF frame) { chips.append({ std::move(input), frame }); };
    add(wednesday(coloured), { 3.3, 2.6, 120.4, 71.2 }); // two title lines and a third line
    add(wednesday(plain), { 130.7, 5.1, 90.2, 23.5 }); // compact, with the start time
    add(wednesday(invitation(plain, QStringLiteral("tentative"))), { 225.2, 3.9, 40.6, 44.4 }); // narrow, dashed
    add(wednesday(invitation(plain, QStringLiteral("declined"))), { 3.6, 80.3, 60.1, 40.7 }); // struck through
    add(wednesday(busy), { 70.1, 80.45, 27.5, 30.2 }); // no room for text
    Input dimmed = wednesday(coloured);
    dimmed.dimmed = true;
    add(dimmed, { 100.8, 80.2, 70.3, 50.1 }); // translucent: its text is drawn over its picture
    Input selected = wednesday(coloured);
    selected.highlighted = true;
    selected.repeatTitleAt = 30;
    add(selected, { 175.4, 60.7, 80.2, 60.3 });
    for (int i = 0; i < 6; ++i) {
        add(wednesday(i % 2 ? coloured : invitation(plain, QStringLiteral("tentative"))),
            { 10.4 + 2.9 * i, 125.3 + i, 8, 40.0 - i });
        if (i == 2) {
            add(wednesday(plain), { 12.2, 130.7, 60.5, 30.1 }); // between slivers
        }
    }
    add(wednesday(coloured), { 260.3, -1e9, 30, 2e9 }); // a picture too large to keep
    add(wednesday(coloured), { 292.5, -1e9, 8, 2e9 }); // a sliver too large to gather

    for (const double scale : { 1.0, 1.5, 2.0 }) {
        ChipTextCache texts;
        ChipPictures pictures;
        // As drawn chip by chip (a view transform keeps the painter from taking pictures or gathering), or through
        // the kept texts, pictures and gathered slivers.
        const auto paintAll = [&](bool keeping) {
            QImage image(QSize(310, 180) * scale, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            image.fill(QColor(0xf5, 0xf5, 0xf5));
            QPainter painter(&image);
            painter.setViewTransformEnabled(!keeping);
            SliverCanvas slivers(painter);
            EventChipBody::Shared shared = keeping ? EventChipBody::shared(*model, &image, &texts, &pictures, &slivers)
                                                   : EventChipBody::shared(*model, &image);
            for (const Chip& chip : chips) {
                EventChipBody::paint(painter, chip.frame, chip.input, *model, lightPalette(), shared);
            }
            slivers.flush();
            return image;
        };
        const QImage drawn = paintAll(false);
        EXPECT_EQ(paintAll(true), drawn) << "made, at " << scale;
        EXPECT_EQ(paintAll(true), drawn) << "kept, at " << scale;
    }
}

TEST_F(EventChipBodyTest, KeptLinesAreTheLinesOfTheirFontWidthAndScale)
{
    // Each text asked for twice with one thing changed: a kept entry must never answer for another.
    const QFont title = ChipText::font(true);
    const QFont plain = ChipText::font(false);
    QImage single(10, 10, QImage::Format_ARGB32_Premultiplied);
    QImage doubled(20, 20, QImage::Format_ARGB32_Premultiplied);
    doubled.setDevicePixelRatio(2);
    struct Case {
        const char* text;
        const QFont* font;
        const QImage* device;
        double width;
        int lines;
    };
    const Case cases[] = {
        { "週次定例ミーティング", &title, &single, 60, 1 },
        { "週次定例ミーティング", &title, &single, 60, 2 },
        { "週次定例ミーティング", &title, &single, 25, 2 },
        { "週次定例ミーティング", &plain, &single, 25, 2 },
        { "週次定例ミーティング", &plain, &doubled, 25, 2 },
        { "Weekly sync with the design team", &plain, &doubled, 70, 2 },
        { "Weekly sync with the design team", &plain, &doubled, 0, 2 },
        { "", &plain, &single, 70, 2 },
    };
    ChipTextCache cache(3); // fewer than the cases: the oldest are let go and laid out again
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            const QString text = QString::fromUtf8(c.text);
            const QFontMetricsF metrics(*c.font, c.device);
            EXPECT_EQ(cache.lines(text, *c.font, metrics, c.device, c.width, c.lines),
                ChipText::lines(text, *c.font, metrics, c.device, c.width, c.lines))
                << c.text << " " << c.width << " " << c.lines;
            EXPECT_EQ(cache.width(text, *c.font, metrics, c.device), metrics.horizontalAdvance(text)) << c.text;
        }
    }
    // Times are written as the views write them, the range from the same clocks.
    const Instant start = model->week().date(model->weekStart(), 9 * 60 + 5);
    const Instant end = model->week().date(model->weekStart(), 10 * 60);
    const ChipTextCache::Times times = cache.times(start, end, model->week().calendar);
    EXPECT_EQ(times.start, clockLabel(start, model->week().calendar));
    EXPECT_EQ(times.range, timeRangeLabel(start, end, model->week().calendar));
    EXPECT_EQ(
        cache.times(end, start, model->week().calendar).range, timeRangeLabel(end, start, model->week().calendar));
}

} // namespace
} // namespace nivlet
