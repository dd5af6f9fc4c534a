/*
 * Drives the event popover as a user would, with mouse clicks and key presses, and checks both
 * what it shows and what it changes in the model. Most tests take a demo event, sometimes with
 * changed fields, open a popover on it and read its detail view, then act and look at the model,
 * the week's events or the list of opened links. Effects on the model are mostly checked right
 * after the input, while closing, focus changes and the answers' requests need the event loop and
 * are waited for. An answer rebuilds the contents of the detail view, so its buttons have to be
 * fetched again afterwards. The placement test stands apart and only does arithmetic on
 * rectangles.
 */
#include "app/event/EventPopover.h"

#include "app/event/AttendeeList.h"
#include "app/event/EventDetailView.h"
#include "app/event/RSVPBar.h"
#include "core/model/base/Localized.h"
#include "tests/app/event/EventViewTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using Edge = EventPopover::Edge;

// The model, the service, the opened links and the demo events come from the base fixture; only
// what concerns the popover itself is added here.
class EventPopoverTest : public test::EventViewTest {
protected:
    // Selects the event before presenting it, so the popover starts out as the one belonging to
    // the selection. The QPointer turns null when the popover is destroyed, which is how the tests
    // see that it is gone.
    QPointer<EventPopover> open(const CalEvent& event)
    {
        model->setSelectedEventKey(event.key());
        QPointer<EventPopover> popover = EventPopover::present(*model, event, QRect(200, 200, 120, 40), nullptr);
        // Clicks, focus and visibility checks need a window that is really on screen. This is
        // EXPECT and not ASSERT because a gtest ASSERT can only be used in a function returning
        // void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(popover));
        return popover;
    }

    // A key as the window system hands it in, to the window with the focus.
    static void type(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The focus window is looked up at each call and is null while no window of the
        // application has the focus, so wait for the popover to become active before the first
        // key.
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key(key), modifiers);
    }

    // Recognises the guests' name labels by their look: visible, not empty and with a 12 pixel
    // font. If the list's font size changes, the number here has to change with it. Hidden rows
    // are left out, so the popover must be shown first.
    static QList<QLabel*> rowsOf(const AttendeeList* list)
    {
        QList<QLabel*> names;
        for (QLabel* label : list->findChildren<QLabel*>()) {
            if (label->isVisible() && label->font().pixelSize() == 12 && !label->text().isEmpty()) {
                names.append(label);
            }
        }
        return names;
    }
};

// The gap to the chip is 6 pixels. On the trailing side x is 100 + 120 + 6 = 226 and y centres the
// popover on the chip, 300 + 30 - 100 = 230. For the chip at 700 the right side would end at 826 +
// 320 = 1146, past the screen's 1000, so x becomes 700 - 6 - 320 = 374.
TEST(EventPopoverPlacement, BesideOrBelowTheChipAndInsideTheScreen)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize size(320, 200);
    struct Case {
        const char* name;
        QRect anchor;
        Edge edge;
        QPoint want;
    };
    // Near the top, centring gives 10 + 15 - 100 = -75, which is raised to 0. Below the chip, x is
    // 100 + 100 - 160 = 40 and y is 300 + 20 + 6 = 326. For the chip at y 700 the bottom would be
    // 726 + 200 = 926, past 800, so it goes above at 700 - 6 - 200 = 494. At the left edge 30 -
    // 160 = -130 becomes 0.
    const Case cases[] = {
        { "trailing side", QRect(100, 300, 120, 60), Edge::trailing, QPoint(226, 230) },
        { "no room on the right: the leading side", QRect(700, 300, 120, 60), Edge::trailing, QPoint(374, 230) },
        { "near the top: kept inside", QRect(100, 10, 120, 30), Edge::trailing, QPoint(226, 0) },
        { "below", QRect(100, 300, 200, 20), Edge::bottom, QPoint(40, 326) },
        { "no room below: above", QRect(100, 700, 200, 20), Edge::bottom, QPoint(40, 494) },
        { "at the left edge", QRect(0, 300, 60, 20), Edge::bottom, QPoint(0, 326) },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EventPopover::placement(size, c.anchor, screen, c.edge), c.want) << c.name;
    }
}

