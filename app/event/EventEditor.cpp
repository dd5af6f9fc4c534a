/*
 * Runs a window-modal form over its own copy of a draft. Edits in the plain fields go straight
 * into that copy, while times, guests and the room go through setters that let EventEditing change
 * it. Those setters end in refresh(), which writes the copy back into the controls with their
 * signals blocked, so data never circles. Changes of time also rerun the automatic room choice
 * before that refresh, and signals from the model about rooms and calendars lead to refresh() too.
 * Save, delete and cancel all close the sheet, and the first two then hand their result to the
 * model.
 */
#include "app/event/EventEditor.h"

#include "app/event/ColorPickerRow.h"
#include "app/event/DateTimePicker.h"
#include "app/event/EventEditing.h"
#include "app/event/FlowLayout.h"
#include "app/event/GuestChip.h"
#include "app/event/RoomPicker.h"
#include "app/state/AppModel.h"
#include "app/ui/CalendarDisplayName.h"
#include "app/ui/ControlRebuild.h"
#include "app/ui/Divider.h"
#include "app/ui/Placeholder.h"
#include "app/ui/ProminentButton.h"
#include "app/ui/SymbolIcon.h"
#include "app/ui/TextStyle.h"
#include "app/ui/ThemeColor.h"
#include "app/ui/ViewFormatting.h"
#include "core/model/base/Localized.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimeZone>
#include <QVBoxLayout>

namespace nivlet {

namespace {

constexpr int sheetWidth = 520;

// The text is taken as plain, so a calendar's name that happens to contain markup is shown
// literally.
QLabel* fadedLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Foreground::secondary(palette));
    label->setPalette(palette);
    return label;
}

// A form row: its symbol is drawn in the 18-point column beside the content, not made a widget, so that
// assistive technology finds no element in it.
class FormRow : public QWidget {
public:
    static constexpr int symbolColumn = 18;
    static constexpr int symbolSize = 15;
    static constexpr int symbolTop = 5; // the symbol sits on the first line of text

    explicit FormRow(QPixmap symbol)
        : m_symbol(std::move(symbol))
    {
    }

protected:
    // With a column of 18 and a symbol of 15 the left offset is (18 - 15 + 1) / 2 = 2, which
    // leaves one point on the right.
    void paintEvent(QPaintEvent* /*event*/) override
    {
        // Centred in its column, the odd point on the left.
        QPainter(this).drawPixmap(QPoint((symbolColumn - symbolSize + 1) / 2, symbolTop), m_symbol);
    }

private:
    QPixmap m_symbol;
};

// The margins are zeroed because these columns sit inside other layouts: the style's default
// margins would add to the ones the form sets itself.
QVBoxLayout* stack(QWidget* owner, int spacing)
{
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

} // namespace

// The fields are labelled UTC although they belong to the week's zone. UTC has no clock changes,
// so Qt shows the hour and minute as given and never shifts or rejects one. An event at 09:30 in
// the week's zone becomes 09:30 UTC here, whatever the machine's own zone is. Seconds are dropped.
QDateTime EventEditor::wallClock(Instant instant, const WeekCalendar& week)
{
    const GregorianCalendar::Components fields = week.calendar.components(instant);
    return QDateTime(
        QDate(int(fields.year), fields.month, fields.day), QTime(fields.hour, fields.minute), QTimeZone::utc());
}

// The reverse of wallClock(): the date is looked up in the week's calendar first, then the time is
// set on that day. 09:30 is passed as 9 * 3600 + 30 * 60 = 34200 seconds. The result is empty when
// the calendar gives no instant for the date, and the pickers' handlers then leave the draft as it
// is.
std::optional<Instant> EventEditor::fromWallClock(const QDateTime& fields, const WeekCalendar& week)
{
    const QDate date = fields.date();
    const std::optional<Instant> day = week.calendar.date(date.year(), date.month(), date.day());
    if (!day) {
        return std::nullopt;
    }
    const QTime time = fields.time();
    return week.calendar.settingTime(*day, time.hour() * 3600 + time.minute() * 60);
}

