#include "app/week/AllDayRow.h"

#include "app/week/AllDayRowLayout.h"
#include "core/model/colors/ColorArithmetic.h"
#include "tests/app/week/WeekViewTestSupport.h"

#include <QAccessible>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace nivlet {
namespace {

namespace Layout = AllDayRowLayout;
using namespace Qt::Literals::StringLiterals;

TEST(AllDayRowLayout, LanesAndHeights)
{
    struct Case {
        int lanes;
        bool expanded;
        int visible;
        double height;
        bool button;
        bool labelToggles;
    };
    const Case cases[] = {
        { 0, false, 0, 28, false, false },
        { 1, false, 1, 28, false, false },
        { 2, false, 2, 50, false, false },
        { 3, false, 3, 72, false, false },
        { 3, true, 3, 72, false, false },
        { 4, false, 3, 72, true, true },
        { 5, false, 3, 72, true, true },
        { 5, true, 5, 116, false, true },
        { 300, true, 300, 300 * 22 + 6, false, true },
        { -1, false, 0, 28, false, false },
    };
    for (const Case& c : cases) {
        const int visible = Layout::visibleLanes(c.lanes, c.expanded);
        EXPECT_EQ(visible, c.visible) << c.lanes << " " << c.expanded;
        EXPECT_EQ(Layout::rowHeight(visible), c.height) << c.lanes << " " << c.expanded;
        EXPECT_EQ(Layout::showsMoreButton(c.lanes, c.expanded), c.button) << c.lanes << " " << c.expanded;
        EXPECT_EQ(Layout::labelToggles(c.lanes), c.labelToggles) << c.lanes;
    }
}

TEST(AllDayRowLayout, ChipsAndDaysInColumns)
{
    // A grid 756 wide: columns of 100.
    EXPECT_EQ(Layout::columnWidth(756), 100);
    const AllDaySegment segment { .eventKey = QStringLiteral("k"), .startDay = 3, .dayCount = 2, .lane = 1 };
    EXPECT_EQ(Layout::chipRect(segment, 100), QRectF(359, 25, 194, 19));
    // The grid's columns, never narrower than 40, also in the row.
    EXPECT_EQ(Layout::columnWidth(266), 40);

    const std::pair<double, std::optional<int>> days[] = {
        { 0, std::nullopt },
        { 55.9, std::nullopt },
        { 56, 0 },
        { 155.9, 0 },
        { 156, 1 },
        { 755.9, 6 },
        { 756, std::nullopt },
        { std::numeric_limits<double>::quiet_NaN(), std::nullopt },
    };
    for (const auto& [x, day] : days) {
        EXPECT_EQ(Layout::dayAt(x, 100), day) << x;
    }
    EXPECT_EQ(Layout::dayAt(60, 0), std::nullopt); // no room for columns at all
}

TEST(AllDayRowLayout, HiddenSegmentsCountOnceEach)
{
    const QList<AllDaySegment> segments {
        { .eventKey = QStringLiteral("a"), .startDay = 0, .dayCount = 7, .lane = 0 },
        { .eventKey = QStringLiteral("b"), .startDay = 0, .dayCount = 5, .lane = 3 }, // five days, one event
        { .eventKey = QStringLiteral("c"), .startDay = 5, .dayCount = 1, .lane = 3 },
        { .eventKey = QStringLiteral("d"), .startDay = 2, .dayCount = 1, .lane = 4 },
    };
    EXPECT_EQ(Layout::hiddenCount(segments), 3);
    EXPECT_EQ(Layout::moreLabel(3), u"ほか3件");
    EXPECT_EQ(Layout::moreButtonOrigin(72), QPointF(4, 56));
}

class AllDayRowTest : public test::WeekViewTest {
protected:
    // `count` one-day events on Tuesday of the demo week, each in a lane of its own, plus the demo's own trip.
    void stackTuesday(int count)
    {
        QMap<QString, QList<CalEvent>> events = model->eventsByCalendar();
        for (int i = 0; i < count; ++i) {
            events[me()].append(allDay(
                me(), QStringLiteral("stack%1").arg(i), QStringLiteral("積み%1").arg(i), "2026-12-15", "2026-12-16"));
        }
        model->setEventsByCalendar(events);
    }

    std::unique_ptr<AllDayRow> shownRow(int width = 756)
    {
        auto row = std::make_unique<AllDayRow>(*model);
        row->resize(width, row->wantedHeight());
        row->show();
        return row;
    }

