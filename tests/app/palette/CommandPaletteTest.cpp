#include "app/palette/CommandPalette.h"

#include "app/palette/PaletteSearch.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/AccessibleEvents.h"

#include <QAccessible>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using Palette = test::ShellTest;

QList<QString> ids(const QList<PaletteItem>& items)
{
    QList<QString> out;
    for (const auto& item : items) {
        out.append(item.id);
    }
    return out;
}

PaletteItem row(const char* id, const char* title, const char* subtitle)
{
    return { .id = QString::fromUtf8(id),
        .title = QString::fromUtf8(title),
        .subtitle = QString::fromUtf8(subtitle),
        .icon = {},
        .run = {} };
}

TEST(PaletteFilter, MatchesTitlesAndSubtitlesLikeAPerson)
{
    const QList<PaletteItem> items {
        row("cafe", "Caf\u00e9", "composed"),
        row("cafe2", "Cafe\u0301", "decomposed"),
        row("kana", "\u30ac\u30a4\u30c9", "dakuten composed"), // ガイド
        row("addr", "misaki", "Misaki.Sato@example.com"),
        row("dotted", "\u0130stanbul", "capital I with dot"),
        row("space", "デザイン チーム", ""),
        row("action", "今日へ移動", "Ctrl+T"),
    };
    struct Case {
        const char* query;
        std::initializer_list<const char*> kept;
    };
    const Case cases[] = {
        { "   ", { "cafe", "cafe2", "kana", "addr", "dotted", "space", "action" } },
        { "\u3000\t", { "cafe", "cafe2", "kana", "addr", "dotted", "space", "action" } },
        { "\u3000SATO@\t", { "addr" } }, // trimmed, then any letter case
        { "CAFE\u0301", { "cafe", "cafe2" } }, // both spellings, from a decomposed query
        { "caf\u00e9", { "cafe", "cafe2" } }, { "cafe", {} }, // a plain e is not the accented one
        { "\u30ab\u3099", { "kana" } }, // カ + combining dakuten
        { "\u0301", {} }, // a combining mark alone is part of a character, never one of its own
        { "ザイン チ", { "space" } }, // inner spaces must match
        { "ザインチ", {} }, { "ctrl+", { "action" } },
        { "i\u0307stanbul", { "dotted" } }, // the locale-free lower case of İ
        { "\n", {} }, // line breaks are not trimmed
    };
    for (const auto& c : cases) {
        QList<QString> kept;
        for (const char* id : c.kept) {
            kept.append(QString::fromUtf8(id));
        }
        EXPECT_EQ(ids(PaletteSearch::filtered(items, QString::fromUtf8(c.query))), kept) << c.query;
    }
}

TEST(PaletteKeys, HighlightStaysInsideTheList)
{
    EXPECT_EQ(PaletteSearch::selectionBelow(0, 2), 1);
    EXPECT_EQ(PaletteSearch::selectionBelow(1, 2), 1);
    EXPECT_EQ(PaletteSearch::selectionBelow(0, 0), 0);
    EXPECT_EQ(PaletteSearch::selectionBelow(7, 3), 2); // left beyond a shrunk list: back to the last row
    EXPECT_EQ(PaletteSearch::selectionAbove(0), 0);
    EXPECT_EQ(PaletteSearch::selectionAbove(2), 1);
}

TEST_F(Palette, RowsInOrderOverTheDemo)
{
    const auto model = startedDemo();
    const QList<PaletteItem> items = PaletteSearch::items(*model);
    EXPECT_EQ(ids(items),
        (QList<QString> { u"g-demo-design"_qs, u"g-demo-all"_qs, u"p-misaki.sato@example.com"_qs,
            u"p-kenta.suzuki@example.com"_qs, u"p-hina.takahashi@example.com"_qs, u"p-demo@example.com"_qs, u"today"_qs,
            u"next"_qs, u"new"_qs }));
    EXPECT_EQ(items.at(0).title, u"デザインチーム");
    EXPECT_EQ(items.at(0).subtitle, u"グループの空き時間を見る");
    EXPECT_EQ(items.at(2).title, u"佐藤 美咲");
    // The own calendar titled by its address is listed under the part before "@", found by the whole address.
    EXPECT_EQ(items.at(5).title, u"demo");
    EXPECT_EQ(ids(PaletteSearch::filtered(items, u"@EXAMPLE.com"_qs)).size(), 4);
}

