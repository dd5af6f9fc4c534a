#include "app/event/EventEditor.h"

#include "app/event/ColorPickerRow.h"
#include "app/event/GuestChip.h"
#include "app/event/RoomPicker.h"
#include "app/ui/Appearance.h"
#include "app/ui/ThemeColor.h"
#include "core/model/base/Localized.h"
#include "core/model/colors/ColorArithmetic.h"
#include "core/model/colors/Palette.h"
#include "tests/app/event/EventViewTestSupport.h"
#include "tests/support/AppearanceScope.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace nivlet {
namespace {

using namespace Qt::StringLiterals;
using test::instantAt;

const QString roomA = u"example.com_room-a@resource.calendar.google.com"_s;
const QString roomB = u"example.com_room-b@resource.calendar.google.com"_s;

// How far the edge of an unchecked box stands out, as drawn: the edge pixel that best stands out from both the
// box's inside and the window around it.
double boxEdgeContrast(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    const QImage image = box->grab().toImage();
    const QColor inside = image.pixelColor(indicator.center());
    const QColor window = box->palette().color(QPalette::Window);
    double best = 1;
    const auto consider = [&](int x, int y) {
        const QColor edge = image.pixelColor(x, y);
        best = std::max(
            best, std::min(contrastRatio(edge.name(), inside.name()), contrastRatio(edge.name(), window.name())));
    };
    for (int x = indicator.left(); x <= indicator.right(); ++x) {
        consider(x, indicator.top());
        consider(x, indicator.bottom());
    }
    for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
        consider(indicator.left(), y);
        consider(indicator.right(), y);
    }
    return best;
}

// The sections of a picker showing a day and a time ("2026/12/18 10:00"), in order.
enum PickerSection { year, month, day, hour, minute };

// Where a click puts the cursor into a section: the middle of that section's digits in the picker's text.
QPoint sectionPoint(QDateTimeEdit* picker, int section)
{
    auto* field = picker->findChild<QLineEdit*>();
    const QString text = field->text();
    QRegularExpressionMatchIterator digits = QRegularExpression(u"\\d+"_s).globalMatch(text);
    QRegularExpressionMatch match;
    for (int i = 0; i <= section; ++i) {
        match = digits.next();
    }
    const QFontMetrics metrics(field->font());
    const int middle = (metrics.horizontalAdvance(text.left(match.capturedStart()))
                           + metrics.horizontalAdvance(text.left(match.capturedEnd())))
        / 2;
    // The field's frame and its own margin of two pixels before the text.
    const int left = field->contentsRect().left() + field->textMargins().left() + 2;
    return field->mapTo(picker, QPoint(left + middle, field->height() / 2));
}

void clickSection(QDateTimeEdit* picker, int section)
{
    auto* field = picker->findChild<QLineEdit*>();
    QTest::mouseClick(field, Qt::LeftButton, {}, field->mapFrom(picker, sectionPoint(picker, section)));
}

// Turns of the mouse wheel over a point of the widget. The system's event reaches the widget when the child under
// the pointer lets it pass, as the picker's text field does; Qt passes on only the system's own events.
void turnWheel(QWidget* widget, QPoint at, int notches)
{
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

class EventEditorTest : public test::EventViewTest {
protected:
    std::unique_ptr<EventEditor> editorFor(const EventDraft& draft)
    {
        auto editor = std::make_unique<EventEditor>(*model, draft);
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return editor;
    }

    // Without the guests the shown people would bring.
    EventDraft newDraft(const char* start, const char* end)
    {
        EventDraft draft = model->makeDraft(instantAt(start), instantAt(end), false);
        draft.guests.clear();
        return draft;
    }

    void waitForRooms()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model->roomsLoading(); }, 10000));
    }

    static QList<QString> chipTitles(const RoomPicker* picker)
    {
        QList<QString> titles;
        for (const QPushButton* chip : picker->chipButtons()) {
            titles.append(chip->text());
        }
        return titles;
    }
};

TEST_F(EventEditorTest, GuestsAreAddedByTypingAndReturnWithoutSaving)
{
    const auto editor = editorFor(newDraft("2026-12-18T10:00:00+09:00", "2026-12-18T11:00:00+09:00"));
    EXPECT_TRUE(editor->titleField()->hasFocus());
    EXPECT_FALSE(editor->sendInvitesBox()->isVisible()); // no guests yet
    test::typeText(editor->guestInput(), u"Ann@Example.com, bob@example.jp、ann@example.com"_s);
    QTest::keyClick(editor->guestInput(), Qt::Key_Return);
    EXPECT_EQ(editor->copy().guests, (QList<QString> { u"Ann@Example.com"_s, u"bob@example.jp"_s }));
    EXPECT_TRUE(editor->guestInput()->text().isEmpty());
    EXPECT_TRUE(editor->isVisible()); // Return there never saves
    ASSERT_EQ(editor->guestChips().size(), 2);
    EXPECT_EQ(editor->guestChips()[0]->toolTip(), u"Ann@Example.com");
    EXPECT_TRUE(editor->sendInvitesBox()->isVisible());

    test::typeText(editor->guestInput(), u"no-at-sign"_s);
    QTest::keyClick(editor->guestInput(), Qt::Key_Return);
    EXPECT_EQ(editor->copy().guests.size(), 2);
    EXPECT_TRUE(editor->guestInput()->text().isEmpty());

    // A chip's remove button.
    GuestChip* bob = editor->guestChips()[1];
    EXPECT_EQ(bob->removeButton()->accessibleName(), u"bobを外す");
    QTest::mouseClick(bob->removeButton(), Qt::LeftButton);
    EXPECT_EQ(editor->copy().guests, QList<QString> { u"Ann@Example.com"_s });
    QTest::qWait(0);
    EXPECT_EQ(editor->guestChips().size(), 1);
}

