/*
 * Drives the model's week loading against loopback fakes: most tests get a signed-in model with
 * one finished load from startedModel(), then change the server's answers, reload or move the
 * week, and read back events, errors, toast and phase. Checked ids and extra calendars are set
 * before the model starts so that its first load includes them. Error answers and latency are set
 * after startedModel(), or that first load would meet them. The last two tests use the demo
 * service instead.
 */
#include "app/state/AppModel.h"
#include "core/model/store/CacheStore.h"
#include "core/model/store/WeekCache.h"
#include "core/service/NetworkError.h"
#include "tests/app/state/AppModelTestSupport.h"
#include "tests/support/SilentServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

using namespace nivlet;
using namespace nivlet::test;

TEST_F(GoogleAppModelTest, UnreadableColleagueIsShownAsBusyBlocks)
{
    server.addCalendar({ carol, carol, QStringLiteral("none"), {}, false, true });
    server.addEvent(
        carol, timedEvent(QStringLiteral("hidden"), "2026-12-16T13:00:00+09:00", "2026-12-16T14:00:00+09:00"));
    // startedModel() adds only the calendars of me and bob, so carol's must already be on the
    // server and checked when it runs the first load.
    prefs.setCheckedIds(QList<QString> { me, carol });
    const auto model = startedModel();
    const auto blocks = model->eventsByCalendar().value(carol);
    ASSERT_EQ(blocks.size(), 1);
    // The event from 13:00 to 14:00 comes back as one busy block. Falling back to busy times
    // counts as a result, so carol is listed in busyOnlyIds() and gets no error.
    EXPECT_TRUE(blocks.first().isBusyBlock);
    EXPECT_TRUE(model->busyOnlyIds().contains(carol));
    EXPECT_FALSE(model->calendarErrors().contains(carol));
}

TEST_F(GoogleAppModelTest, FailedCalendarKeepsWhatItShowedAndGetsItsError)
{
    const auto model = startedModel();
    ASSERT_EQ(eventIds(model->eventsByCalendar().value(bob)), QList<QString> { QStringLiteral("review") });
    // The error is queued for bob's path alone, so the same reload still succeeds for me.
    server.enqueue(FakeCalendarServer::Answer::error(400, "invalid", "Bad Request"), QStringLiteral("/bob@"));
    model->reloadWeek();
    waitForLoad(*model);
    // The events from the first load must survive the failed one, with the server's own message
    // kept beside them.
    EXPECT_EQ(eventIds(model->eventsByCalendar().value(bob)), QList<QString> { QStringLiteral("review") });
    EXPECT_EQ(model->calendarErrors().value(bob), QStringLiteral("Bad Request"));
    EXPECT_FALSE(model->calendarErrors().contains(me));
    EXPECT_TRUE(model->failedPeopleIds().contains(bob));
}

TEST_F(GoogleAppModelTest, ALostAnswerIsToldInTheProgramsOwnJapanese)
{
    // A server that takes each request in and drops the connection without answering.
    SilentServer silent;
    storeTokens();
    prefs.setCheckedIds(QList<QString> { me });
    // Only the calendar API's address is swapped. The sign-in provider stays the working fake, so
    // the failure comes from the calendar requests.
    const auto model = googleModel(nullptr, QUrl(silent.origin().toString() + QStringLiteral("/calendar/v3")));
    const QString lost = NetworkError::describe(QNetworkReply::RemoteHostClosedError);
    // Guards the comparisons below: a text with Latin letters could be Qt's English message passed
    // through unchanged.
    ASSERT_FALSE(lost.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))));

    await(model->start()); // the calendar list's answer is lost: a toast
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->toast().has_value(); }));
    EXPECT_EQ(model->toast(), lost);

    // This reload runs only if the model became ready despite the lost list, and it knows which
    // calendar to ask for from the checked ids in the settings.
    model->reloadWeek(); // and the shown calendar's events: its failure text
    waitForLoad(*model);
    EXPECT_EQ(model->calendarErrors().value(me), lost);
}

