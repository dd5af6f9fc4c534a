#include "app/week/WeekGrid.h"

#include "app/event/EventContextMenu.h"
#include "app/week/WeekView.h"
#include "tests/app/state/AppModelTestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

using namespace nivlet;
using namespace nivlet::test;

namespace {

CalEvent timed(const QString& calendarId, const QString& id, const char* start, const char* end)
{
    CalEvent event { .id = id, .calendarId = calendarId, .summary = id };
    event.start = GTime::fromTexts(std::nullopt, QString::fromLatin1(start));
    event.end = GTime::fromTexts(std::nullopt, QString::fromLatin1(end));
    return event;
}

CalendarInfo calendar(const QString& id, const char* role, bool primary)
{
    return { id, id, QStringLiteral("#039be5"), QStringLiteral("#ffffff"), primary, QString::fromLatin1(role), true };
}

} // namespace

// A grid 756 wide (columns of 100) at 48 per hour over a week of two people, on Wednesday 16 December at 9:00.
class WeekGridTest : public AppModelTest {
protected:
    std::unique_ptr<AppModel> model = demoModel(instantAt("2026-12-16T09:00:00+09:00"));
    CalEvent standup = timed(me, QStringLiteral("standup"), "2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00");
    CalEvent review = timed(bob, QStringLiteral("review"), "2026-12-17T14:00:00+09:00", "2026-12-17T15:00:00+09:00");
    std::unique_ptr<WeekGrid> grid;

    void SetUp() override
    {
        showWeek();
        grid = std::make_unique<WeekGrid>(*model);
        grid->resize(756, grid->height());
    }

    // The calendars and events of the week, as a load leaves them.
    void showWeek()
    {
        model->setCalendars({ calendar(me, "owner", true), calendar(bob, "reader", false),
            calendar(QStringLiteral("room-1@resource.calendar.google.com"), "reader", false) });
        show({ { me, { standup } }, { bob, { review } } });
    }

    void show(QMap<QString, QList<CalEvent>> events)
    {
        model->setCheckedIds(events.keys());
        model->setEventsByCalendar(std::move(events));
    }

    static QPoint at(int day, int hour, int minute, int dx = 50)
    {
        return QPoint(56 + day * 100 + dx, static_cast<int>(std::lround((hour * 60 + minute) / 60.0 * 48)));
    }

    void press(QPoint point) { QTest::mousePress(grid.get(), Qt::LeftButton, {}, point); }
    void release(QPoint point) { QTest::mouseRelease(grid.get(), Qt::LeftButton, {}, point); }
    void move(QPoint point, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QMouseEvent event(QEvent::MouseMove, point, grid->mapToGlobal(point), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(grid.get(), &event);
    }
    bool key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, code, modifiers);
        QApplication::sendEvent(grid.get(), &event);
        return event.isAccepted();
    }

    CalEvent shown(const QString& calendarId) const { return model->eventsByCalendar().value(calendarId).value(0); }
    // The event as a chip's release left it, at the change the release made. The move shows before the service
    // answers; the demo service, which holds none of these events, then refuses it and the event goes back. That
    // answer comes at once when its worker ends before the state awaits it (a loaded machine) and later otherwise.
    CalEvent shownOnRelease(const QString& calendarId, QPoint point)
    {
        std::optional<CalEvent> moved;
        const auto connection = QObject::connect(model.get(), &AppModel::eventsByCalendarChanged, [&] {
            if (!moved) {
                moved = shown(calendarId);
            }
        });
        release(point);
        QObject::disconnect(connection);
        return moved.value_or(shown(calendarId));
    }
    Instant start(const CalEvent& event) const { return *event.startDate(model->week().calendar); }
    Instant end(const CalEvent& event) const { return *event.endDate(model->week().calendar); }

    QImage render() const
    {
        QImage image(grid->size(), QImage::Format_ARGB32);
        grid->render(&image);
        return image;
    }
};