TEST_F(EventEditorTest, PastedDozensOfAddressesWithLineBreaksAndFullWidthSeparators)
{
    const auto editor = editorFor(newDraft("2026-12-18T10:00:00+09:00", "2026-12-18T11:00:00+09:00"));
    QString paste;
    for (int i = 0; i < 40; ++i) {
        paste += u"user%1@example.com\r\n"_s.arg(i);
    }
    paste += u"not an address\nx@y.jp，z@y.jp\n\u3000\n"_s;
    QApplication::clipboard()->setText(paste);
    editor->guestInput()->setFocus();
    QTest::keyClick(editor->guestInput(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_FALSE(editor->guestInput()->text().isEmpty());
    QTest::keyClick(editor->guestInput(), Qt::Key_Return);
    ASSERT_EQ(editor->copy().guests.size(), 40);
    EXPECT_EQ(editor->copy().guests.last(), u"user39@example.com");
    EXPECT_TRUE(editor->guestInput()->text().isEmpty());
}

TEST_F(EventEditorTest, ARefusedSaveKeepsEverythingTyped)
{
    const auto editor = editorFor(newDraft("2026-12-18T10:00:00+09:00", "2026-12-18T11:00:00+09:00"));
    test::typeText(editor->titleField(), u"計画"_s);
    test::typeText(editor->locationField(), u"https://evil.example.com/"_s);
    test::typeText(editor->descriptionField(), u"<b>太字</b>"_s);
    test::typeText(editor->guestInput(), u"ann@example.com"_s);
    editor->endPicker()->setDateTime(EventEditor::wallClock(instantAt("2026-12-18T09:00:00+09:00"), model->week()));
    EXPECT_EQ(editor->copy().end, instantAt("2026-12-18T09:00:00+09:00")); // not corrected before the check
    const qint64 generation = model->loadGeneration();
    editor->titleField()->setFocus();
    QTest::keyClick(editor->titleField(), Qt::Key_Return);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(model->toast(), localized("終了は開始より後にしてください"));
    EXPECT_EQ(editor->copy().summary, u"計画");
    EXPECT_EQ(editor->copy().location, u"https://evil.example.com/");
    EXPECT_EQ(editor->copy().description, u"<b>太字</b>"); // kept as typed, sent as text
    EXPECT_EQ(editor->copy().guests, QList<QString> { u"ann@example.com"_s }); // added before the check
    EXPECT_EQ(model->loadGeneration(), generation);
}

TEST_F(EventEditorTest, CreateSavesTheCopyAndEscapeDiscardsIt)
{
    {
        const auto editor = editorFor(newDraft("2026-12-18T10:00:00+09:00", "2026-12-18T11:00:00+09:00"));
        EXPECT_EQ(editor->accessibleName(), localized("新しい予定"));
        EXPECT_EQ(editor->saveButton()->text(), localized("作成"));
        EXPECT_EQ(editor->deleteButton(), nullptr);
        ASSERT_TRUE(editor->calendarPicker());
        EXPECT_EQ(editor->calendarPicker()->currentData().toString(), me());
        test::typeText(editor->titleField(), u"捨てる"_s);
        QTest::keyClick(editor.get(), Qt::Key_Escape);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(editor->result(), QDialog::Rejected);
    }
    const auto editor = editorFor(newDraft("2026-12-18T10:00:00+09:00", "2026-12-18T11:00:00+09:00"));
    test::typeText(editor->titleField(), u"新しい会議"_s);
    test::typeText(editor->guestInput(), u"ann@example.com"_s); // still in the input when saving
    const qint64 generation = model->loadGeneration();
    QTest::keyClick(editor->titleField(), Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    waitForReloadAfter(*model, generation + 1); // the save cancels the running load, then reloads
    const auto events = model->eventsByCalendar().value(me());
    const auto saved = std::find_if(
        events.cbegin(), events.cend(), [](const CalEvent& event) { return event.summary == u"新しい会議"; });
    ASSERT_NE(saved, events.cend());
    EXPECT_TRUE(std::any_of(saved->attendees.cbegin(), saved->attendees.cend(),
        [](const Attendee& attendee) { return attendee.email == u"ann@example.com"; }));
    EXPECT_FALSE(
        std::any_of(events.cbegin(), events.cend(), [](const CalEvent& event) { return event.summary == u"捨てる"; }));
}

TEST_F(EventEditorTest, AnExistingEventIsSavedOrDeleted)
{
    model->openEvent(demoEvent(QStringLiteral("m2")));
    const auto editor = editorFor(*model->draft());
    EXPECT_EQ(editor->accessibleName(), localized("予定の編集"));
    EXPECT_EQ(editor->saveButton()->text(), localized("保存"));
    EXPECT_EQ(editor->calendarPicker(), nullptr);
    ASSERT_TRUE(editor->calendarName());
    EXPECT_EQ(editor->calendarName()->text(), u"demo");
    EXPECT_EQ(editor->recurringNote(), nullptr);
    ASSERT_TRUE(editor->deleteButton());
    test::typeText(editor->titleField(), u"（変更）"_s); // the change is not what a delete removes
    QTest::mouseClick(editor->deleteButton(), Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(shown(QStringLiteral("m2")));

    model->openEvent(occurrence());
    const auto recurring = editorFor(*model->draft());
    ASSERT_TRUE(recurring->recurringNote());
    EXPECT_EQ(recurring->recurringNote()->text(), localized("繰り返し予定です。保存時に変更する範囲を選びます"));
}

TEST_F(EventEditorTest, PickersShowAndTakeTheWeeksWallClock)
{
    // The machine's zone is not Tokyo's; the pickers still read 10:00.
    const auto editor = editorFor(newDraft("2026-12-18T10:00:00+09:00", "2026-12-18T11:30:00+09:00"));
    EXPECT_EQ(editor->startPicker()->dateTime().time(), QTime(10, 0));
    EXPECT_EQ(editor->durationText()->text(), u"1時間30分");
    editor->startPicker()->setDateTime(QDateTime(QDate(2026, 12, 18), QTime(12, 0), QTimeZone::utc()));
    EXPECT_EQ(editor->copy().start, instantAt("2026-12-18T12:00:00+09:00"));
    EXPECT_EQ(editor->copy().end, instantAt("2026-12-18T13:30:00+09:00"));
    EXPECT_EQ(editor->endPicker()->dateTime().time(), QTime(13, 30));

    QTest::mouseClick(editor->allDayBox(), Qt::LeftButton, {}, QPoint(5, editor->allDayBox()->height() / 2));
    EXPECT_TRUE(editor->copy().allDay);
    EXPECT_EQ(editor->copy().end, instantAt("2026-12-19T00:00:00+09:00"));
    EXPECT_EQ(editor->endPicker()->date(), QDate(2026, 12, 18)); // the last day
    EXPECT_FALSE(editor->durationText()->isVisible());
    editor->endPicker()->setDate(QDate(2026, 12, 20));
    EXPECT_EQ(editor->copy().end, instantAt("2026-12-21T00:00:00+09:00"));
}

TEST_F(EventEditorTest, AnEndBeforeTheStartShowsNoLength)
{
    const auto editor = editorFor(newDraft("2026-12-18T10:00:00+09:00", "2026-12-18T11:30:00+09:00"));
    QDateTimeEdit* end = editor->endPicker();
    // A key on a section of the end picker, clicked there first.
    const auto step = [&](int section, Qt::Key key) {
        clickSection(end, section);
        QTest::keyClick(end, key);
    };
    step(year, Qt::Key_Down); // a year back, as a slip of the keys does
    EXPECT_EQ(editor->copy().end, instantAt("2025-12-18T11:30:00+09:00"));
    EXPECT_FALSE(editor->durationText()->isVisible());
    step(year, Qt::Key_Up);
    step(hour, Qt::Key_Down); // 10:30
    step(hour, Qt::Key_Down); // 09:30, before the start
    EXPECT_EQ(editor->copy().end, instantAt("2026-12-18T09:30:00+09:00"));
    EXPECT_FALSE(editor->durationText()->isVisible());
    step(hour, Qt::Key_Up); // 10:30: after the start again
    EXPECT_TRUE(editor->durationText()->isVisible());
    EXPECT_EQ(editor->durationText()->text(), u"30分");
}

TEST_F(EventEditorTest, NotchesArrowsAndDigitsChangeTheSectionTheCursorIsIn)
{
    const auto editor = editorFor(newDraft("2026-12-16T13:00:00+09:00", "2026-12-16T14:00:00+09:00"));
    QDateTimeEdit* start = editor->startPicker();
    QDateTimeEdit* end = editor->endPicker();
    clickSection(end, minute);
    ASSERT_EQ(end->currentSection(), QDateTimeEdit::MinuteSection);

    // Three notches up on the start's hour.
    clickSection(start, hour);
    ASSERT_EQ(start->currentSection(), QDateTimeEdit::HourSection);
    for (int notch = 0; notch < 3; ++notch) {
        turnWheel(start, sectionPoint(start, hour), 1);
    }
    EXPECT_EQ(editor->copy().start, instantAt("2026-12-16T16:00:00+09:00"));
    EXPECT_EQ(editor->copy().end, instantAt("2026-12-16T17:00:00+09:00"));
    EXPECT_EQ(start->currentSection(), QDateTimeEdit::HourSection);
    // The end followed the start, and its cursor stayed where the user left it.
    EXPECT_EQ(end->currentSection(), QDateTimeEdit::MinuteSection);

    // Two presses of Down on the end's hour.
    clickSection(end, hour);
    QTest::keyClick(end, Qt::Key_Down);
    QTest::keyClick(end, Qt::Key_Down);
    EXPECT_EQ(editor->copy().end, instantAt("2026-12-16T15:00:00+09:00"));
    EXPECT_EQ(end->currentSection(), QDateTimeEdit::HourSection);

    // Typed: Tab from the title through year, month and day to the hour, "15", Tab, "45".
    QTest::mouseClick(editor->titleField(), Qt::LeftButton);
    for (int section = year; section <= hour; ++section) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), start);
    ASSERT_EQ(start->currentSection(), QDateTimeEdit::HourSection);
    QTest::keyClicks(start, u"15"_s);
    QTest::keyClick(start, Qt::Key_Tab);
    QTest::keyClicks(start, u"45"_s);
    EXPECT_EQ(editor->copy().start, instantAt("2026-12-16T15:45:00+09:00"));
    EXPECT_EQ(QApplication::focusWidget(), start);

    // A whole date typed with its separators lands in its sections.
    QTest::mouseClick(editor->titleField(), Qt::LeftButton);
    QTest::keyClick(editor->titleField(), Qt::Key_Tab); // into the start, its year chosen
    QTest::keyClicks(start, u"2027/02/03"_s);
    EXPECT_EQ(editor->copy().start, instantAt("2027-02-03T15:45:00+09:00"));
}

// A notch over a picker the user never clicked into: the section under the pointer steps, not the first one.
TEST_F(EventEditorTest, ANotchStepsTheSectionUnderThePointerOfAPickerWithoutTheFocus)
{
    struct Case {
        const char* name;
        bool end; // the end picker, else the start picker
        PickerSection section;
        int notches;
        const char* start;
        const char* endTime;
    };
    const Case cases[] = {
        { "start hour", false, hour, 1, "2026-12-19T20:30:00+09:00", "2026-12-19T21:30:00+09:00" },
        { "start minute", false, minute, -1, "2026-12-19T19:29:00+09:00", "2026-12-19T20:29:00+09:00" },
        { "start day", false, day, 1, "2026-12-20T19:30:00+09:00", "2026-12-20T20:30:00+09:00" },
        { "start year", false, year, 1, "2027-12-19T19:30:00+09:00", "2027-12-19T20:30:00+09:00" },
        { "end hour", true, hour, 1, "2026-12-19T19:30:00+09:00", "2026-12-19T21:30:00+09:00" },
        { "end minute", true, minute, 2, "2026-12-19T19:30:00+09:00", "2026-12-19T20:32:00+09:00" },
        { "end month", true, month, -1, "2026-12-19T19:30:00+09:00", "2026-11-19T20:30:00+09:00" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto editor = editorFor(newDraft("2026-12-19T19:30:00+09:00", "2026-12-19T20:30:00+09:00"));
        ASSERT_TRUE(editor->titleField()->hasFocus());
        DateTimePicker* picker = c.end ? editor->endPicker() : editor->startPicker();
        turnWheel(picker, sectionPoint(picker, c.section), c.notches);
        EXPECT_EQ(editor->copy().start, instantAt(c.start));
        EXPECT_EQ(editor->copy().end, instantAt(c.endTime));
    }

    // With the focus in the minutes, a notch over the hour steps the hour.
    const auto editor = editorFor(newDraft("2026-12-19T19:30:00+09:00", "2026-12-19T20:30:00+09:00"));
    clickSection(editor->startPicker(), minute);
    turnWheel(editor->startPicker(), sectionPoint(editor->startPicker(), hour), -1);
    EXPECT_EQ(editor->copy().start, instantAt("2026-12-19T18:30:00+09:00"));
}

TEST_F(EventEditorTest, TheDatePopupOpensFromTheKeysInTheProgramsLanguageWithMondayFirst)
{
    const auto editor = editorFor(newDraft("2026-12-16T13:00:00+09:00", "2026-12-16T14:00:00+09:00"));
    QTest::keyClick(editor->titleField(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), editor->startPicker());
    for (const auto& [key, modifiers] :
        { std::pair { Qt::Key_F4, Qt::NoModifier }, { Qt::Key_Down, Qt::AltModifier } }) {
        QTest::keyClick(editor->startPicker(), key, modifiers);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_TRUE(popup) << key;
        EXPECT_EQ(editor->copy().start, instantAt("2026-12-16T13:00:00+09:00")); // no step of the year
        auto* month = popup->findChild<QCalendarWidget*>();
        ASSERT_TRUE(month);
        // The environment's locale is C; the month is named as the rest of the program names dates.
        EXPECT_EQ(popup->findChild<QToolButton*>(u"qt_calendar_monthbutton"_s)->text(), u"12月");
        EXPECT_EQ(popup->findChild<QToolButton*>(u"qt_calendar_yearbutton"_s)->text(), u"2026");
        const QAbstractItemModel* days = popup->findChild<QTableView*>()->model();
        QStringList header;
        for (int column = 0; column < 7; ++column) {
            header.append(days->index(0, column).data().toString());
        }
        EXPECT_EQ(header, (QStringList { u"月"_s, u"火"_s, u"水"_s, u"木"_s, u"金"_s, u"土"_s, u"日"_s }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(QApplication::activePopupWidget());
    }
    // The month is chosen from with the keys too: the next day, Return; the time stays.
    QTest::keyClick(editor->startPicker(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(QApplication::activePopupWidget());
    EXPECT_EQ(editor->copy().start, instantAt("2026-12-17T13:00:00+09:00"));
    EXPECT_EQ(editor->copy().end, instantAt("2026-12-17T14:00:00+09:00"));
}

// The month opened with F4 shows Saturday in the week's blue and Sunday in its red, in its header and its days, in
// light and in dark.
TEST_F(EventEditorTest, TheDatePopupShowsTheWeekendInTheWeeksColours)
{
    const test::AppearanceScope appearances;
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(appearance == Appearance::dark ? "dark" : "light");
        appearances.use(appearance);
        const auto editor = editorFor(newDraft("2026-12-16T13:00:00+09:00", "2026-12-16T14:00:00+09:00"));
        QTest::keyClick(editor->titleField(), Qt::Key_Tab);
        QTest::keyClick(editor->startPicker(), Qt::Key_F4);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_TRUE(popup);
        const QPalette palette = popup->findChild<QCalendarWidget*>()->palette();
        const QAbstractItemModel* days = popup->findChild<QTableView*>()->model();
        // Columns from Monday; row 0 names the days, row 2 is the week of 12 December 2026.
        const auto color = [&](int row, int column) {
            return days->index(row, column).data(Qt::ForegroundRole).value<QBrush>().color();
        };
        for (const int row : { 0, 2 }) {
            EXPECT_EQ(color(row, 5), Theme::saturdayTextColor().resolve(palette)) << row;
            EXPECT_EQ(color(row, 6), Theme::sundayTextColor().resolve(palette)) << row;
            EXPECT_NE(color(row, 4), Theme::sundayTextColor().resolve(palette)) << row; // Friday as any weekday
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
}

// キャンセル and 作成 stand apart by the style's spacing between controls, not edge to edge.
TEST_F(EventEditorTest, TheButtonsStandApartByTheStylesSpacing)
{
    const auto editor = editorFor(newDraft("2026-12-16T13:00:00+09:00", "2026-12-16T14:00:00+09:00"));
    const QRect cancel = editor->cancelButton()->geometry();
    const QRect save = editor->saveButton()->geometry();
    EXPECT_EQ(cancel.top(), save.top());
    EXPECT_GE(save.left() - cancel.right() - 1, editor->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
}

TEST_F(EventEditorTest, AnUncheckedBoxStandsOutInDarkAsMuchAsInLight)
{
    const test::AppearanceScope appearances;
    std::map<Appearance, double> edge;
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        appearances.use(appearance);
        const auto editor = editorFor(newDraft("2026-12-18T10:00:00+09:00", "2026-12-18T11:00:00+09:00"));
        ASSERT_FALSE(editor->allDayBox()->isChecked());
        edge[appearance] = boxEdgeContrast(editor->allDayBox());
    }
    EXPECT_GT(edge[Appearance::light], 1.5);
    EXPECT_GE(edge[Appearance::dark], edge[Appearance::light]);
}

TEST_F(EventEditorTest, RoomsAreChosenForANewEventAndKeptWhenTheUserChoseThem)
{
    // Tuesday 13:30: room A is taken, room B is free.
    const auto editor = editorFor(newDraft("2026-12-15T13:30:00+09:00", "2026-12-15T14:00:00+09:00"));
    RoomPicker* picker = editor->roomPicker();
    EXPECT_TRUE(editor->roomRow()->isVisible());
    waitForRooms();
    EXPECT_EQ(chipTitles(picker), QList<QString> { u"会議室B（12名）"_s });
    EXPECT_EQ(editor->copy().roomId, roomB);
    EXPECT_TRUE(editor->roomAutoPicked());
    EXPECT_TRUE(picker->chipButtons()[0]->isChecked());

    // Clicking the chosen room clears it; the automatic choice never comes back for it.
    QTest::mouseClick(picker->chipButtons()[0], Qt::LeftButton);
    EXPECT_EQ(editor->copy().roomId, std::nullopt);
    EXPECT_FALSE(editor->roomAutoPicked());

    // At 10:00 both are free; the user takes room A, which is taken at 13:30 again.
    editor->startPicker()->setDateTime(QDateTime(QDate(2026, 12, 15), QTime(10, 0), QTimeZone::utc()));
    QTest::qWait(0);
    ASSERT_EQ(chipTitles(picker), (QList<QString> { u"会議室A（6名）"_s, u"会議室B（12名）"_s }));
    EXPECT_EQ(editor->copy().roomId, roomA); // nothing chosen: the first free one
    QTest::mouseClick(picker->chipButtons()[1], Qt::LeftButton);
    QTest::qWait(0);
    QTest::mouseClick(picker->chipButtons()[0], Qt::LeftButton);
    EXPECT_EQ(editor->copy().roomId, roomA);
    EXPECT_FALSE(editor->roomAutoPicked());
    editor->startPicker()->setDateTime(QDateTime(QDate(2026, 12, 15), QTime(13, 30), QTimeZone::utc()));
    EXPECT_EQ(editor->copy().roomId, roomA);
    EXPECT_TRUE(picker->showsWarning());
    EXPECT_EQ(picker->warningLabel()->text(), u"選んだ会議室（会議室A（6名））はこの時間埋まっています");

    // All-day: no room row, the room the user chose stays in the copy.
    QTest::mouseClick(editor->allDayBox(), Qt::LeftButton, {}, QPoint(5, editor->allDayBox()->height() / 2));
    EXPECT_FALSE(editor->roomRow()->isVisible());
    EXPECT_EQ(editor->copy().roomId, roomA);
}

TEST_F(EventEditorTest, NoRoomIsChosenForAnExistingEventOrWithTheSettingOff)
{
    model->openEvent(demoEvent(QStringLiteral("m3")));
    {
        const auto editor = editorFor(*model->draft());
        model->ensureRoomsLoaded(editor->copy());
        waitForRooms();
        EXPECT_EQ(editor->copy().roomId, std::nullopt);
        EXPECT_FALSE(editor->roomPicker()->chipButtons().isEmpty());
        // While rooms load: the progress, not the "none free" text.
        model->setRoomsLoading(true);
        EXPECT_TRUE(editor->roomPicker()->shown().loading);
        EXPECT_TRUE(editor->roomPicker()->progress()->isVisible());
        EXPECT_FALSE(editor->roomPicker()->noneFreeLabel()->isVisible());
        model->setRoomsLoading(false);
        EXPECT_FALSE(editor->roomPicker()->progress()->isVisible());
    }
    prefs.setAutoSelectRoom(false);
    const auto editor = editorFor(newDraft("2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00"));
    waitForRooms();
    EXPECT_EQ(editor->copy().roomId, std::nullopt);
    EXPECT_EQ(editor->roomPicker()->chipButtons().size(), 2);
    // A time outside the loaded rooms' days has no free room until they are loaded.
    const EventDraft later = newDraft("2027-01-20T10:00:00+09:00", "2027-01-20T11:00:00+09:00");
    EXPECT_TRUE(RoomPicker::content(*model, later).noneFree);
    EXPECT_TRUE(RoomPicker::content(*model, later).chips.isEmpty());
}

TEST_F(EventEditorTest, ColourChoice)
{
    const auto editor = editorFor(newDraft("2026-12-18T10:00:00+09:00", "2026-12-18T11:00:00+09:00"));
    ColorPickerRow* row = editor->colorRow();
    EXPECT_EQ(ColorPickerRow::label(std::nullopt, u"#9fc6e7"_s, true),
        (ColorPickerRow::Label { Palette::modernCalendarColor(u"#9fc6e7"_s), localized("カレンダーの色") }));
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(row->palettePopup());
    ASSERT_EQ(row->swatches().size(), 11);
    const EventColor five = Palette::eventColors()[4];
    EXPECT_EQ(row->swatches()[4]->toolTip(), five.nameJa);
    QTest::mouseClick(row->swatches()[4], Qt::LeftButton);
    EXPECT_EQ(editor->copy().colorId, u"5");
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->palettePopup() == nullptr; }));
    EXPECT_EQ(ColorPickerRow::label(u"5"_s, {}, true), (ColorPickerRow::Label { five.hex, five.nameJa }));

    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(row->resetButton());
    QTest::mouseClick(row->resetButton(), Qt::LeftButton);
    EXPECT_EQ(editor->copy().colorId, std::nullopt);
}

// The palette from the keys alone, each key sent to the editor's window as the system sends it (so it reaches the
// popup that holds the keyboard): the swatches in two rows of six and five.
TEST_F(EventEditorTest, ThePaletteIsChosenFromWithTheKeys)
{
    EventDraft draft = newDraft("2026-12-18T10:00:00+09:00", "2026-12-18T11:00:00+09:00");
    draft.colorId = u"5"_s;
    const auto editor = editorFor(draft);
    ColorPickerRow* row = editor->colorRow();
    QWindow* window = editor->windowHandle();
    const auto press
        = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(window, key, modifiers); };
    const auto focusedSwatch = [&]() -> qsizetype { return row->swatches().indexOf(QApplication::focusWidget()); };
    const QList<EventColor>& colors = Palette::eventColors();
    row->setFocus(Qt::TabFocusReason);

    press(Qt::Key_Space);
    ASSERT_TRUE(row->palettePopup());
    EXPECT_EQ(focusedSwatch(), 4); // the chosen colour's swatch
    struct Step {
        Qt::Key key;
        qsizetype swatch;
    };
    const Step steps[] = {
        { Qt::Key_Right, 5 },
        { Qt::Key_Right, 6 }, // on into the next row
        { Qt::Key_Up, 0 },
        { Qt::Key_Up, 0 }, // no row above
        { Qt::Key_Left, 0 }, // the first stays the first
        { Qt::Key_Down, 6 },
        { Qt::Key_End, 10 },
        { Qt::Key_Right, 10 },
        { Qt::Key_Up, 4 },
        { Qt::Key_Right, 5 },
        { Qt::Key_Down, 5 }, // no swatch below the sixth
        { Qt::Key_Home, 0 },
        { Qt::Key_Right, 1 },
    };
    for (const Step& step : steps) {
        press(step.key);
        EXPECT_EQ(focusedSwatch(), step.swatch) << step.key;
    }
    // One Tab stop for the swatches, one for the link, round and back.
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), row->resetButton());
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedSwatch(), 1);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), row->resetButton());
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusedSwatch(), 1);

    // Return chooses; the palette closes and the colour button has the focus again.
    press(Qt::Key_Return);
    EXPECT_EQ(editor->copy().colorId, colors[1].id);
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->palettePopup() == nullptr; }));
    EXPECT_EQ(QApplication::focusWidget(), row);

    // Space chooses too, from the colour now chosen.
    press(Qt::Key_Space);
    ASSERT_TRUE(row->palettePopup());
    EXPECT_EQ(focusedSwatch(), 1);
    press(Qt::Key_Right);
    press(Qt::Key_Space);
    EXPECT_EQ(editor->copy().colorId, colors[2].id);
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->palettePopup() == nullptr; }));
    EXPECT_EQ(QApplication::focusWidget(), row);

    // Escape leaves the colour as it was; Return on the link goes back to the calendar's colour.
    press(Qt::Key_Space);
    ASSERT_TRUE(row->palettePopup());
    press(Qt::Key_Left);
    press(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->palettePopup() == nullptr; }));
    EXPECT_EQ(editor->copy().colorId, colors[2].id);
    EXPECT_EQ(QApplication::focusWidget(), row);
    press(Qt::Key_Space);
    ASSERT_TRUE(row->palettePopup());
    press(Qt::Key_Tab);
    press(Qt::Key_Return);
    EXPECT_EQ(editor->copy().colorId, std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->palettePopup() == nullptr; }));
    EXPECT_EQ(QApplication::focusWidget(), row);
    // Without a colour the first swatch takes the focus.
    press(Qt::Key_Space);
    ASSERT_TRUE(row->palettePopup());
    EXPECT_EQ(focusedSwatch(), 0);
    press(Qt::Key_Escape);
}

