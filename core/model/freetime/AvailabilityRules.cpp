/*
 * Decides whether an event makes its calendar's owner busy, and stores the rules for that as JSON.
 * The decision has two stages: an ordered run of tests on an event's facts, then a search for
 * absence marks in the title, made only when the facts leave the question open. The overloads
 * taking an event join both stages, while a caller of the facts overload must handle the undecided
 * result itself.
 */
#include "core/model/freetime/AvailabilityRules.h"

#include "core/model/base/Hashing.h"
#include "core/model/json/JSONFields.h"

#include <algorithm>

namespace nivlet {

const QList<QString>& AvailabilityRules::defaultTitleMarks()
{
    static const QList<QString> marks = {
        QStringLiteral("移動"),
        QStringLiteral("お休み"),
        QStringLiteral("おやすみ"),
        QStringLiteral("有給"),
        QStringLiteral("有休"),
        QStringLiteral("代休"),
        QStringLiteral("振休"),
        QStringLiteral("振替休日"),
        QStringLiteral("半休"),
        QStringLiteral("午前休"),
        QStringLiteral("午後休"),
        QStringLiteral("全休"),
        QStringLiteral("休暇"),
        QStringLiteral("産休"),
        QStringLiteral("育休"),
        QStringLiteral("欠勤"),
        QStringLiteral("Out of office"),
        QStringLiteral("OOO"),
        QStringLiteral("PTO"),
        QStringLiteral("Vacation"),
        QStringLiteral("Travel"),
        QStringLiteral("Day off"),
        QStringLiteral("Sick"),
    };
    return marks;
}

// Only the title marks are set here; the list of ignored calendars stays empty and personal events
// do not count as busy.
const AvailabilityRules& AvailabilityRules::default_()
{
    static const AvailabilityRules rules { .unavailableTitleMarks = defaultTitleMarks() };
    return rules;
}

bool AvailabilityRules::isUnavailableByTitle(QStringView title) const
{
    for (const auto& mark : unavailableTitleMarks) {
        // Every text contains the empty string, so a single blank mark would otherwise make every
        // title match. Marks match anywhere in the title: "Travel" is found in "Business travel".
        if (!mark.isEmpty() && title.contains(mark, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

bool AvailabilityRules::isIgnoredCalendar(const std::optional<QString>& name) const
{
    // A calendar with no name is never ignored, whatever the entries are.
    if (!name || name->isEmpty()) {
        return false;
    }
    for (const auto& entry : ignoredCalendarNames) {
        if (!entry.isEmpty() && name->contains(entry, Qt::CaseSensitive)) {
            return true;
        }
    }
    return false;
}

// The ordered tests, the title last: any test before it that applies decides without reading the title, and an
// event with guests is busy whatever its title says.
std::optional<bool> AvailabilityRules::blocksOwner(const BusyFacts& facts) const
{
    // Comes first so that a busy block counts even when its other facts would free the owner.
    if (facts.isBusyBlock) {
        return true;
    }
    // Placed before the out-of-office test, so an out-of-office event marked transparent leaves
    // its owner free.
    if (facts.isTransparent) {
        return false;
    }
    if (facts.isOutOfOffice) {
        return true;
    }
    // Must precede the guest test, or a declined meeting with guests would still block its owner.
    if (facts.isDeclinedBySelf) {
        return false;
    }
    // Stays ahead of the personal-events setting, so a working location never blocks time even
    // when that setting is on.
    if (facts.isWorkingLocation) {
        return false;
    }
    if (countPersonalEventsAsBusy || facts.hasGuests) {
        return true;
    }
    // Left over are events without guests while personal events do not count; the title has to
    // decide these.
    return std::nullopt;
}

bool AvailabilityRules::blocksOwner(const CalEvent& event) const
{
    const auto decided = blocksOwner(BusyFacts::of(event));
    return decided ? *decided : isUnavailableByTitle(event.summary);
}

bool AvailabilityRules::blocksOwner(const CalEvent& event, const TitleMarks& preparedMarks) const
{
    const auto decided = blocksOwner(BusyFacts::of(event));
    return decided ? *decided : preparedMarks.occursIn(event.summary);
}

// Covers the same three members as the defaulted equality; a member added to the record belongs
// here too.
size_t qHash(const AvailabilityRules& rules, size_t seed)
{
    return hashMembers(seed, rules.unavailableTitleMarks, rules.ignoredCalendarNames, rules.countPersonalEventsAsBusy);
}

JSONValue toJSON(const AvailabilityRules& rules)
{
    // These keys are the ones availabilityRulesFromJSON requires, so a renamed key has to change
    // in both functions.
    return JSONValue::object({
        { QStringLiteral("unavailableTitleMarks"), JSONFields::stringArray(rules.unavailableTitleMarks) },
        { QStringLiteral("ignoredCalendarNames"), JSONFields::stringArray(rules.ignoredCalendarNames) },
        { QStringLiteral("countPersonalEventsAsBusy"), rules.countPersonalEventsAsBusy },
    });
}

AvailabilityRules availabilityRulesFromJSON(const JSONValue& json)
{
    constexpr const char* record = "AvailabilityRules";
    const auto& members = JSONFields::object(json, record);
    return {
        .unavailableTitleMarks = JSONFields::requiredStringArray(members, "unavailableTitleMarks", record),
        .ignoredCalendarNames = JSONFields::requiredStringArray(members, "ignoredCalendarNames", record),
        .countPersonalEventsAsBusy = JSONFields::requiredBool(members, "countPersonalEventsAsBusy", record),
    };
}

} // namespace nivlet
