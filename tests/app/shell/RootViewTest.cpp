/*
 * Drives a real, shown root view through the model it watches: a test changes the phase or the
 * toast on the model, then reads back which child view exists and what it displays. The fixture's
 * model, clock and open counter are shared by the steps of a test, so later expectations build on
 * earlier ones. Time passes for toasts only when a test advances the clock.
 */
#include "app/shell/RootView.h"

#include "app/shell/LoginView.h"
#include "app/shell/MainView.h"
#include "app/shell/OpenMainWindowNotice.h"
#include "app/shell/ToastView.h"
#include "app/state/AppModel.h"
#include "tests/app/state/AppModelTestSupport.h"
#include "tests/support/AccessibleEvents.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using namespace nivlet::test;
using namespace Qt::Literals::StringLiterals;

class RootViewTest : public AppModelTest {
protected:
    std::unique_ptr<AppModel> model = demoModel(demoNow());
    int opened = 0;
    // Declared after the model and the counter because members are built in order and destroyed in
    // reverse: the view holds a pointer to the one, and its callback writes to the other.
    RootView root { model.get(), LaunchOptions(), [this] { ++opened; } };

    void SetUp() override
    {
        root.resize(1000, 700);
        root.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    }
};

TEST_F(RootViewTest, ContentFollowsThePhase)
{
    EXPECT_EQ(root.content()->objectName(), u"startingIndicator");
    model->setPhase(AppModel::Phase::needsSetup);
    LoginView* login = root.loginView();
    ASSERT_NE(login, nullptr);
    QTest::keyClicks(login->clientIdField(), u"typed-id"_s);
    // The same screen for both account phases keeps what was typed.
    model->setPhase(AppModel::Phase::signedOut);
    // Comparing pointers proves the view was kept, not rebuilt with its text copied across.
    EXPECT_EQ(root.loginView(), login);
    model->setPhase(AppModel::Phase::needsSetup);
    EXPECT_EQ(root.loginView()->clientIdField()->text(), u"typed-id");

    await(model->start());
    EXPECT_NE(root.mainView(), nullptr);
    EXPECT_EQ(root.loginView(), nullptr);
    // Signing out brings a fresh sign-in screen.
    model->setPhase(AppModel::Phase::signedOut);
    ASSERT_NE(root.loginView(), nullptr);
    EXPECT_TRUE(root.loginView()->clientIdField()->text().isEmpty());
}

TEST_F(RootViewTest, ToastOverEveryPhaseAndAClickClearsIt)
{
    ToastView* toast = root.toastView();
    EXPECT_FALSE(toast->isVisible());
    model->setPhase(AppModel::Phase::signedOut);
    model->showToast(u"予定を作成しました"_s);
    ASSERT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->accessibleName(), u"予定を作成しました");
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(toast);
    EXPECT_EQ(text->role(), QAccessible::Notification);
    EXPECT_EQ(text->text(QAccessible::Name), u"予定を作成しました");
    // Centred on the bottom edge, 18 points above it.
    EXPECT_EQ(toast->geometry().bottom() + 1, root.height() - ToastView::bottomMargin);
    // QRect centres are whole pixels: a toast 200 wide starting at 400 ends at 599, so its centre
    // is 499 against 500.0, hence the tolerance of 1.
    EXPECT_NEAR(toast->geometry().center().x(), root.width() / 2.0, 1);
    EXPECT_EQ(toast->height(), toast->fontMetrics().height() + 2 * ToastView::verticalPadding);

    QTest::mouseClick(toast, Qt::LeftButton);
    // The click has to empty the model's toast too, not merely hide the widget.
    EXPECT_FALSE(model->toast());
    EXPECT_FALSE(toast->isVisible());
    // The state's timer firing later does no harm.
    clock->advance(4);
    EXPECT_FALSE(model->toast());

    await(model->start());
    model->showToast(u"二つ目"_s);
    EXPECT_TRUE(toast->isVisible());
    clock->advance(3.6);
    EXPECT_FALSE(toast->isVisible());
}

TEST_F(RootViewTest, EachToastIsAnnouncedWithItsOwnWordsAsItAppears)
{
    // Created before the first toast so that its show event is recorded.
    AccessibleEvents told;
    ToastView* toast = root.toastView();
    await(model->start());
    model->showToast(u"予定を作成しました"_s);
    // Replaced in place while it shows, then a refused address typed into the sidebar.
    model->showToast(u"予定を削除しました"_s);
    auto* address = root.findChild<QLineEdit*>(u"addPerson"_s);
    ASSERT_NE(address, nullptr);
    // Return on the empty field raises the third message, while the second is still up.
    QTest::keyClick(address, Qt::Key_Return);

    QList<QString> announced;
    for (const ToldEvent& shown : told.about(toast, QAccessible::ObjectShow)) {
        EXPECT_EQ(shown.role, QAccessible::Notification) << shown.name.toStdString();
        announced.append(shown.name);
    }
    EXPECT_EQ(announced,
        QList<QString>({ u"予定を作成しました"_s, u"予定を削除しました"_s, u"メールアドレスを入力してください"_s }));
    clock->advance(3.6);
    // Three messages but one hide: a replacement must announce itself without the toast
    // disappearing in between.
    EXPECT_EQ(told.about(toast, QAccessible::ObjectHide).size(), 1);
    for (const ToldEvent& renamed : told.about(toast, QAccessible::NameChanged)) {
        EXPECT_TRUE(renamed.state.invisible || !renamed.name.isEmpty()) << "a shown message told it says nothing";
    }
}

TEST_F(RootViewTest, InstallsTheOpenActionAndAnswersTheNotice)
{
    ASSERT_TRUE(model->openMainWindowAction());
    // The first call fetches the stored action, the second runs it.
    model->openMainWindowAction()();
    EXPECT_EQ(opened, 1);
    OpenMainWindowNotice::post();
    EXPECT_EQ(opened, 2);
}

} // namespace
} // namespace nivlet
