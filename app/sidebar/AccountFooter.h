#pragma once

#include <QWidget>

#include <functional>

namespace nivlet {

class AppModel;

// The sidebar's footer, in view while the list scrolls: the signed-in address, the demo badge and the settings
// button, on the bar material.
class AccountFooter : public QWidget {
public:
    using QWidget::QWidget;

    // Shows the state's address and badge; the settings button calls `openSettings`.
    void fill(const AppModel& model, const std::function<void()>& openSettings);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace nivlet
