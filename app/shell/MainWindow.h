#pragma once

#include "app/shell/AppCommands.h"
#include "app/shell/LaunchOptions.h"

#include <QMainWindow>

#include <functional>

namespace nivlet {

class AppModel;
class RootView;
class UpdateController;

// The main window, named "main": the root view as its content and the menu commands in its menu bar. Closing it
// destroys it; the delegate opens a new one when asked to show it again.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize minimumContentSize { 860, 560 };
    static constexpr QSize defaultSize { 1280, 820 };

    MainWindow(AppModel* model, const LaunchOptions& options, UpdateController* updater,
        std::function<void()> openWindow, const AppCommands::Actions& actions, QWidget* parent = nullptr);

    RootView* rootView() const { return m_root; }
    AppCommands* commands() const { return m_commands; }

private:
    RootView* m_root;
    AppCommands* m_commands;
};

} // namespace nivlet
