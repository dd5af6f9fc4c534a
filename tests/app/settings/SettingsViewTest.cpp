#include "app/settings/SettingsView.h"

#include "app/ui/Appearance.h"
#include "core/model/colors/ColorArithmetic.h"
#include "tests/app/settings/SettingsTestSupport.h"
#include "tests/support/AccessibleEvents.h"
#include "tests/support/AppearanceScope.h"
#include "tests/support/SpokenName.h"

#include <QAccessible>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace nivlet {
namespace {

using namespace Qt::StringLiterals;

class SettingsViewTest : public test::AppModelTest {
protected:
    // The program's own font, whose lines and wrapped captions are taller than the default's.
    void SetUp() override
    {
        fontBefore = QApplication::font();
        useInterfaceFont(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    }
    void TearDown() override { QApplication::setFont(fontBefore); }

    QFont fontBefore;
    std::unique_ptr<AppModel> model = demoModel();

    LoginItem loginItem() const { return LoginItem(dir.path() + u"/autostart/nivlet.desktop"_s, u"nivlet"_s); }
};

// Where the top of a widget is in its window.
int topInWindow(const QWidget* widget)
{
    return widget->mapTo(widget->window(), QPoint(0, 0)).y();
}

// The widgets a layout could not fit: running into the next row of their column, or out of the widget that holds
// them.
QList<QString> squeezed(QWidget& view)
{
    QList<QString> found;
    const auto name = [](const QWidget* widget) {
        return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
    };
    for (const auto* layout : view.findChildren<QBoxLayout*>()) {
        const QWidget* above = nullptr;
        for (int index = 0; index < layout->count(); ++index) {
            const QWidget* item = layout->itemAt(index)->widget();
            if (!item || !item->isVisibleTo(&view)) {
                continue;
            }
            if (!item->parentWidget()->rect().contains(item->geometry())) {
                found.append(name(item) + u" sticks out"_s);
            }
            if (layout->direction() == QBoxLayout::TopToBottom && above
                && above->geometry().bottom() >= item->geometry().top()) {
                found.append(name(above) + u" runs into "_s + name(item));
            }
            above = item;
        }
    }
    return found;
}

// The heights of the lines a multi-line field shows its text in, in order.
QList<qreal> lineHeights(QTextEdit* field)
{
    QList<qreal> heights;
    for (QTextBlock block = field->document()->begin(); block.isValid(); block = block.next()) {
        for (int index = 0; index < block.layout()->lineCount(); ++index) {
            heights.append(block.layout()->lineAt(index).height());
        }
    }
    return heights;
}

// The texts of the field's lines that end inside a word: a line ends at a separator of the list or a space.
QList<QString> linesCutInsideAWord(QTextEdit* field)
{
    QList<QString> cut;
    for (QTextBlock block = field->document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QTextLayout* layout = block.layout();
        for (int index = 0; index + 1 < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            const QChar last = text.at(line.textStart() + line.textLength() - 1);
            if (!last.isSpace() && last != u',' && last != u'、') {
                cut.append(text.mid(line.textStart(), line.textLength()));
            }
        }
    }
    return cut;
}

TEST_F(SettingsViewTest, OpensOnTheTabItIsGiven)
{
    const LoginItem login = loginItem();
    SettingsView general(*model, u"general"_s, login);
    QList<QString> labels;
    for (int index = 0; index < general.tabs()->count(); ++index) {
        labels.append(general.tabs()->tabText(index));
        EXPECT_FALSE(general.tabs()->tabIcon(index).isNull()) << index;
    }
    EXPECT_EQ(labels, (QList<QString> { u"一般"_s, u"空き時間"_s, u"会議室"_s, u"アカウント"_s }));
    EXPECT_EQ(general.width(), 520);

    SettingsView rooms(*model, u"rooms"_s, login);
    EXPECT_EQ(rooms.tab(), u"rooms");
    EXPECT_EQ(rooms.tabs()->currentWidget()->objectName(), u"rooms");
    EXPECT_EQ(rooms.windowTitle(), u"会議室");

    SettingsView unknown(*model, u"advanced"_s, login);
    EXPECT_EQ(unknown.tab(), u"general");
    EXPECT_FALSE(unknown.setTab(u"advanced"_s));
    EXPECT_TRUE(unknown.setTab(u"account"_s));
    EXPECT_EQ(unknown.tabs()->currentWidget()->objectName(), u"account");
}

TEST_F(SettingsViewTest, TabsStayPutAndEveryTabIsWholeFromTheTop)
{
    // The shortest tab first: the window is made for it, and the longer ones must still fit.
    SettingsView view(*model, u"account"_s, loginItem());
    test::showForInput(view);
    QTabBar* bar = view.tabs()->tabBar();
    const int barTop = topInWindow(bar);
    QList<int> contentTops;
    const auto check = [&](const char* how) {
        const bool fits = QTest::qWaitFor([&] { return squeezed(view).isEmpty(); }, 2000);
        const QString tab = view.tab();
        EXPECT_TRUE(fits) << how << " " << tab.toStdString() << ": " << squeezed(view).join(u", "_s).toStdString();
        EXPECT_EQ(topInWindow(bar), barTop) << how << " " << tab.toStdString();
        QWidget* page = view.tabs()->currentWidget();
        contentTops.append(topInWindow(page) + page->childrenRect().top());
        EXPECT_LE(page->childrenRect().bottom(), page->height()) << how << " " << tab.toStdString();
    };
    check("opened on");
    for (int index = 0; index < bar->count(); ++index) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        check("clicked");
    }
    for (int index = 0; index < bar->count(); ++index) {
        QTest::keyClick(bar, Qt::Key_Left);
        check("arrow key");
    }
    // Each tab's content starts right under the tabs, whatever its height.
    EXPECT_EQ(*std::min_element(contentTops.begin(), contentTops.end()),
        *std::max_element(contentTops.begin(), contentTops.end()));
}

TEST_F(SettingsViewTest, TheBusyWordsGrowTheirFieldByWholeLinesAndBreakBetweenWords)
{
    SettingsView view(*model, u"availability"_s, loginItem());
    test::showForInput(view);
    auto* marks = test::child<QTextEdit>(view, "unavailableTitleMarks");
    const auto check = [&](const std::string& when) {
        // The window grows with the field once the layouts above it have heard of it.
        const bool fits = QTest::qWaitFor([&] { return squeezed(view).isEmpty(); }, 2000);
        EXPECT_TRUE(fits) << when << ": " << squeezed(view).join(u", "_s).toStdString();
        const QList<qreal> lines = lineHeights(marks);
        const qsizetype shown = std::clamp<qsizetype>(lines.size(), 2, 5);
        qreal whole = 0;
        for (qsizetype index = 0; index < shown; ++index) {
            whole += lines.value(index, lines.first());
        }
        const int margins = int(marks->document()->documentMargin() * 2);
        EXPECT_EQ(marks->viewport()->height(), int(std::ceil(whole)) + margins)
            << when << ": " << lines.size() << " lines";
        EXPECT_TRUE(linesCutInsideAWord(marks).isEmpty())
            << when << ": " << linesCutInsideAWord(marks).join(u" / "_s).toStdString();
    };
    check("the stored words"); // 産休 among them, where the line is full

    marks->setFocus();
    marks->selectAll();
    QTest::keyClick(marks, Qt::Key_Backspace);
    check("empty");
    const QList<QString> words { u"移動"_s, u"有給休暇"_s, u"夏季休暇"_s, u"産休"_s, u"育休"_s, u"Out of office"_s,
        u"振替休日"_s, u"午前休"_s, u"午後休"_s, u"出張"_s, u"研修"_s, u"直行直帰"_s, u"外出"_s, u"休暇"_s, u"欠勤"_s,
        u"代休"_s, u"全休"_s, u"お休み"_s, u"Vacation"_s, u"Day off"_s, u"Sick"_s, u"PTO"_s, u"通院"_s, u"忌引"_s,
        u"慶弔休暇"_s, u"リフレッシュ休暇"_s, u"在宅勤務"_s, u"Business trip"_s, u"Training"_s };
    for (const QString& word : words) {
        QInputMethodEvent typing;
        typing.setCommitString(word + u", "_s);
        QCoreApplication::sendEvent(marks, &typing);
        check("typed up to " + word.toStdString());
    }
    EXPECT_GT(lineHeights(marks).size(), 5); // beyond five lines it scrolls
}

TEST_F(SettingsViewTest, TheSelectedTabStandsOutInDarkAsInLight)
{
    const test::AppearanceScope appearances;
    std::map<Appearance, double> standsOut;
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        appearances.use(appearance);
        SettingsView view(*model, u"rooms"_s, loginItem());
        test::showForInput(view);
        QTabBar* bar = view.tabs()->tabBar();
        const QImage image = bar->grab().toImage();
        // Inside each tab, left of its symbol.
        const auto fill = [&](int index) {
            const QRect tab = bar->tabRect(index);
            return image.pixelColor(tab.left() + 3, tab.center().y()).name();
        };
        standsOut[appearance] = contrastRatio(fill(bar->currentIndex()), fill(0));
    }
    EXPECT_GT(standsOut[Appearance::light], 1.1);
    EXPECT_GE(standsOut[Appearance::dark], standsOut[Appearance::light]);
}