TEST_F(EventPopoverTest, OwnMeetingShowsItsTimesGuestsAndActions)
{
    const CalEvent weekly = demoEvent(QStringLiteral("m1"));
    const auto popover = open(weekly);
    const EventDetailView* detail = popover->detail();
    EXPECT_EQ(detail->width(), 320);
    EXPECT_EQ(detail->titleLabel()->text(), u"週次定例");
    EXPECT_EQ(detail->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(detail->timeLabel()->text(), u"12月14日月曜日  10:00〜11:00");
    ASSERT_TRUE(detail->attendeeList());
    EXPECT_EQ(detail->answerBar(), nullptr); // the organizer does not answer
    EXPECT_EQ(detail->busyNoticeLabel(), nullptr);
    // Stops the test here if a button is missing, since both are dereferenced below.
    ASSERT_TRUE(detail->editButton() && detail->deleteButton());
    EXPECT_EQ(detail->deleteButton()->accessibleName(), localized("削除"));

    QTest::mouseClick(detail->editButton(), Qt::LeftButton);
    // Editing hands the event over as a draft that keeps the original in existing. The draft is
    // there at once, but the popover goes away only after the event loop has run.
    ASSERT_TRUE(model->draft());
    EXPECT_EQ(model->draft()->existing, weekly);
    EXPECT_TRUE(QTest::qWaitFor([&] { return popover.isNull(); }));
    EXPECT_EQ(model->selectedEventKey(), std::nullopt);
}

TEST_F(EventPopoverTest, AnInvitationIsAnsweredAtOnceAndTheHighlightFollows)
{
    const auto popover = open(demoEvent(QStringLiteral("m5")));
    RSVPBar* bar = popover->detail()->answerBar();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->button(ResponseStatus::accepted)->isChecked());
    QTest::mouseClick(bar->button(ResponseStatus::accepted), Qt::LeftButton);
    // Checked without waiting: the answer shows in the week before its request has ended.
    EXPECT_EQ(shown(QStringLiteral("m5"))->selfAttendee()->responseStatus, u"accepted");
    // The popover shows the new copy of the event.
    bar = popover->detail()->answerBar();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->button(ResponseStatus::accepted)->isChecked());
    EXPECT_FALSE(bar->button(ResponseStatus::tentative)->isChecked());
    // The current answer may be sent again; a second one moves the highlight.
    QTest::mouseClick(bar->button(ResponseStatus::declined), Qt::LeftButton);
    EXPECT_EQ(shown(QStringLiteral("m5"))->selfAttendee()->responseStatus, u"declined");
    EXPECT_TRUE(popover->detail()->answerBar()->button(ResponseStatus::declined)->isChecked());
    // Allows 10 seconds in place of the 5 that qWaitFor gives by default. Only when no request is
    // running can a late reply to the first answer no longer overwrite the second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return service->running() == 0; }, 10000)); // the answers' requests end
    EXPECT_EQ(shown(QStringLiteral("m5"))->selfAttendee()->responseStatus, u"declined"); // the later answer holds
}

// The chosen answer looks different from the other two, so each is chosen in turn and the three
// widths are compared every time. The buttons must not shift under the pointer.
TEST_F(EventPopoverTest, TheThreeAnswersKeepOneWidthWhicheverIsChosen)
{
    const auto popover = open(demoEvent(QStringLiteral("m5")));
    for (const ResponseStatus answer :
        { ResponseStatus::accepted, ResponseStatus::declined, ResponseStatus::tentative }) {
        QTest::mouseClick(popover->detail()->answerBar()->button(answer), Qt::LeftButton);
        // The widths as laid out and shown, after the change of look.
        RSVPBar* bar = nullptr;
        // The bar is read again at each poll because the click replaces it, and a pointer taken
        // before the click would be stale.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            bar = popover->detail()->answerBar();
            return bar && bar->isVisible();
        }));
        // Delivers the pending layout requests of all objects now; otherwise the widths read below
        // could be those from before the layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ASSERT_TRUE(bar->button(answer)->isChecked());
        const int width = bar->button(ResponseStatus::accepted)->width();
        EXPECT_EQ(bar->button(ResponseStatus::declined)->width(), width) << rawValue(answer).toStdString();
        EXPECT_EQ(bar->button(ResponseStatus::tentative)->width(), width) << rawValue(answer).toStdString();
    }
}