// The draft is moved into m_draft before the body runs, so everything below reads m_draft and not
// the parameter. buildForm() has to come before the closing refresh(), which uses the fields it
// creates without checking them, apart from the calendar picker.
EventEditor::EventEditor(AppModel& model, EventDraft draft, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
    , m_draft(std::move(draft))
{
    setWindowModality(Qt::WindowModal);
    setAccessibleName(m_draft.isNew() ? localized("新しい予定") : localized("予定の編集"));
    setWindowTitle(accessibleName());
    setFixedWidth(sheetWidth);
    setMinimumHeight(360);
    resize(sheetWidth, 480);

    auto* sheet = stack(this, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setFocusPolicy(Qt::NoFocus); // the form's fields are the stops, and scroll into view as they take them
    scroll->setWidget(buildForm());
    sheet->addWidget(scroll, 1);
    sheet->addWidget(new Divider(this));

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 16, 16, 16);
    // The style's spacing: the sheet's own column, which the bar would take it from, has none.
    bar->setSpacing(style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, this));
    // m_delete exists only for an event that is already stored; for a new draft it stays null. The
    // handler captures the event by value, so it does not depend on m_draft after the sheet has
    // closed.
    if (const std::optional<CalEvent> existing = m_draft.existing) {
        m_delete = new QPushButton(localized("削除"), this);
        QPalette red = m_delete->palette();
        red.setColor(QPalette::ButtonText, Theme::destructiveTextColor().resolve(red));
        m_delete->setPalette(red);
        connect(m_delete, &QPushButton::clicked, this, [this, existing] {
            // The event as the bar was built with it, whatever the copy became.
            reject();
            m_model.removeEvent(*existing, std::nullopt);
        });
        bar->addWidget(m_delete);
    }
    bar->addStretch(1);
    m_cancel = new QPushButton(localized("キャンセル"), this);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    bar->addWidget(m_cancel);
    m_save = new ProminentButton(m_draft.isNew() ? localized("作成") : localized("保存"), this);
    // In a dialog, Return in a line edit presses the default button, so Return in the title or the
    // place saves. The guest field is the exception, which eventFilter() handles.
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, &EventEditor::save);
    bar->addWidget(m_save);
    sheet->addLayout(bar);

    // The start or end of loading can change which rooms count as free, so the automatic choice is
    // made again here, and before refresh() so that the picker shows its outcome. The three
    // signals below only redraw.
    connect(&m_model, &AppModel::roomsLoadingChanged, this, [this] {
        autoPickRoom();
        refresh();
    });
    connect(&m_model, &AppModel::roomEventsChanged, this, &EventEditor::refresh);
    connect(&m_model, &AppModel::roomsRangeChanged, this, &EventEditor::refresh);
    connect(&m_model, &AppModel::calendarsChanged, this, &EventEditor::refresh);
    // Fills in what buildForm() leaves unset, such as the pickers' times, the all-day box and the
    // guest chips.
    refresh();
}

// Wraps the content in a FormRow, which becomes its parent through the layout. The spacer keeps 18
// + 12 = 30 points free on the left and makes the row at least 5 + 15 = 20 points high, since the
// painted symbol takes no part in the layout.
QWidget* EventEditor::row(const char* symbol, QWidget* content)
{
    auto* line = new FormRow(symbolPixmap(
        QString::fromLatin1(symbol), Foreground::secondary(palette()), FormRow::symbolSize, devicePixelRatioF()));
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    // The symbol's column and the space after it; the row is never lower than the symbol.
    layout->addItem(new QSpacerItem(
        FormRow::symbolColumn + 12, FormRow::symbolTop + FormRow::symbolSize, QSizePolicy::Fixed, QSizePolicy::Fixed));
    layout->addWidget(content, 1);
    return line;
}