// The tabs as assistive technology reads them: page tabs named by their labels, the shown one selected, in a list
// named after it (as Qt names a tab bar). A tab chosen by the keys is told: the list's and the window's new names,
// and the tab that was let go.
TEST_F(SettingsViewTest, TheChosenTabIsToldToAssistiveTechnology)
{
    SettingsView view(*model, u"general"_s, loginItem());
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QTabBar* bar = view.tabs()->tabBar();
    bar->setFocus(Qt::TabFocusReason);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(bar);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    EXPECT_EQ(list->text(QAccessible::Name), u"一般");
    const auto tab = [&](int index) { return list->child(index); }; // the tabs come first, as the bar counts them
    QList<QString> names;
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(tab(index)->role(), QAccessible::PageTab);
        names.append(tab(index)->text(QAccessible::Name));
    }
    EXPECT_EQ(names, (QList<QString> { u"一般"_s, u"空き時間"_s, u"会議室"_s, u"アカウント"_s }));
    EXPECT_TRUE(tab(0)->state().selected && tab(0)->state().focused);
    EXPECT_EQ(tab(1)->rect(), QRect(bar->mapToGlobal(bar->tabRect(1).topLeft()), bar->tabRect(1).size()));

    test::AccessibleEvents told;
    QTest::keyClick(bar, Qt::Key_Right);
    QTest::keyClick(bar, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(view.tab(), u"rooms");
    EXPECT_EQ(test::namesOf(told.about(bar, QAccessible::NameChanged)), "空き時間 / 会議室");
    EXPECT_EQ(test::namesOf(told.about(&view, QAccessible::NameChanged)), "空き時間 / 会議室");
    const QList<test::ToldEvent> letGo = told.about(bar, QAccessible::SelectionRemove);
    EXPECT_EQ(test::namesOf(letGo), "一般 / 空き時間");
    for (const test::ToldEvent& event : letGo) {
        EXPECT_FALSE(event.state.selected) << event.name.toStdString();
    }
    EXPECT_TRUE(tab(2)->state().selected && tab(2)->state().focused);
    EXPECT_FALSE(tab(0)->state().selected || tab(1)->state().selected);
}