    // The centre of the chip of the event with the given id.
    QPoint chipCentre(const AllDayRow& row, const QString& id)
    {
        const std::optional<QRect> rect = row.chipRect(key(id));
        EXPECT_TRUE(rect.has_value()) << id.toStdString();
        return rect ? rect->center() : QPoint();
    }
};

TEST_F(AllDayRowTest, DemoWeekShowsTheTripInOneLane)
{
    const auto row = shownRow();
    EXPECT_EQ(model->derivedWeek().layout.allDayLaneCount, 1);
    EXPECT_EQ(row->height(), 28);
    // Thursday and Friday: columns 3 and 4.
    EXPECT_EQ(row->chipRect(key("m13")), QRect(359, 3, 194, 19));
}

TEST_F(AllDayRowTest, FoldsToThreeLanesAndUnfolds)
{
    stackTuesday(4); // with the trip's lane shared: lanes 0 to 3 on Tuesday
    const auto row = shownRow();
    const int lanes = model->derivedWeek().layout.allDayLaneCount;
    ASSERT_EQ(lanes, 4);
    EXPECT_EQ(row->height(), 72);
    EXPECT_EQ(row->chipRect(key("stack3")), std::nullopt);

    // A click on the label folds and unfolds only when lanes are hidden; here it unfolds.
    QTest::mouseClick(row.get(), Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_TRUE(row->isExpanded());
    EXPECT_EQ(row->height(), 4 * 22 + 6);
    EXPECT_TRUE(row->chipRect(key("stack3")).has_value());
    QTest::mouseClick(row.get(), Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_FALSE(row->isExpanded());
    EXPECT_EQ(row->height(), 72);

    // The "more" button at the bottom of the label column unfolds too, and then is gone.
    QTest::mouseClick(row.get(), Qt::LeftButton, {}, QPoint(10, 72 - 9));
    EXPECT_TRUE(row->isExpanded());
    // The expansion outlives the week: the next week has no all-day lanes yet the row stays unfolded.
    model->shiftWeek(1);
    waitForLoad(*model);
    EXPECT_TRUE(row->isExpanded());
}

TEST_F(AllDayRowTest, LabelDoesNothingWithThreeLanesOrFewer)
{
    stackTuesday(2);
    const auto row = shownRow();
    ASSERT_EQ(model->derivedWeek().layout.allDayLaneCount, 2);
    EXPECT_EQ(row->height(), 50);
    QTest::mouseClick(row.get(), Qt::LeftButton, {}, QPoint(30, 25));
    EXPECT_FALSE(row->isExpanded());
    EXPECT_EQ(row->height(), 50);
}

TEST_F(AllDayRowTest, HundredsOfEventsStayInThreeLanes)
{
    stackTuesday(400);
    // Titles of thousands of characters and of combining marks only, in lanes that show.
    QMap<QString, QList<CalEvent>> events = model->eventsByCalendar();
    events[me()].append(allDay(me(), QStringLiteral("long"), QString(20000, u'長'), "2026-12-14", "2026-12-21"));
    events[me()].append(
        allDay(me(), QStringLiteral("marks"), QString(3000, QChar(0x0301)), "2026-12-19", "2026-12-20"));
    model->setEventsByCalendar(events);
    const auto row = shownRow();
    ASSERT_GE(model->derivedWeek().layout.allDayLaneCount, 400);
    EXPECT_EQ(row->height(), 72);
    EXPECT_TRUE(row->chipRect(key("long")).has_value());
    const QImage image = row->grab().toImage();
    EXPECT_EQ(image.height(), 72);
    row->setExpanded(true);
    EXPECT_EQ(row->height(), model->derivedWeek().layout.allDayLaneCount * 22 + 6);
}

TEST_F(AllDayRowTest, ClickSelectsAndAsksForThePopover)
{
    const auto row = shownRow();
    QSignalSpy popover(row.get(), &AllDayRow::popoverRequested);
    const QPoint trip = chipCentre(*row, QStringLiteral("m13"));
    QTest::mouseClick(row.get(), Qt::LeftButton, {}, trip);
    EXPECT_EQ(model->selectedEventKey(), key("m13"));
    ASSERT_EQ(popover.size(), 1);
    EXPECT_EQ(popover.at(0).at(0).value<CalEvent>().id, u"m13");
    EXPECT_EQ(popover.at(0).at(1).toRect(), QRect(359, 3, 194, 19));

    // A dismissal arriving after another event was selected changes nothing; one for the selected event clears it.
    model->setSelectedEventKey(key("m1"));
    row->popoverDismissed(key("m13"));
    EXPECT_EQ(model->selectedEventKey(), key("m1"));
    row->popoverDismissed(key("m1"));
    EXPECT_EQ(model->selectedEventKey(), std::nullopt);

    // A double click on a chip selects it and makes no draft.
    QTest::mouseDClick(row.get(), Qt::LeftButton, {}, trip);
    EXPECT_EQ(model->selectedEventKey(), key("m13"));
    EXPECT_FALSE(model->draft().has_value());
}

TEST_F(AllDayRowTest, ChipsAreButtonsForAssistiveTechnology)
{
    const auto row = shownRow();
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(row.get());
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->text(QAccessible::Name), u"終日");
    ASSERT_EQ(access->childCount(), 1);
    QAccessibleInterface* chip = access->child(0);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->role(), QAccessible::Button);
    EXPECT_EQ(chip->text(QAccessible::Name), u"終日 出張（大阪）");
    EXPECT_EQ(access->indexOfChild(chip), 0);
    EXPECT_EQ(chip->rect(), QRect(row->mapToGlobal(QPoint(359, 3)), QSize(194, 19)));
    EXPECT_EQ(access->childAt(chip->rect().center().x(), chip->rect().center().y()), chip);
    EXPECT_FALSE(chip->state().invisible);
    ASSERT_NE(chip->actionInterface(), nullptr);
    chip->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(model->selectedEventKey(), key("m13"));

    // A hidden row shows its chip nowhere.
    row->hide();
    EXPECT_TRUE(chip->state().invisible);
    EXPECT_TRUE(chip->state().offscreen);
    row->show();
    EXPECT_FALSE(chip->state().invisible);

    // The chip's event gone: the element is no longer valid and the row has no children.
    QMap<QString, QList<CalEvent>> events = model->eventsByCalendar();
    events[me()].removeIf([](const CalEvent& event) { return event.id == u"m13"; });
    model->setEventsByCalendar(events);
    EXPECT_FALSE(chip->isValid());
    EXPECT_EQ(access->childCount(), 0);
}

// A screen reader keeps the elements it was handed: each stays the chip of its own event, and the row lets go of
// those whose events left once the change has settled, however many come and go.
TEST_F(AllDayRowTest, ChipElementsFollowTheirEventsAndAreLetGoOnceGone)
{
    const auto row = shownRow();
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(row.get());
    QAccessibleInterface* trip = access->child(0);
    ASSERT_EQ(trip->text(QAccessible::Name), u"終日 出張（大阪）");
    const QAccessible::Id tripId = QAccessible::uniqueId(trip);
    const QMap<QString, QList<CalEvent>> demo = model->eventsByCalendar();

    // An event drawn before the trip: the element a client holds still names the trip, one place further on.
    QMap<QString, QList<CalEvent>> events = demo;
    events[me()].append(allDay(me(), QStringLiteral("early"), QStringLiteral("研修"), "2026-12-14", "2026-12-19"));
    model->setEventsByCalendar(events);
    ASSERT_EQ(access->childCount(), 2);
    ASSERT_EQ(access->child(0)->text(QAccessible::Name), u"終日 研修");
    EXPECT_EQ(trip->text(QAccessible::Name), u"終日 出張（大阪）");
    EXPECT_EQ(access->indexOfChild(trip), 1);
    EXPECT_EQ(access->child(1), trip);
    EXPECT_EQ(access->childAt(trip->rect().center().x(), trip->rect().center().y()), trip);

    // Twenty events come and go while a client asks for the chips: only the trip's element is left.
    QSet<QAccessible::Id> handedOut;
    for (int i = 0; i < 20; ++i) {
        events = demo;
        events[me()].append(
            allDay(me(), QStringLiteral("e%1").arg(i), QStringLiteral("予定%1").arg(i), "2026-12-15", "2026-12-16"));
        model->setEventsByCalendar(events);
        QCoreApplication::processEvents();
        for (int child = 0; child < access->childCount(); ++child) {
            handedOut.insert(QAccessible::uniqueId(access->child(child)));
        }
    }
    model->setEventsByCalendar(demo);
    const auto registered = [&] {
        return std::count_if(handedOut.cbegin(), handedOut.cend(),
            [](QAccessible::Id id) { return QAccessible::accessibleInterface(id) != nullptr; });
    };
    ASSERT_EQ(handedOut.size(), 21);
    EXPECT_TRUE(QTest::qWaitFor([&] { return registered() == 1; })) << registered() << " still registered";
    EXPECT_EQ(QAccessible::accessibleInterface(tripId), trip);
    EXPECT_EQ(access->child(0), trip);
}

TEST_F(AllDayRowTest, SecondaryClickAsksForTheContextMenu)
{
    const auto row = shownRow();
    QSignalSpy menu(row.get(), &AllDayRow::contextMenuRequested);
    const QPoint onTrip = chipCentre(*row, QStringLiteral("m13"));
    QContextMenuEvent onChip(QContextMenuEvent::Mouse, onTrip, row->mapToGlobal(onTrip));
    QApplication::sendEvent(row.get(), &onChip);
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu.at(0).at(0).value<CalEvent>().id, u"m13");
    QContextMenuEvent onEmpty(QContextMenuEvent::Mouse, QPoint(100, 10), row->mapToGlobal(QPoint(100, 10)));
    QApplication::sendEvent(row.get(), &onEmpty);
    EXPECT_EQ(menu.size(), 1);
}