// Creates the fields and connects them to the draft. Title, place and description get their text
// only here: refresh() does not touch them, so a redraw while the user types cannot move the
// cursor.
QWidget* EventEditor::buildForm()
{
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(14);

    // Title with its underline.
    auto* titleBox = new QWidget(form);
    auto* titleStack = stack(titleBox, 6);
    m_title = new QLineEdit(m_draft.summary, titleBox);
    setPlaceholder(*m_title, localized("タイトルを追加"));
    m_title->setFont(textFont(TextStyle::title2));
    m_title->setFrame(false);
    m_title->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    // Lets eventFilter() see the focus come and go, which changes the line under the title.
    m_title->installEventFilter(this);
    // textEdited is sent for the user's typing only; a setText() from code would not reach the
    // draft.
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString& text) { m_draft.summary = text; });
    titleStack->addWidget(m_title);
    m_titleLine = new QFrame(titleBox);
    // Without this the frame would not paint the Window colour that refresh() gives it, and the
    // underline would be invisible.
    m_titleLine->setAutoFillBackground(true);
    titleStack->addWidget(m_titleLine);
    column->addWidget(titleBox);

    // Times.
    auto* times = new QWidget(form);
    auto* timeStack = stack(times, 6);
    auto* pickers = new QHBoxLayout;
    m_start = new DateTimePicker(times);
    m_start->setAccessibleName(localized("開始"));
    m_end = new DateTimePicker(times);
    m_end->setAccessibleName(localized("終了"));
    for (QDateTimeEdit* picker : { m_start, m_end }) {
        picker->setTimeSpec(Qt::UTC); // wall-clock fields of the week's zone; see wallClock()
    }
    pickers->addWidget(m_start);
    pickers->addWidget(new QLabel(QStringLiteral("〜"), times));
    pickers->addWidget(m_end);
    pickers->addStretch(1);
    timeStack->addLayout(pickers);
    // dateTimeChanged is also sent when code sets the value, which is why refresh() blocks the
    // pickers' signals before it writes to them.
    connect(m_start, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& value) {
        if (const auto instant = fromWallClock(value, m_model.week())) {
            setStart(*instant);
        }
    });
    connect(m_end, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& value) {
        if (const auto instant = fromWallClock(value, m_model.week())) {
            setEnd(*instant);
        }
    });
    auto* allDayLine = new QHBoxLayout;
    m_allDay = new QCheckBox(localized("終日"), times);
    connect(m_allDay, &QCheckBox::toggled, this, &EventEditor::setAllDay);
    allDayLine->addWidget(m_allDay);
    m_duration = fadedLabel({}, textFont(TextStyle::caption), times);
    allDayLine->addWidget(m_duration);
    allDayLine->addStretch(1);
    timeStack->addLayout(allDayLine);
    // The note appears only for an event that belongs to a series; otherwise m_recurring stays
    // null.
    if (m_draft.existing && m_draft.existing->recurringEventId) {
        auto* note = new QWidget(times);
        auto* noteLine = new QHBoxLayout(note);
        noteLine->setContentsMargins(0, 0, 0, 0);
        noteLine->setSpacing(4);
        auto* symbol = new QLabel(note);
        symbol->setPixmap(
            symbolPixmap(QStringLiteral("repeat"), Foreground::secondary(palette()), 11, devicePixelRatioF()));
        noteLine->addWidget(symbol);
        m_recurring = fadedLabel(
            localized("繰り返し予定です。保存時に変更する範囲を選びます"), textFont(TextStyle::caption), note);
        noteLine->addWidget(m_recurring, 1);
        timeStack->addWidget(note);
    }
    column->addWidget(row("clock", times));

    // Guests.
    auto* guests = new QWidget(form);
    auto* guestStack = stack(guests, 6);
    m_guestArea = new QWidget(guests);
    m_guestFlow = new FlowLayout(5, m_guestArea);
    guestStack->addWidget(m_guestArea);
    m_guestInput = new QLineEdit(guests);
    setPlaceholder(*m_guestInput, localized("ゲストを追加（メールアドレス）"));
    m_guestInput->installEventFilter(this);
    guestStack->addWidget(m_guestInput);
    m_sendInvites = new QCheckBox(localized("招待メールを送る"), guests);
    m_sendInvites->setFont(textFont(TextStyle::callout));
    connect(m_sendInvites, &QCheckBox::toggled, this, [this](bool on) { m_draft.sendInvites = on; });
    guestStack->addWidget(m_sendInvites);
    column->addWidget(row("person.2", guests));

    // Meeting room.
    m_rooms = new RoomPicker(m_model, form);
    // m_roomAutoPicked is handed over along with the draft, so that a click can turn an automatic
    // choice into the user's own.
    connect(m_rooms, &RoomPicker::roomToggled, this, [this](const QString& roomId, bool selected) {
        EventEditing::toggleRoom(m_draft, m_roomAutoPicked, roomId, selected);
        refresh();
    });
    // The whole row is kept, not just the picker, so that refresh() can hide the symbol together
    // with it.
    m_roomRow = row("door.left.hand.open", m_rooms);
    column->addWidget(m_roomRow);

    // Place and description, plain text both.
    m_location = new QLineEdit(m_draft.location, form);
    setPlaceholder(*m_location, localized("場所"));
    connect(m_location, &QLineEdit::textEdited, this, [this](const QString& text) { m_draft.location = text; });
    column->addWidget(row("mappin.and.ellipse", m_location));
    m_description = new QPlainTextEdit(form);
    setPlaceholder(*m_description, localized("説明"));
    // Finding word boundaries in a huge unbroken text takes seconds; such a text wraps anywhere instead.
    if (m_draft.description.size() > 20000) {
        // This has to come before setPlainText(), so that the text is never laid out by words
        // first. The length is tested once, on the draft's initial text: 20000 characters still
        // wrap by words, 20001 do not.
        m_description->setWordWrapMode(QTextOption::WrapAnywhere);
    }
    m_description->setPlainText(m_draft.description);
    m_description->setTabChangesFocus(true);
    // Connected after the text is loaded, so that loading does not write the draft's own
    // description back to it. The height is therefore fitted once by hand at the end of this
    // method.
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
        m_draft.description = m_description->toPlainText();
        fitDescription();
    });
    column->addWidget(row("text.alignleft", m_description));

    // Calendar and colour.
    auto* calendarBox = new QWidget(form);
    auto* calendarLine = new QHBoxLayout(calendarBox);
    calendarLine->setContentsMargins(0, 0, 0, 0);
    // Only a new draft can choose its calendar; an existing event shows the name as text. One of
    // m_calendarPicker and m_calendarName is thus null, and refresh() tests the picker before
    // using it.
    if (m_draft.isNew()) {
        m_calendarPicker = new QComboBox(calendarBox);
        // A pull-down's name is its choice: what it is for comes from the label that names it, hidden here.
        auto* label = new QLabel(localized("カレンダー"), calendarBox);
        label->setBuddy(m_calendarPicker);
        label->hide();
        m_calendarPicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        for (const auto& calendar : m_model.writableCalendars()) {
            m_calendarPicker->addItem(calendarDisplayName(m_model, calendar.id), calendar.id);
        }
        // The calendar's id is the item's data. If the draft's calendar is not among the writable
        // ones, findData() gives -1 and the box shows no choice, while the draft keeps its id
        // until the user picks another.
        m_calendarPicker->setCurrentIndex(m_calendarPicker->findData(m_draft.calendarId));
        // activated is sent only for the user's choice, not for setCurrentIndex(). The refresh
        // that follows gives the colour row the new calendar's colour.
        connect(m_calendarPicker, &QComboBox::activated, this, [this](int index) {
            m_draft.calendarId = m_calendarPicker->itemData(index).toString();
            refresh();
        });
        calendarLine->addWidget(m_calendarPicker);
    } else {
        m_calendarName
            = fadedLabel(calendarDisplayName(m_model, m_draft.calendarId), textFont(TextStyle::body), calendarBox);
        calendarLine->addWidget(m_calendarName);
    }
    calendarLine->addStretch(1);
    m_color
        = new ColorPickerRow(m_draft.colorId, m_model.calendarInfo(m_draft.calendarId).backgroundColor, calendarBox);
    connect(m_color, &ColorPickerRow::colorChosen, this,
        [this](const std::optional<QString>& colorId) { m_draft.colorId = colorId; });
    calendarLine->addWidget(m_color);
    column->addWidget(row("calendar", calendarBox));
    column->addStretch(1);

    fitDescription();
    return form;
}

