#include "app/sidebar/GroupEditing.h"

#include "app/sidebar/GroupEditorView.h"
#include "app/ui/Appearance.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/core/model/TextList.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using GroupEditor = test::ShellTest;
using test::texts;

TEST(GroupEditingSplit, CutsAtTheFourSeparatorsOnly)
{
    struct Case {
        const char* text;
        std::initializer_list<const char*> pieces;
    };
    const Case cases[] = {
        { "a@x.jp、b@x.jp c@x.jp\nd@x.jp", { "a@x.jp", "b@x.jp", "c@x.jp", "d@x.jp" } },
        { "a@x.jp,,  ,b@x.jp,", { "a@x.jp", "b@x.jp" } },
        { "a@x.jp;b@x.jp", { "a@x.jp;b@x.jp" } }, // a semicolon does not cut
        { "a@x.jp\r\nb@x.jp", { "a@x.jp\r\nb@x.jp" } }, // CR LF is one character, not a line feed
        { "a@x.jp\rb@x.jp\n", { "a@x.jp\rb@x.jp" } },
        { "a@x.jp\tb@x.jp", { "a@x.jp\tb@x.jp" } }, // a tab does not cut either
        { "a@x.jp，b@x.jp　c@x.jp", { "a@x.jp，b@x.jp　c@x.jp" } }, // full-width comma and space do not cut
        { "", {} },
        { " , 、\n", {} },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GroupEditing::splitAddresses(QString::fromUtf8(c.text)), texts(c.pieces)) << c.text;
    }
}

TEST(GroupEditingAdd, KeepsPlausibleNewAddressesAsTyped)
{
    struct Case {
        const char* typed;
        std::initializer_list<const char*> members; // after adding to a group holding Old@x.jp
    };
    const Case cases[] = {
        { "a@x.jp、b@x.jp c@x.jp\nd@x.jp", { "Old@x.jp", "a@x.jp", "b@x.jp", "c@x.jp", "d@x.jp" } },
        { "OLD@X.JP, old@x.jp", { "Old@x.jp" } }, // already a member, in any letter case
        { "New@X.jp,new@x.jp", { "Old@x.jp", "New@X.jp" } }, // the first spelling wins
        { "a@x.jp;b@x.jp", { "Old@x.jp" } },
        { "\ta@x.jp\u3000,b@x.jp", { "Old@x.jp", "a@x.jp", "b@x.jp" } }, // tabs and ideographic spaces trimmed
        { "a@x.jp\r\nb@x.jp", { "Old@x.jp" } }, // the CR LF piece is no address
        { "not an address", { "Old@x.jp" } },
    };
    for (const auto& c : cases) {
        CalGroup group { .id = QStringLiteral("g"), .name = {}, .memberIds = { QStringLiteral("Old@x.jp") } };
        GroupEditing::addMembers(group, QString::fromUtf8(c.typed));
        EXPECT_EQ(group.memberIds, texts(c.members)) << c.typed;
    }
}

TEST_F(GroupEditor, TitleCandidatesAndSavingRules)
{
    const auto model = startedDemo();
    const CalGroup stored = model->groups().at(0);
    EXPECT_EQ(GroupEditing::title(*model, stored), u"グループを編集");
    CalGroup fresh = model->groupFromShown();
    EXPECT_EQ(GroupEditing::title(*model, fresh), u"新しいグループ");

    // People first, then own calendars that are a person's; members (any case) left out; the holiday calendar
    // and the rooms never.
    fresh.memberIds = { QStringLiteral("MISAKI.SATO@example.com") };
    EXPECT_EQ(GroupEditing::candidates(*model, fresh),
        texts({ "kenta.suzuki@example.com", "hina.takahashi@example.com", "demo@example.com" }));

    EXPECT_FALSE(GroupEditing::canSave(CalGroup {}, {}));
    EXPECT_TRUE(GroupEditing::canSave(CalGroup {}, QStringLiteral("x")));

    // A blank name becomes "グループ" and the next number; a name with spaces around it is kept as typed.
    CalGroup blank { .id = QStringLiteral("new-1"), .name = QStringLiteral(" \t\u3000"), .memberIds = {} };
    GroupEditing::save(*model, blank, QStringLiteral("bad, a@example.com"));
    ASSERT_EQ(model->groups().size(), 3);
    EXPECT_EQ(model->groups().at(2).name, u"グループ3");
    EXPECT_EQ(model->groups().at(2).memberIds, texts({ "a@example.com" }));
    CalGroup named { .id = QStringLiteral("new-2"), .name = QStringLiteral(" 営業 "), .memberIds = {} };
    GroupEditing::save(*model, named, QStringLiteral("nothing plausible"));
    EXPECT_EQ(model->groups().at(3).name, u" 営業 ");
    EXPECT_TRUE(model->groups().at(3).memberIds.isEmpty()); // saved without members
    // Saving a stored group replaces it in its place.
    CalGroup renamed = stored;
    renamed.name = QStringLiteral("改名");
    GroupEditing::save(*model, renamed, {});
    EXPECT_EQ(model->groups().at(0).name, u"改名");
    EXPECT_EQ(model->groups().size(), 4);
}