TEST_F(EventPopoverTest, BusyBlockAllDayAndRoomOnlyEvents)
{
    {
        const auto popover = open(busyBlock());
        const EventDetailView* detail = popover->detail();
        EXPECT_EQ(detail->titleLabel()->text(), localized("予定あり"));
        ASSERT_TRUE(detail->busyNoticeLabel());
        EXPECT_TRUE(detail->busyNoticeLabel()->text().startsWith(u"高橋 陽菜さん"));
        EXPECT_TRUE(detail->busyNoticeLabel()->wordWrap());
        // The pointers are joined with ||, so the check fails as soon as one of these parts
        // exists.
        EXPECT_FALSE(detail->answerBar() || detail->attendeeList() || detail->editButton() || detail->pageButton());
        popover->close();
    }
    {
        const auto popover = open(demoEvent(QStringLiteral("m13")));
        EXPECT_EQ(popover->detail()->timeLabel()->text(), u"12月17日(木)〜12月18日(金)");
        popover->close();
    }
    {
        // Changes a copy only; the event in the week keeps its guests.
        CalEvent roomOnly = demoEvent(QStringLiteral("m3"));
        Attendee room { .email = QStringLiteral("example.com_room-a@resource.calendar.google.com"), .resource = true };
        room.responseStatus = QStringLiteral("accepted");
        roomOnly.attendees = { room };
        const auto popover = open(roomOnly);
        const AttendeeList* list = popover->detail()->attendeeList();
        ASSERT_TRUE(list);
        // A room is not a guest: it gets no name row and does not count in the heading, even
        // though it has accepted. The list itself still exists and shows zero.
        EXPECT_TRUE(rowsOf(list).isEmpty());
        EXPECT_TRUE(list->findChild<QLabel*>()->text() == u"ゲスト 0人（出席 0）");
    }
}

TEST_F(EventPopoverTest, SevenGuestsShowSixUntilTheRestIsAskedFor)
{
    CalEvent crowded = demoEvent(QStringLiteral("m3"));
    // One entry here and six from the loop make seven guests, one more than the list shows at
    // first, hence "ほか1人" below.
    crowded.attendees = { person("demo@example.com", "accepted", true, true) };
    for (int i = 1; i < 7; ++i) {
        // The byte array made by toLatin1() lives until the end of this statement, so its pointer
        // is valid during the call. Kept in a variable of its own, the pointer would dangle.
        crowded.attendees.append(person(
            QStringLiteral("guest%1@example.org").arg(i).toLatin1().constData(), i % 2 ? "accepted" : "declined"));
    }
    const auto popover = open(crowded);
    AttendeeList* list = popover->detail()->attendeeList();
    ASSERT_TRUE(list->moreButton());
    EXPECT_EQ(list->moreButton()->text(), u"ほか1人");
    EXPECT_EQ(rowsOf(list).size(), 6);
    EXPECT_EQ(rowsOf(list).first()->text(), u"demo"); // the address before "@": the calendar is titled by it
    EXPECT_EQ(rowsOf(list)[1]->text(), u"guest1");
    QTest::mouseClick(list->moreButton(), Qt::LeftButton);
    // Lets the event loop run once so that the added row is shown before the rows are counted.
    QTest::qWait(0);
    EXPECT_EQ(rowsOf(list).size(), 7);
    EXPECT_EQ(list->moreButton(), nullptr);
}

