/*
 * Supplies the views that SnapshotLayout arranges, so that the layout needs no headers of the
 * views themselves. The sidebar and the free-time panel are passed through from MainWindowParts,
 * the week header and grid are stacked into one widget, and the two editors are turned into plain
 * child widgets.
 */
#include "app/demo/snapshot/SnapshotParts.h"

#include "app/event/EventEditor.h"
#include "app/shell/MainWindowParts.h"
#include "app/sidebar/GroupEditorView.h"
#include "app/state/AppModel.h"

#include <QVBoxLayout>
#include <QWidget>

// The main window's own views, as the snapshot layout places them.
namespace nivlet::SnapshotParts {

QWidget* sidebar(AppModel& model, QWidget* parent)
{
    return MainWindowParts::sidebar(model, parent);
}

QWidget* detailStack(AppModel& model, QWidget* parent)
{
    auto* stack = new QWidget(parent);
    auto* layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget* header = MainWindowParts::weekHeader(model, stack);
    QWidget* grid = MainWindowParts::weekGrid(model, stack);
    layout->addWidget(header);
    layout->addWidget(grid, 1);
    // Needs both the header and the grid, so it runs after the two are made and placed.
    MainWindowParts::lineUpWeek(header, grid);
    return stack;
}

QWidget* availabilityPanel(AppModel& model, QWidget* parent)
{
    return MainWindowParts::availabilityPanel(model, parent);
}

QWidget* eventEditor(AppModel& model, const EventDraft& draft, QWidget* parent)
{
    auto* view = new EventEditor(model, draft, parent);
    // Plain widget flags let the editor lie inside the sheet's layout instead of being a window of
    // its own.
    view->setWindowFlags(Qt::Widget);
    return view;
}

QWidget* groupEditor(AppModel& model, const CalGroup& group, QWidget* parent)
{
    auto* view = new GroupEditorView(model, group, parent);
    view->setWindowFlags(Qt::Widget);
    return view;
}

} // namespace nivlet::SnapshotParts