TEST_F(GoogleAppModelTest, AServerThatNeverAnswersIsToldAsATimeOut)
{
    // Qt ends a transfer past its time limit as if it had been cancelled: the user must read a time-out.
    SilentServer hanging(SilentServer::After::holdOpen);
    storeTokens();
    prefs.setCheckedIds(QList<QString> { me });
    const auto model = googleModel(nullptr, QUrl(hanging.origin().toString() + QStringLiteral("/calendar/v3")));
    auto* api = dynamic_cast<GoogleCalendarAPI*>(model->service());
    ASSERT_TRUE(api);
    // Set before start() so that the list request is already limited. At 300 ms it ends long
    // before the 10 s wait below, so the time-out seen is the client's.
    api->requests().setTimeLimit(std::chrono::milliseconds(300));
    const QString timedOut = NetworkError::describe(QNetworkReply::TimeoutError);

    await(model->start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->toast().has_value(); }, 10000));
    EXPECT_EQ(model->toast(), timedOut);

    model->reloadWeek();
    waitForLoad(*model);
    EXPECT_EQ(model->calendarErrors().value(me), timedOut);
}

TEST_F(GoogleAppModelTest, AnEndedSignInAbandonsTheWholeLoad)
{
    const auto model = startedModel();
    const auto before = model->eventsByCalendar();
    // Puts something new on the server, so that applying even my part of the abandoned load would
    // show in the comparison with `before`.
    server.addEvent(me, timedEvent(QStringLiteral("new"), "2026-12-18T10:00:00+09:00", "2026-12-18T11:00:00+09:00"));
    server.enqueue(FakeCalendarServer::Answer::unauthorized(), QStringLiteral("/bob@"));
    // Both answers are needed: the 401 makes the client ask for a new token, and the refusal of
    // that refresh is what ends the sign-in.
    provider.setTokenAnswer(std::pair(400, QByteArray(R"({"error": "invalid_grant"})")));
    model->reloadWeek();
    waitForLoad(*model);
    EXPECT_EQ(model->phase(), AppModel::Phase::signedOut);
    EXPECT_EQ(model->eventsByCalendar(), before);
    EXPECT_TRUE(model->toast());
}

TEST_F(GoogleAppModelTest, OnlyTheNewestLoadApplies)
{
    const auto model = startedModel();
    server.setLatency(std::chrono::milliseconds(300));
    model->reloadWeek();
    server.setLatency(std::chrono::milliseconds(0));
    server.addEvent(me, timedEvent(QStringLiteral("later"), "2026-12-18T10:00:00+09:00", "2026-12-18T11:00:00+09:00"));
    // Started with no wait in between, so the first load is still under way when this one takes
    // its place.
    model->reloadWeek();
    waitForLoad(*model);
    EXPECT_EQ(model->eventsByCalendar().value(me).size(), 2);
    // waitForLoad() is satisfied by the newest load, so the overtaken one has to be waited for
    // separately before the count is checked again.
    waitForWorkToEnd(*model); // the first load's answers arrive and are dropped
    EXPECT_EQ(model->eventsByCalendar().value(me).size(), 2);
    EXPECT_FALSE(model->isLoading());
}

TEST_F(GoogleAppModelTest, CancelledLoadIsDropped)
{
    const auto model = startedModel();
    server.setLatency(std::chrono::milliseconds(200));
    server.addEvent(me, timedEvent(QStringLiteral("late"), "2026-12-18T10:00:00+09:00", "2026-12-18T11:00:00+09:00"));
    model->reloadWeek();
    model->cancelWeekLoad();
    EXPECT_FALSE(model->isLoading());
    waitForWorkToEnd(*model);
    // Only "standup" remains. "late" was on the server before the load began, so an applied answer
    // would give 2.
    EXPECT_EQ(model->eventsByCalendar().value(me).size(), 1);
}

TEST_F(GoogleAppModelTest, ShowWeekDrawsTheCachedWeekAtOnce)
{
    const auto model = startedModel();
    const Instant next = model->week().addDays(model->weekStart(), 7);
    CalEvent cached { .id = QStringLiteral("cached"), .calendarId = me };
    // 01:00 UTC is 10:00 in Tokyo on Monday the 21st, inside the week being shown next.
    cached.start.dateTime = QStringLiteral("2026-12-21T01:00:00Z");
    cached.end.dateTime = QStringLiteral("2026-12-21T02:00:00Z");
    model->cache().save(WeekCache { next, next, { { me, { cached } } } });
    // Holds the answer back so that the checks after shiftWeek() see the cached week with its load
    // still running.
    server.setLatency(std::chrono::milliseconds(200));
    QSignalSpy generation(model.get(), &AppModel::loadGenerationChanged);

    model->shiftWeek(1);
    EXPECT_EQ(model->weekStart(), next);
    EXPECT_EQ(eventIds(model->eventsByCalendar().value(me)), QList<QString> { QStringLiteral("cached") });
    EXPECT_TRUE(model->calendarErrors().isEmpty());
    EXPECT_TRUE(model->isLoading());
    waitForLoad(*model);
    EXPECT_TRUE(model->eventsByCalendar().value(me).isEmpty()); // the service has nothing that week

    model->showWeek(next); // the week already shown: not even a reload
    // The spy began after the first load, so the one change is shiftWeek()'s.
    EXPECT_EQ(generation.count(), 1);
}

