#pragma once

#include "core/model/time/Instant.h"

#include <optional>

namespace nivlet {

class AppModel;

// Every view that starts a new event does the same three steps, in this order: the selection is cleared (closing
// any popover), the state's draft for the times is stored (opening the editor), and meeting rooms start loading for
// the stored draft.
void beginNewEvent(AppModel& model, Instant start, std::optional<Instant> end, bool allDay);

} // namespace nivlet
