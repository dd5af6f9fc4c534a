#pragma once

#include "app/state/EventDraft.h"
#include "core/model/records/CalEvent.h"
#include "core/model/time/Instant.h"

#include <QUuid>

#include <variant>

namespace nivlet {

// A change to an occurrence of a recurring event that waits for the user to choose its scope. No equality: every
// write of one is a change.
struct PendingSeriesChange {
    struct Save {
        EventDraft draft;
    };
    struct Move {
        CalEvent event;
        Instant start;
        Instant end;
    };
    struct Delete {
        CalEvent event;
    };
    using Kind = std::variant<Save, Move, Delete>;

    QUuid id;
    Kind kind;
};

} // namespace nivlet