// How far the ring around a swatch stands out from the palette's background, as drawn: the best pixel in the band
// around the circle, where only a focus ring is painted.
double ringContrast(QWidget* popup, QWidget* swatch)
{
    const QImage image = popup->grab().toImage();
    const QColor background = image.pixelColor(4, image.height() / 2); // the padding beside the first row
    const QPointF centre = QRectF(swatch->geometry()).center();
    const double radius = swatch->width() / 2.0;
    double best = 1;
    for (int y = swatch->geometry().top(); y <= swatch->geometry().bottom(); ++y) {
        for (int x = swatch->geometry().left(); x <= swatch->geometry().right(); ++x) {
            const double distance = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y());
            if (distance > radius - 1.5 && distance < radius - 0.5) {
                best = std::max(best, contrastRatio(image.pixelColor(x, y).name(), background.name()));
            }
        }
    }
    return best;
}

// How far the outermost two pixels of a widget stand out from the window, as drawn: where its focus ring goes.
double edgeContrast(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    const QString window = widget->palette().color(QPalette::Window).name();
    double best = 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (std::min({ x, y, image.width() - 1 - x, image.height() - 1 - y }) < 2) {
                best = std::max(best, contrastRatio(image.pixelColor(x, y).name(), window));
            }
        }
    }
    return best;
}

