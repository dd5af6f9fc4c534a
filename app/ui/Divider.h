#pragma once

#include <QWidget>

namespace nivlet {

// A horizontal hairline between sections: the text colour at a sixth of its strength, taken at each paint so that
// it follows a change between light and dark.
class Divider : public QWidget {
    Q_OBJECT

public:
    explicit Divider(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace nivlet
