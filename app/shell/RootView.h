#pragma once

#include "app/shell/LaunchOptions.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace nivlet {

class AppModel;
class LoginView;
class MainView;
class ToastView;

// The content of the main window: a progress indicator while the state starts, the sign-in and setup screen
// without an account, the main view when ready; the toast over the bottom edge in every phase. It installs the
// state's way to open the main window and answers the "NivletOpenMainWindow" notice.
class RootView : public QWidget {
    Q_OBJECT

public:
    // `openWindow` opens the main window (or brings it forward).
    RootView(
        AppModel* model, const LaunchOptions& options, std::function<void()> openWindow, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    LoginView* loginView() const;
    MainView* mainView() const;
    ToastView* toastView() const { return m_toast; }

    // Sets the state's open-main-window action, replacing any installed before.
    void registerOpenMainWindow();

    // While held, a ready state still shows the progress indicator: the launch holds the main view back until its
    // first week is in, so that no frame shows the week half loaded.
    void setHeld(bool held);

Q_SIGNALS:
    // The content was replaced: another phase, or the launch let go of its hold.
    void contentChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void follow();

    QPointer<AppModel> m_model;
    LaunchOptions m_options;
    std::function<void()> m_openWindow;
    QWidget* m_content = nullptr;
    ToastView* m_toast = nullptr;
    bool m_held = false;
};

} // namespace nivlet
