#include "app/shell/MainWindow.h"

#include "app/shell/RootView.h"
#include "app/shell/StartupChoices.h"

#include <QMenuBar>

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
}

} // namespace nivlet
