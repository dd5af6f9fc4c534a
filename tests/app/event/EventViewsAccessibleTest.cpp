// The event views as assistive technology reads them, through Qt's accessibility interfaces: the free-time panel's
// slots, the popover's guests, delete button and answers, and the editor's sheet, rows, guests, rooms and colours.
#include "app/event/AttendeeList.h"
#include "app/event/AvailabilityListing.h"
#include "app/event/AvailabilityPanel.h"
#include "app/event/ColorPickerRow.h"
#include "app/event/DateTimePicker.h"
#include "app/event/EventDetailView.h"
#include "app/event/EventEditor.h"
#include "app/event/EventPopover.h"
#include "app/event/GuestChip.h"
#include "app/event/RSVPBar.h"
#include "app/event/RoomPicker.h"
#include "app/event/SlotButton.h"
#include "core/model/colors/Palette.h"
#include "tests/app/event/EventViewTestSupport.h"
#include "tests/support/SpokenName.h"

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using namespace Qt::StringLiterals;

// A missing interface fails the test at this point. Qt keeps the interfaces it hands out in a
// cache of its own, so callers must not delete them.
QAccessibleInterface* accessible(QWidget* widget)
{
    QAccessibleInterface* found = QAccessible::queryAccessibleInterface(widget);
    EXPECT_NE(found, nullptr);
    return found;
}

// Every element under `root`, depth first.
QList<QAccessibleInterface*> elements(QAccessibleInterface* root)
{
    // The root itself is left out. A child comes before its own descendants, so the list follows
    // the order in which a reader would walk the tree.
    QList<QAccessibleInterface*> all;
    for (int i = 0; i < root->childCount(); ++i) {
        // An interface may answer null for a child it cannot give; such a child is passed over.
        if (QAccessibleInterface* child = root->child(i)) {
            all.append(child);
            all.append(elements(child));
        }
    }
    return all;
}

// Keeps the order of the elements and leaves out those marked invisible, so the result can be
// compared with a list of what is on view, position by position.
QStringList namesOf(const QList<QAccessibleInterface*>& elements, QAccessible::Role role)
{
    QStringList names;
    for (QAccessibleInterface* element : elements) {
        if (element->role() == role && !element->state().invisible) {
            names.append(element->text(QAccessible::Name));
        }
    }
    return names;
}

class EventViewsAccessibleTest : public test::EventViewTest { };

// Checks the names twice: each button against the function that words them, then that function
// against fixed texts. The last part presses a slot through its accessible action, the way a
// screen reader would, and expects a draft.
TEST_F(EventViewsAccessibleTest, FreeSlotsAreButtonsNamedWithDayRangeAndLength)
{
    model->setAvailabilityMode(true);
    AvailabilityPanel panel(*model);
    panel.resize(300, 900);
    panel.show();
    // One turn of the event loop, so that work posted by showing the panel is done before its
    // buttons are read.
    QTest::qWait(0);
    const QList<SlotButton*> buttons = panel.slotButtons();
    // With no buttons the loop below would pass without checking anything, and first() would have
    // nothing to return.
    ASSERT_FALSE(buttons.isEmpty());
    for (SlotButton* button : buttons) {
        QAccessibleInterface* slot = accessible(button);
        EXPECT_EQ(slot->role(), QAccessible::Button);
        EXPECT_EQ(slot->text(QAccessible::Name),
            AvailabilityListing::slotAccessibleLabel(button->slot(), model->week().calendar));
    }
    // Copied before the press, so the comparison at the end does not depend on the button still
    // being there.
    const Interval first = buttons.first()->slot();
    const QString name = accessible(buttons.first())->text(QAccessible::Name);
    // Only the two ends of the name are fixed here: the demo's Wednesday and the closing words.
    // The times between them come from the demo events.
    EXPECT_TRUE(name.startsWith(u"12月16日水曜日 "_s)) << name.toStdString();
    EXPECT_TRUE(name.endsWith(u"、予定を作る"_s)) << name.toStdString();

    struct Case {
        const char* start;
        const char* end;
        const char16_t* label;
    };
    // A length of 90 minutes is told as one hour and 30 minutes, and one of 30 minutes without any
    // hours. Nine o'clock is written 9:00, with no leading zero.
    const Case cases[] = {
        { "2026-12-17T13:00:00+09:00", "2026-12-17T14:30:00+09:00",
            u"12月17日木曜日 13:00〜14:30、1時間30分、予定を作る" },
        { "2026-12-18T09:00:00+09:00", "2026-12-18T09:30:00+09:00", u"12月18日金曜日 9:00〜9:30、30分、予定を作る" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AvailabilityListing::slotAccessibleLabel(
                      { test::instantAt(c.start), test::instantAt(c.end) }, model->week().calendar),
            QString::fromUtf16(c.label));
    }

    accessible(buttons.first())->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->draft().has_value(); })); // a pressed button clicks a moment later
    EXPECT_EQ(model->draft()->start, first.start);
    // The draft can set off a loading of rooms, which is to end before the fixture takes the model
    // down.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model->roomsLoading(); }, 10000));
}

