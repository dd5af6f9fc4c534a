#pragma once

#include "core/model/json/JSONValue.h"

#include <QString>

namespace nivlet {

// An occurrence of a recurring series read together with the series' master, both as the API's JSON.
struct LoadedSeries {
    JSONValue instance;
    JSONValue master;
    QString masterId; // the master's "id", else the occurrence's "recurringEventId"
};

} // namespace nivlet
