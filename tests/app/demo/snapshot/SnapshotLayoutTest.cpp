/*
 * Checks the static week layout that snapshots are drawn from, and the texts and colours of its
 * bar, against a model filled with the demo week. The tests change the model and then read the
 * layout's widgets, since the layout follows the model's availability mode, draft and group
 * editor. The way back is tested too: dismissing a sheet clears the draft in the model, while
 * clicks on the tool buttons leave it as it was. Changes of the mode are followed by a round of
 * event processing before positions are read.
 */
#include "app/demo/snapshot/SnapshotLayout.h"

#include "app/demo/snapshot/SnapshotBar.h"
#include "app/event/AvailabilityPanel.h"
#include "app/state/AppModel.h"
#include "tests/app/state/AppModelTestSupport.h"

#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace nivlet;
using namespace nivlet::test;

namespace {

class SnapshotLayoutTest : public AppModelTest {
protected:
    std::unique_ptr<AppModel> model;

    void SetUp() override
    {
        // The order counts: the model is started and its load waited for before a test builds a
        // layout or reads invitations and groups from it.
        model = demoModel(demoNow());
        await(model->start());
        waitForLoad(*model);
    }

    // The layout shown off screen at the default snapshot size.
    std::unique_ptr<SnapshotLayout> shownLayout()
    {
        auto layout = std::make_unique<SnapshotLayout>(*model);
        // Set before show(), as the attribute has to be there when the widget is shown; it then
        // counts as visible and gets its geometry without appearing on a screen.
        layout->setAttribute(Qt::WA_DontShowOnScreen);
        layout->resize(1600, 900);
        layout->show();
        QCoreApplication::processEvents();
        return layout;
    }

    // Takes direct children only, so widgets nested inside a column don't count. A hidden panel
    // drops out through isVisible(), and the bar through its y, as the columns start at barHeight
    // + 1. Sorting by x is needed because findChildren() doesn't order by position.
    static QList<QWidget*> columnsOf(SnapshotLayout& layout)
    {
        // The row's widgets in order, read by their place under the bar.
        QList<QWidget*> found;
        for (auto* child : layout.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible() && child->y() > SnapshotLayout::barHeight) {
                found.append(child);
            }
        }
        std::sort(found.begin(), found.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        return found;
    }
};

} // namespace

TEST_F(SnapshotLayoutTest, TheBarShowsTheWeekTitleThePendingInvitationsAndTheMode)
{
    const auto bar = SnapshotBar::of(*model, true);
    EXPECT_EQ(bar.title, model->week().rangeTitle(model->weekStart(), true));
    EXPECT_NE(bar.title, SnapshotBar::of(*model, false).title);
    const auto pending = model->pendingInvitations().size();
    ASSERT_GT(pending, 0) << "the demo week invites the user";
    EXPECT_EQ(bar.acceptAllText, QStringLiteral("%1件を承諾").arg(pending));
    EXPECT_FALSE(bar.availability);

    for (const auto& event : model->pendingInvitations()) {
        model->applyLocalResponse(event, ResponseStatus::accepted);
    }
    // With no invitation left there is no text at all, rather than one that counts zero.
    EXPECT_EQ(SnapshotBar::of(*model, true).acceptAllText, std::nullopt);
    EXPECT_EQ(SnapshotBar::acceptAllLabel(2), QStringLiteral("2件を承諾"));
    EXPECT_EQ(SnapshotBar::windowButtonColors(),
        (QList<QColor> { QColor(0xff, 0x5f, 0x57), QColor(0xfe, 0xbc, 0x2e), QColor(0x28, 0xc8, 0x40) }));
}