TEST_F(WeekGridTest, ClickSelectsAChipAndEscapeClearsTheSelection)
{
    QTest::mouseClick(grid.get(), Qt::LeftButton, {}, at(2, 10, 30));
    EXPECT_EQ(model->selectedEventKey(), standup.key());
    EXPECT_FALSE(model->draft());
    ASSERT_TRUE(grid->popoverAnchor());
    EXPECT_TRUE(grid->popoverAnchor()->contains(at(2, 10, 30)));

    EXPECT_TRUE(key(Qt::Key_Escape));
    EXPECT_FALSE(model->selectedEventKey());
    EXPECT_FALSE(grid->popoverAnchor());
    EXPECT_FALSE(key(Qt::Key_Escape)); // nothing selected: on to the window
}

TEST_F(WeekGridTest, SecondaryClickOnAChipAsksForItsContextMenu)
{
    QSignalSpy requests(grid.get(), &WeekGrid::contextMenuRequested);
    const auto ask = [&](QPoint point) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, grid->mapToGlobal(point));
        QApplication::sendEvent(grid.get(), &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(ask(at(3, 14, 30)));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.at(0).at(0).value<CalEvent>(), review);
    EXPECT_EQ(requests.at(0).at(1).toPoint(), grid->mapToGlobal(at(3, 14, 30)));
    EXPECT_FALSE(requests.at(0).at(2).toBool()); // from the pointer
    EXPECT_FALSE(model->selectedEventKey());

    EXPECT_FALSE(ask(at(0, 3, 0))); // empty time
    EXPECT_EQ(requests.size(), 1);
}

TEST_F(WeekGridTest, MenuKeyAndShiftF10AskForTheSelectedChipsMenuAtTheChip)
{
    QSignalSpy requests(grid.get(), &WeekGrid::contextMenuRequested);
    EXPECT_FALSE(key(Qt::Key_Menu)); // nothing selected: on to the window
    EXPECT_FALSE(key(Qt::Key_F10, Qt::ShiftModifier));
    EXPECT_TRUE(requests.isEmpty());

    ASSERT_TRUE(key(Qt::Key_Down));
    ASSERT_EQ(model->selectedEventKey(), standup.key());
    const QRect chip = grid->popoverAnchor()->toAlignedRect();
    const QRect onScreen(grid->mapToGlobal(chip.topLeft()), chip.size());
    EXPECT_TRUE(key(Qt::Key_Menu));
    EXPECT_TRUE(key(Qt::Key_F10, Qt::ShiftModifier));
    EXPECT_FALSE(key(Qt::Key_F10)); // F10 alone is not the menu's
    // The window system's own menu key comes as a context-menu request that names no point of the chip's.
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(1, 1), grid->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(grid.get(), &keyboard);
    EXPECT_TRUE(keyboard.isAccepted());
    ASSERT_EQ(requests.size(), 3);
    for (const auto& request : requests) {
        EXPECT_EQ(request.at(0).value<CalEvent>(), standup);
        EXPECT_TRUE(onScreen.contains(request.at(1).toPoint())) << request.at(1).toPoint().y();
        EXPECT_TRUE(request.at(2).toBool()); // from the keys
    }
}

TEST_F(WeekGridTest, ArrowsStepTheSelectionAndReturnOpensOnlyEditableEvents)
{
    EXPECT_TRUE(key(Qt::Key_Down));
    EXPECT_EQ(model->selectedEventKey(), standup.key());
    EXPECT_TRUE(key(Qt::Key_Return));
    ASSERT_TRUE(model->draft());
    EXPECT_EQ(model->draft()->existing, standup);

    model->setDraft(std::nullopt);
    model->setSelectedEventKey(standup.key()); // opening the editor cleared it
    EXPECT_TRUE(key(Qt::Key_Down));
    EXPECT_EQ(model->selectedEventKey(), review.key());
    EXPECT_FALSE(key(Qt::Key_Return)); // a colleague's calendar the user may only read
    EXPECT_FALSE(model->draft());

    model->setSelectedEventKey(std::nullopt);
    EXPECT_FALSE(key(Qt::Key_Enter));
    model->setEventsByCalendar({});
    EXPECT_TRUE(key(Qt::Key_Up)); // handled also with nothing to step to
}

