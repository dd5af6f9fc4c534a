/*
 * Translates hot-key choices to and from the names they are stored under, and to the key text
 * shown to the user. One table of names serves the conversions in both directions, the list of
 * choices, the hash and the JSON form. The shown text comes from a separate switch, so a new
 * choice needs an entry in both.
 */
#include "app/state/HotKeyChoice.h"

#include "core/model/base/Localized.h"
#include "core/model/base/RawValueTable.h"
#include "core/model/json/JSONError.h"

#include <QHashFunctions>

namespace nivlet {

namespace {

const RawValueTable<HotKeyChoice>& hotKeyChoiceTable()
{
    // Built on the first call and shared from then on, so it is ready even for a caller that runs
    // during static initialisation. The texts are what settings hold: a changed name no longer
    // matches a choice stored earlier.
    static const RawValueTable<HotKeyChoice> values {
        { HotKeyChoice::none, QStringLiteral("none") },
        { HotKeyChoice::controlOptionSpace, QStringLiteral("controlOptionSpace") },
        { HotKeyChoice::optionCommandK, QStringLiteral("optionCommandK") },
        { HotKeyChoice::controlCommandC, QStringLiteral("controlCommandC") },
        { HotKeyChoice::controlOptionC, QStringLiteral("controlOptionC") },
    };
    return values;
}

} // namespace

QString rawValue(HotKeyChoice choice)
{
    return hotKeyChoiceTable().rawValue(choice);
}

std::optional<HotKeyChoice> hotKeyChoiceFromRawValue(const QString& raw)
{
    return hotKeyChoiceTable().fromRawValue(raw);
}

QList<HotKeyChoice> allHotKeyChoices()
{
    return hotKeyChoiceTable().allCases();
}

QString displayName(HotKeyChoice choice)
{
    // The case names keep the other platform's modifiers: Option is Alt here and Command is Super.
    switch (choice) {
    case HotKeyChoice::none:
        return localized("なし");
    case HotKeyChoice::controlOptionSpace:
        return QStringLiteral("Ctrl+Alt+Space");
    case HotKeyChoice::optionCommandK:
        return QStringLiteral("Alt+Super+K");
    case HotKeyChoice::controlCommandC:
        return QStringLiteral("Ctrl+Super+C");
    case HotKeyChoice::controlOptionC:
        return QStringLiteral("Ctrl+Alt+C");
    }
    // Reached only by a value that is no case. The switch has no default label, so a compiler can
    // warn when a new case is left out.
    return {};
}

size_t qHash(HotKeyChoice choice, size_t seed)
{
    // Equal choices have equal names, so the hash agrees with equality. The QString overload is
    // found through its argument, as this function hides it from ordinary lookup.
    return qHash(rawValue(choice), seed);
}

JSONValue toJSON(HotKeyChoice choice)
{
    return rawValue(choice);
}

HotKeyChoice hotKeyChoiceFromJSON(const JSONValue& json)
{
    const QString* raw = json.ifString();
    // A value that is no string gives a null pointer here and joins the unknown names, so one
    // check below covers both.
    const auto choice = raw ? hotKeyChoiceFromRawValue(*raw) : std::nullopt;
    if (!choice) {
        throw JSONError(QStringLiteral("HotKeyChoice: not a hot-key name"));
    }
    return *choice;
}

} // namespace nivlet
