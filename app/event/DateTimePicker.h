#pragma once

#include <QDateTimeEdit>
#include <QPointer>

class QCalendarWidget;

namespace nivlet {

// The editor's picker of a day, or of a day with hour and minute, with a month pop-up in the user's language whose
// weeks begin on Monday, Saturdays in the week's blue and Sundays in its red. Whatever the editor shows in it, the
// cursor stays in the section the user put it in; F4 or Alt+Down opens the month. Digits that fill a section move on to
// the next one, as in every date field of the toolkit; a Tab or a separator typed right after that only confirms the
// move, so that "15", Tab, "45" types 15:45 and "2026/12/18" types that day. The wheel steps the section under the
// pointer, focused or not.
class DateTimePicker : public QDateTimeEdit {
    Q_OBJECT

public:
    explicit DateTimePicker(QWidget* parent = nullptr);

    // Days only, or days with hour and minute. A new format puts the cursor back in the first section, so it is
    // set only when it changes.
    void setShowsTime(bool on);
    void openPopup();
    // The month of the pop-up, made when first asked for.
    QCalendarWidget* month();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void quietMonth(bool quiet);
    void colorWeekends();

    QPointer<QCalendarWidget> m_month;
    bool m_movedOnByDigits = false;
};

} // namespace nivlet
