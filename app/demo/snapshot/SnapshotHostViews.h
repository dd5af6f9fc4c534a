#pragma once

#include <QString>

class QWidget;

namespace nivlet {

class AppModel;

// The views a snapshot hosts in its own window: the main window's content, and the settings window on a tab.
// Both are a second copy over the same state, so they show it live.
namespace SnapshotHostViews {

// Lends the shell's main view the static snapshot layout, which it shows in snapshot and script runs.
void useSnapshotLayout();
// The main window's root view: the setup or sign-in screen without an account, the snapshot layout once ready,
// and the toast over either.
QWidget* mainContent(AppModel& model, QWidget* parent);
QWidget* settings(AppModel& model, const QString& tab, QWidget* parent);

} // namespace SnapshotHostViews

} // namespace nivlet
