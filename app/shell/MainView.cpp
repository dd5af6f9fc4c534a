/*
 * Lays out the main window's content, a toolbar above a splitter with sidebar, week and
 * availability panel, and keeps it in step with the model. The model's change signals lead to the
 * follow methods, which compare a property with what is open and then open, keep or close a sheet;
 * closing a sheet by hand writes the property back through closedByUser. Each sheet has a slot
 * with its dialog and, where there is one, the id it was opened for. Column visibility goes its
 * own way, from m_columns and the availability mode through applyColumns().
 */
#include "app/shell/MainView.h"

#include "app/event/RecurringScopeDialog.h"
#include "app/shell/MainWindowParts.h"
#include "app/state/AppModel.h"

#include <QAction>
#include <QDialog>
#include <QResizeEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace nivlet {

namespace {

constexpr int sidebarMinimum = 210;
constexpr int sidebarIdeal = 240;
constexpr int sidebarMaximum = 320;
constexpr int inspectorMinimum = 250;
constexpr int inspectorIdeal = 280;
constexpr int inspectorMaximum = 340;

} // namespace

// A snapshot or script run gets the fixed layout and returns early: the splitter, the sidebar, the
// toggle action and the connections to the model are not made, so methods that use those widgets
// must not run in that layout.
MainView::MainView(AppModel* model, const LaunchOptions& options, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_snapshotLayout(options.snapshot || options.script)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_snapshotLayout) {
        layout->addWidget(MainWindowParts::snapshotLayout(*model, this));
        return;
    }
    // F9, as in other desktop programs: no menu command nor any of the global hot keys uses it.
    m_sidebarToggle = new QAction(this);
    m_sidebarToggle->setShortcut(QKeySequence(Qt::Key_F9));
    addAction(m_sidebarToggle);
    connect(m_sidebarToggle, &QAction::triggered, this, [this] { setSidebarShown(!m_columns.sidebarShown); });
    layout->addWidget(MainWindowParts::toolbar(*model, m_sidebarToggle, this));
    buildSplitView();
    layout->addWidget(m_splitter, 1);

    connect(model, &AppModel::availabilityModeChanged, this, [this] { followAvailability(true); });
    connect(model, &AppModel::draftChanged, this, &MainView::followDraft);
    connect(model, &AppModel::showGroupEditorChanged, this, &MainView::followGroupEditor);
    connect(model, &AppModel::showPaletteChanged, this, &MainView::followPalette);
    connect(model, &AppModel::pendingSeriesChangeChanged, this, &MainView::followPendingChange);
    // Only applies the columns for the current mode; afterAvailabilityChange() is kept for a
    // change announced by the model.
    followAvailability(false);
    // Sheets open once the view is in its window.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Covers what the model already held before the connections above were made, for which
            // no signal will come.
            followDraft();
            followGroupEditor();
            followPalette();
            followPendingChange();
        },
        Qt::QueuedConnection);
}

MainView::~MainView()
{
    // The sheets are children of the window, not of this view, so they could outlive it. Deleting
    // a dialog emits no finished(), so closedByUser does not run and the model's properties are
    // left alone.
    for (Sheet* sheet : { &m_editorSheet, &m_groupSheet, &m_paletteSheet }) {
        delete sheet->dialog;
    }
    if (m_scopeDialog) {
        m_scopeDialog->close(); // cancels only a change that is still its own
        // WA_DeleteOnClose alone would delete the dialog in a later turn of the event loop, after
        // this view is gone.
        delete m_scopeDialog;
    }
}