// The list is a copy, but the chips are the live ones: they are gone soon after refreshGuests()
// next rebuilds them.
QList<GuestChip*> EventEditor::guestChips() const
{
    return m_guestChips;
}

// A dialog can be shown more than once, so m_appeared limits the focus, the loading of rooms and
// the first room choice to the first time. Rooms are requested before the choice, which reads the
// model's loading state and free rooms. For an existing event none are requested here; that
// happens once its start changes.
void EventEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_appeared) {
        return;
    }
    m_appeared = true;
    m_title->setFocus();
    if (m_draft.isNew()) {
        m_model.ensureRoomsLoaded(m_draft);
    }
    autoPickRoom();
    refresh();
}

// Return and Enter in the guest field are consumed, since passing them on would let the dialog
// press its default button. Focus events of the title only trigger a redraw and still go on to the
// field.
bool EventEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_guestInput && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            addGuests(); // Return here adds guests and never saves
            return true;
        }
    }
    if (watched == m_title && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        refresh();
    }
    return QDialog::eventFilter(watched, event);
}

// An address typed but not yet confirmed with Return is added first, so that it is checked and
// saved with the rest. The sheet closes only after the check has passed.
void EventEditor::save()
{
    if (!m_guestInput->text().isEmpty()) {
        addGuests();
    }
    if (!m_model.validateDraft(m_draft)) {
        return; // the state has shown why; everything typed stays
    }
    // saveDraft() runs after the sheet has closed and works from this local copy, so it does not
    // rely on a member of the closed dialog.
    const EventDraft draft = m_draft;
    accept();
    m_model.saveDraft(draft, std::nullopt);
}