TEST_F(EventEditorTest, TheFocusedSwatchAndColourButtonShowItInLightAndDark)
{
    const test::AppearanceScope appearances;
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        appearances.use(appearance);
        const auto editor = editorFor(newDraft("2026-12-18T10:00:00+09:00", "2026-12-18T11:00:00+09:00"));
        ColorPickerRow* row = editor->colorRow();
        row->setFocus(Qt::TabFocusReason);
        QTest::keyClick(editor->windowHandle(), Qt::Key_Space);
        ASSERT_TRUE(row->palettePopup());
        const QList<QToolButton*> swatches = row->swatches();
        QTest::keyClick(editor->windowHandle(), Qt::Key_Down); // to Peacock, a blue near the accent's own
        ASSERT_TRUE(swatches[6]->hasFocus());
        EXPECT_GE(ringContrast(row->palettePopup(), swatches[6]), 3) << int(appearance);
        EXPECT_LT(ringContrast(row->palettePopup(), swatches[0]), 1.1) << int(appearance);
        QTest::keyClick(editor->windowHandle(), Qt::Key_Escape);
        // The colour button the focus comes back to shows it too.
        ASSERT_TRUE(QTest::qWaitFor([&] { return row->palettePopup() == nullptr; }));
        ASSERT_TRUE(row->hasFocus());
        EXPECT_GE(edgeContrast(row), 3) << int(appearance);
        editor->titleField()->setFocus();
        EXPECT_LT(edgeContrast(row), 1.1) << int(appearance);
    }
}

