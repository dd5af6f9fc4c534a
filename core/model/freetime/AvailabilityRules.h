#pragma once

#include "core/model/base/TitleMarks.h"
#include "core/model/json/JSONValue.h"
#include "core/model/records/BusyFacts.h"
#include "core/model/records/CalEvent.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace nivlet {

// What makes a person busy: title marks of absence, calendars left out of the free-time computation, and whether
// events without other guests count.
struct AvailabilityRules {
    QList<QString> unavailableTitleMarks;
    QList<QString> ignoredCalendarNames;
    bool countPersonalEventsAsBusy = false;

    static const QList<QString>& defaultTitleMarks();
    static const AvailabilityRules& default_();

    // Some non-empty mark occurs in the title, ignoring case.
    bool isUnavailableByTitle(QStringView title) const;
    // Some non-empty entry occurs in the calendar's title, with the same case.
    bool isIgnoredCalendar(const std::optional<QString>& name) const;
    // The event makes its calendar's owner busy: the first of an ordered list of tests that applies decides.
    bool blocksOwner(const CalEvent& event) const;
    // The same with this record's marks prepared once, for callers that test many events.
    bool blocksOwner(const CalEvent& event, const TitleMarks& preparedMarks) const;
    // The same from the event's facts found beforehand, where they decide; nothing where the title decides.
    std::optional<bool> blocksOwner(const BusyFacts& facts) const;

    friend bool operator==(const AvailabilityRules&, const AvailabilityRules&) = default;
};

size_t qHash(const AvailabilityRules& rules, size_t seed = 0);

JSONValue toJSON(const AvailabilityRules& rules);
// Every member is required. Throws JSONError.
AvailabilityRules availabilityRulesFromJSON(const JSONValue& json);

} // namespace nivlet