TEST_F(WeekGridTest, PressAndDragOnEmptyTimeDrawsANewEvent)
{
    model->setSelectedEventKey(standup.key());
    const qint64 roomLoads = model->roomsGeneration();
    press(at(4, 10, 10));
    EXPECT_EQ(grid->create(), (CreateDrag { 4, 600, 615 }));
    move(at(4, 9, 5));
    EXPECT_EQ(grid->create(), (CreateDrag { 4, 540, 615 }));
    move(at(6, 9, 5)); // sideways: the column stays
    EXPECT_EQ(grid->create(), (CreateDrag { 4, 540, 615 }));
    release(at(6, 9, 5));

    EXPECT_FALSE(grid->create());
    EXPECT_FALSE(model->selectedEventKey());
    ASSERT_TRUE(model->draft());
    EXPECT_EQ(model->draft()->start, instantAt("2026-12-18T09:00:00+09:00"));
    EXPECT_EQ(model->draft()->end, instantAt("2026-12-18T10:15:00+09:00"));
    EXPECT_FALSE(model->draft()->allDay);
    EXPECT_EQ(model->roomsGeneration(), roomLoads + 1); // rooms start loading for the draft
}

TEST_F(WeekGridTest, ClickOnEmptyTimeMakesADraftOfTheDefaultLength)
{
    prefs.setDefaultEventMinutes(45);
    QTest::mouseClick(grid.get(), Qt::LeftButton, {}, QPoint(56 + 2 * 100 + 20, static_cast<int>(9.6 * 48)));
    ASSERT_TRUE(model->draft());
    EXPECT_EQ(model->draft()->start, instantAt("2026-12-16T09:30:00+09:00"));
    EXPECT_EQ(model->draft()->end, instantAt("2026-12-16T10:15:00+09:00"));

    model->setDraft(std::nullopt);
    QTest::mouseClick(grid.get(), Qt::LeftButton, {}, QPoint(30, 200)); // the gutter
    QTest::mouseClick(grid.get(), Qt::LeftButton, {}, QPoint(56 + 7 * 100 + 10, 200)); // right of Sunday
    grid->resize(300, grid->height()); // columns of 40 overflow to the right
    QTest::mouseClick(grid.get(), Qt::LeftButton, {}, QPoint(299, 200));
    ASSERT_TRUE(model->draft());
    EXPECT_EQ(model->draft()->start, instantAt("2026-12-20T04:00:00+09:00")); // (299 − 56) / 40 = Sunday
}

TEST_F(WeekGridTest, DraggingAChipMovesItsEventByDaysAndQuarterHours)
{
    press(at(2, 10, 30));
    move(at(2, 10, 30) + QPoint(2, 1)); // under the threshold
    EXPECT_FALSE(grid->drag());
    move(at(2, 10, 30) + QPoint(100, 24));
    EXPECT_EQ(grid->drag(), (DragState { standup.key(), DragState::Mode::move, 1, 30 }));
    EXPECT_FALSE(grid->popoverAnchor()); // no popover while a chip is dragged
    const CalEvent moved = shownOnRelease(me, at(2, 10, 30) + QPoint(100, 24));

    EXPECT_FALSE(grid->drag());
    EXPECT_FALSE(model->selectedEventKey()); // a drag is not a click
    EXPECT_EQ(start(moved), instantAt("2026-12-17T10:30:00+09:00"));
    EXPECT_EQ(end(moved), instantAt("2026-12-17T11:30:00+09:00"));
}

TEST_F(WeekGridTest, DraggingTheLowerEdgeChangesOnlyTheEnd)
{
    const QPoint edge = at(2, 11, 0) + QPoint(0, -4);
    move(edge, Qt::NoButton); // hovering shows the handle
    EXPECT_EQ(grid->cursor().shape(), Qt::SizeVerCursor);
    press(edge);
    move(edge + QPoint(0, -60));
    EXPECT_EQ(grid->drag(), (DragState { standup.key(), DragState::Mode::resize, 0, -75 }));
    const CalEvent resized = shownOnRelease(me, edge + QPoint(0, -60));

    EXPECT_EQ(start(resized), instantAt("2026-12-16T10:00:00+09:00"));
    EXPECT_EQ(end(resized), instantAt("2026-12-16T10:15:00+09:00")); // never shorter than a quarter hour
}

