#include "app/demo/snapshot/SnapshotHostViews.h"

#include "app/demo/snapshot/SnapshotLayout.h"
#include "app/settings/SettingsView.h"
#include "app/shell/LaunchOptions.h"
#include "app/shell/MainWindowParts.h"
#include "app/shell/RootView.h"
#include "app/state/AppModel.h"

namespace nivlet::SnapshotHostViews {

void useSnapshotLayout()
{
    MainWindowParts::setSnapshotLayout(
        [](AppModel& model, QWidget* parent) { return new SnapshotLayout(model, parent); });
}

QWidget* mainContent(AppModel& model, QWidget* parent)
{
    useSnapshotLayout();
    // Pictures are taken in snapshot and script runs only, whose main view is the static layout.
    LaunchOptions options;
    options.snapshot = QString();
    // The root view installs its way to open the main window when shown: handing it the one installed now leaves
    // the state's as it was.
    return new RootView(&model, options, model.openMainWindowAction(), parent);
}

QWidget* settings(AppModel& model, const QString& tab, QWidget* parent)
{
    auto* view = new SettingsView(model, tab);
    view->setParent(parent);
    view->setWindowFlags(Qt::Widget);
    return view;
}

} // namespace nivlet::SnapshotHostViews
