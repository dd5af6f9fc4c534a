#pragma once

#include <QString>

class QWidget;

namespace nivlet {

class AppModel;

// The views a snapshot hosts in its own window: the main window's content, and the settings window on a tab.
// Both are a second copy over the same state, so they show it live.
namespace SnapshotHostViews {

QWidget* mainContent(AppModel& model, QWidget* parent);
QWidget* settings(AppModel& model, const QString& tab, QWidget* parent);

} // namespace SnapshotHostViews

} // namespace nivlet