// The resize handle shows while the pointer is over its chip and goes with the pointer: when a context menu closes
// with the pointer elsewhere, and when a drag ends in another week and the chip comes back far from the pointer.
TEST_F(WeekGridTest, TheResizeHandleFollowsThePointerPastMenusAndChangesOfWeek)
{
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    const QPoint onChip = at(2, 10, 30);
    const QPoint elsewhere = at(0, 3, 0); // Monday night, empty in both weeks
    // The pointer's place, and its move over the grid (with the buttons held).
    const auto pointAt = [&](QPoint point, Qt::MouseButtons buttons = Qt::NoButton) {
        QCursor::setPos(grid->mapToGlobal(point));
        move(point, buttons);
    };
    // The capsule against the fill just above it.
    const auto handleShown = [&] {
        for (const auto& chip : grid->chips()) {
            if (chip.segment.eventKey == standup.key()) {
                const QPoint centre = chip.placement.handleCapsule().center().toPoint();
                const QImage image = render();
                return image.pixelColor(centre).lightness() > image.pixelColor(centre + QPoint(0, -6)).lightness() + 40;
            }
        }
        ADD_FAILURE() << "the chip is not shown";
        return false;
    };

    pointAt(onChip);
    ASSERT_TRUE(handleShown());
    pointAt(elsewhere);
    EXPECT_FALSE(handleShown());

    // A secondary click opens the chip's menu; the pointer moves off while the menu holds it, and the menu is closed.
    // On X11 the menu grabs the pointer: the grid sees neither its moves nor a leave, and nothing tells it where the
    // pointer went once the menu is gone. The offscreen platform passes them on, so the test holds them back.
    struct PointerGrab : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            const auto type = event->type();
            return type == QEvent::MouseMove || type == QEvent::Enter || type == QEvent::Leave;
        }
    } grab;
    QObject::connect(
        grid.get(), &WeekGrid::contextMenuRequested, grid.get(), [&](const CalEvent& event, const QPoint& where) {
            grid->installEventFilter(&grab);
            EventContextMenu::open(*model, event, where, grid.get(), false);
        });
    // The pointer left off the chip, or back on it, when the menu closes.
    for (const auto& [left, shown] : { std::pair { elsewhere, false }, std::pair { onChip, true } }) {
        pointAt(onChip);
        ASSERT_TRUE(handleShown());
        // The press goes through the window, which turns it into the request for the menu; the menu takes the
        // release on X11, so the grid sees it only later, where the pointer went.
        QTest::mousePress(grid->windowHandle(), Qt::RightButton, {}, onChip);
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_TRUE(menu);
        QCursor::setPos(grid->mapToGlobal(left));
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !QApplication::activePopupWidget() && handleShown() == shown; }))
            << shown;
        grid->removeEventFilter(&grab);
        QTest::mouseRelease(grid->windowHandle(), Qt::RightButton, {}, left);
    }

    // A drag of the chip, the next week shown while it lasts, the release far off, and back to this week.
    pointAt(onChip);
    ASSERT_TRUE(handleShown());
    press(onChip);
    pointAt(onChip + QPoint(0, 40), Qt::LeftButton);
    ASSERT_TRUE(grid->drag());
    model->shiftWeek(1);
    waitForLoad(*model);
    pointAt(elsewhere, Qt::LeftButton);
    release(elsewhere);
    EXPECT_FALSE(grid->drag());
    model->shiftWeek(-1);
    waitForLoad(*model);
    showWeek(); // as it was
    EXPECT_FALSE(handleShown());
    pointAt(onChip); // and it shows again under the pointer
    EXPECT_TRUE(handleShown());
}

TEST_F(WeekGridTest, ChipsOfReadOnlyCalendarsSelectButNeverMove)
{
    const QPoint chip = at(3, 14, 30);
    press(chip);
    move(chip + QPoint(0, 48));
    EXPECT_FALSE(grid->drag());
    EXPECT_FALSE(grid->create());
    release(chip + QPoint(0, 48));
    EXPECT_EQ(model->selectedEventKey(), review.key());
    EXPECT_EQ(shown(bob), review);

    move(at(3, 15, 0) + QPoint(0, -4), Qt::NoButton);
    EXPECT_NE(grid->cursor().shape(), Qt::SizeVerCursor);
}

