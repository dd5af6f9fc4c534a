#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace nivlet {

class AppModel;

// Whose calendars the free times were computed from, and whose could not be read.
class PeopleSummary : public QWidget {
    Q_OBJECT

public:
    explicit PeopleSummary(AppModel& model, QWidget* parent = nullptr);

    // Reads the people again; the panel calls it when the state changes.
    void refresh();

    QLabel* countLabel() const { return m_count; }
    QLabel* namesLabel() const { return m_names; }
    QWidget* unreadableRow() const { return m_unreadable; }
    QLabel* unreadableLabel() const { return m_unreadableText; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    QPointer<AppModel> m_model;
    QLabel* m_count = nullptr;
    QLabel* m_names = nullptr;
    QWidget* m_unreadable = nullptr;
    QLabel* m_unreadableIcon = nullptr;
    QLabel* m_unreadableText = nullptr;
};

} // namespace nivlet
