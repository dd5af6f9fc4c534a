/*
 * Puts the model into the state of editing a new event, and loads rooms only if a draft results.
 */
#include "app/ui/NewEventDraft.h"

#include "app/state/AppModel.h"

namespace nivlet {

void beginNewEvent(AppModel& model, Instant start, std::optional<Instant> end, bool allDay)
{
    model.setSelectedEventKey(std::nullopt);
    model.setDraft(model.makeDraft(start, end, allDay));
    if (model.draft()) {
        model.loadRooms(*model.draft());
    }
}

} // namespace nivlet
