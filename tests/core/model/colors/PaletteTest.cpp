/*
 * Pins down the fixed colour tables and how an event's chip is coloured from them. The `Palette`
 * tests check the event colours, the mapping of older calendar colours and the choice between the
 * two for a given event. The `ChipStyle` test then starts from one base colour and varies the
 * guests' answers and whether the event is past. Expected colours are written out as literals
 * rather than computed with the functions under test, so a change in the arithmetic shows up here.
 */
#include "core/model/colors/Palette.h"

#include "core/model/colors/ChipStyle.h"
#include "core/model/colors/ColorArithmetic.h"

#include <QSet>

#include <gtest/gtest.h>

#include <ostream>

using namespace nivlet;
using namespace Qt::StringLiterals;

namespace nivlet {

// Must stay in the namespace of `ChipStyle`, where GoogleTest finds it by argument-dependent
// lookup; a failed comparison then shows colours and flags instead of raw bytes.
static void PrintTo(const ChipStyle& s, std::ostream* out)
{
    *out << qPrintable(s.background) << " " << qPrintable(s.foreground) << " " << qPrintable(s.border)
         << (s.strikethrough ? " struck" : "") << (s.dashed ? " dashed" : "");
}

} // namespace nivlet

TEST(Palette, ElevenEventColoursInIdOrder)
{
    const auto& colors = Palette::eventColors();
    // An assertion rather than an expectation, because the loop below indexes `hexes` by this size
    // and would run past its end if the palette grew.
    ASSERT_EQ(colors.size(), 11);
    const char* hexes[] = { "#7986cb", "#33b679", "#8e24aa", "#e67c73", "#f6bf26", "#f4511e", "#039be5", "#616161",
        "#3f51b5", "#0b8043", "#d50000" };
    for (qsizetype i = 0; i < colors.size(); ++i) {
        // Ids are decimal texts counted from 1, so index 0 has id "1" and index 10 has id "11".
        EXPECT_EQ(colors[i].id, QString::number(i + 1));
        EXPECT_EQ(colors[i].hex, QLatin1String(hexes[i]));
    }
    EXPECT_EQ(colors[0], (EventColor { u"1"_s, u"#7986cb"_s, u"ラベンダー"_s, u"Lavender"_s }));
    EXPECT_EQ(colors[10].nameJa, QStringLiteral("トマト"));
    EXPECT_EQ(&Palette::eventColors(), &colors); // built once
}

TEST(Palette, EventColourIdMustMatchExactly)
{
    EXPECT_EQ(Palette::eventColor(QStringLiteral("1"))->nameEn, QStringLiteral("Lavender"));
    EXPECT_EQ(Palette::eventColor(QStringLiteral("11"))->hex, QStringLiteral("#d50000"));
    // Near misses: one past the end, a leading zero, zero, empty and padded with a space.
    // Comparing ids as numbers would wrongly accept "01".
    for (const char* id : { "12", "01", "0", "", " 1", "1 " }) {
        EXPECT_FALSE(Palette::eventColor(QString::fromUtf8(id))) << id;
    }
    EXPECT_FALSE(Palette::eventColor(std::nullopt));
}

TEST(Palette, OlderCalendarColoursMapToCurrentOnes)
{
    const auto& map = Palette::calendarModernMap();
    EXPECT_EQ(map.size(), 35);
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // `rgb` alone is too lenient here, since it also reads "#fff" and texts without "#"; the
        // length and case checks pin the form. Keys must be lower case because "#A4BDFC" has to
        // find the entry "#a4bdfc".
        EXPECT_TRUE(rgb(it.key()) && it.key() == it.key().toLower() && it.key().size() == 7) << qPrintable(it.key());
        EXPECT_TRUE(rgb(it.value()) && it.value() == it.value().toLower() && it.value().size() == 7);
    }
    struct Case {
        const char* color;
        const char* modern;
    };
    // Case is ignored for the lookup only: "#ABCDEF" has no entry and comes back in its original
    // capitals. Spaces are not trimmed, so " #a4bdfc" misses as well.
    const Case cases[] = {
        { "#a4bdfc", "#7986cb" },
        { "#A4BDFC", "#7986cb" },
        { "#a47ae2", "#9e69af" },
        { "a4bdfc", "a4bdfc" }, // not a key without its "#": given back as it came
        { "#ABCDEF", "#ABCDEF" },
        { " #a4bdfc", " #a4bdfc" },
        { "", "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Palette::modernCalendarColor(QString::fromUtf8(c.color)), QString::fromUtf8(c.modern)) << c.color;
    }
}

