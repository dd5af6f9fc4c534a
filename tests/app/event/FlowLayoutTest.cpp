#include "app/event/FlowLayout.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

TEST(FlowLayout, WrapsWhenTheNextItemWouldPassTheRightEdge)
{
    const QList<QSize> sizes = { { 100, 20 }, { 100, 30 }, { 100, 25 } };
    EXPECT_EQ(FlowLayout::sizeThatFits(sizes, 250, 5), QSize(250, 30 + 5 + 25));
    EXPECT_EQ(FlowLayout::place(sizes, QRect(0, 0, 250, 100), 5),
        (QList<QRect> { QRect(0, 0, 100, 20), QRect(105, 0, 100, 30), QRect(0, 35, 100, 25) }));
    // Inside bounds that do not start at the origin.
    EXPECT_EQ(FlowLayout::place(sizes, QRect(10, 20, 250, 100), 5).last(), QRect(10, 55, 100, 25));
    // Exactly filling the width still fits: 100 + 5 + 100 + 5 + 100 = 310.
    EXPECT_EQ(FlowLayout::sizeThatFits(sizes, 310, 5), QSize(310, 30));
}

TEST(FlowLayout, EmptyOpenAndTooWide)
{
    EXPECT_EQ(FlowLayout::sizeThatFits({}, 250, 5), QSize(250, 0));
    EXPECT_EQ(FlowLayout::sizeThatFits({}, std::nullopt, 5), QSize(400, 0));
    EXPECT_EQ(FlowLayout::sizeThatFits({ { 100, 20 } }, std::nullopt, 5), QSize(400, 20));
    // An item wider than the room is alone on its row and never wraps as the first of a row.
    const QList<QSize> sizes = { { 300, 20 }, { 50, 20 }, { 300, 20 } };
    EXPECT_EQ(FlowLayout::place(sizes, QRect(0, 0, 200, 100), 5),
        (QList<QRect> { QRect(0, 0, 300, 20), QRect(0, 25, 50, 20), QRect(0, 50, 300, 20) }));
}

TEST(FlowLayout, PlacesVisibleWidgetsAndAnswersHeightForWidth)
{
    QWidget host;
    auto* flow = new FlowLayout(5, &host);
    QList<QWidget*> children;
    for (int i = 0; i < 4; ++i) {
        auto* child = new QWidget(&host);
        child->setFixedSize(100, 20);
        flow->addWidget(child);
        children.append(child);
    }
    children[1]->hide();
    EXPECT_EQ(flow->heightForWidth(250), 45); // three shown: two rows
    flow->setGeometry(QRect(0, 0, 250, 45));
    EXPECT_EQ(children[2]->geometry(), QRect(105, 0, 100, 20));
    EXPECT_EQ(children[3]->geometry(), QRect(0, 25, 100, 20));
}

} // namespace
} // namespace nivlet
