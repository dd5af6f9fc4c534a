/*
 * Chooses a chip's colours and lines from the base colour, the user's answer and whether the event
 * has ended. The cases are tried in order and the first match wins, so answers come before the
 * plain past and filled chips.
 */
#include "core/model/colors/ChipStyle.h"

#include "core/model/colors/ColorArithmetic.h"
#include "core/model/records/ResponseStatus.h"

namespace nivlet {

ChipStyle chipStyle(const QString& base, bool isPast, const CalEvent& event)
{
    const Attendee* self = event.selfAttendee();
    // Without an attendee entry of the user's own the event counts as not invited.
    const bool invited = self && !self->organizer;
    // The organizer's own answer says nothing: only an invitee's answer changes the chip.
    const std::optional<QString> answer = invited ? self->responseStatus : std::nullopt;
    // Half base, half white: #000000 gives #808080.
    const QString edge = isPast ? tint(base, 0.5) : base;
    const QString darkText = QStringLiteral("#1f1f1f");
    const QString white = QStringLiteral("#ffffff");

    // An absent answer equals no text, so an event without an invitation falls through to the last
    // two cases.
    if (answer == rawValue(ResponseStatus::declined)) {
        return { .background = white, .foreground = edge, .border = edge, .strikethrough = true };
    }
    // A past invitation stays hollow here; only its edge and text pale.
    if (invited && (!answer || answer == rawValue(ResponseStatus::needsAction))) {
        return { .background = white, .foreground = edge, .border = edge };
    }
    // Must come before the next case, which does not look at `isPast`.
    if (answer == rawValue(ResponseStatus::tentative) && isPast) {
        return { .background = tint(base, 0.15), .foreground = darkText, .border = edge, .dashed = true };
    }
    if (answer == rawValue(ResponseStatus::tentative)) {
        return { .background = tint(base, 0.25), .foreground = darken(base, 0.35), .border = edge, .dashed = true };
    }
    if (isPast) {
        const QString faded = tint(base, 0.3);
        return { .background = faded, .foreground = darkText, .border = faded };
    }
    return { .background = base, .foreground = readableText(base), .border = base };
}

} // namespace nivlet
