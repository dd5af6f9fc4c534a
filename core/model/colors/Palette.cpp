/*
 * Holds the two colour tables and settles the base colour of an event from them. An event's colour
 * id is looked up in the event palette first; when that finds nothing, the calendar's colour goes
 * through the map from older to current colours. Both tables are function-local statics, filled on
 * the first call and handed out as const references, so callers may keep those references until
 * the program's static objects are destroyed.
 */
#include "core/model/colors/Palette.h"

namespace nivlet::Palette {

// The order and length of this list matter beyond the lookup by id: personColorHex picks an entry
// by position, as a hash modulo the list's size. Inserting, removing or moving an entry therefore
// gives calendars and people without a colour of their own different colours.
const QList<EventColor>& eventColors()
{
    static const QList<EventColor> colors {
        { QStringLiteral("1"), QStringLiteral("#7986cb"), QStringLiteral("ラベンダー"), QStringLiteral("Lavender") },
        { QStringLiteral("2"), QStringLiteral("#33b679"), QStringLiteral("セージ"), QStringLiteral("Sage") },
        { QStringLiteral("3"), QStringLiteral("#8e24aa"), QStringLiteral("ブドウ"), QStringLiteral("Grape") },
        { QStringLiteral("4"), QStringLiteral("#e67c73"), QStringLiteral("フラミンゴ"), QStringLiteral("Flamingo") },
        { QStringLiteral("5"), QStringLiteral("#f6bf26"), QStringLiteral("バナナ"), QStringLiteral("Banana") },
        { QStringLiteral("6"), QStringLiteral("#f4511e"), QStringLiteral("ミカン"), QStringLiteral("Tangerine") },
        { QStringLiteral("7"), QStringLiteral("#039be5"), QStringLiteral("ピーコック"), QStringLiteral("Peacock") },
        { QStringLiteral("8"), QStringLiteral("#616161"), QStringLiteral("グラファイト"), QStringLiteral("Graphite") },
        { QStringLiteral("9"), QStringLiteral("#3f51b5"), QStringLiteral("ブルーベリー"), QStringLiteral("Blueberry") },
        { QStringLiteral("10"), QStringLiteral("#0b8043"), QStringLiteral("バジル"), QStringLiteral("Basil") },
        { QStringLiteral("11"), QStringLiteral("#d50000"), QStringLiteral("トマト"), QStringLiteral("Tomato") },
    };
    return colors;
}

// A linear scan that returns a copy of the entry. The id is compared as text: "10" gives the entry
// with "#0b8043", while "12" or an empty id matches no entry and gives nothing.
std::optional<EventColor> eventColor(const std::optional<QString>& id)
{
    if (!id) {
        return std::nullopt;
    }
    for (const auto& color : eventColors()) {
        if (color.id == *id) {
            return color;
        }
    }
    return std::nullopt;
}

// Several older colours may share one current colour: "#ff887c" and "#d06b64" both lead to
// "#e67c73", so the map cannot be read backwards. No current colour is also a key, which makes a
// second pass through the map change nothing; a new row should keep that so.
const QHash<QString, QString>& calendarModernMap()
{
    static const QHash<QString, QString> map {
        { QStringLiteral("#a4bdfc"), QStringLiteral("#7986cb") },
        { QStringLiteral("#7ae7bf"), QStringLiteral("#33b679") },
        { QStringLiteral("#dbadff"), QStringLiteral("#8e24aa") },
        { QStringLiteral("#ff887c"), QStringLiteral("#e67c73") },
        { QStringLiteral("#fbd75b"), QStringLiteral("#f6bf26") },
        { QStringLiteral("#ffb878"), QStringLiteral("#f4511e") },
        { QStringLiteral("#46d6db"), QStringLiteral("#039be5") },
        { QStringLiteral("#e1e1e1"), QStringLiteral("#616161") },
        { QStringLiteral("#5484ed"), QStringLiteral("#3f51b5") },
        { QStringLiteral("#51b749"), QStringLiteral("#0b8043") },
        { QStringLiteral("#dc2127"), QStringLiteral("#d50000") },
        { QStringLiteral("#ac725e"), QStringLiteral("#795548") },
        { QStringLiteral("#d06b64"), QStringLiteral("#e67c73") },
        { QStringLiteral("#f83a22"), QStringLiteral("#d50000") },
        { QStringLiteral("#fa573c"), QStringLiteral("#f4511e") },
        { QStringLiteral("#ff7537"), QStringLiteral("#ef6c00") },
        { QStringLiteral("#ffad46"), QStringLiteral("#f09300") },
        { QStringLiteral("#42d692"), QStringLiteral("#009688") },
        { QStringLiteral("#16a765"), QStringLiteral("#0b8043") },
        { QStringLiteral("#7bd148"), QStringLiteral("#7cb342") },
        { QStringLiteral("#b3dc6c"), QStringLiteral("#c0ca33") },
        { QStringLiteral("#fbe983"), QStringLiteral("#e4c441") },
        { QStringLiteral("#fad165"), QStringLiteral("#f6bf26") },
        { QStringLiteral("#92e1c0"), QStringLiteral("#33b679") },
        { QStringLiteral("#9fe1e7"), QStringLiteral("#039be5") },
        { QStringLiteral("#9fc6e7"), QStringLiteral("#4285f4") },
        { QStringLiteral("#4986e7"), QStringLiteral("#3f51b5") },
        { QStringLiteral("#9a9cff"), QStringLiteral("#7986cb") },
        { QStringLiteral("#b99aff"), QStringLiteral("#b39ddb") },
        { QStringLiteral("#c2c2c2"), QStringLiteral("#616161") },
        { QStringLiteral("#cabdbf"), QStringLiteral("#a79b8e") },
        { QStringLiteral("#cca6ac"), QStringLiteral("#ad1457") },
        { QStringLiteral("#f691b2"), QStringLiteral("#d81b60") },
        { QStringLiteral("#cd74e6"), QStringLiteral("#8e24aa") },
        { QStringLiteral("#a47ae2"), QStringLiteral("#9e69af") },
    };
    return map;
}

QString modernCalendarColor(const QString& color)
{
    // Only the lookup key is lowered, since the keys are lower case; the fallback is the text as
    // given. "#A4BDFC" becomes "#7986cb", but an unlisted "#ABCDEF" keeps its capitals, so callers
    // cannot count on a lower-case result.
    return calendarModernMap().value(color.toLower(), color);
}

QString baseColor(const CalEvent& event, const QString& calendarColor)
{
    // An id that is set but not in the palette counts as no id, and the calendar's colour decides.
    // A palette colour is already current and skips the map.
    if (const auto own = eventColor(event.colorId)) {
        return own->hex;
    }
    return modernCalendarColor(calendarColor);
}

} // namespace nivlet::Palette