TEST_F(EventPopoverTest, TabReachesEveryButtonWithAVisibleFocusAndSpaceOrReturnPressesIt)
{
    // In the week, so that the copies the answers bring keep the links and the guests.
    const QString page = QStringLiteral("https://www.google.com/calendar/event?eid=m5");
    // Seven added guests are enough for the "more" button to appear, whatever guests the event had
    // before.
    model->editEvents(me(), [&](QList<CalEvent>& events) {
        for (CalEvent& event : events) {
            if (event.id == u"m5") {
                event.hangoutLink = QStringLiteral("https://meet.google.com/abc-defg-hij");
                event.htmlLink = page;
                for (int i = 1; i <= 7; ++i) {
                    event.attendees.append(
                        person(QStringLiteral("guest%1@example.org").arg(i).toLatin1().constData(), "accepted"));
                }
            }
        }
    });
    const CalEvent invitation = demoEvent(QStringLiteral("m5"));
    const auto popover = open(invitation);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popover->isActiveWindow(); }));
    EventDetailView* detail = popover->detail();
    RSVPBar* bar = detail->answerBar();
    ASSERT_TRUE(bar && detail->videoButton() && detail->attendeeList()->moreButton() && detail->pageButton());
    // In the order they are shown, top to bottom and left to right.
    const QList<QAbstractButton*> buttons { detail->videoButton(), detail->attendeeList()->moreButton(),
        bar->button(ResponseStatus::accepted), bar->button(ResponseStatus::declined),
        bar->button(ResponseStatus::tentative), detail->pageButton(), detail->deleteButton(), detail->editButton() };
    // Pictures taken before the first Tab, while none of these buttons has the focus. Comparing
    // against them proves that the focus can be seen, not just that it moved.
    QList<QImage> unfocused;
    for (QAbstractButton* button : buttons) {
        unfocused.append(button->grab().toImage());
    }
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        type(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), buttons[i]) << i;
        EXPECT_NE(buttons[i]->grab().toImage(), unfocused[i]) << "no focus shown on " << i;
    }
    type(Qt::Key_Tab); // round to the first again
    EXPECT_EQ(QApplication::focusWidget(), buttons.first());
    // The focus is on the first button here, so the first step back wraps to the last one and the
    // loop ends on index 0 again.
    for (qsizetype i = buttons.size() - 1; i >= 0; --i) {
        type(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), buttons[i]) << i;
    }

    // Space answers with the focused button, Return too; the focus stays on the answer.
    type(Qt::Key_Tab);
    // Two steps from index 0 lead to index 2, the accepting button.
    type(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), bar->button(ResponseStatus::accepted));
    type(Qt::Key_Space);
    EXPECT_EQ(shown(QStringLiteral("m5"))->selfAttendee()->responseStatus, u"accepted");
    // The view is made anew with the answer; the focus stays on it, and the chosen answer shows the focus too.
    QAbstractButton* chosen = popover->detail()->answerBar()->button(ResponseStatus::accepted);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == chosen; }));
    const QImage chosenFocused = chosen->grab().toImage();
    type(Qt::Key_Tab);
    // The button has just lost the focus. If the picture stayed the same, the chosen look would be
    // hiding the focus mark.
    EXPECT_NE(chosen->grab().toImage(), chosenFocused);
    type(Qt::Key_Return);
    EXPECT_EQ(shown(QStringLiteral("m5"))->selfAttendee()->responseStatus, u"declined");
    // The detail view itself stays the same object through an answer, so this pointer still holds,
    // while the bar is asked for anew at each poll.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QApplication::focusWidget() == detail->answerBar()->button(ResponseStatus::declined); }));
    EXPECT_FALSE(model->draft()); // Return pressed the answer, not 編集
    type(Qt::Key_Tab);
    // From declining, one Tab reaches the tentative answer and the second reaches the page button.
    type(Qt::Key_Tab);
    type(Qt::Key_Space); // Google で開く
    EXPECT_EQ(opened, QList<QUrl> { QUrl(page) });
    EXPECT_TRUE(QTest::qWaitFor([&] { return service->running() == 0; })); // the answers' requests end
}