void MainView::buildSplitView()
{
    AppModel& model = *m_model;
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("mainSplit"));
    m_splitter->setHandleWidth(1);

    m_sidebar = MainWindowParts::sidebar(model, m_splitter);
    m_sidebar->setMinimumWidth(sidebarMinimum);
    m_sidebar->setMaximumWidth(sidebarMaximum);

    auto* detail = new QWidget(m_splitter);
    detail->setObjectName(QStringLiteral("detailStack"));
    auto* stack = new QVBoxLayout(detail);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    QWidget* header = MainWindowParts::weekHeader(model, detail);
    stack->addWidget(header);
    auto* divider = new QWidget(detail);
    divider->setObjectName(QStringLiteral("divider"));
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    divider->setBackgroundRole(QPalette::Mid);
    stack->addWidget(divider);
    m_week = MainWindowParts::weekGrid(model, detail);
    stack->addWidget(m_week, 1);
    MainWindowParts::lineUpWeek(header, m_week);

    m_inspector = MainWindowParts::availabilityPanel(model, m_splitter);
    m_inspector->setMinimumWidth(inspectorMinimum);
    m_inspector->setMaximumWidth(inspectorMaximum);

    // The order fixes the indices used below and in applyColumns(): 0 sidebar, 1 detail, 2
    // inspector.
    m_splitter->addWidget(m_sidebar);
    m_splitter->addWidget(detail);
    m_splitter->addWidget(m_inspector);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setStretchFactor(2, 0);
    m_splitter->setCollapsible(1, false);
    // The detail column gets what the two ideal widths leave: initialWindowWidth less 240 + 280 =
    // 520.
    m_splitter->setSizes({ sidebarIdeal, initialWindowWidth - sidebarIdeal - inspectorIdeal, inspectorIdeal });
    // Dragging the sidebar shut is the user hiding it.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        const bool shown = m_splitter->sizes().value(0) > 0;
        if (shown != m_columns.sidebarShown) {
            m_columns.sidebarShown = shown;
            // Calls followSidebar() and not applyColumns(): hiding the sidebar widget would take
            // its handle away in mid-drag, and with it the way to pull the sidebar open again.
            followSidebar();
        }
    });
}

QString MainView::sidebarToggleText(bool shown)
{
    return shown ? QStringLiteral("サイドバーを隠す") : QStringLiteral("サイドバーを表示");
}

// The snapshot layout has no splitter or toggle action for applyColumns() to work on.
void MainView::setSidebarShown(bool shown)
{
    if (m_snapshotLayout) {
        return;
    }
    m_columns.sidebarShown = shown;
    applyColumns();
}

void MainView::applyColumns()
{
    // A sidebar dragged shut stays in the split at no width; shown again, it comes back at its usual width.
    QList<int> sizes = m_splitter->sizes();
    // Decided before setVisible() below changes the layout. A hidden sidebar also reports width 0,
    // hence the test that it is not hidden.
    const bool draggedShut = m_splitter->isVisible() && !m_sidebar->isHidden() && sizes.value(0) == 0;
    m_sidebar->setVisible(m_columns.sidebarShown);
    m_inspector->setVisible(m_model && m_model->availabilityMode());
    if (m_columns.sidebarShown && draggedShut) {
        // With the inspector open, widths of 0, 920 and 280 become 240, 680 and 280. A detail
        // column narrower than 240 stops at 0 instead of going negative.
        sizes[0] = sidebarIdeal;
        sizes[1] = std::max(0, sizes[1] - sidebarIdeal);
        // A size of 0 would keep a hidden panel shut when it opens.
        if (m_inspector->isHidden()) {
            sizes[2] = inspectorIdeal;
        }
        m_splitter->setSizes(sizes);
    }
    followSidebar();
}

void MainView::followSidebar()
{
    const QString text = sidebarToggleText(m_columns.sidebarShown);
    m_sidebarToggle->setText(text);
    m_sidebarToggle->setToolTip(text + u'（' + m_sidebarToggle->shortcut().toString(QKeySequence::NativeText) + u'）');
}

void MainView::followAvailability(bool announced)
{
    if (!m_model) {
        return;
    }
    if (announced) {
        m_columns = m_columns.afterAvailabilityChange(m_model->availabilityMode(), m_windowWidth);
    }
    applyColumns();
}

void MainView::resizeEvent(QResizeEvent* event)
{
    m_windowWidth = event->size().width();
    QWidget::resizeEvent(event);
}

RecurringScopeDialog* MainView::scopeDialog() const
{
    return m_scopeDialog;
}

QDialog* MainView::sheet() const
{
    for (const Sheet* sheet : { &m_editorSheet, &m_groupSheet, &m_paletteSheet }) {
        if (sheet->dialog && sheet->dialog->isVisible()) {
            return sheet->dialog;
        }
    }
    return nullptr;
}

