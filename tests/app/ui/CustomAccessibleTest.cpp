#include "app/ui/CustomAccessible.h"

#include "app/ui/PaintedAccessible.h"

#include <QAccessible>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

// A row of painted swatches, each a part of its own named by its colour, after one child button; the swatches
// change while the widget lives, and the widget says so.
class Swatches : public QWidget, public CustomAccessible {
public:
    Swatches()
    {
        auto* button = new QPushButton(u"追加"_qs, this);
        button->setGeometry(0, 0, 40, 20);
        resize(400, 20);
    }

    void setColours(QStringList colours)
    {
        m_colours = std::move(colours);
        PaintedAccessible::elementsChanged(*this);
    }

    QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }
    QList<Part> accessibleParts() const override
    {
        QList<Part> parts;
        for (qsizetype i = 0; i < m_colours.size(); ++i) {
            const QString& colour = m_colours.at(i);
            parts.append({ colour, QAccessible::Button, colour, QRect(50 + int(i) * 30, 0, 20, 20),
                [this, colour] { pressed.append(colour); } });
        }
        return parts;
    }

    mutable QStringList pressed; // by the parts' presses

private:
    QStringList m_colours;
};

TEST(CustomAccessible, APartsElementFollowsWhatItShowsAndIsLetGoOnceGone)
{
    Swatches swatches;
    swatches.setColours({ u"赤"_qs, u"青"_qs });
    swatches.show();
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&swatches);
    ASSERT_EQ(access->childCount(), 3); // the button first, then the painted parts
    QAccessibleInterface* blue = access->child(2);
    ASSERT_EQ(blue->text(QAccessible::Name), u"青");
    const QAccessible::Id blueId = QAccessible::uniqueId(blue);

    // A part drawn before it: the element a client holds still is the blue one, one place further on.
    swatches.setColours({ u"赤"_qs, u"緑"_qs, u"青"_qs });
    EXPECT_TRUE(blue->isValid());
    EXPECT_EQ(blue->text(QAccessible::Name), u"青");
    EXPECT_EQ(access->indexOfChild(blue), 3);
    EXPECT_EQ(access->child(3), blue);
    EXPECT_EQ(blue->rect(), QRect(swatches.mapToGlobal(QPoint(110, 0)), QSize(20, 20)));
    EXPECT_EQ(access->childAt(blue->rect().center().x(), blue->rect().center().y()), blue);
    blue->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(swatches.pressed, QStringList { u"青"_qs });

    // Gone: invalid at once, never another part's, and let go once the change has settled.
    swatches.setColours({ u"赤"_qs, u"緑"_qs });
    EXPECT_FALSE(blue->isValid());
    EXPECT_TRUE(blue->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(access->indexOfChild(blue), -1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QAccessible::accessibleInterface(blueId) == nullptr; }));
    EXPECT_EQ(access->childCount(), 3);
}

} // namespace
} // namespace nivlet