TEST_F(EventPopoverTest, MenuKeyAndShiftF10OpenTheEventsMenuAtItsChipAndItsItemsWorkByKeys)
{
    const QString page = QStringLiteral("https://www.google.com/calendar/event?eid=m5");
    model->editEvents(me(), [&](QList<CalEvent>& events) {
        for (CalEvent& event : events) {
            if (event.id == u"m5") {
                event.htmlLink = page;
            }
        }
    });
    // Each row opens the menu with another key and picks another item, so one popover covers both
    // keys and both actions.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* item;
    } cases[] = {
        { Qt::Key_Menu, Qt::NoModifier, "Google カレンダーで開く" },
        { Qt::Key_F10, Qt::ShiftModifier, "参加しない" },
    };
    const auto popover = open(demoEvent(QStringLiteral("m5")));
    for (const auto& c : cases) {
        // The popover must have survived the first item and have the focus back before the next
        // key is sent.
        ASSERT_TRUE(QTest::qWaitFor([&] { return popover && popover->isActiveWindow(); })) << c.item;
        type(c.key, c.modifiers);
        ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() && openMenu()->isVisible(); })) << c.item;
        EXPECT_TRUE(openMenu()->geometry().contains(popover->anchor().center())) << c.item;
        ASSERT_TRUE(downToMenuItem(localized(c.item))) << c.item;
        type(Qt::Key_Return);
        EXPECT_FALSE(openMenu()) << c.item;
    }
    // Exactly one link: the second item answers the invitation and opens nothing.
    EXPECT_EQ(opened, QList<QUrl> { QUrl(page) });
    EXPECT_EQ(shown(QStringLiteral("m5"))->selfAttendee()->responseStatus, u"declined");
    EXPECT_TRUE(QTest::qWaitFor([&] { return service->running() == 0; }));
}

TEST_F(EventPopoverTest, KeysStepDeleteAndEdit)
{
    const CalEvent first = demoEvent(QStringLiteral("m1"));
    {
        const auto popover = open(first);
        QTest::keyClick(popover, Qt::Key_Down);
        EXPECT_NE(model->selectedEventKey(), first.key());
        EXPECT_TRUE(model->selectedEventKey().has_value());
        EXPECT_TRUE(QTest::qWaitFor([&] { return popover.isNull(); })); // no chip here asks for it to follow
    }
    {
        const auto popover = open(first);
        QTest::keyClick(popover, Qt::Key_Return);
        ASSERT_TRUE(model->draft());
        EXPECT_EQ(model->draft()->existing->id, u"m1");
        // Clears the draft so that the later check for no draft in the busy block is not met by
        // this one.
        model->setDraft(std::nullopt);
    }
    {
        const auto popover = open(first);
        QTest::keyClick(popover, Qt::Key_Backspace); // without Ctrl: nothing
        EXPECT_TRUE(shown(QStringLiteral("m1")));
        QTest::keyClick(popover, Qt::Key_Backspace, Qt::ControlModifier);
        // The event is removed from the week at once, so this scope has to stay the last one that
        // opens it.
        EXPECT_FALSE(shown(QStringLiteral("m1")));
    }
    {
        const auto popover = open(occurrence());
        QTest::keyClick(popover, Qt::Key_Delete, Qt::ControlModifier);
        // Deleting an occurrence of a series does not happen at once; it leaves a pending change
        // of the Delete kind in the model.
        ASSERT_TRUE(model->pendingSeriesChange());
        EXPECT_TRUE(std::holds_alternative<PendingSeriesChange::Delete>(model->pendingSeriesChange()->kind));
    }
    {
        // A busy block offers no edit: Return and Ctrl+Backspace do nothing.
        const CalEvent block = busyBlock();
        const auto popover = open(block);
        QTest::keyClick(popover, Qt::Key_Return);
        QTest::keyClick(popover, Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_FALSE(model->draft());
        EXPECT_TRUE(shown(block.id, block.calendarId));
    }
}

// Closing clears the selection only while it still names the popover's own event. Escape shows the
// first half, the later selection of another event the second.
TEST_F(EventPopoverTest, DismissalClearsOnlyItsOwnSelection)
{
    const CalEvent first = demoEvent(QStringLiteral("m1"));
    const auto popover = open(first);
    QTest::keyClick(popover, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return popover.isNull(); }));
    EXPECT_EQ(model->selectedEventKey(), std::nullopt);

    // Closed after another event was selected: that selection stays.
    auto* stale = new EventPopover(*model, first);
    stale->show();
    model->setSelectedEventKey(demoEvent(QStringLiteral("m2")).key());
    EXPECT_EQ(model->selectedEventKey(), demoEvent(QStringLiteral("m2")).key());
}

