#include "app/shell/MainWindow.h"

#include "app/shell/MainView.h"
#include "app/shell/RootView.h"
#include "app/shell/StartupChoices.h"
#include "app/ui/FocusFallback.h"

#include <QApplication>
#include <QDialog>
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
    resize(defaultSize);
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

void MainWindow::hideWithSheets()
{
    m_hidden.clear();
    m_hidden.append({ this, pos() });
    for (QWidget* sheet : sheets()) {
        m_hidden.append({ sheet, sheet->pos() });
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