TEST_F(Palette, KeysMoveRunAndClose)
{
    const auto model = startedDemo();
    model->setShowPalette(true);
    CommandPalette palette(*model);
    palette.show();
    auto* search = child<QLineEdit>(palette, u"search"_qs);
    ASSERT_TRUE(search);
    EXPECT_EQ(palette.rows().size(), 9);

    QTest::keyClicks(search, u"kenta"_qs);
    ASSERT_EQ(palette.rows().size(), 1);
    QTest::keyClick(search, Qt::Key_Down);
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_EQ(palette.selection(), 0);
    search->setText(u"e"_qs);
    QTest::keyClick(search, Qt::Key_Down);
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_EQ(palette.selection(), 2);
    QTest::keyClick(search, Qt::Key_Up);
    EXPECT_EQ(palette.selection(), 1);
    QTest::keyClicks(search, u"n"_qs); // typing resets the highlight
    EXPECT_EQ(palette.selection(), 0);

    // Nothing matches: Return does nothing and the sheet stays.
    search->setText(u"zzz"_qs);
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_TRUE(palette.isVisible());
    EXPECT_TRUE(model->showPalette());

    // A person row: every group off, that calendar alone, a reload; the sheet closed first.
    model->toggleGroup(u"demo-design"_qs, false);
    search->setText(u"kenta"_qs);
    const qint64 generation = model->loadGeneration();
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_FALSE(palette.isVisible());
    EXPECT_FALSE(model->showPalette());
    EXPECT_TRUE(model->activeGroupIds().isEmpty());
    EXPECT_EQ(model->checkedIds(), QList<QString> { u"kenta.suzuki@example.com"_qs });
    EXPECT_GT(model->loadGeneration(), generation);
    waitForLoad(*model);
}

TEST_F(Palette, ClicksAndEscape)
{
    const auto model = startedDemo();
    {
        CommandPalette palette(*model);
        palette.show();
        // A click on the second group's row shows it alone and opens the free-time panel.
        QWidget* rows = child(palette, u"paletteRows"_qs);
        QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(100, CommandPalette::rowHeight + 5));
        EXPECT_FALSE(palette.isVisible());
        EXPECT_EQ(model->activeGroupIds(), QList<QString> { u"demo-all"_qs });
        EXPECT_TRUE(model->availabilityMode());
        waitForLoad(*model);
    }
    {
        CommandPalette palette(*model);
        palette.show();
        const qint64 generation = model->loadGeneration();
        QTest::keyClick(child<QLineEdit>(palette, u"search"_qs), Qt::Key_Escape);
        EXPECT_FALSE(palette.isVisible());
        EXPECT_EQ(model->loadGeneration(), generation);
    }
    {
        // "today" while this week is shown starts no reload; "next" moves one week on.
        CommandPalette palette(*model);
        palette.show();
        auto* search = child<QLineEdit>(palette, u"search"_qs);
        const qint64 generation = model->loadGeneration();
        search->setText(u"今日"_qs);
        QTest::keyClick(search, Qt::Key_Return);
        EXPECT_EQ(model->loadGeneration(), generation);
        EXPECT_EQ(model->weekStart(), test::demoMonday());
    }
}