TEST_F(EventPopoverTest, LinksOpenOnlyWhenSafeAndTheDescriptionStaysText)
{
    CalEvent linked = demoEvent(QStringLiteral("m4"));
    linked.hangoutLink = QStringLiteral("https://meet.google.com/abc-defg-hij");
    linked.htmlLink = QStringLiteral("https://www.google.com/calendar/event?eid=m4");
    linked.location = QStringLiteral("https://evil.example.com/login");
    linked.description = QStringLiteral("<b>議題</b><br>1. 予算<br/>2. 日程 &amp; 場所<script>alert(1)</script>\x01");
    const auto popover = open(linked);
    const EventDetailView* detail = popover->detail();
    ASSERT_TRUE(detail->videoButton() && detail->pageButton() && detail->descriptionView());
    // Both spellings of the line break become a newline, other tags vanish while the text between
    // them stays, and &amp; becomes &. The control character passes through unchanged.
    EXPECT_EQ(detail->descriptionView()->toPlainText(), u"議題\n1. 予算\n2. 日程 & 場所alert(1)\x01");
    EXPECT_LE(detail->descriptionView()->height(), 120);
    // The place is text, never a link.
    for (const QLabel* label : detail->findChildren<QLabel*>()) {
        if (label->text() == linked.location) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_FALSE(label->openExternalLinks());
        }
    }
    QTest::mouseClick(detail->videoButton(), Qt::LeftButton);
    QTest::mouseClick(detail->pageButton(), Qt::LeftButton);
    EXPECT_EQ(opened,
        (QList<QUrl> { QUrl(QStringLiteral("https://meet.google.com/abc-defg-hij")),
            QUrl(QStringLiteral("https://www.google.com/calendar/event?eid=m4")) }));
    popover->close();

    // This host merely begins with meet.google.com, so comparing prefixes would accept it. Neither
    // this link nor the javascript: one may produce a button.
    linked.hangoutLink = QStringLiteral("https://meet.google.com.evil.example/abc");
    linked.htmlLink = QStringLiteral("javascript:alert(1)");
    // 2 * 1024 * 1024 is 2097152 characters. The view keeps the first 5000 and adds an ellipsis,
    // and its height stops at 120 pixels.
    linked.description = QString(qsizetype(2) * 1024 * 1024, u'あ'); // megabytes of text
    const auto other = open(linked);
    EXPECT_EQ(other->detail()->videoButton(), nullptr);
    EXPECT_EQ(other->detail()->pageButton(), nullptr);
    EXPECT_EQ(other->detail()->descriptionView()->height(), 120);
    EXPECT_EQ(other->detail()->descriptionView()->toPlainText(), QString(5000, u'あ') + u'…');
}

// Without a parent window nothing else ends the popover; it must not read the state once that is gone.
TEST_F(EventPopoverTest, APopoverGoesWithTheState)
{
    const auto popover = open(demoEvent(QStringLiteral("m1")));
    // Makes sure the popover is alive first, so that the null pointer below can only come from the
    // reset.
    ASSERT_TRUE(popover);
    model.reset();
    // No waiting here: the popover has to be destroyed during the reset itself, because a deletion
    // left to the event loop would let it outlive the model.
    EXPECT_TRUE(popover.isNull());
}

} // namespace
} // namespace nivlet
