#pragma once

#include <QToolButton>

namespace nivlet {

// A borderless button: only its symbol and text, in the space of its contents margins, with no panel on hover; with
// the keyboard's focus, the style's focus mark around the whole button, as every control shows it, and Return presses
// it as Space does, as it presses a push button with the focus in a dialog.
class PlainButton : public QToolButton {
    Q_OBJECT

public:
    explicit PlainButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace nivlet