TEST_F(WeekGridTest, ClickOnAFreeBandDraftsFromNowWithinTheBand)
{
    AvailabilityRules rules = prefs.availabilityRules();
    rules.countPersonalEventsAsBusy = true; // the standup has no guests
    prefs.setAvailabilityRules(rules);
    model->setAvailabilityMode(true);
    const Interval morning { instantAt("2026-12-16T09:00:00+09:00"), instantAt("2026-12-16T10:00:00+09:00") };
    ASSERT_TRUE(model->weekFreeSlots().contains(morning));

    press(at(2, 9, 30));
    EXPECT_FALSE(grid->create()); // a click on a band shows no new-event preview
    release(at(2, 9, 30) + QPoint(0, 3));
    ASSERT_TRUE(model->draft());
    EXPECT_EQ(model->draft()->start, morning.start);
    EXPECT_EQ(model->draft()->end, morning.end);

    // A vertical drag over a band still draws an event.
    model->setDraft(std::nullopt);
    press(at(2, 9, 30));
    move(at(2, 9, 50));
    EXPECT_EQ(grid->create(), (CreateDrag { 2, 570, 600 }));
    release(at(2, 9, 50));
    EXPECT_EQ(model->draft()->start, instantAt("2026-12-16T09:30:00+09:00"));
    EXPECT_EQ(model->draft()->end, instantAt("2026-12-16T10:00:00+09:00"));
}

TEST_F(WeekGridTest, PaintsChipsInTheirDayColumnAndTheNowLineOnlyInTheShownWeek)
{
    const QColor nowRed(0xea, 0x43, 0x35);
    QImage image = render();
    EXPECT_EQ(image.pixelColor(at(2, 9, 0)), nowRed); // Wednesday 9:00
    EXPECT_NE(image.pixelColor(at(1, 9, 0)), nowRed);
    EXPECT_NE(image.pixelColor(at(2, 10, 30)), image.pixelColor(at(1, 10, 30))); // the chip is on Wednesday

    model->setNow(instantAt("2026-12-21T00:00:00+09:00")); // next Monday's midnight
    image = render();
    EXPECT_NE(image.pixelColor(QPoint(56 + 50, 0)), nowRed);
    EXPECT_NE(image.pixelColor(QPoint(56 + 50, 1)), nowRed);
}

TEST_F(WeekGridTest, UnusableHourHeightsAndOddEventsDrawWithoutFault)
{
    QList<CalEvent> odd;
    odd.append(timed(me, QStringLiteral("zero"), "2026-12-15T10:00:00+09:00", "2026-12-15T10:00:00+09:00"));
    odd.append(timed(me, QStringLiteral("backwards"), "2026-12-15T12:00:00+09:00", "2026-12-15T11:00:00+09:00"));
    odd.append(timed(me, QStringLiteral("weeks"), "2026-12-01T10:00:00+09:00", "2027-01-20T10:00:00+09:00"));
    odd.append(timed(me, QStringLiteral("unreadable"), "yesterday", "tomorrow"));
    for (int i = 0; i < 300; ++i) {
        odd.append(
            timed(me, QStringLiteral("crowd-%1").arg(i), "2026-12-17T13:00:00+09:00", "2026-12-17T13:30:00+09:00"));
    }
    show({ { me, odd } });
    model->setAvailabilityMode(true);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double stored;
        int height;
    } cases[] = { { 0, 24 * 48 }, { nan, 24 * 48 }, { -1, 24 * 48 }, { 10000, 240000 }, { 0.01, 1 } };
    for (const auto& c : cases) {
        prefs.setHourHeight(c.stored);
        EXPECT_EQ(grid->height(), c.height) << c.stored;
        QImage image(756, 900, QImage::Format_ARGB32);
        grid->render(&image, {}, QRegion(0, 0, 756, 900));
        const QPoint crowd = at(3, 13, 10, 5);
        QTest::mouseClick(grid.get(), Qt::LeftButton, {}, crowd);
        QTest::mouseClick(grid.get(), Qt::LeftButton, {}, QPoint(400, grid->height() - 1));
        press(QPoint(300, 10));
        move(QPoint(300, grid->height() + 1000));
        release(QPoint(300, grid->height() + 1000));
    }
}

