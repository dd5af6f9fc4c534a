#pragma once

#include "core/model/json/JSONValue.h"

#include <QList>
#include <QString>

namespace nivlet {

// A named set of people whose calendars are shown together.
struct CalGroup {
    QString id;
    QString name;
    QList<QString> memberIds; // calendar ids, in the user's order

    friend bool operator==(const CalGroup&, const CalGroup&) = default;
};

size_t qHash(const CalGroup& group, size_t seed = 0);

JSONValue toJSON(const CalGroup& group);
CalGroup calGroupFromJSON(const JSONValue& json); // throws JSONError

} // namespace nivlet