// The field is emptied whatever the input held, so pieces that were not taken as guests do not
// stay in it.
void EventEditor::addGuests()
{
    EventEditing::addGuests(m_draft, m_guestInput->text());
    m_guestInput->clear();
    refresh();
}

// Usually called from a chip's own button. The refresh finds the chips out of step with the draft
// and replaces all of them, including the one that sent the signal.
void EventEditor::removeGuest(const QString& email)
{
    EventEditing::removeGuest(m_draft, email);
    refresh();
}

// Compares the draft's start before and after rather than looking at the value, because
// EventEditing decides what is really stored. Only a moved start asks the model to load rooms;
// otherwise choosing again among the free ones is enough. As the length is kept, a draft from
// 10:00 to 11:00 moved to 14:00 ends at 15:00.
void EventEditor::setStart(Instant value)
{
    const Instant before = m_draft.start;
    EventEditing::setStart(m_draft, value, m_model.week());
    if (m_draft.start != before) {
        startChanged();
    } else {
        autoPickRoom(); // the end may have moved
    }
    refresh();
}

// The free rooms depend on the whole draft, so a new end can make a room free or busy and the
// choice is made again. An end before the start is accepted here; it shows as a missing length and
// is left for the check on saving.
void EventEditor::setEnd(Instant value)
{
    EventEditing::setEnd(m_draft, value, m_model.week());
    autoPickRoom();
    refresh();
}

// Does nothing when the draft is already in the wanted state, so a repeated call cannot rework its
// times. The preferred event length is passed along for EventEditing to use in the switch.
void EventEditor::setAllDay(bool on)
{
    if (on == m_draft.allDay) {
        return;
    }
    const Instant before = m_draft.start;
    EventEditing::setAllDay(m_draft, on, m_model.week(), m_model.prefs()->defaultEventMinutes());
    if (m_draft.start != before) {
        startChanged();
    } else {
        autoPickRoom();
    }
    refresh();
}

// Rooms are requested first so that the choice sees the loading state this causes. When loading
// changes later, the handler set up in the constructor chooses again.
void EventEditor::startChanged()
{
    m_model.ensureRoomsLoaded(m_draft);
    autoPickRoom();
}

// freeRooms() is asked about the draft as it stands, so call this after the times have been
// changed. It does not redraw: each caller runs refresh() afterwards.
void EventEditor::autoPickRoom()
{
    const EventEditing::RoomChoice rooms {
        .autoSelectRoom = m_model.prefs()->autoSelectRoom(),
        .roomsLoading = m_model.roomsLoading(),
        .free = m_model.freeRooms(m_draft),
    };
    EventEditing::autoPickRoom(m_draft, m_roomAutoPicked, rooms);
}