// Tab reaches the chips, the arrows move among them, Space and Return select one (its popover opens) and the menu
// keys ask for its menu; the keys are told to a client on the chip they are on. The timed events' ↑ and ↓ are not
// the row's.
TEST_F(AllDayRowTest, KeysReachTheChipsAndSelectAndOpenThem)
{
    stackTuesday(1);
    QWidget window;
    auto* before = new QPushButton(u"before"_s, &window);
    auto* row = new AllDayRow(*model, &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(row);
    window.resize(756, 120);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(row->hasFocus());

    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(row);
    const auto focusedChip = [&]() -> QString {
        QAccessibleInterface* chip = access->focusChild();
        return chip && chip != access && chip->state().focused ? chip->text(QAccessible::Name) : QString();
    };
    QSignalSpy popover(row, &AllDayRow::popoverRequested);
    QSignalSpy menu(row, &AllDayRow::contextMenuRequested);
    const struct {
        Qt::Key key;
        const char16_t* focused;
    } moves[] = {
        { Qt::Key_Right, u"終日 出張（大阪）" },
        { Qt::Key_Right, u"終日 出張（大阪）" }, // the last stays
        { Qt::Key_Left, u"終日 積み0" },
        { Qt::Key_End, u"終日 出張（大阪）" },
        { Qt::Key_Home, u"終日 積み0" },
        { Qt::Key_Down, u"終日 積み0" }, // the grid's, not the row's
        { Qt::Key_Up, u"終日 積み0" },
    };
    EXPECT_EQ(focusedChip(), u"終日 積み0");
    for (const auto& move : moves) {
        QTest::keyClick(row, move.key);
        EXPECT_EQ(focusedChip(), QString::fromUtf16(move.focused)) << move.key;
    }
    EXPECT_EQ(model->selectedEventKey(), std::nullopt);
    EXPECT_TRUE(popover.isEmpty());

    QTest::keyClick(row, Qt::Key_Space);
    EXPECT_EQ(model->selectedEventKey(), key("stack0"));
    ASSERT_EQ(popover.size(), 1);
    EXPECT_EQ(popover.at(0).at(1).toRect(), *row->chipRect(key("stack0")));
    QTest::keyClick(row, Qt::Key_Right);
    QTest::keyClick(row, Qt::Key_Return);
    EXPECT_EQ(model->selectedEventKey(), key("m13"));
    ASSERT_EQ(popover.size(), 2);
    EXPECT_EQ(popover.at(1).at(0).value<CalEvent>().id, u"m13");

    QTest::keyClick(row, Qt::Key_Menu);
    QTest::keyClick(row, Qt::Key_F10, Qt::ShiftModifier);
    QTest::keyClick(row, Qt::Key_F10); // F10 alone is not the menu's
    ASSERT_EQ(menu.size(), 2);
    for (const auto& request : menu) {
        EXPECT_EQ(request.at(0).value<CalEvent>().id, u"m13");
        EXPECT_TRUE(QRect(row->mapToGlobal(row->chipRect(key("m13"))->topLeft()), row->chipRect(key("m13"))->size())
                .contains(request.at(1).toPoint()));
        EXPECT_TRUE(request.at(2).toBool()); // from the keys
    }

    // A week without all-day events leaves nothing to reach: no Tab stop, and the focus moves on.
    model->shiftWeek(1);
    EXPECT_FALSE(row->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(row->hasFocus());
    model->shiftWeek(-1);
    waitForLoad(*model);
    EXPECT_TRUE(row->focusPolicy() & Qt::TabFocus);
}

TEST_F(AllDayRowTest, DoubleClickOnADayMakesAnAllDayDraft)
{
    const auto row = shownRow();
    model->setSelectedEventKey(key("m1"));
    // A single click on a day does nothing.
    QTest::mouseClick(row.get(), Qt::LeftButton, {}, QPoint(56 + 6 * 100 + 50, 14));
    EXPECT_FALSE(model->draft().has_value());
    QTest::mouseDClick(row.get(), Qt::LeftButton, {}, QPoint(56 + 6 * 100 + 50, 14));
    ASSERT_TRUE(model->draft().has_value());
    EXPECT_EQ(model->selectedEventKey(), std::nullopt);
    EXPECT_TRUE(model->draft()->allDay);
    EXPECT_EQ(model->draft()->start, test::instantAt("2026-12-20T00:00:00+09:00"));
    EXPECT_EQ(model->draft()->end, test::instantAt("2026-12-21T00:00:00+09:00"));
    // Rooms load for that day (the demo service may answer before the click returns).
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->roomsRange().has_value(); }, 10000));
    const Instant noon = test::instantAt("2026-12-20T12:00:00+09:00");
    EXPECT_LE(model->roomsRange()->start, noon);
    EXPECT_GT(model->roomsRange()->end, noon);
}