// The guests are listed in a fixed order, so the names of the graphics line up with them. The last
// three, with needsAction, no status at all and an unknown word, must all be read as not yet
// answered.
TEST_F(EventViewsAccessibleTest, GuestStatusSymbolsAreNamedForTheirAnswers)
{
    // Sets the address and the answer alone; nullopt stands for a guest whose data holds no
    // answer.
    const auto guest = [](const char* email, std::optional<QString> status) {
        return Attendee { .email = QString::fromLatin1(email), .responseStatus = std::move(status) };
    };
    AttendeeList list(*model,
        { guest("a@example.com", u"accepted"_s), guest("b@example.com", u"declined"_s),
            guest("c@example.com", u"tentative"_s), guest("d@example.com", u"needsAction"_s),
            guest("e@example.com", std::nullopt), guest("f@example.com", u"maybe"_s) });
    list.show();
    EXPECT_EQ(namesOf(elements(accessible(&list)), QAccessible::Graphic),
        QStringList({ u"出席"_s, u"欠席"_s, u"未定"_s, u"未返信"_s, u"未返信"_s, u"未返信"_s }));
}

// Answers an invitation through the accessible action and reads the result in two places: the
// model's event and the selected state of the three buttons.
TEST_F(EventViewsAccessibleTest, PopoverDeleteButtonAndTheCurrentAnswer)
{
    const CalEvent invitation = demoEvent(QStringLiteral("m5"));
    model->setSelectedEventKey(invitation.key());
    // A QPointer turns null when the popover is destroyed, so the delete at the end does no harm
    // if the popover has gone by itself.
    QPointer<EventPopover> popover = EventPopover::present(*model, invitation, QRect(200, 200, 120, 40), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
    EventDetailView* detail = popover->detail();
    ASSERT_TRUE(detail->deleteButton());
    EXPECT_EQ(accessible(detail->deleteButton())->text(QAccessible::Name), u"削除");
    EXPECT_EQ(accessible(detail->deleteButton())->role(), QAccessible::Button);

    // The answers are buttons, and only the current one is selected: not check boxes.
    const auto states = [&] {
        QList<bool> selected;
        // Asked for at each call, not kept, so the reading holds even if an answer has made the
        // view build a new bar.
        RSVPBar* bar = popover->detail()->answerBar();
        for (const ResponseStatus status :
            { ResponseStatus::accepted, ResponseStatus::declined, ResponseStatus::tentative }) {
            QAccessibleInterface* button = accessible(bar->button(status));
            EXPECT_EQ(button->role(), QAccessible::Button);
            EXPECT_FALSE(button->state().checkable);
            // The list follows the order of the loop, accepted, declined, tentative, so { true,
            // false, false } means accepted alone.
            selected.append(button->state().selected);
        }
        return selected;
    };
    ASSERT_TRUE(detail->answerBar());
    EXPECT_EQ(accessible(detail->answerBar()->button(ResponseStatus::tentative))->text(QAccessible::Name), u"未定");
    EXPECT_EQ(states(), QList<bool>({ false, false, false }));
    accessible(detail->answerBar()->button(ResponseStatus::accepted))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    // The model has to show the answer as soon as the press returns, without waiting for the
    // service.
    EXPECT_EQ(shown(QStringLiteral("m5"))->selfAttendee()->responseStatus, u"accepted");
    EXPECT_EQ(states(), QList<bool>({ true, false, false }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return service->running() == 0; }, 10000)); // the answer's request ends
    EXPECT_EQ(shown(QStringLiteral("m5"))->selfAttendee()->responseStatus, u"accepted"); // and was not refused
    delete popover;
}

