/*
 * Lists the meeting rooms free at the draft's time as chips, with a busy bar while rooms load and
 * a warning when the chosen room is not among the free ones. The static content function works out
 * from model and draft what to show, without touching a widget; refresh applies the result and
 * makes new chips only when they differ. The picker never changes the draft: a click goes out as
 * roomToggled, and the chips show the new choice at the next refresh.
 */
#include "app/event/RoomPicker.h"

#include "app/event/FlowLayout.h"
#include "app/state/AppModel.h"
#include "app/ui/CalendarDisplayName.h"
#include "app/ui/ControlRebuild.h"
#include "app/ui/SelectableButton.h"
#include "app/ui/SymbolIcon.h"
#include "app/ui/TextStyle.h"
#include "app/ui/ThemeColor.h"
#include "core/model/base/Localized.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace nivlet {

RoomPicker::Content RoomPicker::content(const AppModel& model, const EventDraft& draft)
{
    const QList<CalendarInfo> free = model.freeRooms(draft);
    Content shown;
    shown.loading = model.roomsLoading();
    // An empty list means nothing while the rooms are still loading, so the message waits until
    // loading has ended.
    shown.noneFree = !shown.loading && free.isEmpty();
    bool chosenIsFree = false;
    for (const auto& room : free) {
        // A draft without a room equals no id, so no chip is selected then.
        const bool selected = draft.roomId == room.id;
        chosenIsFree = chosenIsFree || selected;
        shown.chips.append({ room.id, room.summary, selected });
    }
    // The chosen room has no chip when it is not free, so the warning is the only place that names
    // it. If A and B are free and the draft has C, both chips are unselected and the warning names
    // C; without a chosen room there is no warning.
    if (draft.roomId && !chosenIsFree) {
        shown.warning
            = localized("選んだ会議室（%1）はこの時間埋まっています").arg(calendarDisplayName(model, *draft.roomId));
    }
    return shown;
}

RoomPicker::RoomPicker(const AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_progress(new QProgressBar(this))
    , m_noneFree(new QLabel(localized("空いている会議室はありません"), this))
    , m_chipArea(new QWidget(this))
    , m_flow(new FlowLayout(5, m_chipArea))
    , m_warning(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* heading = new QHBoxLayout;
    auto* title = new QLabel(localized("この時間に空いている会議室"), this);
    title->setFont(textFont(TextStyle::callout));
    heading->addWidget(title);
    m_progress->setRange(0, 0); // busy, without a known end
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(48, 6);
    heading->addWidget(m_progress);
    heading->addStretch(1);
    column->addLayout(heading);
    m_noneFree->setFont(textFont(TextStyle::caption));
    QPalette faded = m_noneFree->palette();
    faded.setColor(QPalette::WindowText, Foreground::secondary(faded));
    m_noneFree->setPalette(faded);
    column->addWidget(m_noneFree);
    column->addWidget(m_chipArea);
    m_warningRow = new QWidget(this);
    auto* warningLine = new QHBoxLayout(m_warningRow);
    warningLine->setContentsMargins(0, 0, 0, 0);
    warningLine->setSpacing(4);
    auto* symbol = new QLabel(m_warningRow);
    const QColor warning = Theme::warningTextColor().resolve(palette());
    symbol->setPixmap(symbolPixmap(QStringLiteral("exclamationmark.triangle"), warning, 11, devicePixelRatioF()));
    warningLine->addWidget(symbol, 0, Qt::AlignTop);
    // The label was created as a child of the picker; inside the row it shows and hides together
    // with the symbol.
    m_warning->setParent(m_warningRow);
    m_warning->setTextFormat(Qt::PlainText);
    m_warning->setFont(textFont(TextStyle::caption));
    m_warning->setWordWrap(true);
    QPalette orange = m_warning->palette();
    orange.setColor(QPalette::WindowText, warning);
    m_warning->setPalette(orange);
    warningLine->addWidget(m_warning, 1);
    column->addWidget(m_warningRow);
    m_warningRow->hide();
}

void RoomPicker::refresh(const EventDraft& draft)
{
    Content next = content(m_model, draft);
    // Compared before m_content is replaced, since it still describes the chips on screen. Keeping
    // unchanged chips avoids needless rebuilding whenever only the loading state or the warning
    // changes.
    const bool sameChips = next.chips == m_content.chips && !m_chips.isEmpty() == !next.chips.isEmpty();
    m_content = std::move(next);
    m_progress->setVisible(m_content.loading);
    m_noneFree->setVisible(m_content.noneFree);
    // Without a warning the old text stays in the label, unseen because the row is hidden.
    if (m_content.warning) {
        m_warning->setText(*m_content.warning);
    }
    m_warningRow->setVisible(m_content.warning.has_value());
    if (sameChips) {
        return;
    }
    // Lives until the end of the function, so it spans both the removal of the old chips and the
    // making of the new ones.
    const ControlRebuild rebuild(m_chipArea);
    for (QPushButton* chip : std::as_const(m_chips)) {
        // Deletion comes later, and until then the old chips are still items of the flow layout.
        // Hidden ones take no place there, so the new chips start at the top left at once.
        chip->hide();
        chip->deleteLater(); // the chip whose click led here is still in its handler
    }
    m_chips.clear();
    const QColor accent = Foreground::accentText(palette());
    const QColor text = palette().color(QPalette::ButtonText);
    for (const Chip& room : std::as_const(m_content.chips)) {
        auto* chip = new SelectableButton(room.title, m_chipArea);
        chip->setObjectName(
            QStringLiteral("room:") + room.id); // the focus stays with its room when chips are made anew
        chip->setFont(textFont(TextStyle::callout));
        chip->setChecked(room.selected);
        chip->setIcon(
            QIcon(symbolPixmap(room.selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                room.selected ? accent : text, 12, devicePixelRatioF())));
        if (room.selected) {
            // The unselected chips keep the plain look; since chips are made anew when the choice
            // changes, no style has to be taken off again.
            chip->setStyleSheet(SelectableButton::chosenLook(palette(), 6));
        }
        // Copied for the handler: room refers into m_content, which the next refresh replaces
        // while the chip may live on. The selected flag is the one from before the click, so true
        // means that the user clicked the room already chosen.
        const QString id = room.id;
        const bool selected = room.selected;
        connect(chip, &QPushButton::clicked, this, [this, id, selected] { Q_EMIT roomToggled(id, selected); });
        m_flow->addWidget(chip);
        m_chips.append(chip);
    }
    // With no free room the area is hidden, so the column leaves no empty strip and no extra
    // spacing for it.
    m_chipArea->setVisible(!m_chips.isEmpty());
    // The number of rows may have changed, so the parent layout has to ask for the height again.
    updateGeometry();
}

} // namespace nivlet
