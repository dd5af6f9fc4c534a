/*
 * Follows an account through AppModel: start, sign-in in the browser, sign-out and the next start.
 * start picks the phase from what it finds: no OAuth client leads to setup, a client without a
 * session to signed out, and a stored session to ready. Besides the phase, the tests check what
 * outlives a model, namely the saved calendar selection and the week cache with its owner, because
 * a later start reads both. Delays on the fake server hold a load open where the order of answers
 * matters.
 */
#include "app/state/AppModel.h"
#include "core/model/store/CacheStore.h"
#include "core/model/store/WeekCache.h"
#include "core/service/demo/DemoData.h"
#include "tests/app/state/AppModelTestSupport.h"
#include "tests/support/CurlBrowser.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace nivlet;
using namespace nivlet::test;

TEST_F(AppModelTest, DemoStartIsReadyWithTheDemoAccountGroupsAndWeek)
{
    const auto model = demoModel();
    await(model->start());
    EXPECT_EQ(model->phase(), AppModel::Phase::ready);
    EXPECT_EQ(model->email(), DemoCalendarService::me);
    EXPECT_EQ(model->groups(), DemoData::groups());
    EXPECT_EQ(ids(model->calendars()), ids(DemoData::calendars()));
    // First run: the calendars the account shows, without meeting rooms.
    QList<QString> expected;
    // Keeps the order of the demo calendars, since checkedIds is compared as a list and a
    // different order would fail.
    for (const auto& calendar : DemoData::calendars()) {
        if (calendar.selected && !prefs.roomRules().isRoom(calendar)) {
            expected.append(calendar.id);
        }
    }
    EXPECT_EQ(model->checkedIds(), expected);
    waitForLoad(*model);
    EXPECT_FALSE(model->eventsByCalendar().value(DemoCalendarService::me).isEmpty());
    EXPECT_FALSE(QFile::exists(model->cache().fileURL(model->weekStart()))); // demo mode never caches
}

TEST_F(GoogleAppModelTest, StartDecidesThePhase)
{
    // googleModel is called after this change, so the model is built without a client.
    bundled.reset();
    auto unconfigured = googleModel();
    await(unconfigured->start());
    EXPECT_EQ(unconfigured->phase(), AppModel::Phase::needsSetup);

    bundled = FakeOAuthProvider::client();
    auto configured = googleModel();
    await(configured->start());
    EXPECT_EQ(configured->phase(), AppModel::Phase::signedOut);
    EXPECT_TRUE(configured->usesBundledConfig());

    const auto model = startedModel();
    EXPECT_EQ(model->phase(), AppModel::Phase::ready);
    EXPECT_EQ(model->email(), QStringLiteral("me@example.com"));
    EXPECT_EQ(
        model->checkedIds(), (QList<QString> { QStringLiteral("me@example.com"), QStringLiteral("bob@example.com") }));
    EXPECT_EQ(model->eventsByCalendar().value(QStringLiteral("me@example.com")).size(), 1);
    EXPECT_EQ(model->primaryCalendarId(), QStringLiteral("me@example.com"));
}

TEST_F(GoogleAppModelTest, SavedSelectionWinsOverTheAccountsOnTheNextStart)
{
    // Saved before the model starts. Without it, the start would check both me and bob, as the
    // test above shows; the saved list replaces that choice and is not merged with it.
    prefs.setCheckedIds(QList<QString> { QStringLiteral("bob@example.com") });
    const auto model = startedModel();
    EXPECT_EQ(model->checkedIds(), QList<QString> { QStringLiteral("bob@example.com") });
}

TEST_F(GoogleAppModelTest, SavingAClientTrimsItAndLeadsToSignIn)
{
    bundled.reset();
    const auto model = googleModel();
    await(model->start());
    // Spaces, tabs and line breaks around pasted values are dropped: "  id.apps \n" is stored as
    // "id.apps" and "\tsecret " as "secret".
    await(model->saveClientConfig(QStringLiteral("  id.apps \n"), QStringLiteral("\tsecret ")));
    EXPECT_EQ(model->phase(), AppModel::Phase::signedOut);
    EXPECT_EQ(await(model->auth()->clientConfig()),
        (OAuthClientConfig { QStringLiteral("id.apps"), QStringLiteral("secret") }));

    const auto refused = googleModel();
    await(refused->start());
    // The id is only a space, so nothing is left of it after trimming and the client is refused
    // with a toast.
    await(refused->saveClientConfig(QStringLiteral(" "), QStringLiteral("secret")));
    EXPECT_TRUE(refused->toast());
}

TEST_F(GoogleAppModelTest, BrowserSignInEndsReadyAndALateFailureOnlyShowsAToast)
{
    server.addCalendar({ QStringLiteral("alice@example.com"), QStringLiteral("Alice") });
    const auto model = googleModel();
    await(model->start());
    ASSERT_EQ(model->phase(), AppModel::Phase::signedOut);

    CurlBrowser browser;
    // The browser is passed in as the opener, so the whole exchange runs inside this one await and
    // the phase can be checked right after it.
    await(model->signIn([&browser](const QUrl& url) {
        browser.open(url);
        return true;
    }));
    EXPECT_EQ(model->phase(), AppModel::Phase::ready);
    EXPECT_EQ(model->email(), FakeOAuthProvider::email());
    EXPECT_EQ(browser.openedCount(), 1);
    // Ready is reached before the week has loaded; letting that load end keeps it out of the
    // second sign-in.
    waitForLoad(*model);

    provider.setAuthorizationError(QStringLiteral("access_denied"));
    // Sets only the phase and does not sign out, so that the second attempt begins from the
    // signed-out screen.
    model->setPhase(AppModel::Phase::signedOut);
    await(model->signIn([&browser](const QUrl& url) {
        browser.open(url);
        return true;
    }));
    // The refusal is not thrown out of signIn: the phase stays as it was and the toast tells the
    // user.
    EXPECT_EQ(model->phase(), AppModel::Phase::signedOut);
    EXPECT_TRUE(model->toast());
}