// Goes through one open editor from top to bottom. Several steps change it, so their order counts:
// the room is read as selected before the press takes it away, and the palette is opened before
// its swatches are read.
TEST_F(EventViewsAccessibleTest, EditorSheetRowsGuestsRoomsAndColours)
{
    // Tuesday 13:30: room B is free and chosen.
    EventDraft draft = model->makeDraft(
        test::instantAt("2026-12-15T13:30:00+09:00"), test::instantAt("2026-12-15T14:00:00+09:00"), false);
    draft.guests = { u"bob@example.jp"_s };
    // The third colour, which is index 2 among the swatches. The focus check further down relies
    // on this.
    draft.colorId = u"3"_s;
    EventEditor editor(*model, draft);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // The room chips come from the loaded rooms, so they are read only after the loading has
    // ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->roomsLoading(); }, 10000));
    QTest::qWait(0);
    QAccessibleInterface* sheet = accessible(&editor);
    EXPECT_EQ(sheet->text(QAccessible::Name), u"新しい予定");

    // A row's symbol is drawn, not an element: the row holds its content alone.
    QAccessibleInterface* roomRow = accessible(editor.roomRow());
    ASSERT_EQ(roomRow->childCount(), 1);
    EXPECT_EQ(roomRow->child(0)->object(), editor.roomPicker());

    ASSERT_EQ(editor.guestChips().size(), 1);
    QAccessibleInterface* remove = accessible(editor.guestChips().at(0)->removeButton());
    EXPECT_EQ(remove->role(), QAccessible::Button);
    EXPECT_EQ(remove->text(QAccessible::Name), u"bobを外す");

    const QList<QPushButton*> rooms = editor.roomPicker()->chipButtons();
    ASSERT_EQ(rooms.size(), 1);
    QAccessibleInterface* room = accessible(rooms.at(0));
    EXPECT_EQ(room->role(), QAccessible::Button);
    EXPECT_EQ(room->text(QAccessible::Name), u"会議室B（12名）");
    EXPECT_TRUE(room->state().selected);
    // The room is already chosen, so pressing its chip takes the choice back and leaves the
    // editor's draft with no room.
    room->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(editor.copy().roomId, std::nullopt);
    QTest::qWait(0);
    // The chip is looked up again because the picker may have replaced its buttons after the
    // press, which would leave the interface held above pointing at nothing.
    EXPECT_FALSE(accessible(editor.roomPicker()->chipButtons().at(0))->state().selected);

    QTest::mouseClick(editor.colorRow(), Qt::LeftButton);
    // An ASSERT, as the swatch at index 2 is taken below.
    ASSERT_EQ(editor.colorRow()->swatches().size(), 11);
    QStringList colours;
    // The expected names are taken in the palette's own order, so the comparison also fails if the
    // swatches are arranged differently.
    for (const EventColor& colour : Palette::eventColors()) {
        colours.append(colour.nameJa);
    }
    QStringList swatches;
    for (QToolButton* swatch : editor.colorRow()->swatches()) {
        EXPECT_EQ(accessible(swatch)->role(), QAccessible::Button);
        swatches.append(accessible(swatch)->text(QAccessible::Name));
    }
    EXPECT_EQ(swatches, colours);
    // The focus, which opens on the chosen colour, is told.
    EXPECT_TRUE(accessible(editor.colorRow()->swatches()[2])->state().focused);

    // A draft of a saved event has to give the sheet another name than the new draft above did.
    model->openEvent(demoEvent(QStringLiteral("m3")));
    EventEditor existing(*model, *model->draft());
    EXPECT_EQ(accessible(&existing)->text(QAccessible::Name), u"予定の編集");
}

