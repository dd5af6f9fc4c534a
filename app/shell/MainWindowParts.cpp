/*
 * Builds the main window's views and connects their signals to the popovers, context menus and
 * settings window they ask for. The view factories return plain QWidget pointers, so lineUpWeek()
 * has to cast the header and the grid back before it can join them, which needs both to exist. The
 * handlers hold the model by reference and end with the view they are tied to, so the model must
 * outlive these views. The snapshot layout comes from a factory installed at run time, with a
 * labelled frame in its place until there is one.
 */
#include "app/shell/MainWindowParts.h"

#include "app/event/AvailabilityPanel.h"
#include "app/event/EventContextMenu.h"
#include "app/event/EventEditor.h"
#include "app/event/EventPopover.h"
#include "app/palette/CommandPalette.h"
#include "app/shell/DelegateParts.h"
#include "app/sidebar/GroupEditorView.h"
#include "app/sidebar/SidebarView.h"
#include "app/state/AppModel.h"
#include "app/week/AllDayRow.h"
#include "app/week/MainToolbar.h"
#include "app/week/WeekGrid.h"
#include "app/week/WeekHeaderBar.h"
#include "app/week/WeekView.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace nivlet::MainWindowParts {

namespace {

// A labelled stand-in for a view that is not built yet.
QWidget* placeholder(const QString& name, QWidget* parent, int minimumHeight = 0)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setMinimumHeight(minimumHeight);
    auto* layout = new QVBoxLayout(frame);
    auto* label = new QLabel(name, frame);
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    layout->addWidget(label);
    return frame;
}

// A function-local static is built on first use, so setSnapshotLayout() doesn't depend on the
// order in which static objects are initialised.
SnapshotLayoutFactory& installedSnapshotLayout()
{
    static SnapshotLayoutFactory factory;
    return factory;
}

} // namespace

QWidget* toolbar(AppModel& model, QAction* sidebarToggle, QWidget* parent)
{
    auto* bar = new MainToolbar(model, parent);
    bar->setSidebarToggle(sidebarToggle);
    return bar;
}

QWidget* sidebar(AppModel& model, QWidget* parent)
{
    auto* view = new SidebarView(model, parent);
    QObject::connect(
        view, &SidebarView::settingsRequested, view, [&model] { DelegateParts::showSettingsWindow(model); });
    return view;
}

QWidget* weekHeader(AppModel& model, QWidget* parent)
{
    auto* header = new WeekHeaderBar(model, parent);
    auto* row = new AllDayRow(model, header);
    header->setAllDayRow(row);
    QObject::connect(row, &AllDayRow::popoverRequested, row, [&model, row](const CalEvent& event, const QRect& chip) {
        // The chip arrives in the row's coordinates, the popover gets it in the screen's: with the
        // row at (300, 200), a chip at (40, 6) goes in at (340, 206), its size unchanged.
        EventPopover::present(
            model, event, QRect(row->mapToGlobal(chip.topLeft()), chip.size()), row, EventPopover::Edge::bottom);
    });
    QObject::connect(row, &AllDayRow::contextMenuRequested, row,
        [&model, row](const CalEvent& event, const QPoint& at, bool fromKeys) {
            EventContextMenu::open(model, event, at, row, fromKeys);
        });
    return header;
}

QWidget* weekGrid(AppModel& model, QWidget* parent)
{
    auto* view = new WeekView(model, parent);
    WeekGrid* grid = view->grid();
    // One popover at a time, for the selected chip; it closes itself when the selection moves, and goes with the
    // chip when it moves on the screen.
    auto popover = std::make_shared<QPointer<EventPopover>>();
    // The handler must remember its popover from one signal to the next, and a lambda that isn't
    // mutable can't assign to its own copy, hence the shared cell. The QPointer in it turns null
    // once the popover is destroyed, so a later signal can open a new one.
    QObject::connect(view, &WeekView::selectedChipMoved, grid, [&model, view, grid, popover] {
        const std::optional<QRect> chip = view->selectedChipOnScreen();
        const auto& key = model.selectedEventKey();
        if (!chip || !key) {
            return;
        }
        // While the same event stays selected, the open popover moves with its chip instead of
        // being presented again.
        if (*popover && (*popover)->eventKey() == *key) {
            (*popover)->follow(*chip);
            return;
        }
        // The key may no longer lead to an event; then nothing opens and the cell keeps what it
        // had.
        if (const std::optional<CalEvent> event = model.eventForKey(*key)) {
            *popover = EventPopover::present(model, *event, *chip, grid);
        }
    });
    QObject::connect(grid, &WeekGrid::contextMenuRequested, grid,
        [&model, grid](const CalEvent& event, const QPoint& at, bool fromKeys) {
            EventContextMenu::open(model, event, at, grid, fromKeys);
        });
    return view;
}

void lineUpWeek(QWidget* header, QWidget* grid)
{
    auto* bar = qobject_cast<WeekHeaderBar*>(header);
    auto* view = qobject_cast<WeekView*>(grid);
    // A null or a widget of another type fails its cast, and the two are then left unaligned
    // without an error.
    if (bar && view) {
        bar->lineUpWith(view->grid());
    }
}

QWidget* availabilityPanel(AppModel& model, QWidget* parent)
{
    return new AvailabilityPanel(model, parent);
}

QWidget* eventEditor(AppModel& model, const EventDraft& draft, QWidget* parent)
{
    return new EventEditor(model, draft, parent);
}

QWidget* groupEditor(AppModel& model, const CalGroup& group, QWidget* parent)
{
    return new GroupEditorView(model, group, parent);
}

QWidget* commandPalette(AppModel& model, QWidget* parent)
{
    return new CommandPalette(model, parent);
}

void setSnapshotLayout(SnapshotLayoutFactory factory)
{
    installedSnapshotLayout() = std::move(factory);
}

QWidget* snapshotLayout(AppModel& model, QWidget* parent)
{
    // An empty std::function tests false, as it does before a factory is installed.
    if (const auto& factory = installedSnapshotLayout()) {
        return factory(model, parent);
    }
    return placeholder(QStringLiteral("SnapshotLayout"), parent);
}

} // namespace nivlet::MainWindowParts
