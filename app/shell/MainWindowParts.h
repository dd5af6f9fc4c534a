#pragma once

#include "app/state/EventDraft.h"
#include "core/model/records/CalGroup.h"

#include <functional>

class QAction;
class QWidget;

// The pieces the main window is built from, one factory each, so that each view drops into its slot here.
namespace nivlet {

class AppModel;

namespace MainWindowParts {

// With the button of the window's sidebar toggle at its leading edge.
QWidget* toolbar(AppModel& model, QAction* sidebarToggle, QWidget* parent);
QWidget* sidebar(AppModel& model, QWidget* parent);
QWidget* weekHeader(AppModel& model, QWidget* parent);
QWidget* weekGrid(AppModel& model, QWidget* parent);
// The header's day columns, and its all-day row's, follow the grid's: the two must share their left edge.
void lineUpWeek(QWidget* header, QWidget* grid);
QWidget* availabilityPanel(AppModel& model, QWidget* parent);
// Sheet contents: each closes its sheet by clearing the state's property (draft, group editor, palette).
QWidget* eventEditor(AppModel& model, const EventDraft& draft, QWidget* parent);
QWidget* groupEditor(AppModel& model, const CalGroup& group, QWidget* parent);
QWidget* commandPalette(AppModel& model, QWidget* parent);

// The static layout of snapshot and script runs comes from the demo layer above this one, which installs it
// at start.
using SnapshotLayoutFactory = std::function<QWidget*(AppModel& model, QWidget* parent)>;
void setSnapshotLayout(SnapshotLayoutFactory factory);
QWidget* snapshotLayout(AppModel& model, QWidget* parent);

} // namespace MainWindowParts

} // namespace nivlet
