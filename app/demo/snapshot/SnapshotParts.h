#pragma once

class QWidget;

namespace nivlet {

class AppModel;
struct CalGroup;
struct EventDraft;

// The main window's views that the snapshot layout places at fixed widths: the one seam between the layout and the
// views it reuses. Each makes a fresh view over the state, owned by `parent`.
namespace SnapshotParts {

QWidget* sidebar(AppModel& model, QWidget* parent);
// The week header bar, a divider and the week grid.
QWidget* detailStack(AppModel& model, QWidget* parent);
QWidget* availabilityPanel(AppModel& model, QWidget* parent);
QWidget* eventEditor(AppModel& model, const EventDraft& draft, QWidget* parent);
QWidget* groupEditor(AppModel& model, const CalGroup& group, QWidget* parent);

} // namespace SnapshotParts

} // namespace nivlet
