#include "app/event/DateTimePicker.h"

#include "app/ui/ThemeColor.h"
#include "app/ui/ViewFormatting.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextCharFormat>
#include <QWheelEvent>

#include <utility>

namespace nivlet {

DateTimePicker::DateTimePicker(QWidget* parent)
    : QDateTimeEdit(parent)
{
    setCalendarPopup(true);
    lineEdit()->installEventFilter(this);
}

QCalendarWidget* DateTimePicker::month()
{
    if (m_month) {
        return m_month;
    }
    // Made when the month is first opened. Its view tells assistive technology of every day it moves to as the
    // focus, also while its pop-up is hidden and only follows the picker's date: it hears of no such move until its
    // pop-up shows, from the first (only the day it starts on is told as it is made).
    m_month = new QCalendarWidget(this);
    quietMonth(true);
    m_month->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader); // as the toolkit's own month has it
    // Month and day names in the language of the program's other dates; the locale's own first day gives way to
    // Monday, as every week of the program begins.
    m_month->setLocale(preferredLocale());
    m_month->setFirstDayOfWeek(Qt::Monday);
    setCalendarWidget(m_month);
    m_month->installEventFilter(this);
    m_month->window()->installEventFilter(this);
    colorWeekends();
    return m_month;
}

void DateTimePicker::quietMonth(bool quiet)
{
    const auto* view = m_month ? m_month->findChild<QAbstractItemView*>({}, Qt::FindDirectChildrenOnly) : nullptr;
    if (view && view->selectionModel()) {
        view->selectionModel()->blockSignals(quiet);
    }
}

void DateTimePicker::setShowsTime(bool on)
{
    const QString format = on ? QStringLiteral("yyyy/MM/dd H:mm") : QStringLiteral("yyyy/MM/dd");
    if (displayFormat() != format) {
        setDisplayFormat(format);
        // The toolkit measures a picker once and keeps that width when the format grows again, which would cut
        // the time off after the day alone was shown: the time range, set anew, has it measured again.
        setTimeRange(QTime(0, 0), QTime(23, 59, 59, 999));
    }
}

void DateTimePicker::openPopup()
{
    month();
    // The toolkit opens its month only for a press on the arrow: this is that press.
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QPoint arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this).center();
    QMouseEvent press(
        QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QDateTimeEdit::mousePressEvent(&press);
}

bool DateTimePicker::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        month(); // a press on the arrow opens it
        m_movedOnByDigits = false;
        break;
    case QEvent::Wheel:
    case QEvent::FocusOut:
        m_movedOnByDigits = false;
        break;
    default:
        break;
    }
    return QDateTimeEdit::event(event);
}

bool DateTimePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (m_month && watched == m_month->window() && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        quietMonth(event->type() == QEvent::Hide);
    }
    if (m_month && watched == m_month && event->type() == QEvent::PaletteChange) {
        colorWeekends(); // light or dark
    }
    // A click into the text chooses a section of its own.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress) {
        m_movedOnByDigits = false;
    }
    return QDateTimeEdit::eventFilter(watched, event);
}

void DateTimePicker::keyPressEvent(QKeyEvent* event)
{
    const bool alt = event->modifiers().testFlag(Qt::AltModifier);
    if (event->key() == Qt::Key_F4 || (alt && event->key() == Qt::Key_Down)) {
        m_movedOnByDigits = false;
        openPopup();
        event->accept();
        return;
    }
    if (alt && event->key() == Qt::Key_Up) {
        event->accept(); // the pop-up's other key: never a step of the year
        return;
    }
    const Section before = currentSection();
    QDateTimeEdit::keyPressEvent(event);
    m_movedOnByDigits = !event->text().isEmpty() && event->text().front().isDigit() && currentSection() != before;
}

bool DateTimePicker::focusNextPrevChild(bool next)
{
    // Reached by Tab and by a typed separator alike.
    if (std::exchange(m_movedOnByDigits, false) && next) {
        return true;
    }
    return QDateTimeEdit::focusNextPrevChild(next);
}

void DateTimePicker::colorWeekends()
{
    // The toolkit draws both weekend days red; the week's header has its own colours for them.
    const QPalette& palette = m_month->palette();
    for (const auto& [day, color] :
        { std::pair { Qt::Saturday, &Theme::saturdayTextColor }, std::pair { Qt::Sunday, &Theme::sundayTextColor } }) {
        QTextCharFormat format = m_month->weekdayTextFormat(day);
        format.setForeground(color().resolve(palette));
        m_month->setWeekdayTextFormat(day, format);
    }
}

void DateTimePicker::wheelEvent(QWheelEvent* event)
{
    // The toolkit steps the current section, which for a picker that has not been clicked into is the year. The
    // cursor put where the pointer is makes the section under it the current one.
    const QPoint inText = lineEdit()->mapFrom(this, event->position().toPoint());
    lineEdit()->setCursorPosition(lineEdit()->cursorPositionAt(inText));
    QDateTimeEdit::wheelEvent(event);
}

} // namespace nivlet
