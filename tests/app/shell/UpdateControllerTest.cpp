/*
 * Tests the update check from the feed's answer to the toast the user reads. Most tests queue an
 * answer on a fake server, run a bare UpdateController against it and compare the next toast of
 * the AppModel. The last one builds the whole program through AppDelegate and clicks the menu item
 * instead. In both, the answer is queued and the toast listened for before the check starts.
 */
#include "app/shell/UpdateController.h"

#include "app/settings/AccountSettings.h"
#include "app/shell/AppCommands.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/MainWindow.h"
#include "app/state/AppModel.h"
#include "tests/app/state/AppModelTestSupport.h"
#include "tests/support/FakeCalendarServer.h"
#include "tests/support/FakeDesktopOpener.h"
#include "tests/support/SilentServer.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTcpServer>
#include <QTest>
#include <QVersionNumber>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace nivlet {
namespace {

using namespace nivlet::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using FeedAnswer = FakeCalendarServer::Answer;

const QString updateCheckFailed = u"アップデートを確認できませんでした"_s;
const QString updateUpToDate = u"最新のバージョンです"_s;

// Raising the major number makes the result newer whatever the rest of the version is: 1.4.7 gives
// 2.0.2.
QString newerThan(const QString& version)
{
    return QVersionNumber(QVersionNumber::fromString(version).majorVersion() + 1, 0, 2).toString();
}

// The toast the state shows next, once it comes.
std::optional<QString> nextToast(AppModel& model, const std::function<void()>& action)
{
    std::optional<QString> shown;
    // Connected before the action runs, so a toast set during the action itself is caught too. A
    // change that clears the toast leaves the value empty and the wait goes on; once a toast is
    // held, later ones do not replace it.
    const auto connection = QObject::connect(&model, &AppModel::toastChanged, [&] {
        if (!shown) {
            shown = model.toast();
        }
    });
    action();
    // A timeout is reported without leaving the function, so the connection, whose lambda refers
    // to locals here, is still removed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.has_value(); }, 60000)) << "no toast";
    QObject::disconnect(connection);
    return shown;
}

class UpdateControllerTest : public AppModelTest {
protected:
    std::unique_ptr<AppModel> model = demoModel(demoNow());
    FakeCalendarServer server;
    const QString current = AccountSettings::version();

    QUrl feed() const { return server.baseUrl().resolved(QUrl(u"/nivlet/feed.json"_s)); }

    std::optional<QString> check(const QUrl& url, std::chrono::milliseconds limit = UpdateController::defaultTimeLimit)
    {
        UpdateController updater(url, model.get());
        updater.setTimeLimit(limit);
        // Clears the toast of the check before, since several cases in a row expect the same text.
        // It comes before nextToast listens.
        model->setToast(std::nullopt);
        return nextToast(*model, [&] { updater.checkForUpdates(); });
    }
};

TEST_F(UpdateControllerTest, TellsWhetherTheFeedOffersANewerVersion)
{
    // Records an address the program asks the desktop to open, so the test can show that the
    // feed's "url" is ignored.
    const FakeDesktopOpener opener(0);
    const QString newer = newerThan(current);
    struct Case {
        QByteArray body;
        QString toast;
    };
    // The first two offer a higher version. An added ".0" does not count as newer: 1.4.0 is the
    // same as 1.4. An older version is no error and reads as up to date.
    const Case cases[] = {
        { R"({"version": ")" + newer.toUtf8() + R"("})", u"新しいバージョン %1 があります"_s.arg(newer) },
        // What else the feed names is not opened, nor run.
        { R"({"version": ")" + newer.toUtf8() + R"(", "url": "file:///bin/sh"})",
            u"新しいバージョン %1 があります"_s.arg(newer) },
        { R"({"version": ")" + current.toUtf8() + R"("})", updateUpToDate },
        { R"({"version": ")" + current.toUtf8() + R"(.0"})", updateUpToDate },
        { R"({"version": "0"})", updateUpToDate },
    };
    for (const Case& c : cases) {
        server.enqueue(FeedAnswer::raw(200, c.body, "application/json"), u"feed.json"_s);
        EXPECT_EQ(check(feed()), c.toast) << c.body.constData();
    }
    EXPECT_TRUE(opener.openedAddress().isEmpty());
    // One request for each case means that no check asked twice. The assertion also guards
    // constFirst, which needs a list that is not empty.
    ASSERT_EQ(server.requests().size(), qsizetype(std::size(cases)));
    EXPECT_EQ(server.requests().constFirst().method, "GET");
}

TEST_F(UpdateControllerTest, AnythingButAFeedFailsTheCheck)
{
    // A valid offer, used as the body of the 404, cut-off and oversized answers: if the fault
    // around it were overlooked, the toast would announce a new version instead of a failure.
    const QByteArray newer = R"({"version": ")" + newerThan(current).toUtf8() + R"("})";
    FeedAnswer redirect = FeedAnswer::raw(302, {});
    redirect.headers.append(qMakePair(QByteArray("Location"), QByteArray("/nivlet/other.json")));
    FeedAnswer cutOff = FeedAnswer::raw(200, newer, "application/json");
    cutOff.cutOff = true;
    struct Case {
        const char* what;
        FeedAnswer answer;
    };
    const Case cases[] = {
        { "no JSON", FeedAnswer::raw(200, "<html>update</html>") },
        { "a list", FeedAnswer::raw(200, "[]", "application/json") },
        { "no version", FeedAnswer::raw(200, "{}", "application/json") },
        { "a number", FeedAnswer::raw(200, R"({"version": 2})", "application/json") },
        { "an empty version", FeedAnswer::raw(200, R"({"version": ""})", "application/json") },
        { "more than a version", FeedAnswer::raw(200, R"({"version": "99.0 <b>now</b>"})", "application/json") },
        { "an error", FeedAnswer::raw(404, newer, "application/json") },
        { "a redirect, not followed", redirect },
        { "a cut-off answer", cutOff },
        { "a feed past its bound", FeedAnswer::padded(newer, UpdateController::largestFeed + 1, false) },
        { "a feed past its bound, unannounced", FeedAnswer::padded(newer, 4 * UpdateController::largestFeed, true) },
    };
    // A good feed waits at the redirect's target, so following the redirect would show up as a
    // different toast.
    server.enqueue(FeedAnswer::raw(200, newer, "application/json"), u"other.json"_s);
    for (const Case& c : cases) {
        server.enqueue(c.answer, u"feed.json"_s);
        EXPECT_EQ(check(feed()), updateCheckFailed) << c.what;
    }
}

TEST_F(UpdateControllerTest, AFeedThatIsDownOrSilentFailsTheCheck)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    // The system picked a free port, which has to be read before close() gives it up. Afterwards
    // nothing listens there and the connection fails.
    const QUrl nobody(u"http://127.0.0.1:%1/feed.json"_s.arg(closed.serverPort()));
    closed.close();
    EXPECT_EQ(check(nobody), updateCheckFailed);

