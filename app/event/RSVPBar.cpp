#include "app/event/RSVPBar.h"

#include "app/state/AppModel.h"
#include "app/ui/SelectableButton.h"
#include "app/ui/TextStyle.h"
#include "core/model/base/Localized.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace nivlet {

namespace {

constexpr ResponseStatus answers[] = { ResponseStatus::accepted, ResponseStatus::declined, ResponseStatus::tentative };
constexpr int minimumButtonWidth = 36;
constexpr int sidePadding = 8; // of the chosen look, inside its 1-px border

} // namespace

RSVPBar::RSVPBar(AppModel& model, const CalEvent& event, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_event(event)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* question = new QLabel(localized("参加しますか？"), this);
    question->setFont(textFont(TextStyle::callout));
    row->addWidget(question);
    row->addStretch(1);
    const char* titles[] = { "はい", "いいえ", "未定" };
    for (int i = 0; i < 3; ++i) {
        auto* button = new SelectableButton(localized(titles[i]), this);
        button->setObjectName(rawValue(answers[i]));
        button->setFont(textFont(TextStyle::callout));
        button->setFocusPolicy(Qt::TabFocus);
        const ResponseStatus status = answers[i];
        connect(button, &QPushButton::clicked, this, [this, status] {
            highlight(); // the click toggled it; the event decides
            respond(m_model, m_event, status);
        });
        row->addWidget(button);
        m_buttons[i] = button;
    }
    // The chosen look draws its own frame, narrower than the plain one: one width for the three, whichever is
    // chosen, that holds the widest title in either look.
    int width = minimumButtonWidth;
    for (QPushButton* button : m_buttons) {
        width = std::max(width, button->fontMetrics().horizontalAdvance(button->text()) + 2 * (sidePadding + 1) + 4);
    }
    for (QPushButton* button : m_buttons) {
        button->setFixedWidth(width);
    }
    highlight();
}

void RSVPBar::setEvent(const CalEvent& event)
{
    m_event = event;
    highlight();
}

QPushButton* RSVPBar::button(ResponseStatus status) const
{
    for (int i = 0; i < 3; ++i) {
        if (answers[i] == status) {
            return m_buttons[i];
        }
    }
    return nullptr;
}

void RSVPBar::respond(AppModel& model, CalEvent event, ResponseStatus status)
{
    model.cancelWeekLoad();
    model.applyLocalResponse(event, status);
    // The state reverts and reports a refused answer itself; nobody waits for the task.
    model.sendResponse(std::move(event), status);
}

void RSVPBar::highlight()
{
    const Attendee* self = m_event.selfAttendee();
    const std::optional<QString> current = self ? self->responseStatus : std::nullopt;
    for (int i = 0; i < 3; ++i) {
        const bool selected = current == rawValue(answers[i]);
        m_buttons[i]->setChecked(selected);
        m_buttons[i]->setStyleSheet(selected ? SelectableButton::chosenLook(palette(), sidePadding) : QString());
    }
}

} // namespace nivlet
