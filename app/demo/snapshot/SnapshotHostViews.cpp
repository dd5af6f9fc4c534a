#include "app/demo/snapshot/SnapshotHostViews.h"

#include "app/demo/snapshot/SnapshotLayout.h"
#include "app/state/AppModel.h"

#include <QLabel>

// Until the shell's root view and settings window exist, the main window's content is the snapshot layout (what
// the root view shows once the state is ready) and the settings window is a plain stand-in naming its tab.
namespace nivlet::SnapshotHostViews {

QWidget* mainContent(AppModel& model, QWidget* parent)
{
    return new SnapshotLayout(model, parent);
}

QWidget* settings(AppModel& /*model*/, const QString& tab, QWidget* parent)
{
    auto* view = new QLabel(QStringLiteral("Settings: %1").arg(tab), parent);
    view->setAlignment(Qt::AlignCenter);
    return view;
}

} // namespace nivlet::SnapshotHostViews
