#pragma once

#include "core/model/records/CalEvent.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace nivlet {

class AppModel;
class AttendeeList;
class RSVPBar;

// The content of the event popover: colour, title, times, place, video call, calendar, guests, description, the
// answer bar and the actions. It changes no data itself; each action is one call into the state.
class EventDetailView : public QWidget {
    Q_OBJECT

public:
    EventDetailView(AppModel& model, const CalEvent& event, QWidget* parent = nullptr);

    const CalEvent& event() const { return m_event; }
    // A new copy of the same event: rebuilt, except that an answer only moves the highlight.
    void setEvent(const CalEvent& event);

    // The actions of the bottom bar, also reached by keys.
    void removeEvent();
    void editEvent();
    bool offersEdits() const;

    // The parts tests look at; null when the part is not shown.
    QLabel* titleLabel() const { return m_title; }
    QLabel* timeLabel() const { return m_time; }
    QLabel* busyNoticeLabel() const { return m_busyNotice; }
    QPushButton* videoButton() const { return m_video; }
    QPushButton* pageButton() const { return m_page; }
    QToolButton* deleteButton() const { return m_delete; }
    QPushButton* editButton() const { return m_edit; }
    AttendeeList* attendeeList() const { return m_attendees; }
    RSVPBar* answerBar() const { return m_answers; }
    QPlainTextEdit* descriptionView() const { return m_description; }

Q_SIGNALS:
    // An action that ends the popover's job ran (edit or delete).
    void finished();

private:
    void build();

    AppModel& m_model;
    CalEvent m_event;
    QLabel* m_title = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_busyNotice = nullptr;
    QPushButton* m_video = nullptr;
    QPushButton* m_page = nullptr;
    QToolButton* m_delete = nullptr;
    QPushButton* m_edit = nullptr;
    AttendeeList* m_attendees = nullptr;
    RSVPBar* m_answers = nullptr;
    QPlainTextEdit* m_description = nullptr;
};

} // namespace nivlet
