#include "app/shell/MainWindow.h"

#include "app/shell/MainView.h"
#include "app/shell/RootView.h"
#include "app/shell/StartupChoices.h"
#include "app/ui/FocusFallback.h"
#include "app/ui/ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>

#include <utility>

namespace nivlet {

MainWindow::MainWindow(AppModel* model, const LaunchOptions& options, UpdateController* updater,
    std::function<void()> openWindow, const AppCommands::Actions& actions, QWidget* parent)
    : QMainWindow(parent)
    , m_root(new RootView(model, options, std::move(openWindow), this))
    , m_commands(new AppCommands(menuBar(), model, updater, actions))
{
    setObjectName(StartupChoices::mainWindowName);
    setWindowTitle(QStringLiteral("Nivlet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setCentralWidget(m_root);
    m_root->setMinimumSize(minimumContentSize);
    ScreenFit::keepOnScreen(this, defaultSize);
    // The menu's sidebar item is the main view's own toggle, while there is a main view.
    const auto followContent = [this] {
        if (const MainView* view = m_root->mainView(); view && view->sidebarToggle()) {
            m_commands->setSidebarToggle(view->sidebarToggle());
        }
    };
    connect(m_root, &RootView::contentChanged, this, followContent);
    followContent();
    new FocusFallback(this, [this]() -> QWidget* {
        const MainView* view = m_root->mainView();
        return view ? view->focusHome() : nullptr;
    });
}

QList<QWidget*> MainWindow::sheets() const
{
    QList<QWidget*> shown;
    for (QDialog* dialog : findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
        if (dialog->isWindow() && dialog->isVisible()) {
            shown.append(dialog);
        }
    }
    // The one with the focus is in front.
    if (const qsizetype active = shown.indexOf(QApplication::activeWindow()); active >= 0) {
        shown.move(active, shown.size() - 1);
    }
    return shown;
}

bool MainWindow::holdsFocus() const
{
    const QWidget* active = QApplication::activeWindow();
    return active && (active == this || sheets().contains(active));
}

MainWindow::Hidden MainWindow::remember(QWidget* window)
{
    Hidden entry { window, window->pos(), window->focusWidget() };
    if (const auto* field = qobject_cast<const QLineEdit*>(entry.focus.data())) {
        entry.caret = field->cursorPosition();
        entry.anchor = entry.caret;
        if (field->hasSelectedText()) {
            const int start = field->selectionStart();
            entry.anchor = entry.caret == start ? start + field->selectionLength() : start;
        }
    }
    return entry;
}

void MainWindow::restoreFocus(const Hidden& entry)
{
    // A dialog shown again hands its focus back as if the user had tabbed into the control, and a text field
    // then selects all its text, which the next key would replace; a view may also take the focus as it shows.
    if (!entry.window || !entry.focus || !entry.focus->isVisible() || entry.focus->window() != entry.window) {
        return;
    }
    if (entry.window->focusWidget() != entry.focus) {
        entry.focus->setFocus(Qt::OtherFocusReason);
    }
    if (auto* field = qobject_cast<QLineEdit*>(entry.focus.data())) {
        field->setSelection(entry.anchor, entry.caret - entry.anchor); // no length: only the caret
    }
}

void MainWindow::hideWithSheets()
{
    m_hidden.clear();
    m_hidden.append(remember(this));
    for (QWidget* sheet : sheets()) {
        m_hidden.append(remember(sheet));
    }
    // The sheets first, so that the focus never goes from the hidden window to one of them.
    for (qsizetype index = m_hidden.size() - 1; index >= 0; --index) {
        m_hidden[index].window->hide();
    }
}

QWidget* MainWindow::showWithSheets()
{
    // A window shown again is placed by the window manager, which puts it wherever there is room, unless the program
    // asks for a place: the one it had.
    const QList<Hidden> hidden = std::exchange(m_hidden, {});
    for (const Hidden& entry : hidden) {
        if (entry.window && !entry.window->isVisible()) {
            entry.window->move(entry.position);
        }
    }
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    for (const Hidden& entry : hidden) {
        if (entry.window && entry.window != this) {
            entry.window->show();
        }
    }
    for (const Hidden& entry : hidden) {
        restoreFocus(entry);
    }
    // The sheets over the window, even if the user had put the window above them; the one that had the focus in
    // front.
    QWidget* front = this;
    for (QWidget* sheet : sheets()) {
        sheet->raise();
        front = sheet;
    }
    for (const Hidden& entry : hidden) {
        if (entry.window && entry.window != this && entry.window->isVisible()) {
            front = entry.window;
        }
    }
    front->raise();
    return front;
}

} // namespace nivlet