TEST_F(WeekGridTest, ViewScrollsOnceOnFirstAppearanceToTheHourBeforeWork)
{
    WeekView view(*model);
    view.resize(760, 600);
    view.show();
    // Scrolled as it was shown, before its first frame: 9:00 now, work from 9:00: min(7, 8) = hour 7, whose anchor
    // is 12 above its line.
    EXPECT_EQ(view.verticalScrollBar()->value(), 7 * 48 - 12);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.verticalScrollBar()->value(), 7 * 48 - 12);
    EXPECT_EQ(view.grid()->height(), 24 * 48);
    EXPECT_EQ(view.grid()->width(), view.gridWidth());

    view.verticalScrollBar()->setValue(0);
    view.hide();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
}

// The view between two other stops of the keyboard, in a window of its own, at 96 points an hour.
class WeekViewKeysTest : public WeekGridTest {
protected:
    QWidget window;
    QPushButton* before = new QPushButton(QStringLiteral("before"), &window);
    WeekView* view = new WeekView(*model, &window);
    QPushButton* after = new QPushButton(QStringLiteral("after"), &window);

    void SetUp() override
    {
        WeekGridTest::SetUp();
        prefs.setHourHeight(96);
        auto* column = new QVBoxLayout(&window);
        column->addWidget(before);
        column->addWidget(view, 1);
        column->addWidget(after);
        window.resize(760, 660);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // A key as the window system hands it in, to the widget with the focus.
    static void type(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key(key), modifiers);
    }

    // The selected chip lies wholly inside the visible part of the grid.
    bool selectedChipShown() const
    {
        const auto chip = view->grid()->popoverAnchor();
        if (!chip) {
            return false;
        }
        const QRect shown(view->grid()->mapTo(view->viewport(), chip->topLeft().toPoint()), chip->size().toSize());
        return view->viewport()->rect().contains(shown);
    }
};

TEST_F(WeekViewKeysTest, TabbingIntoAndOutOfTheGridLeavesTheScroll)
{
    QScrollBar* scroll = view->verticalScrollBar();
    const int eight = 8 * 96 - 12;
    scroll->setValue(eight);
    before->setFocus();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* focus;
    } steps[] = {
        { Qt::Key_Tab, Qt::NoModifier, view->grid() },
        { Qt::Key_Tab, Qt::NoModifier, after },
        { Qt::Key_Backtab, Qt::ShiftModifier, view->grid() },
        { Qt::Key_Backtab, Qt::ShiftModifier, before },
    };
    for (const auto& step : steps) {
        type(step.key, step.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), step.focus) << step.focus->metaObject()->className();
        EXPECT_EQ(scroll->value(), eight) << step.focus->metaObject()->className();
    }
}

TEST_F(WeekViewKeysTest, ArrowKeysScrollTheSelectedChipIntoView)
{
    QScrollBar* scroll = view->verticalScrollBar();
    view->grid()->setFocus();
    const int first = scroll->value(); // 7:00 at the top; the standup at 10:00 is in view, the review at 14:00 not
    type(Qt::Key_Down);
    EXPECT_EQ(model->selectedEventKey(), standup.key());
    EXPECT_EQ(scroll->value(), first);
    type(Qt::Key_Down);
    EXPECT_EQ(model->selectedEventKey(), review.key());
    EXPECT_GT(scroll->value(), first);
    EXPECT_TRUE(selectedChipShown());
    const int scrolled = scroll->value();
    type(Qt::Key_Up); // the standup is still in view: nothing moves
    EXPECT_EQ(model->selectedEventKey(), standup.key());
    EXPECT_TRUE(selectedChipShown());
    EXPECT_EQ(scroll->value(), scrolled);

    // Above the view: scrolled up to it.
    scroll->setValue(scroll->maximum());
    model->setSelectedEventKey(std::nullopt);
    type(Qt::Key_Down);
    EXPECT_EQ(model->selectedEventKey(), standup.key());
    EXPECT_TRUE(selectedChipShown());
}