// The window's keys come before the focused control's: a picker takes Ctrl+PageDown for PageDown and Escape for
// nothing, and would change a setting where the user meant to switch the tab or close the window.
TEST_F(SettingsViewTest, WindowKeysReachTheWindowFromAnyControl)
{
    struct Case {
        QKeyCombination key;
        QString tabAfter; // empty: the window closes
    };
    const QList<Case> cases {
        { Qt::CTRL | Qt::Key_Tab, u"rooms"_s },
        { Qt::CTRL | Qt::Key_PageDown, u"rooms"_s },
        { Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, u"general"_s },
        { Qt::CTRL | Qt::Key_PageUp, u"general"_s },
        { QKeyCombination(Qt::Key_Escape), {} },
        { Qt::CTRL | Qt::Key_W, {} },
    };
    // A picker, and a field that takes what is typed.
    for (const QString& name : { u"start"_s, u"unavailableTitleMarks"_s }) {
        for (const Case& each : cases) {
            SCOPED_TRACE((name + u' ' + QKeySequence(each.key).toString()).toStdString());
            SettingsView view(*model, u"availability"_s, loginItem());
            view.show();
            view.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
            auto* start = view.findChild<QComboBox*>(u"start"_s);
            auto* marks = view.findChild<QTextEdit*>(u"unavailableTitleMarks"_s);
            ASSERT_TRUE(start && marks);
            const QString startBefore = start->currentText();
            const QString marksBefore = marks->toPlainText();
            QWidget* focused = view.findChild<QWidget*>(name);
            focused->setFocus(Qt::TabFocusReason);
            QTest::keyClick(focused, each.key.key(), each.key.keyboardModifiers());
            EXPECT_EQ(start->currentText(), startBefore);
            EXPECT_EQ(marks->toPlainText(), marksBefore);
            if (each.tabAfter.isEmpty()) {
                EXPECT_FALSE(view.isVisible());
            } else {
                EXPECT_TRUE(view.isVisible());
                EXPECT_EQ(view.tab(), each.tabAfter);
            }
        }
    }
    // From the last tab on to the first.
    SettingsView account(*model, u"account"_s, loginItem());
    account.show();
    account.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&account));
    QTest::keyClick(&account, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(account.tab(), u"general");
    // The tabs, which took the keys, show their focus ring although no Tab was pressed in the window yet.
    QTabBar* bar = account.tabs()->tabBar();
    EXPECT_TRUE(bar->hasFocus());
    QStyleOptionTab option;
    option.initFrom(bar);
    EXPECT_TRUE(option.state.testFlag(QStyle::State_KeyboardFocusChange));
}