TEST_F(GoogleAppModelTest, NothingIsCachedWhenNoCalendarGaveEvents)
{
    server.addCalendar({ carol, carol, QStringLiteral("none"), {}, false, true });
    prefs.setCheckedIds(QList<QString> { carol });
    const auto model = startedModel();
    EXPECT_TRUE(model->busyOnlyIds().contains(carol));
    // Busy blocks alone do not make a week worth caching, so no file is written for it.
    EXPECT_FALSE(QFile::exists(model->cache().fileURL(model->weekStart())));

    model->setCheckedIds({});
    model->reloadWeek();
    waitForLoad(*model);
    // With nothing checked, a load must still clear what the previous one left, carol's blocks and
    // busy-only mark included.
    EXPECT_TRUE(model->eventsByCalendar().isEmpty());
    EXPECT_TRUE(model->calendarErrors().isEmpty());
    EXPECT_TRUE(model->busyOnlyIds().isEmpty());
}

TEST_F(GoogleAppModelTest, ReloadOutsideReadyDoesNothing)
{
    // The model is built but never started, so it is not in the ready phase.
    const auto model = googleModel();
    model->reloadWeek();
    EXPECT_EQ(model->loadGeneration(), 0);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(GoogleAppModelTest, DamagedCacheFileReadsAsNoCache)
{
    QDir().mkpath(dataFolder() + QStringLiteral("/Cache"));
    const CacheStore cache(dataFolder() + QStringLiteral("/Cache"));
    // Named for the week the first load shows, so that load is the one to meet the damaged file.
    QFile file(cache.fileURL(demoMonday()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Well-formed JSON with the wrong types inside, so parsing succeeds and decoding has to fail.
    file.write(R"({"weekStart": "yesterday", "eventsByCalendar": [1, 2]})");
    file.close();
    cache.setOwner(me);
    const auto model = startedModel();
    EXPECT_EQ(model->phase(), AppModel::Phase::ready);
    EXPECT_EQ(model->eventsByCalendar().value(me).size(), 1);
}

TEST_F(AppModelTest, WeeksFarAwayAndHugeStepsNeverCrash)
{
    const auto model = demoModel(demoNow());
    await(model->start());
    waitForLoad(*model);
    model->shiftWeek(std::numeric_limits<int>::max());
    model->shiftWeek(std::numeric_limits<int>::min());
    // Applied exactly, the two steps would add up to one week back, so an unchanged Monday shows
    // that both were ignored.
    EXPECT_EQ(model->weekStart(), demoMonday());
    // 26000 weeks, roughly 498 years back, is far but still a step the model takes.
    model->shiftWeek(-52 * 500);
    waitForLoad(*model);
    EXPECT_LT(model->weekStart(), demoMonday());
    for (const auto& list : model->eventsByCalendar()) {
        EXPECT_TRUE(list.isEmpty()); // the sample week is only the week of now
    }
}

TEST_F(AppModelTest, PlaceholderInfoForCalendarsOutsideTheList)
{
    const auto model = demoModel(demoNow());
    // The model has not been started, so the placeholder is built from the id alone, which is kept
    // as typed for the summary.
    const CalendarInfo info = model->calendarInfo(QStringLiteral("Someone@Example.com"));
    EXPECT_EQ(info.summary, QStringLiteral("Someone@Example.com"));
    EXPECT_EQ(info.accessRole, QStringLiteral("none"));
    EXPECT_EQ(info.foregroundColor, QStringLiteral("#ffffff"));
    EXPECT_FALSE(info.isWritable());
    // The colour follows the id whatever its letter case.
    EXPECT_EQ(info.backgroundColor, model->calendarInfo(QStringLiteral("someone@example.com")).backgroundColor);
    EXPECT_EQ(model->primaryCalendarId(), QString());
}
