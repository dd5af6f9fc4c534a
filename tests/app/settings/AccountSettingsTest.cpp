/*
 * Drives an AccountSettings view over a demo model and over a Google model, and checks which
 * account details and buttons it shows as the sign-in phase changes. Both Google tests keep one
 * view alive across the changes, so the view has to follow the model by itself. rowsOf reduces the
 * view to one comparable value, and each check compares that whole value.
 */
#include "app/settings/AccountSettings.h"

#include "tests/app/settings/SettingsTestSupport.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using namespace Qt::StringLiterals;

struct Rows {
    QString email;
    bool signOut;
    bool changeSetup;

    friend bool operator==(const Rows&, const Rows&) = default;
    // GoogleTest prints a failing value through this operator; without it a mismatch would show
    // only raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const Rows& rows)
    {
        return out << rows.email.toStdString() << " signOut=" << rows.signOut << " changeSetup=" << rows.changeSetup;
    }
};

Rows rowsOf(const AccountSettings& view)
{
    // isVisibleTo(&view) depends on what is hidden inside the view, not on whether the window
    // itself is on screen.
    return { test::child<QLabel>(view, "email")->text(), test::child<QPushButton>(view, "signOut")->isVisibleTo(&view),
        test::child<QPushButton>(view, "changeSetup")->isVisibleTo(&view) };
}

using AccountSettingsDemo = test::AppModelTest;

TEST_F(AccountSettingsDemo, ShowsTheDemoAccountWithoutButtons)
{
    const auto model = demoModel();
    test::await(model->start());
    QList<QUrl> opened;
    // The callback records the address instead of opening it, so the click below can be checked by
    // its scheme and path.
    AccountSettings view(*model, [&](const QUrl& url) { opened.append(url); });
    test::showForInput(view);
    ASSERT_TRUE(model->email().has_value());
    EXPECT_EQ(rowsOf(view), (Rows { *model->email(), false, false }));

    auto* version = test::child<QLabel>(view, "version");
    EXPECT_EQ(version->text(), AccountSettings::version());
    EXPECT_FALSE(version->text().isEmpty());

    // A link in a QLabel reacts only where its text is drawn, so the click goes near the top left
    // corner; the default, the label's centre, may be empty.
    QTest::mouseClick(test::child<QLabel>(view, "privacyPolicy"), Qt::LeftButton, {}, QPoint(8, 8));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front().scheme(), u"https");
    EXPECT_EQ(opened.front().path(), u"/ja/nivlet/privacy.html");
}

using AccountSettingsGoogle = test::GoogleAppModelTest;

TEST_F(AccountSettingsGoogle, SignOutFromTheReadyPhase)
{
    const auto model = startedModel(); // the OAuth client is the program's own
    ASSERT_EQ(model->phase(), AppModel::Phase::ready);
    AccountSettings view(*model);
    test::showForInput(view);
    EXPECT_EQ(rowsOf(view), (Rows { u"me@example.com"_s, true, false }));

    test::clickButton(test::child<QPushButton>(view, "signOut"));
    // The phase changes some time after the click, so the event loop has to run until then, for 10
    // seconds at most.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->phase() == AppModel::Phase::signedOut; }, 10000));
    EXPECT_EQ(rowsOf(view), (Rows { u"\u2014"_s, false, false }));
}

TEST_F(AccountSettingsGoogle, ClientEnteredByTheUserCanBeChangedInEveryPhase)
{
    // Cleared before the model is built, so that start() ends in needsSetup.
    bundled = std::nullopt;
    const auto model = googleModel();
    test::await(model->start());
    ASSERT_EQ(model->phase(), AppModel::Phase::needsSetup);
    AccountSettings view(*model);
    test::showForInput(view);
    EXPECT_EQ(rowsOf(view), (Rows { u"\u2014"_s, false, true }));
    test::clickButton(test::child<QPushButton>(view, "changeSetup"));
    EXPECT_EQ(model->phase(), AppModel::Phase::needsSetup);

    test::await(model->saveClientConfig(
        test::FakeOAuthProvider::client().clientId, test::FakeOAuthProvider::client().clientSecret));
    ASSERT_EQ(model->phase(), AppModel::Phase::signedOut);
    EXPECT_EQ(rowsOf(view), (Rows { u"\u2014"_s, false, true }));
    // From signedOut the button leads back to needsSetup, while the click above, made in that
    // phase already, changed nothing.
    test::clickButton(test::child<QPushButton>(view, "changeSetup"));
    EXPECT_EQ(model->phase(), AppModel::Phase::needsSetup);
}

} // namespace
} // namespace nivlet