// Each control is read as its row shows it: by the label beside it (a pull-down's own name being its choice, by the
// label linked to it), or by its own text; the window as a window, by its title.
TEST_F(SettingsViewTest, EveryControlIsReadByWhatItsRowShows)
{
    QList<QUrl> opened;
    SettingsView view(*model, u"general"_s, loginItem(), [&](const QUrl& url) { opened.append(url); });
    test::showForInput(view);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&view);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), u"一般");

    struct Case {
        const char* object;
        const char16_t* spoken;
    };
    const Case cases[] = {
        { "hotKey", u"呼び出すショートカット" },
        { "showInTaskbar", u"タスクバーに表示する" },
        { "launchAtLogin", u"ログイン時に開く" },
        { "eventLength", u"新しい予定の長さ" },
        { "sendInvites", u"ゲストに招待メールを送る（初期値）" },
        { "hourHeight", u"1時間の高さ" },
        { "start", u"開始" },
        { "end", u"終了" },
        { "includeWeekends", u"土日も含める" },
        { "countPersonalEventsAsBusy", u"ゲストのいない個人の予定も「予定あり」とする" },
        { "unavailableTitleMarks", u"予定ありとみなす言葉" },
        { "ignoredCalendarNames", u"空き判定に使わないカレンダー名" },
        { "selfAliases", u"自分の別のメールアドレス" },
        { "nameKeywords", u"会議室とみなすカレンダー名" },
        { "autoSelectRoom", u"空いている会議室を自動で選ぶ" },
        { "privacyPolicy", u"プライバシーポリシー" },
    };
    for (const Case& c : cases) {
        auto* widget = view.findChild<QWidget*>(QString::fromLatin1(c.object));
        ASSERT_TRUE(widget) << c.object;
        EXPECT_EQ(test::spokenName(QAccessible::queryAccessibleInterface(widget)), QString::fromUtf16(c.spoken))
            << c.object;
    }
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(view.findChild<QComboBox*>(u"eventLength"_s))->text(QAccessible::Value),
        u"1時間");

    // The hour's height tells the points it shows, and keeps to its steps when a client sets it between them.
    auto* height = view.findChild<QSlider*>(u"hourHeight"_s);
    QAccessibleValueInterface* value = QAccessible::queryAccessibleInterface(height)->valueInterface();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->currentValue().toInt(), 48);
    EXPECT_EQ(value->minimumValue().toInt(), 32);
    EXPECT_EQ(value->maximumValue().toInt(), 96);
    height->setFocus();
    QTest::keyClick(height, Qt::Key_End);
    EXPECT_EQ(value->currentValue().toInt(), 96);
    EXPECT_EQ(view.findChild<QLabel*>(u"hourHeightValue"_s)->text(), u"96pt");
    value->setCurrentValue(61);
    EXPECT_EQ(value->currentValue().toInt(), 60);
    EXPECT_EQ(model->prefs()->hourHeight(), 60.0);

    // The privacy policy is a link, which a client follows.
    QAccessibleInterface* privacy = QAccessible::queryAccessibleInterface(view.findChild<QWidget*>(u"privacyPolicy"_s));
    EXPECT_EQ(privacy->role(), QAccessible::Link);
    ASSERT_TRUE(privacy->actionInterface());
    privacy->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front(), AccountSettings::privacyPolicyURL());
}

} // namespace
} // namespace nivlet
