#pragma once

#include "core/model/json/JSONValue.h"

#include <QList>
#include <QString>

#include <optional>

namespace nivlet {

// The global hot keys the settings offer; the shell turns a choice into a key grab.
enum class HotKeyChoice {
    none,
    controlOptionSpace,
    optionCommandK,
    controlCommandC,
    controlOptionC,
};

QString rawValue(HotKeyChoice choice);
std::optional<HotKeyChoice> hotKeyChoiceFromRawValue(const QString& raw); // exact, case-sensitive
QList<HotKeyChoice> allHotKeyChoices();

// The text the settings and the menu-bar popover show for a choice, in this platform's key names.
QString displayName(HotKeyChoice choice);

size_t qHash(HotKeyChoice choice, size_t seed = 0);

JSONValue toJSON(HotKeyChoice choice);
HotKeyChoice hotKeyChoiceFromJSON(const JSONValue& json); // throws JSONError for anything but a case name

} // namespace nivlet