// How far a button's text stands out from its face, as drawn: within the text's box, the pixel that stands out most
// from the commonest colour there, which is the face.
double textContrast(QPushButton* button)
{
    const QImage image = button->grab().toImage();
    const QSize text = button->fontMetrics().size(Qt::TextSingleLine, button->text());
    QRect box(QPoint(), text);
    box.moveCenter(button->rect().center());
    std::map<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    const QString face = QColor(std::max_element(counts.cbegin(), counts.cend(),
                                    [](const auto& a, const auto& b) { return a.second < b.second; })
                                    ->first)
                             .name();
    double best = 1;
    for (const auto& [pixel, count] : counts) {
        best = std::max(best, contrastRatio(QColor(pixel).name(), face));
    }
    return best;
}

TEST_F(EventEditorTest, TheDescriptionIsRingedWithTheFocusAndDeleteReadsInLightAndDark)
{
    const test::AppearanceScope appearances;
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        appearances.use(appearance);
        model->openEvent(demoEvent(QStringLiteral("m2")));
        const auto editor = editorFor(*model->draft());
        QPlainTextEdit* description = editor->descriptionField();
        const QColor accent = description->palette().color(QPalette::Highlight);
        // The outermost pixel of its edge, as a line's: the accent with the focus, 3:1 against the window.
        const auto edge = [&] { return description->grab().toImage().pixelColor(0, description->height() / 2); };
        description->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(description->hasFocus());
        EXPECT_EQ(edge(), accent) << int(appearance);
        EXPECT_GE(contrastRatio(edge().name(), editor->palette().color(QPalette::Window).name()), 3) << int(appearance);
        editor->titleField()->setFocus();
        EXPECT_NE(edge(), accent) << int(appearance);

        ASSERT_TRUE(editor->deleteButton());
        EXPECT_GE(textContrast(editor->deleteButton()), 4.5) << int(appearance);
        model->setDraft(std::nullopt);
    }
}

