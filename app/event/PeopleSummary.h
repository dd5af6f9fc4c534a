#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace nivlet {

class AppModel;
class LineLimitedLabel;

// Whose calendars the free times were computed from, and whose could not be read.
class PeopleSummary : public QWidget {
    Q_OBJECT

public:
    explicit PeopleSummary(AppModel& model, QWidget* parent = nullptr);

    // Reads the people again; the panel calls it when the state changes.
    void refresh();

    LineLimitedLabel* countLabel() const { return m_count; }
    LineLimitedLabel* namesLabel() const { return m_names; }
    QWidget* unreadableRow() const { return m_unreadable; }
    LineLimitedLabel* unreadableLabel() const { return m_unreadableText; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    QPointer<AppModel> m_model;
    LineLimitedLabel* m_count = nullptr;
    LineLimitedLabel* m_names = nullptr;
    QWidget* m_unreadable = nullptr;
    QLabel* m_unreadableIcon = nullptr;
    LineLimitedLabel* m_unreadableText = nullptr;
};

} // namespace nivlet