    SilentServer silent(SilentServer::After::holdOpen);
    // The short limit ends the wait, as the server holds the connection open. The request count
    // below shows that the server was reached.
    EXPECT_EQ(check(silent.origin().resolved(QUrl(u"/feed.json"_s)), 300ms), updateCheckFailed);
    EXPECT_EQ(silent.requests().size(), 1);
}

// The program with a feed: ordinary runs check it from the menu; demo, snapshot and script runs have no updater.
class UpdateCheckInTheProgram : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeCalendarServer server;

    AppDelegate::Environment environment() const
    {
        AppDelegate::Environment environment;
        environment.settingsFolder = dir.path() + u"/config"_s;
        environment.dataFolder = dir.path() + u"/data"_s;
        environment.clock = std::make_shared<ManualClock>(demoNow());
        // Set for demo, snapshot and script runs too, so a missing updater there comes from the
        // options and not from a missing feed.
        environment.updateFeed = server.baseUrl().resolved(QUrl(u"/feed.json"_s)).toString();
        return environment;
    }

    void TearDown() override
    {
        // The list is a copy, so windows can be deleted while looping over it. This also runs when
        // an assertion ended the test early, and keeps main windows from reaching later tests.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == u"main") {
                delete window;
            }
        }
    }
};

TEST_F(UpdateCheckInTheProgram, OnlyOrdinaryRunsCheckAndTheMenuItemAsksTheFeed)
{
    const auto with = [](const std::function<void(LaunchOptions&)>& set) {
        LaunchOptions options;
        set(options);
        return options;
    };
    const LaunchOptions unchecked[] = {
        with([](LaunchOptions& o) { o.demo = true; }),
        with([](LaunchOptions& o) { o.snapshot = u"shot.png"_s; }),
        with([](LaunchOptions& o) { o.script = u"walk.json"_s; }),
    };
    for (const LaunchOptions& options : unchecked) {
        AppDelegate delegate(options, environment());
        EXPECT_EQ(delegate.updater(), nullptr);
        EXPECT_EQ(delegate.openMainWindow()->commands()->checkForUpdates(), nullptr);
    }

    AppDelegate delegate(LaunchOptions(), environment());
    ASSERT_NE(delegate.updater(), nullptr);
    MainWindow* window = delegate.openMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QAction* item = window->commands()->checkForUpdates();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), u"アップデートを確認…");

    // Chosen with the pointer, from the application's menu.
    QMenuBar* bar = window->menuBar();
    // value(0) gives null for an empty menu bar, which the next assertion reports.
    QAction* applicationMenu = bar->actions().value(0);
    ASSERT_TRUE(applicationMenu && applicationMenu->menu());
    ASSERT_TRUE(applicationMenu->menu()->actions().contains(item));
    server.enqueue(FeedAnswer::raw(200, R"({"version": "0"})", "application/json"), u"feed.json"_s);
    const std::optional<QString> toast = nextToast(*delegate.model(), [&] {
        // Each click uses the coordinates of its own widget. The item can be clicked only once the
        // first click has brought the menu on screen, hence the wait between them.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(applicationMenu).center());
        QMenu* menu = applicationMenu->menu();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    });
    EXPECT_EQ(toast, updateUpToDate);
    // The server is the same for all four runs, so this also shows that nothing was asked before
    // the click.
    EXPECT_EQ(server.requests().size(), 1);
}

} // namespace
} // namespace nivlet
