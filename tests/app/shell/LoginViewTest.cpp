#include "app/shell/LoginView.h"

#include "app/state/AppModel.h"
#include "core/service/auth/AuthManager.h"
#include "tests/app/state/AppModelTestSupport.h"
#include "tests/support/CurlBrowser.h"
#include "tests/support/FakeDesktopOpener.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using namespace nivlet::test;
using namespace Qt::Literals::StringLiterals;

TEST(LoginViewCanSave, NeedsBothTextsBeyondSpacesAndTabs)
{
    struct Case {
        const char* id;
        const char* secret;
        bool enabled;
    };
    const Case cases[] = {
        { "id", "secret", true }, { "", "secret", false }, { "id", "", false }, { "   ", "secret", false },
        { "\t \t", "secret", false },
        { "\u3000", "secret", false }, // an ideographic space is horizontal white space too
        { "  id  ", "secret", true }, { "\n", "secret", true }, // line breaks are not removed by this test
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoginView::canSave(QString::fromUtf8(c.id), QString::fromUtf8(c.secret)), c.enabled) << c.id;
    }
}

class LoginViewTest : public GoogleAppModelTest {
protected:
    std::unique_ptr<AppModel> model;
    std::unique_ptr<LoginView> view;
    QList<QUrl> links;

    void show(std::unique_ptr<AppModel> state)
    {
        model = std::move(state);
        await(model->start());
        view = std::make_unique<LoginView>(model.get(), [this](const QUrl& url) { links.append(url); });
        view->resize(900, 700);
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }
};

TEST_F(LoginViewTest, SetupFormSavesTheTrimmedClientWithReturnOrTheButton)
{
    bundled.reset();
    show(googleModel());
    ASSERT_EQ(model->phase(), AppModel::Phase::needsSetup);
    EXPECT_TRUE(view->clientIdField()->isVisible());
    EXPECT_FALSE(view->signInButton()->isVisible());
    EXPECT_EQ(view->clientSecretField()->echoMode(), QLineEdit::Password);

    // Spaces only: disabled, and Return does nothing.
    QTest::keyClicks(view->clientIdField(), u"   "_s);
    QTest::keyClicks(view->clientSecretField(), u"secret"_s);
    EXPECT_FALSE(view->saveButton()->isEnabled());
    QTest::keyClick(view->clientSecretField(), Qt::Key_Return);
    // A save over the memory store ends within the key press: a phase or a toast would show now.
    EXPECT_EQ(model->phase(), AppModel::Phase::needsSetup);
    EXPECT_EQ(model->toast(), std::nullopt);

    QTest::keyClicks(view->clientIdField(), u"id.apps  "_s);
    EXPECT_TRUE(view->saveButton()->isEnabled());
    QTest::keyClick(view->clientSecretField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->phase() == AppModel::Phase::signedOut; }, 5000));
    EXPECT_EQ(await(model->auth()->clientConfig()), (OAuthClientConfig { u"id.apps"_s, u"secret"_s }));
    // The same screen now shows the sign-in group.
    EXPECT_TRUE(view->signInButton()->isVisible());
    EXPECT_FALSE(view->clientIdField()->isVisible());

    // Back to the form: what was typed is still there.
    QTest::mouseClick(view->changeConnectionButton(), Qt::LeftButton);
    EXPECT_EQ(model->phase(), AppModel::Phase::needsSetup);
    EXPECT_EQ(view->clientIdField()->text(), u"   id.apps  ");
}

// The link is one for assistive technology too, named by its text, whose press follows it.
TEST_F(LoginViewTest, LinkOpensTheCredentialsPage)
{
    bundled.reset();
    show(googleModel());
    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(view->howToLink());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->role(), QAccessible::Link);
    EXPECT_EQ(link->text(QAccessible::Name), u"作り方（Google Cloud Console）");
    ASSERT_TRUE(link->actionInterface());
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.first().path(), u"/apis/credentials");
    EXPECT_EQ(links.first().scheme(), u"https");
}

TEST_F(LoginViewTest, SignInShowsBusyUntilTheBrowserSignInEnds)
{
    server.addCalendar({ u"alice@example.com"_s, u"Alice"_s });
    show(googleModel());
    ASSERT_EQ(model->phase(), AppModel::Phase::signedOut);
    // The client comes with the program: no way back to the form.
    EXPECT_FALSE(view->changeConnectionButton()->isVisible());

    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_TRUE(view->busy());
    const auto label = view->signInButton()->findChild<QLabel*>();
    EXPECT_EQ(label->text(), u"ブラウザでログインしてください…");
    // The whole text, its "…" too, within a row of at least 220 points.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // the row lays out its new text
    const QRect row = view->signInButton()->layout()->contentsRect();
    EXPECT_GE(row.width(), 220);
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    EXPECT_TRUE(row.contains(label->geometry()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 5000));
    CurlBrowser browser;
    browser.open(opened.first());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->busy(); }, 10000));
    EXPECT_EQ(model->phase(), AppModel::Phase::ready);
    EXPECT_EQ(label->text(), u"Google でログイン");
    waitForLoad(*model); // the first week's requests end before the fakes do
}

TEST_F(LoginViewTest, WithoutABrowserTheAddressIsCopiedAndTheSignInEndsFromAnyBrowser)
{
    server.addCalendar({ u"alice@example.com"_s, u"Alice"_s });
    // The opener the state was given says no at once; the desktop's own opener ends with an error.
    for (const bool desktop : { false, true }) {
        SCOPED_TRACE(desktop ? "the desktop's opener" : "the given opener");
        store = std::make_shared<MemorySecretStore>(); // signed out again
        browserOpens = false;
        desktopBrowser = desktop;
        const FakeDesktopOpener xdgOpen(3);
        QApplication::clipboard()->clear();
        show(googleModel());
        ASSERT_EQ(model->phase(), AppModel::Phase::signedOut);
        QTest::mouseClick(view->signInButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->toast().has_value(); }, 5000));
        EXPECT_EQ(*model->toast(), u"ブラウザを開けませんでした。ログイン用のアドレスをクリップボードにコピーしました");
        const QUrl copied(QApplication::clipboard()->text());
        EXPECT_EQ(copied.toEncoded(), desktop ? xdgOpen.openedAddress() : opened.last().toEncoded());
        EXPECT_TRUE(view->busy()); // still waiting for the redirect

        // The user pastes it into a browser of their own.
        CurlBrowser browser;
        browser.open(copied);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->busy(); }, 10000));
        EXPECT_EQ(model->phase(), AppModel::Phase::ready);
        waitForLoad(*model);
    }
}

TEST_F(LoginViewTest, FailedSignInClearsBusyAndShowsAToast)
{
    provider.setAuthorizationError(u"access_denied"_s);
    show(googleModel());
    QTest::mouseClick(view->signInButton(), Qt::LeftButton);
    EXPECT_TRUE(view->busy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 5000));
    CurlBrowser browser;
    browser.open(opened.first());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->busy(); }, 10000));
    EXPECT_EQ(model->phase(), AppModel::Phase::signedOut);
    EXPECT_TRUE(model->toast());
}

TEST_F(LoginViewTest, DemoModeSignInReturnsAtOnce)
{
    show(demoModel());
    model->setPhase(AppModel::Phase::signedOut);
    QTest::mouseClick(view->signInButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->busy(); }, 10000));
    EXPECT_EQ(model->phase(), AppModel::Phase::signedOut);
}

} // namespace
} // namespace nivlet