TEST_F(GroupEditor, NamesOfAnyLengthOrControlCharactersAreStoredAsTyped)
{
    const auto model = startedDemo();
    for (const QString& name : { QString(5000, u'長'), QStringLiteral("\u0001\u0007\u001F") }) {
        CalGroup group { .id = name.left(8), .name = name, .memberIds = { QStringLiteral("a@example.com") } };
        GroupEditing::save(*model, group, {});
        EXPECT_EQ(model->groups().last().name, name);
    }
}

TEST_F(GroupEditor, SheetAddsRemovesAndSaves)
{
    const auto model = startedDemo();
    CalGroup group = model->groupFromShown();
    group.memberIds = { QStringLiteral("twice@example.com"), QStringLiteral("twice@example.com") };
    model->setShowGroupEditor(group);
    GroupEditorView sheet(*model, group);
    sheet.show();
    auto* field = test::ShellTest::child<QLineEdit>(sheet, QStringLiteral("newMember"));
    auto* save = test::ShellTest::child<QPushButton>(sheet, QStringLiteral("save"));
    ASSERT_TRUE(field && save);

    // Removing a member listed twice removes both; with no members and nothing typed, saving is disabled.
    auto* remove = sheet.findChild<QWidget*>(QStringLiteral("member:twice@example.com"))
                       ->findChild<QToolButton*>(QStringLiteral("remove"));
    QTest::mouseClick(remove, Qt::LeftButton);
    settle();
    EXPECT_TRUE(sheet.group().memberIds.isEmpty());
    EXPECT_FALSE(save->isEnabled());
    QTest::keyClicks(field, QStringLiteral("bad"));
    settle();
    EXPECT_TRUE(save->isEnabled());

    // Return in the add field adds and empties it, without saving.
    field->clear();
    field->insert(QStringLiteral("a@example.com、B@example.com")); // typed through an input method
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(sheet.group().memberIds, texts({ "a@example.com", "B@example.com" }));
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(model->groups().size(), 2);

    // "一覧から" offers the people not yet members; choosing one adds it and takes it off the menu.
    auto* fromList = test::ShellTest::child<QPushButton>(sheet, QStringLiteral("fromList"));
    const QList<QAction*> offered = fromList->menu()->actions();
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_EQ(offered.at(0)->text(), u"佐藤 美咲");
    offered.at(0)->trigger();
    settle();
    EXPECT_EQ(sheet.group().memberIds.last(), u"misaki.sato@example.com");
    EXPECT_EQ(fromList->menu()->actions().size(), offered.size() - 1);

    // Saving takes what is still typed, names the group and closes the sheet.
    QTest::keyClicks(field, QStringLiteral("c@example.com"));
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EQ(model->groups().size(), 3);
    EXPECT_EQ(model->groups().last().name, u"グループ3");
    EXPECT_EQ(model->groups().last().memberIds,
        texts({ "a@example.com", "B@example.com", "misaki.sato@example.com", "c@example.com" }));
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_FALSE(model->showGroupEditor());
}

// The menu's arrow is drawn clear of the title: the button's last ink is the arrow alone, with space before it.
TEST_F(GroupEditor, FromListArrowLeavesTheTitleWhole)
{
    // In the program's own font, as the user sees it.
    const QFont font = QApplication::font();
    useInterfaceFont(*qApp);
    const auto restore = qScopeGuard([&] { QApplication::setFont(font); });
    const auto model = startedDemo();
    GroupEditorView sheet(*model, { u"g"_qs, u"新しい"_qs, {} });
    sheet.show();
    settle();
    auto* fromList = test::ShellTest::child<QAbstractButton>(sheet, QStringLiteral("fromList"));
    ASSERT_TRUE(fromList && fromList->isVisible());
    const QImage image = fromList->grab().toImage();
    const int paper = qGray(fromList->palette().color(QPalette::Button).rgb());
    // Columns inside the frame with a pixel clearly darker than the button: the title's and the arrow's.
    QList<int> inked;
    for (int x = 3; x < image.width() - 3; ++x) {
        for (int y = 3; y < image.height() - 3; ++y) {
            if (qGray(image.pixel(x, y)) < paper - 48) {
                inked.append(x);
                break;
            }
        }
    }
    ASSERT_FALSE(inked.isEmpty());
    qsizetype start = inked.size() - 1; // the last run of inked columns: the arrow
    while (start > 0 && inked.at(start - 1) == inked.at(start) - 1) {
        --start;
    }
    EXPECT_LE(inked.last() - inked.at(start) + 1, 10) << "the arrow runs into the title";
    ASSERT_GT(start, 0);
    EXPECT_GE(inked.at(start) - inked.at(start - 1), 3) << "no space between the title and the arrow";
}

TEST_F(GroupEditor, EscapeDropsTheCopy)
{
    const auto model = startedDemo();
    const CalGroup stored = model->groups().at(0);
    model->setShowGroupEditor(stored);
    GroupEditorView sheet(*model, stored);
    sheet.show();
    EXPECT_EQ(test::ShellTest::child<QLabel>(sheet, QStringLiteral("title"))->text(), u"グループを編集");
    auto* name = test::ShellTest::child<QLineEdit>(sheet, QStringLiteral("name"));
    name->insert(QStringLiteral("変更"));
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(model->groups().at(0), stored);
    EXPECT_FALSE(model->showGroupEditor());
}

} // namespace
} // namespace nivlet