// Copies the draft and the model's state into the controls and changes neither, so it can be
// called at any time once the form is built. The blockers matter: without them, setting a picker
// or a box would run its handler, which would change the draft and call refresh() again.
void EventEditor::refresh()
{
    const WeekCalendar& week = m_model.week();
    const bool focused = m_title->hasFocus();
    QPalette linePalette = m_titleLine->palette();
    QColor line = focused ? Foreground::accent(palette()) : palette().color(QPalette::WindowText);
    if (!focused) {
        line.setAlphaF(0.2f);
    }
    linePalette.setColor(QPalette::Window, line);
    m_titleLine->setPalette(linePalette);
    m_titleLine->setFixedHeight(focused ? 2 : 1);

    {
        const QSignalBlocker blockStart(m_start);
        const QSignalBlocker blockEnd(m_end);
        m_start->setShowsTime(!m_draft.allDay);
        m_end->setShowsTime(!m_draft.allDay);
        m_start->setDateTime(wallClock(m_draft.start, week));
        // For an all-day draft the picker shows the last day rather than the stored end. setEnd()
        // reads the chosen value the same way, so both have to change together.
        m_end->setDateTime(wallClock(EventEditing::endPickerValue(m_draft, week), week));
    }
    {
        const QSignalBlocker block(m_allDay);
        m_allDay->setChecked(m_draft.allDay);
    }
    // No length for an end at or before the start: saving refuses those times anyway.
    m_duration->setVisible(!m_draft.allDay && m_draft.start < m_draft.end);
    // The difference is in seconds: 10:00 to 11:30 gives 5400. The text is set even while the
    // label is hidden, which does no harm to the display.
    m_duration->setText(durationLabel(m_draft.end.secondsSince(m_draft.start)));

    refreshGuests();
    // Without guests the box is only hidden; the draft keeps its setting, which shows again with
    // the next guest.
    m_sendInvites->setVisible(!m_draft.guests.isEmpty());
    {
        const QSignalBlocker block(m_sendInvites);
        m_sendInvites->setChecked(m_draft.sendInvites);
    }

    // An all-day draft has no room row, and neither has a model without room calendars. The picker
    // is still refreshed while hidden, so it is up to date when the row returns.
    m_roomRow->setVisible(!m_model.roomCalendars().isEmpty() && !m_draft.allDay);
    m_rooms->refresh(m_draft);
    if (m_calendarPicker) {
        const QSignalBlocker block(m_calendarPicker);
        m_calendarPicker->setCurrentIndex(m_calendarPicker->findData(m_draft.calendarId));
    }
    // Read from the model each time, since either the draft's calendar or that calendar's colour
    // may have changed.
    m_color->setCalendarColor(m_model.calendarInfo(m_draft.calendarId).backgroundColor);
    m_color->setColorId(m_draft.colorId);
}

// Brings the chips in line with the draft's guests, in the same order.
void EventEditor::refreshGuests()
{
    QList<QString> shown;
    for (const GuestChip* chip : std::as_const(m_guestChips)) {
        shown.append(chip->email());
    }
    // refresh() runs often, for example on each focus change of the title. Leaving matching chips
    // alone keeps them from being rebuilt each time, and keeps the focus on a chip's button.
    if (shown == m_draft.guests) {
        return;
    }
    // Lives until the method returns, so it spans both the removal of the old chips and the
    // creation of the new ones.
    const ControlRebuild rebuild(m_guestArea);
    for (GuestChip* chip : std::as_const(m_guestChips)) {
        // Deletion waits for the event loop, so the old chip is hidden now to keep it from showing
        // beside its replacement.
        chip->hide();
        chip->deleteLater(); // the chip whose button led here is still in its handler
    }
    // The old pointers must leave the list before their chips are deleted, or the next comparison
    // would read freed objects.
    m_guestChips.clear();
    for (const QString& email : std::as_const(m_draft.guests)) {
        auto* chip = new GuestChip(m_model, email, m_guestArea);
        connect(chip, &GuestChip::removeRequested, this, &EventEditor::removeGuest);
        m_guestFlow->addWidget(chip);
        m_guestChips.append(chip);
    }
    m_guestArea->setVisible(!m_guestChips.isEmpty());
}

void EventEditor::fitDescription()
{
    // Three to eight lines, scrolling beyond.
    const int lineHeight = QFontMetrics(m_description->font()).lineSpacing();
    // QPlainTextEdit's document gives its height in lines, not pixels, and wrapped lines count.
    // One line is raised to 3 and twenty are cut to 8.
    const int lines = std::clamp(int(m_description->document()->size().height()), 3, 8);
    // The margin counts above and below. Five lines with a spacing of 16 and a margin of 4 give 5
    // * 16 + 2 * 4 + 4 = 92.
    m_description->setFixedHeight(lines * lineHeight + 2 * int(m_description->document()->documentMargin()) + 4);
}

} // namespace nivlet
