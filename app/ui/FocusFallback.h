#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace nivlet {

// Where the keyboard's focus goes in a window when the control holding it disappears (hidden, or deleted with a
// rebuild of its view), and when the window is activated with no control to give it to: to the window's home control.
// Without it Qt hands the focus to the next control in the Tab order, whose next key then does something the user
// never aimed at.
class FocusFallback : public QObject {
    Q_OBJECT

public:
    // `home` is asked each time, since the window's content may change; it may answer null.
    FocusFallback(QWidget* window, std::function<QWidget*()> home);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusChanged(QWidget* old, QWidget* now);
    void goHome(Qt::FocusReason reason);

    QPointer<QWidget> m_window;
    std::function<QWidget*()> m_home;
};

} // namespace nivlet
