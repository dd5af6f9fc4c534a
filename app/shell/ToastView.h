#pragma once

#include "app/ui/CustomAccessible.h"

#include <QPointer>
#include <QWidget>

namespace nivlet {

class AppModel;

// The transient message over the bottom edge of the window: white text on a dark capsule. It takes no space while
// the state holds no message; a click removes the message at once. Its parent places it (`placeIn`).
class ToastView : public QWidget, public CustomAccessible {
    Q_OBJECT

public:
    static constexpr int horizontalPadding = 14;
    static constexpr int verticalPadding = 9;
    static constexpr int bottomMargin = 18;

    explicit ToastView(AppModel* model, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // Centres the capsule on the bottom edge of a rectangle of that size, 18 points above it.
    void placeIn(const QSize& area);

    // A notification: assistive technology speaks its text each time it shows, though it never takes the focus.
    QAccessible::Role accessibleRole() const override { return QAccessible::Notification; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void follow();

    QPointer<AppModel> m_model;
    QString m_text;
};

} // namespace nivlet
