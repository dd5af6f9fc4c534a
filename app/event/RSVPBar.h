#pragma once

#include "core/model/records/CalEvent.h"
#include "core/model/records/ResponseStatus.h"

#include <QWidget>

#include <optional>

class QPushButton;

namespace nivlet {

class AppModel;

// "参加しますか？" with the three answers; the user's current answer is highlighted.
class RSVPBar : public QWidget {
    Q_OBJECT

public:
    RSVPBar(AppModel& model, const CalEvent& event, QWidget* parent = nullptr);

    // A new copy of the event (after an answer, or its revert) moves the highlight.
    void setEvent(const CalEvent& event);
    QPushButton* button(ResponseStatus status) const;

    // Answers at once in the shown week, then sends the answer without waiting for it; a refused answer is put
    // back by the state. Shared with the context menu. The event is taken as a copy: the request needs it as it
    // was before the local answer changed the week.
    static void respond(AppModel& model, CalEvent event, ResponseStatus status);

private:
    void highlight();

    AppModel& m_model;
    CalEvent m_event;
    QPushButton* m_buttons[3] = {};
};

} // namespace nivlet
