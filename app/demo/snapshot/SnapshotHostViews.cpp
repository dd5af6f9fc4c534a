#include "app/demo/snapshot/SnapshotHostViews.h"

#include "app/demo/snapshot/SnapshotLayout.h"
#include "app/settings/SettingsView.h"
#include "app/state/AppModel.h"

// The main window's content is the snapshot layout (what the root view shows once the state is ready); the settings
// window is the real one on the asked tab.
namespace nivlet::SnapshotHostViews {

QWidget* mainContent(AppModel& model, QWidget* parent)
{
    return new SnapshotLayout(model, parent);
}

QWidget* settings(AppModel& model, const QString& tab, QWidget* parent)
{
    auto* view = new SettingsView(model, tab);
    view->setParent(parent);
    view->setWindowFlags(Qt::Widget);
    return view;
}

} // namespace nivlet::SnapshotHostViews
