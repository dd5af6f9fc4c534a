#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace nivlet {

class AppModel;

// The sidebar's footer, in view while the list scrolls: the signed-in address, the demo badge and the settings
// button, on the bar material.
class AccountFooter : public QWidget {
public:
    // The settings button calls `openSettings`.
    explicit AccountFooter(const std::function<void()>& openSettings, QWidget* parent = nullptr);

    // Shows the state's address and badge. The widgets stay, so the settings button keeps its focus and its place
    // in the Tab order.
    void fill(const AppModel& model);
    QToolButton* settingsButton() const { return m_settings; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_person;
    QLabel* m_email;
    QLabel* m_badge;
    QToolButton* m_settings;
};

} // namespace nivlet
