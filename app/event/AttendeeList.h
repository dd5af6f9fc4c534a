#pragma once

#include "core/model/records/Attendee.h"

#include <QList>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace nivlet {

class AppModel;

// The guests of an event with their answers: the first six, and a button that shows the rest.
class AttendeeList : public QWidget {
    Q_OBJECT

public:
    AttendeeList(const AppModel& model, QList<Attendee> attendees, bool expanded = false, QWidget* parent = nullptr);

    bool expanded() const { return m_expanded; }
    // The "ほか…人" button, or null when every guest is shown.
    QPushButton* moreButton() const { return m_more; }

private:
    void build();

    const AppModel& m_model;
    QList<Attendee> m_attendees;
    bool m_expanded = false;
    QVBoxLayout* m_rows = nullptr;
    QPushButton* m_more = nullptr;
};

} // namespace nivlet