TEST(Palette, BaseColourPrefersThePaletteEntryOverTheCalendar)
{
    CalEvent event;
    // With no colour id the calendar's colour is used, but only after the mapping of older
    // colours: #9fc6e7 becomes #4285f4, while the unmapped #123456 passes through.
    EXPECT_EQ(Palette::baseColor(event, QStringLiteral("#9FC6E7")), QStringLiteral("#4285f4"));
    EXPECT_EQ(Palette::baseColor(event, QStringLiteral("#123456")), QStringLiteral("#123456"));
    event.colorId = QStringLiteral("12"); // outside the palette: the calendar's colour
    EXPECT_EQ(Palette::baseColor(event, QStringLiteral("#9fc6e7")), QStringLiteral("#4285f4"));
    event.colorId = QStringLiteral("5");
    // Id "5" is the fifth palette entry, #f6bf26, and now the calendar's colour plays no part.
    EXPECT_EQ(Palette::baseColor(event, QStringLiteral("#9fc6e7")), QStringLiteral("#f6bf26"));
}

namespace {

CalEvent withAttendees(QList<Attendee> attendees)
{
    CalEvent event;
    event.attendees = std::move(attendees);
    return event;
}

// The user's own guest entry, marked by `isSelf`; `std::nullopt` leaves the answer out altogether,
// which differs from the text "needsAction" but has to look the same.
Attendee me(std::optional<QString> answer, bool organizer = false)
{
    return { .email = QStringLiteral("me@example.com"),
        .responseStatus = std::move(answer),
        .organizer = organizer,
        .isSelf = true };
}

} // namespace

TEST(ChipStyle, FollowsTheUsersAnswerAndFadesThePast)
{
    // Base #3f51b5; its tints 0.5, 0.3, 0.25, 0.15 and its darkening by 0.35 worked out by hand.
    const QString base = QStringLiteral("#3f51b5");
    // Tint 0.5 keeps half the distance from white: red 63 becomes 255 - 192 * 0.5 = 159, or 9f. It
    // replaces the base in outlines and text once an event is past.
    const QString half = QStringLiteral("#9fa8da");
    // Tint 0.3, the fill of a past solid chip: red 255 - 192 * 0.3 = 197.4, rounded to c5. This
    // fill is light enough to need dark text where the full base takes white.
    const QString faded = QStringLiteral("#c5cbe9");
    const QString white = QStringLiteral("#ffffff");
    const QString dark = QStringLiteral("#1f1f1f");
    const auto declined = QStringLiteral("declined");
    // Declined, but not marked as the user, so this entry must not affect the chip.
    const Attendee other { .email = QStringLiteral("x@example.com"), .responseStatus = declined };

    struct Case {
        const char* name;
        CalEvent event;
        bool isPast;
        // In order: background, foreground, border, strikethrough, dashed.
        ChipStyle expected;
    };
    // Each answer has its own look: solid when accepted or when the user is no guest, white with
    // an outline when declined or unanswered, and a pale dashed chip when tentative. Only a
    // declined event is struck through. Being past changes the colours but not the two flags. A
    // tentative past chip takes tint 0.15, so red is 255 - 192 * 0.15 = 226.2, or e2.
    const Case cases[] = {
        { "no guests", {}, false, { base, white, base, false, false } },
        { "no guests, past", {}, true, { faded, dark, faded, false, false } },
        { "accepted", withAttendees({ me(QStringLiteral("accepted")) }), false, { base, white, base, false, false } },
        { "declined", withAttendees({ me(declined) }), false, { white, base, base, true, false } },
        { "declined, past", withAttendees({ me(declined) }), true, { white, half, half, true, false } },
        { "unanswered", withAttendees({ me(std::nullopt) }), false, { white, base, base, false, false } },
        { "needsAction, past", withAttendees({ me(QStringLiteral("needsAction")) }), true,
            { white, half, half, false, false } },
        { "tentative", withAttendees({ me(QStringLiteral("tentative")) }), false,
            { QStringLiteral("#cfd4ed"), QStringLiteral("#293576"), base, false, true } },
        { "tentative, past", withAttendees({ me(QStringLiteral("tentative")) }), true,
            { QStringLiteral("#e2e5f4"), dark, half, false, true } },
        // The organizer's own answer never changes the chip.
        { "organizer declined", withAttendees({ me(declined, true) }), false, { base, white, base, false, false } },
        { "organizer unanswered", withAttendees({ me(std::nullopt, true) }), true,
            { faded, dark, faded, false, false } },
        { "answers compare exactly", withAttendees({ me(QStringLiteral("Declined")) }), false,
            { base, white, base, false, false } },
        { "someone else declined", withAttendees({ other }), false, { base, white, base, false, false } },
        { "the first self entry counts", withAttendees({ other, me(declined), me(QStringLiteral("accepted")) }), false,
            { white, base, base, true, false } },
    };
    for (const auto& c : cases) {
        // The name is printed on failure, since many cases share the same base and differ only in
        // their guests.
        EXPECT_EQ(chipStyle(base, c.isPast, c.event), c.expected) << c.name;
    }
    // On a light base the solid chip takes dark text.
    EXPECT_EQ(chipStyle(QStringLiteral("#f6bf26"), false, {}).foreground, dark);
}