TEST_F(SnapshotLayoutTest, ColumnsAreFixedAndThePanelFollowsAvailabilityMode)
{
    auto layout = shownLayout();
    auto columns = columnsOf(*layout);
    ASSERT_EQ(columns.size(), 3); // sidebar, divider, week column
    EXPECT_EQ(columns[0]->width(), SnapshotLayout::sidebarWidth);
    EXPECT_EQ(columns[0]->y(), SnapshotLayout::barHeight + 1);
    // QRect's right() is the last column inside: in a layout 1600 wide that is 1599.
    EXPECT_EQ(columns[2]->geometry().right(), 1599);

    model->setAvailabilityMode(true);
    QCoreApplication::processEvents();
    columns = columnsOf(*layout);
    ASSERT_EQ(columns.size(), 5);
    // A QPointer turns null when its widget is deleted, so a panel that was thrown away and made
    // again could not pass for the old one further down.
    const QPointer<QWidget> panel = columns[4];
    EXPECT_EQ(columns[4]->width(), SnapshotLayout::panelWidth);
    EXPECT_EQ(columns[4]->geometry().right(), 1599);

    model->setAvailabilityMode(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(columnsOf(*layout).size(), 3);

    // The panel is made once and then only shown and hidden: a script may switch the mode thousands of times.
    for (int i = 0; i < 10; ++i) {
        model->setAvailabilityMode(!model->availabilityMode());
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(columnsOf(*layout).size(), 3);
    model->setAvailabilityMode(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(columnsOf(*layout).value(4), panel.data());
    EXPECT_EQ(layout->findChildren<AvailabilityPanel*>().size(), 1);
}

TEST_F(SnapshotLayoutTest, ThePanelLiesOnTheWindowBackgroundLikeTheLiveWindow)
{
    for (const bool dark : { false, true }) {
        auto layout = shownLayout();
        QPalette palette = layout->palette();
        palette.setColor(QPalette::Window, dark ? QColor(0x1e, 0x1e, 0x1e) : QColor(0xf5, 0xf5, 0xf5));
        palette.setColor(QPalette::WindowText, dark ? QColor(0xe8, 0xe8, 0xe8) : QColor(Qt::black));
        // Set on the layout and not on the panel: the panel has to take its background from its
        // parent.
        layout->setPalette(palette);
        model->setAvailabilityMode(true);
        QCoreApplication::processEvents();
        auto* panel = layout->findChild<AvailabilityPanel*>();
        ASSERT_NE(panel, nullptr);
        const QImage picture = layout->grab().toImage();
        // The picture is of the whole layout, so points inside the panel need the panel's offset
        // added.
        const QPoint origin = panel->mapTo(layout.get(), QPoint(0, 0));
        // Inside the header's padding at its top right, and low in the list of free times.
        for (const QPoint at : { QPoint(panel->width() - 4, 4), QPoint(panel->width() - 20, panel->height() - 4) }) {
            EXPECT_EQ(picture.pixelColor(origin + at), palette.color(QPalette::Window))
                << (dark ? "dark " : "light ") << at.x() << "," << at.y();
        }
        // Both rounds share one model, so the next layout has to start without the panel again.
        model->setAvailabilityMode(false);
    }
}

TEST_F(SnapshotLayoutTest, ItsButtonsChangeNothing)
{
    auto layout = shownLayout();
    const auto weekStart = model->weekStart();
    const auto buttons = layout->findChildren<QToolButton*>();
    // Guards the loop below, which would pass without a single click if no buttons were found.
    ASSERT_GE(buttons.size(), 6);
    for (auto* button : buttons) {
        if (button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }
    EXPECT_EQ(model->weekStart(), weekStart);
    EXPECT_FALSE(model->availabilityMode());
    EXPECT_FALSE(model->draft());
    for (auto* button : buttons) {
        // A checkable button can switch its own look on a click even if the model stays as it was,
        // so this is checked apart from the model.
        EXPECT_FALSE(button->isChecked()) << button->text().toStdString();
    }
}

TEST_F(SnapshotLayoutTest, DraftsAndGroupsAreShownAsSheetsThatCloseBack)
{
    auto layout = shownLayout();
    EXPECT_EQ(layout->attachedSheet(), nullptr);
    // 36000 seconds are ten hours after the start of the week.
    model->setDraft(model->makeDraft(model->weekStart().addingSeconds(36000), std::nullopt, false));
    auto* sheet = qobject_cast<QDialog*>(layout->attachedSheet());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowType(), Qt::Sheet);
    sheet->reject(); // dismissed: the state lets the draft go
    EXPECT_FALSE(model->draft());
    QCoreApplication::processEvents();
    EXPECT_EQ(layout->attachedSheet(), nullptr);

    model->setShowGroupEditor(model->groups().first());
    ASSERT_TRUE(layout->attachedSheet());
    model->setShowGroupEditor(std::nullopt);
    // Checked without processing events first: clearing the state has to detach the sheet at once.
    EXPECT_EQ(layout->attachedSheet(), nullptr);

    // A layout made while a draft is open shows it as soon as it is shown.
    model->setDraft(model->makeDraft(model->weekStart().addingSeconds(36000), std::nullopt, false));
    auto second = shownLayout();
    EXPECT_TRUE(second->attachedSheet());
}
