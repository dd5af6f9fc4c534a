#pragma once

#include "core/model/records/CalEvent.h"
#include "core/model/records/ResponseStatus.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QUrl>

#include <optional>

class QMenu;
class QWidget;

namespace nivlet {

class AppModel;

// The menu of a secondary click on an event chip: answers to an invitation, edit, colour and delete, and the
// event's page. Each item is one call into the state.
namespace EventContextMenu {

struct Entry {
    enum class Kind { answer, edit, colors, remove, openPage, divider };
    Kind kind = Kind::divider;
    QString title;
    std::optional<ResponseStatus> status; // answer
    std::optional<QUrl> link; // openPage

    friend bool operator==(const Entry&, const Entry&) = default;
};

// One item of the colour submenu: "カレンダーの色" (no colour id) first, then the palette in its order.
struct ColorEntry {
    QString title;
    std::optional<QString> colorId;

    friend bool operator==(const ColorEntry&, const ColorEntry&) = default;
};

// The menu's items, in order; empty when nothing may be done with the event.
QList<Entry> entries(const AppModel& model, const CalEvent& event);
QList<ColorEntry> colorEntries(bool japanese);

// Fills `menu` with the items, each wired to its call.
void populate(QMenu& menu, AppModel& model, const CalEvent& event);
// Shows the menu at the point, without waiting for a choice; it runs the chosen item and deletes itself once it
// closes. Opened from the keys, its first item is ready. Nothing shows (null) when there is no item.
QMenu* open(AppModel& model, const CalEvent& event, QPoint globalPos, QWidget* parent, bool fromKeys);

} // namespace EventContextMenu

} // namespace nivlet