// Saving through the calendar API: the invitation choice.
class EventEditorGoogleTest : public test::GoogleAppModelTest { };

TEST_F(EventEditorGoogleTest, SaveWithAndWithoutInvitations)
{
    const auto model = startedModel();
    for (const bool invite : { true, false }) {
        EventDraft draft = model->makeDraft(
            test::instantAt("2026-12-18T10:00:00+09:00"), test::instantAt("2026-12-18T11:00:00+09:00"), false);
        draft.guests.clear();
        draft.sendInvites = false;
        EventEditor editor(*model, draft);
        editor.show();
        test::typeText(editor.titleField(), u"招待"_s);
        test::typeText(editor.guestInput(), u"ann@example.com"_s);
        QTest::keyClick(editor.guestInput(), Qt::Key_Return);
        if (invite) {
            QTest::mouseClick(
                editor.sendInvitesBox(), Qt::LeftButton, {}, QPoint(5, editor.sendInvitesBox()->height() / 2));
        }
        EXPECT_EQ(editor.copy().sendInvites, invite);
        server.clearRequests();
        const qint64 generation = model->loadGeneration();
        QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
        waitForReloadAfter(*model, generation + 1);
        const auto sent = writes();
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_EQ(sent[0].query.value(u"sendUpdates"_s), invite ? u"all" : u"none");
    }
}

} // namespace
} // namespace nivlet