TEST_F(AllDayRowTest, ChipLooks)
{
    const AllDaySegment inside { .eventKey = QStringLiteral("k"), .startDay = 1, .dayCount = 1 };
    // A person's busy block, titled by the part of the address before "@", drawn by the ordinary style.
    CalEvent busy
        = allDay(QStringLiteral("ren.ito@example.org"), QStringLiteral("b"), QString(), "2026-12-15", "2026-12-16");
    busy.isBusyBlock = true;
    AllDayChipLook look = Layout::chipLook(*model, busy, inside, lightPalette());
    EXPECT_EQ(look.title, u"ren.ito：予定あり");
    EXPECT_EQ(look.baseColor, u"#8a8f98");
    EXPECT_EQ(look.style, chipStyle(QStringLiteral("#8a8f98"), true, busy));
    EXPECT_EQ(look.accessibleLabel, u"終日 ");

    // Past against now (Wednesday 9:00): Tuesday's ended, Wednesday's has not; an unreadable end never is.
    const CalEvent tuesday = allDay(me(), QStringLiteral("t"), QStringLiteral("休暇"), "2026-12-15", "2026-12-16");
    EXPECT_TRUE(Layout::chipLook(*model, tuesday, inside, lightPalette()).isPast);
    CalEvent unreadable = tuesday;
    unreadable.end = GTime::fromTexts(QStringLiteral("2026-12"), std::nullopt);
    EXPECT_FALSE(Layout::chipLook(*model, unreadable, inside, lightPalette()).isPast);

    // The chevrons follow the segment; availability mode fades the chip.
    const CalEvent trip = *model->eventForKey(key("m13"));
    AllDaySegment through = inside;
    through.continuesBefore = true;
    look = Layout::chipLook(*model, trip, through, lightPalette());
    EXPECT_TRUE(look.chevronBefore);
    EXPECT_FALSE(look.chevronAfter);
    EXPECT_EQ(look.opacity, 1);
    EXPECT_EQ(look.baseColor, u"#f4511e"); // its own colour "6"
    EXPECT_EQ(look.accessibleLabel, u"終日 出張（大阪）");
    model->setAvailabilityMode(true);
    EXPECT_EQ(Layout::chipLook(*model, trip, through, lightPalette()).opacity, 0.6);

    // An unanswered invitation is hollow: its white fill follows the text background of the palette.
    const CalEvent unanswered = invitation(trip, std::nullopt);
    EXPECT_EQ(Layout::chipLook(*model, unanswered, inside, darkPalette()).fill, darkPalette().color(QPalette::Base));
}

TEST_F(AllDayRowTest, PaintsWeekendTintsAndChips)
{
    const auto row = shownRow();
    row->setPalette(lightPalette());
    const QImage image = row->grab().toImage();
    // Saturday and Sunday tints in their columns, clear elsewhere.
    EXPECT_EQ(image.pixelColor(56 + 5 * 100 + 50, 20), QColor(0xf2, 0xf7, 0xff));
    EXPECT_EQ(image.pixelColor(56 + 6 * 100 + 50, 20), QColor(0xff, 0xf3, 0xf3));
    EXPECT_EQ(image.pixelColor(56 + 2 * 100 + 50, 20), lightPalette().color(QPalette::Window));
    // The trip's fill (#f4511e) on Thursday and Friday, right of its title.
    EXPECT_EQ(image.pixelColor(56 + 4 * 100 + 80, 12), QColor(0xf4, 0x51, 0x1e));
}

} // namespace
} // namespace nivlet
