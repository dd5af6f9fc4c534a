#pragma once

#include "app/event/DateTimePicker.h"
#include "app/state/EventDraft.h"
#include "core/model/time/Instant.h"

#include <QDateTime>
#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace nivlet {

class AppModel;
class ColorPickerRow;
class FlowLayout;
class GuestChip;
class RoomPicker;
struct WeekCalendar;

// The sheet in which a new event is filled in or an existing one changed. It edits its own copy of the draft and
// hands it to the state only on saving (or the event on deleting), after closing itself; a refused check keeps it
// open with everything typed.
class EventEditor : public QDialog {
    Q_OBJECT

public:
    EventEditor(AppModel& model, EventDraft draft, QWidget* parent = nullptr);

    const EventDraft& copy() const { return m_draft; }
    bool roomAutoPicked() const { return m_roomAutoPicked; }

    // The actions of the form.
    void save();
    void addGuests();
    void removeGuest(const QString& email);
    void setStart(Instant value);
    void setEnd(Instant value);
    void setAllDay(bool on);

    // The pickers hold wall-clock fields of the week's zone; these convert both ways through that zone only.
    static QDateTime wallClock(Instant instant, const WeekCalendar& week);
    static std::optional<Instant> fromWallClock(const QDateTime& fields, const WeekCalendar& week);

    // The parts tests drive.
    QLineEdit* titleField() const { return m_title; }
    DateTimePicker* startPicker() const { return m_start; }
    DateTimePicker* endPicker() const { return m_end; }
    QCheckBox* allDayBox() const { return m_allDay; }
    QLabel* durationText() const { return m_duration; }
    QLabel* recurringNote() const { return m_recurring; }
    QLineEdit* guestInput() const { return m_guestInput; }
    QCheckBox* sendInvitesBox() const { return m_sendInvites; }
    QList<GuestChip*> guestChips() const;
    QWidget* roomRow() const { return m_roomRow; }
    RoomPicker* roomPicker() const { return m_rooms; }
    QLineEdit* locationField() const { return m_location; }
    QPlainTextEdit* descriptionField() const { return m_description; }
    QComboBox* calendarPicker() const { return m_calendarPicker; }
    QLabel* calendarName() const { return m_calendarName; }
    ColorPickerRow* colorRow() const { return m_color; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* saveButton() const { return m_save; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildForm();
    QWidget* row(const char* symbol, QWidget* content);
    void startChanged();
    void autoPickRoom();
    void refresh();
    void refreshGuests();
    void fitDescription();

    AppModel& m_model;
    EventDraft m_draft;
    bool m_roomAutoPicked = false;
    bool m_appeared = false;

    QLineEdit* m_title = nullptr;
    QFrame* m_titleLine = nullptr;
    DateTimePicker* m_start = nullptr;
    DateTimePicker* m_end = nullptr;
    QCheckBox* m_allDay = nullptr;
    QLabel* m_duration = nullptr;
    QLabel* m_recurring = nullptr;
    QWidget* m_guestArea = nullptr;
    FlowLayout* m_guestFlow = nullptr;
    QList<GuestChip*> m_guestChips;
    QLineEdit* m_guestInput = nullptr;
    QCheckBox* m_sendInvites = nullptr;
    QWidget* m_roomRow = nullptr;
    RoomPicker* m_rooms = nullptr;
    QLineEdit* m_location = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QComboBox* m_calendarPicker = nullptr;
    QLabel* m_calendarName = nullptr;
    ColorPickerRow* m_color = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace nivlet