// The rows as assistive technology reads them: a list of items named by their titles and described by their
// subtitles, the highlighted one selected. The focus stays in the search field, so the client is told where the
// highlight goes: each arrow lets one row go and selects another, and typing selects the first row of the new list.
TEST_F(Palette, RowsAreItemsAndTheClientIsToldWhereTheHighlightGoes)
{
    const auto model = startedDemo();
    CommandPalette palette(*model);
    palette.show();
    auto* search = child<QLineEdit>(palette, u"search"_qs);
    QWidget* rows = child(palette, u"paletteRows"_qs);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(rows);
    ASSERT_TRUE(search && list);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 9);
    QAccessibleInterface* first = list->child(0);
    EXPECT_EQ(first->role(), QAccessible::ListItem);
    EXPECT_EQ(first->text(QAccessible::Name), u"デザインチーム");
    EXPECT_EQ(first->text(QAccessible::Description), u"グループの空き時間を見る");
    EXPECT_TRUE(first->state().selectable && first->state().selected);
    EXPECT_EQ(list->child(2)->text(QAccessible::Description), u"misaki.sato@example.com");
    EXPECT_FALSE(list->child(2)->state().selected);
    EXPECT_EQ(list->child(2)->rect(),
        QRect(rows->mapToGlobal(QPoint(0, 2 * CommandPalette::rowHeight)),
            QSize(rows->width(), CommandPalette::rowHeight)));

    test::AccessibleEvents told;
    QTest::keyClick(search, Qt::Key_Down);
    QTest::keyClick(search, Qt::Key_Down);
    QTest::keyClick(search, Qt::Key_Up);
    QTest::keyClicks(search, u"kenta"_qs);
    QStringList selections; // "+" a row selected, "-" a row let go
    for (const test::ToldEvent& event : told.all()) {
        if (event.object == rows
            && (event.type == QAccessible::SelectionAdd || event.type == QAccessible::SelectionRemove)) {
            EXPECT_EQ(event.state.selected, event.type == QAccessible::SelectionAdd) << event.name.toStdString();
            selections.append((event.state.selected ? u"+"_qs : u"-"_qs) + event.name);
        }
    }
    // "k" keeps 佐藤 美咲 (misaki) first, "ke" 鈴木 健太; the row that went is not told of, since it is gone.
    EXPECT_EQ(selections.join(u", ").toStdString(),
        "-デザインチーム, +プロジェクトX, -プロジェクトX, +佐藤 美咲, -佐藤 美咲, +プロジェクトX, +佐藤 美咲, +鈴木 "
        "健太");
    EXPECT_EQ(list->childCount(), 1);
    EXPECT_TRUE(list->child(0)->state().selected);
}

// More rows than the sheet shows: a scroll bar at first, none once filtered. Every row is as wide as the list's
// viewport either way, its highlight and its click reaching the sheet's right edge.
TEST_F(Palette, RowsFillTheViewportWithAndWithoutAScrollBar)
{
    const auto model = startedDemo();
    QList<CalGroup> groups = model->groups();
    for (int i = 0; i < 10; ++i) {
        groups.append({ u"extra%1"_qs.arg(i), u"追加%1"_qs.arg(i), {} });
    }
    model->setGroups(groups);
    CommandPalette palette(*model);
    palette.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette));
    QWidget* rows = child(palette, u"paletteRows"_qs);
    auto* scroll = palette.findChild<QScrollArea*>();
    ASSERT_TRUE(rows && scroll);
    ASSERT_TRUE(scroll->verticalScrollBar()->isVisible());
    EXPECT_EQ(rows->width(), scroll->viewport()->width()); // the subtitles keep their margin from the scroll bar

    QTest::keyClicks(child<QLineEdit>(palette, u"search"_qs), u"kenta"_qs);
    ASSERT_EQ(palette.rows().size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scroll->verticalScrollBar()->isVisible(); }));
    const int top = rows->mapTo(&palette, QPoint(0, 0)).y();
    const QImage image = palette.grab().toImage();
    EXPECT_EQ(image.pixelColor(palette.width() - 3, top + 3), image.pixelColor(3, top + 3))
        << "the highlight stops short";
    const QPoint nearEdge(palette.width() - 7, top + CommandPalette::rowHeight / 2);
    QWidget* under = palette.childAt(nearEdge);
    ASSERT_TRUE(under);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&palette, nearEdge));
    EXPECT_FALSE(palette.isVisible());
    EXPECT_EQ(model->checkedIds(), QList<QString> { u"kenta.suzuki@example.com"_qs });
    waitForLoad(*model);
}

TEST_F(Palette, TodayUsesTheFixedTime)
{
    const Instant fixed = test::instantAt("2027-01-06T12:00:00+09:00");
    const auto model = startedDemo(fixed);
    model->shiftWeek(-3);
    const QList<PaletteItem> items = PaletteSearch::items(*model);
    PaletteSearch::runSelected(PaletteSearch::filtered(items, u"今日へ"_qs), 0, [] { });
    EXPECT_EQ(model->weekStart(), test::instantAt("2027-01-04T00:00:00+09:00"));
    waitForLoad(*model);
}

} // namespace
} // namespace nivlet