TEST_F(GoogleAppModelTest, WithoutAnOpenerTheBrowserOpensOnTheMainThread)
{
    const auto model = googleModel();
    model->openSignInURL(QUrl(QStringLiteral("https://accounts.example/auth")), {});
    // The call only queues the opening, so the list is still empty here and fills once the event
    // loop runs in the wait below.
    EXPECT_TRUE(opened.isEmpty()); // posted, not called
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 2000));
}

TEST_F(GoogleAppModelTest, SignOutForgetsEverythingOfTheAccount)
{
    const auto model = startedModel();
    // Makes sure there is a cached week to lose; otherwise the last check of this test would pass
    // without proving anything.
    ASSERT_TRUE(QFile::exists(model->cache().fileURL(model->weekStart())));
    // Each piece of state is filled first, so that finding it empty after the sign-out means it
    // was cleared. The room map holds a key with an empty list, which is enough to make it
    // non-empty.
    model->setSelectedEventKey(QStringLiteral("k"));
    model->setDraft(EventDraft { .id = QUuid::createUuid(), .calendarId = QStringLiteral("me@example.com") });
    model->setPendingSeriesChange(PendingSeriesChange { QUuid::createUuid(), PendingSeriesChange::Delete {} });
    model->setBusyOnlyIds({ QStringLiteral("bob@example.com") });
    model->setRoomEvents({ { QStringLiteral("room"), {} } });
    server.setLatency(std::chrono::milliseconds(300));
    model->reloadWeek(); // still on its way when the account signs out
    // Taken after reloadWeek has started its load, so the rise checked below comes from the
    // sign-out. The higher generation marks that load as outdated.
    const qint64 generation = model->loadGeneration();

    await(model->signOut());
    EXPECT_EQ(model->phase(), AppModel::Phase::signedOut);
    EXPECT_EQ(model->email(), std::nullopt);
    EXPECT_TRUE(model->calendars().isEmpty());
    EXPECT_TRUE(model->eventsByCalendar().isEmpty());
    EXPECT_TRUE(model->checkedIds().isEmpty());
    EXPECT_EQ(model->selectedEventKey(), std::nullopt);
    EXPECT_EQ(model->draft(), std::nullopt);
    EXPECT_FALSE(model->pendingSeriesChange());
    EXPECT_TRUE(model->busyOnlyIds().isEmpty());
    EXPECT_TRUE(model->roomEvents().isEmpty());
    EXPECT_FALSE(model->isLoading());
    EXPECT_GT(model->loadGeneration(), generation);
    // Nullopt and not an empty list: no selection is saved any more, which differs from a saved
    // choice of no calendars.
    EXPECT_EQ(prefs.checkedIds(), std::nullopt);
    EXPECT_EQ(model->toast(), std::nullopt); // the provider confirmed the revocation

    // The load that was on its way must not bring the old account's week back, on screen or on disk.
    waitForWorkToEnd(*model);
    EXPECT_TRUE(model->eventsByCalendar().isEmpty());
    EXPECT_FALSE(QFile::exists(model->cache().fileURL(model->weekStart())));
}

TEST_F(GoogleAppModelTest, UnconfirmedRevocationSaysSo)
{
    const auto model = startedModel();
    // The provider fails to revoke the tokens, yet the sign-out on this computer still goes
    // through. The toast must then say that only this computer is signed out.
    provider.setRevocationStatus(500);
    await(model->signOut());
    EXPECT_EQ(model->phase(), AppModel::Phase::signedOut);
    ASSERT_TRUE(model->toast());
    EXPECT_TRUE(model->toast()->startsWith(QStringLiteral("このコンピューターからはログアウトしました")));
}

TEST_F(GoogleAppModelTest, AnotherAccountNeverSeesTheCachedWeek)
{
    // A week cached for someone else, whose session ended without a sign-out.
    const CacheStore cache(dataFolder() + QStringLiteral("/Cache"));
    const Instant monday = demoMonday();
    // The calendar id is the same as the new account's, so the id alone cannot tell the two apart;
    // only the owner stored with the cache can.
    CalEvent secret { .id = QStringLiteral("secret"), .calendarId = QStringLiteral("me@example.com") };
    secret.start.dateTime = QStringLiteral("2026-12-15T01:00:00Z");
    secret.end.dateTime = QStringLiteral("2026-12-15T02:00:00Z");
    cache.save(WeekCache { monday, monday, { { QStringLiteral("me@example.com"), { secret } } } });
    cache.setOwner(QStringLiteral("someone-else@example.com"));

    server.addCalendar({ QStringLiteral("me@example.com"), QStringLiteral("Me") });
    // Holds the server's answers back, so that right after start any event on screen could only
    // have come from the cache.
    server.setLatency(std::chrono::milliseconds(200));
    storeTokens(QStringLiteral("me@example.com"));
    const auto model = googleModel();
    await(model->start());
    EXPECT_TRUE(model->eventsByCalendar().value(QStringLiteral("me@example.com")).isEmpty());
    waitForLoad(*model);
    // The cache has changed hands: the new account's start replaced the former owner.
    EXPECT_EQ(cache.owner(), QStringLiteral("me@example.com"));

    // The same account again keeps its cache and shows it at once.
    const auto again = googleModel();
    await(again->start());
    // Still loading and already showing events: they come from the week the model above saved, not
    // from the server.
    EXPECT_TRUE(again->isLoading());
    EXPECT_FALSE(again->eventsByCalendar().isEmpty());
    waitForLoad(*again);
}
