#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QToolButton;

namespace nivlet {

class AppModel;

// One guest of the editor as a capsule: the guest's colour, name and a remove button; the full address as its tip.
class GuestChip : public QWidget {
    Q_OBJECT

public:
    GuestChip(const AppModel& model, const QString& email, QWidget* parent = nullptr);

    const QString& email() const { return m_email; }
    QToolButton* removeButton() const { return m_remove; }

Q_SIGNALS:
    void removeRequested(const QString& email);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_email;
    QColor m_dot;
    QToolButton* m_remove;
};

} // namespace nivlet
