#include "app/state/DesktopBrowser.h"

#include "tests/support/FakeDesktopOpener.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace nivlet {
namespace {

using namespace Qt::StringLiterals;

TEST(DesktopBrowser, TellsWhenTheDesktopsOpenerFailsOrIsMissing)
{
    struct Case {
        std::optional<int> opener; // its exit status; none: no opener on PATH
        bool started;
        bool failed;
    };
    const Case cases[] = {
        { 0, true, false }, { 3, true, true }, // xdg-open's "no method available" on a desktop without a browser
        { 4, true, true }, { std::nullopt, false, false }, // nothing to start at all: said at once
    };
    // An address with what a sign-in address carries: a query, "%20" and ":".
    const QUrl address(
        u"https://accounts.example.com/o/oauth2/v2/auth?scope=openid%20email&redirect_uri=http://127.0.0.1:5/cb"_s);
    for (const Case& c : cases) {
        const FakeDesktopOpener opener(c.opener);
        DesktopBrowser browser;
        QSignalSpy failed(&browser, &DesktopBrowser::failed);
        EXPECT_EQ(browser.open(address), c.started);
        // Until the opener has ended.
        EXPECT_TRUE(QTest::qWaitFor([&] { return browser.findChildren<QProcess*>().isEmpty(); }, 10000));
        EXPECT_EQ(failed.size(), c.failed ? 1 : 0) << c.opener.value_or(-1);
        if (c.failed) {
            EXPECT_EQ(failed.first().first().toUrl(), address);
        }
        if (c.opener) {
            EXPECT_EQ(opener.openedAddress(), address.toEncoded());
        }
    }
}

} // namespace
} // namespace nivlet