// The slot is captured by reference, so it must be one of the member slots, not a local. The
// dialog belongs to the window and takes over the content. Callers empty the slot with
// closeSheet() first.
QDialog* MainView::openSheet(Sheet& sheet, QWidget* content, std::function<void()> closedByUser)
{
    auto* dialog = new QDialog(window());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(content->windowTitle()); // the sheet's name for assistive technology
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    if (content->minimumSize() == content->maximumSize()) {
        // A sheet of one size takes exactly that size: it can be neither resized nor maximised.
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }
    content->setParent(dialog);
    layout->addWidget(content);
    sheet.dialog = dialog;
    // Closing the sheet by any means clears the state's property; a sheet closed because the property was cleared
    // has already left its slot and does nothing.
    connect(dialog, &QDialog::finished, this, [this, dialog, &sheet, closedByUser = std::move(closedByUser)] {
        if (sheet.dialog == dialog) {
            sheet.dialog = nullptr;
            if (m_model) {
                closedByUser();
            }
        }
    });
    dialog->open();
    return dialog;
}

// The slot is emptied before close(), so the finished() handler finds another pointer there and
// skips closedByUser. Otherwise replacing draft A by draft B would close A's sheet, set the draft
// to nothing and lose B.
void MainView::closeSheet(Sheet& sheet)
{
    if (QDialog* dialog = sheet.dialog) {
        sheet.dialog = nullptr;
        dialog->close();
    }
    // Cleared even when the slot was empty already, as after a close by the user, so that no old
    // id stays behind.
    sheet.key = {};
    sheet.groupId.clear();
}

void MainView::followDraft()
{
    if (!m_model) {
        return;
    }
    const auto& draft = m_model->draft();
    if (!draft) {
        closeSheet(m_editorSheet);
        return;
    }
    if (m_editorSheet.dialog && m_editorSheet.key == draft->id) {
        return; // the same draft edited in place: the editor keeps its working copy
    }
    closeSheet(m_editorSheet);
    // Set after closeSheet(), which clears the key.
    m_editorSheet.key = draft->id;
    auto* dialog = openSheet(m_editorSheet, MainWindowParts::eventEditor(*m_model, *draft, nullptr),
        [this] { m_model->setDraft(std::nullopt); });
    dialog->setObjectName(QStringLiteral("eventEditorSheet"));
}

// Works like followDraft(), with the group's id deciding whether the open sheet is already the
// right one.
void MainView::followGroupEditor()
{
    if (!m_model) {
        return;
    }
    const auto& group = m_model->showGroupEditor();
    if (!group) {
        closeSheet(m_groupSheet);
        return;
    }
    if (m_groupSheet.dialog && m_groupSheet.groupId == group->id) {
        return;
    }
    closeSheet(m_groupSheet);
    m_groupSheet.groupId = group->id;
    auto* dialog = openSheet(m_groupSheet, MainWindowParts::groupEditor(*m_model, *group, nullptr),
        [this] { m_model->setShowGroupEditor(std::nullopt); });
    dialog->setObjectName(QStringLiteral("groupEditorSheet"));
}

void MainView::followPalette()
{
    if (!m_model) {
        return;
    }
    if (!m_model->showPalette()) {
        closeSheet(m_paletteSheet);
        return;
    }
    // The palette has no id to compare: if one is open, it is the right one.
    if (m_paletteSheet.dialog) {
        return;
    }
    auto* dialog = openSheet(
        m_paletteSheet, MainWindowParts::commandPalette(*m_model, nullptr), [this] { m_model->setShowPalette(false); });
    dialog->setObjectName(QStringLiteral("commandPaletteSheet"));
}

// A dialog whose change is gone or has another id is closed first; then a new one is opened if a
// change is waiting and the slot is empty. Going from change A to change B thus closes and opens
// in one call, while a repeated signal for A leaves its dialog alone.
void MainView::followPendingChange()
{
    if (!m_model) {
        return;
    }
    const auto& change = m_model->pendingSeriesChange();
    if (m_scopeDialog && (!change || change->id != m_scopeDialog->change().id)) {
        m_scopeDialog->close(); // cancels only a change that is still its own
        m_scopeDialog = nullptr;
    }
    if (!change || m_scopeDialog) {
        return;
    }
    m_scopeDialog = new RecurringScopeDialog(*m_model, *change, window());
    m_scopeDialog->setAttribute(Qt::WA_DeleteOnClose);
    m_scopeDialog->open();
}

} // namespace nivlet
