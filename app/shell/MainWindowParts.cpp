#include "app/shell/MainWindowParts.h"

#include "app/state/AppModel.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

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

SnapshotLayoutFactory& installedSnapshotLayout()
{
    static SnapshotLayoutFactory factory;
    return factory;
}

} // namespace

QWidget* toolbar(AppModel&, QWidget* parent)
{
    return placeholder(QStringLiteral("MainToolbar"), parent, 44);
}

QWidget* sidebar(AppModel&, QWidget* parent)
{
    return placeholder(QStringLiteral("SidebarView"), parent);
}

QWidget* weekHeader(AppModel&, QWidget* parent)
{
    return placeholder(QStringLiteral("WeekHeaderBar"), parent, 54);
}

QWidget* weekGrid(AppModel&, QWidget* parent)
{
    return placeholder(QStringLiteral("WeekView"), parent);
}

QWidget* availabilityPanel(AppModel&, QWidget* parent)
{
    return placeholder(QStringLiteral("AvailabilityPanel"), parent);
}

QWidget* eventEditor(AppModel&, const EventDraft&, QWidget* parent)
{
    return placeholder(QStringLiteral("EventEditorView"), parent, 300);
}

QWidget* groupEditor(AppModel&, const CalGroup&, QWidget* parent)
{
    return placeholder(QStringLiteral("GroupEditorView"), parent, 300);
}

QWidget* commandPalette(AppModel&, QWidget* parent)
{
    return placeholder(QStringLiteral("CommandPalette"), parent, 300);
}

void setSnapshotLayout(SnapshotLayoutFactory factory)
{
    installedSnapshotLayout() = std::move(factory);
}

QWidget* snapshotLayout(AppModel& model, QWidget* parent)
{
    if (const auto& factory = installedSnapshotLayout()) {
        return factory(model, parent);
    }
    return placeholder(QStringLiteral("SnapshotLayout"), parent);
}

} // namespace nivlet::MainWindowParts
