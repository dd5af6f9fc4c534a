#pragma once

#include "app/shell/AppCommands.h"
#include "app/shell/LaunchOptions.h"

#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>

#include <functional>

namespace nivlet {

class AppModel;
class RootView;
class UpdateController;

// The main window, named "main": the root view as its content and the menu commands in its menu bar; the week holds
// the keyboard's focus whenever the control that had it disappears. Closing it destroys it; the delegate opens a new
// one when asked to show it again.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize minimumContentSize { 860, 560 };
    static constexpr QSize defaultSize { 1280, 820 };

    MainWindow(AppModel* model, const LaunchOptions& options, UpdateController* updater,
        std::function<void()> openWindow, const AppCommands::Actions& actions, QWidget* parent = nullptr);

    RootView* rootView() const { return m_root; }
    AppCommands* commands() const { return m_commands; }

    // The sheets open over the window (editor, group editor, palette, scope dialog), the front one last.
    QList<QWidget*> sheets() const;
    // Whether the window, or one of its sheets, has the focus: a sheet takes it from the window it belongs to.
    bool holdsFocus() const;
    // Hides the window with its sheets, which come back with it.
    void hideWithSheets();
    // Shows the window where it was hidden, with the sheets hidden along with it on top, and gives the focus to
    // the front sheet, or else to the window. Returns the window that gets the focus.
    QWidget* showWithSheets();

private:
    // A window hidden with the others, and what the user had in hand there: the control with its focus and, in a
    // text field, the caret and the other end of the selection (the caret itself when nothing is selected).
    struct Hidden {
        QPointer<QWidget> window;
        QPoint position;
        QPointer<QWidget> focus;
        int caret = 0;
        int anchor = 0;
    };

    static Hidden remember(QWidget* window);
    static void restoreFocus(const Hidden& entry);

    RootView* m_root;
    AppCommands* m_commands;
    QList<Hidden> m_hidden; // the window first, then its sheets, the front one last
};

} // namespace nivlet