// Each control is checked by what would be spoken for it, wherever that text comes from. Where a
// control also shows a choice, that choice is checked apart from the name, as value or
// description.
TEST_F(EventViewsAccessibleTest, EditorControlsAreNamedByTheirLabelsOrPlaceholders)
{
    EventEditor editor(*model,
        model->makeDraft(
            test::instantAt("2026-12-18T10:00:00+09:00"), test::instantAt("2026-12-18T11:00:00+09:00"), false));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    struct Case {
        QWidget* control;
        const char16_t* spoken;
    };
    const Case cases[] = {
        { editor.titleField(), u"タイトルを追加" },
        { editor.startPicker(), u"開始" },
        { editor.endPicker(), u"終了" },
        { editor.guestInput(), u"ゲストを追加（メールアドレス）" },
        { editor.locationField(), u"場所" },
        { editor.descriptionField(), u"説明" },
        { editor.calendarPicker(), u"カレンダー" }, // by its hidden label: its own name is the calendar chosen
        { editor.colorRow(), u"予定の色" },
    };
    for (const Case& c : cases) {
        // The class name is printed on failure, since the line number is the same for every case.
        EXPECT_EQ(test::spokenName(accessible(c.control)), QString::fromUtf16(c.spoken))
            << c.control->metaObject()->className();
    }
    EXPECT_EQ(accessible(editor.calendarPicker())->text(QAccessible::Value), u"demo");
    // The colour button tells the colour it shows beside its name.
    EXPECT_EQ(accessible(editor.colorRow())->text(QAccessible::Description), u"カレンダーの色");
    QTest::mouseClick(editor.colorRow(), Qt::LeftButton);
    ASSERT_EQ(editor.colorRow()->swatches().size(), 11);
    // Swatches and palette share one order, so the second swatch must give the description of the
    // palette's second colour. Until this click the draft had no colour of its own and the row
    // told of the calendar's.
    QTest::mouseClick(editor.colorRow()->swatches().at(1), Qt::LeftButton);
    EXPECT_EQ(accessible(editor.colorRow())->text(QAccessible::Description), Palette::eventColors().at(1).nameJa);

    // The free-time panel's shortest length, by the caption before it.
    AvailabilityPanel panel(*model);
    panel.show();
    EXPECT_EQ(test::spokenName(accessible(panel.lengthPicker())), u"長さ");
}

// The month of a date picker's pop-up tells assistive technology of each day it moves to as the focus. While the
// pop-up is hidden it moves to none: the editor opens with no month, and a month that was open once follows typed
// dates without a word; shown again, it is on the typed day and tells of its moves.
TEST_F(EventViewsAccessibleTest, AHiddenMonthNeverMovesItsFocus)
{
    EventEditor editor(*model,
        model->makeDraft(
            test::instantAt("2026-12-18T10:00:00+09:00"), test::instantAt("2026-12-18T11:00:00+09:00"), false));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    EXPECT_EQ(editor.findChild<QCalendarWidget*>(), nullptr);

    DateTimePicker* picker = editor.startPicker();
    picker->setFocus();
    // F4 is the key that drops down the month. It is built at this first opening, as the check
    // above found none.
    QTest::keyClick(picker, Qt::Key_F4);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_TRUE(popup);
    // QCalendarWidget shows its days in a table view inside it and offers no accessor for that, so
    // the view is looked up by type. Its current index is the day the focus is on.
    auto* days = popup->findChild<QTableView*>();
    ASSERT_TRUE(days);
    // While the pop-up is open the focus is inside it, so the key goes to the focused widget and
    // not to the picker.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_FALSE(popup->isVisible());
    // Attached only after the first opening and closing, so the moves made by those are not
    // counted.
    QSignalSpy moved(days->selectionModel(), &QItemSelectionModel::currentChanged);
    // Up changes the section that is current. With the day chosen, one press takes the 18th to the
    // 19th and leaves the time at 10:00.
    picker->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(picker, Qt::Key_Up);
    EXPECT_EQ(editor.copy().start, test::instantAt("2026-12-19T10:00:00+09:00"));
    // The date has changed, yet the hidden table must not have followed with its current index.
    EXPECT_EQ(moved.count(), 0);

    QTest::keyClick(picker, Qt::Key_F4);
    // The same pop-up is shown again, so the table and the spy found earlier still belong to what
    // is on the screen.
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(days->currentIndex().data().toString(), u"19");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    // Not an exact count: showing the month again may itself have moved the table to the 19th
    // before the Right key moved it to the 20th.
    EXPECT_GT(moved.count(), 0);
    EXPECT_EQ(days->currentIndex().data().toString(), u"20");
    // Closes the pop-up before the editor that it belongs to goes out of scope.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

} // namespace
} // namespace nivlet
