/*
 * These tests drive AppModel through moving, deleting, recolouring and saving events, first
 * against the demo service and then against a fake calendar server that records requests and can
 * be told to refuse one. An edit shows in the model at once, goes out as a request, and is then
 * confirmed by a reload or undone on refusal, so the tests look at the local state first, wait,
 * and look again. The load generation tells a reload caused by an edit from the load the edit
 * cancels, so it has to be read before the edit. Edits of a recurring occurrence, colours aside,
 * stop at a pending change until a scope is chosen.
 */
#include "app/state/AppModel.h"
#include "core/model/base/Localized.h"
#include "core/model/records/GoogleTimes.h"
#include "tests/app/state/AppModelTestSupport.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace nivlet;
using namespace nivlet::test;
using Answer = FakeCalendarServer::Answer;

namespace {

// The zone name goes along with the offset because a recurring event is expanded in a named zone,
// which an offset alone does not give.
QJsonObject time(const char* dateTime)
{
    return { { QStringLiteral("dateTime"), QString::fromLatin1(dateTime) },
        { QStringLiteral("timeZone"), QStringLiteral("Asia/Tokyo") } };
}

// A weekly series on Wednesdays at 15:00 from 2 December 2026, with a guest: the occurrence of the shown week is
// its third.
QJsonObject weeklySeries(const QString& id)
{
    // COUNT=6 puts the occurrences on 2, 9, 16, 23 and 30 December and 6 January. The shown week
    // holds only the one on the 16th, with two before it and three after it, so the scopes "this",
    // "following" and "all" each mean a different set.
    return {
        { QStringLiteral("id"), id },
        { QStringLiteral("summary"), QStringLiteral("定例") },
        { QStringLiteral("start"), time("2026-12-02T15:00:00+09:00") },
        { QStringLiteral("end"), time("2026-12-02T16:00:00+09:00") },
        { QStringLiteral("recurrence"), QJsonArray { QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=WE;COUNT=6") } },
        { QStringLiteral("attendees"),
            QJsonArray { QJsonObject { { QStringLiteral("email"), me }, { QStringLiteral("self"), true } },
                QJsonObject { { QStringLiteral("email"), bob } } } },
    };
}

// Looks only in the user's own calendar and returns the first match, which is enough while a
// series has one occurrence in the shown week. The result is a copy, so a test can go on comparing
// against it after the model has changed or reloaded.
std::optional<CalEvent> occurrenceOf(const AppModel& model, const QString& seriesId)
{
    for (const auto& event : model.eventsByCalendar().value(me)) {
        if (event.recurringEventId == seriesId) {
            return event;
        }
    }
    return std::nullopt;
}

// One expected request: the HTTP method and the path without its query. Tests check the query and
// the body separately.
struct Sent {
    const char* method;
    QString path;
};

// Compares position by position, so the order of the requests counts as well as their number. It
// returns void because the ASSERT macros need that.
void expectWrites(const QList<FakeCalendarServer::Request>& got, const QList<Sent>& want)
{
    // A wrong count returns from this helper at once, which keeps the loop from indexing past the
    // end of the shorter list. It does not end the calling test.
    ASSERT_EQ(got.size(), want.size()) << "requests that change something";
    for (qsizetype i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].method, want[i].method) << i;
        EXPECT_EQ(QString::fromUtf8(got[i].path), want[i].path) << i;
    }
}

} // namespace

// Three kinds of edit in a row on one demo model. Each is checked twice, right after the call for
// the local change and again after a reload for what the service kept.
TEST_F(AppModelTest, MovesDeletesAndColoursReachTheDemoWeek)
{
    const auto model = demoModel(demoNow());
    await(model->start());
    waitForLoad(*model);
    const QString& demo = DemoCalendarService::me;
    const auto writing = findEvent(*model, demo, QStringLiteral("m3"));
    const auto shoot = findEvent(*model, demo, QStringLiteral("m6"));
    const auto lunch = findEvent(*model, demo, QStringLiteral("m10"));
    ASSERT_TRUE(writing && shoot && lunch);
    const GregorianCalendar& calendar = model->week().calendar;

    const Instant start = instantAt("2026-12-15T14:00:00+09:00");
    // The edit itself raises the generation by one when it cancels the current load, and the
    // reload raises it again. From 5, the move gives 6 and the reload 7, so waiting past
    // generation + 1 skips the cancelled load and ends with the real one.
    qint64 generation = model->loadGeneration();
    model->moveEvent(*writing, start, start.addingSeconds(3600));
    EXPECT_EQ(findEvent(*model, demo, QStringLiteral("m3"))->startDate(calendar), start); // at once
    waitForReloadAfter(*model, generation + 1);
    EXPECT_EQ(findEvent(*model, demo, QStringLiteral("m3"))->startDate(calendar), start); // and kept by the service
    EXPECT_EQ(findEvent(*model, demo, QStringLiteral("m3"))->endDate(calendar), start.addingSeconds(3600));

    // The event is selected before it is deleted so that the test can see the deletion clear the
    // selection.
    model->setSelectedEventKey(shoot->key());
    generation = model->loadGeneration();
    model->removeEvent(*shoot);
    EXPECT_FALSE(findEvent(*model, demo, QStringLiteral("m6")));
    EXPECT_EQ(model->selectedEventKey(), std::nullopt);
    waitForReloadAfter(*model, generation + 1);
    EXPECT_EQ(model->toast(), localized("予定を削除しました"));
    EXPECT_FALSE(findEvent(*model, demo, QStringLiteral("m6")));

    // The spy is made only after the delete's reload has ended, so whatever it counts belongs to
    // the colour change.
    QSignalSpy loads(model.get(), &AppModel::loadGenerationChanged);
    model->setEventColor(*lunch, QStringLiteral("7"));
    EXPECT_EQ(findEvent(*model, demo, QStringLiteral("m10"))->colorId, QStringLiteral("7"));
    waitForWorkToEnd(*model);
    EXPECT_EQ(loads.count(), 1); // the cancelled load only: a colour does not reload
    // A colour change brings no reload of its own, so without this one the last check would only
    // see the local edit again and not what the service stored.
    model->reloadWeek();
    waitForLoad(*model);
    EXPECT_EQ(findEvent(*model, demo, QStringLiteral("m10"))->colorId, QStringLiteral("7"));
}

// Guests are told only if the setting is on and somebody other than the user and the rooms
// attends. Each case changes one of these conditions and reads the outcome from the sendUpdates
// parameter.
TEST_F(GoogleAppModelTest, MoveSendsTheNewTimesAndTellsGuestsOnlyWhenAsked)
{
    struct Case {
        const char* name;
        QList<Attendee> attendees;
        bool setting;
        const char* sendUpdates;
    };
    const Attendee self { .email = me, .isSelf = true };
    const Attendee guest { .email = bob };
    const Attendee room { .email = QStringLiteral("room@resource.calendar.google.com"), .resource = true };
    const Case cases[] = {
        { "a guest, setting on", { self, guest }, true, "all" },
        { "a guest, setting off", { self, guest }, false, "none" },
        { "only the user and a room", { self, room }, true, "none" },
        { "nobody", {}, true, "none" },
    };
    const auto model = startedModel();
    // Every case moves to its own hour, 11:00, 12:00, 13:00 and 14:00 on 16 December, so the start
    // checked after the reload cannot be left over from the case before.
    int hour = 11;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.setSendInvitesByDefault(c.setting);
        CalEvent standup = *findEvent(*model, me, QStringLiteral("standup"));
        // The attendees are put on the copy handed to moveEvent, so the choice of whom to tell has
        // to come from the event passed in.
        standup.attendees = c.attendees;
        const Instant start = instantAt("2026-12-16T00:00:00+09:00").addingSeconds(hour++ * 3600.0);
        server.clearRequests();
        const qint64 generation = model->loadGeneration();
        model->moveEvent(standup, start, start.addingSeconds(1800));
        waitForReloadAfter(*model, generation + 1);
        const auto sent = writes();
        expectWrites(sent, { { "PATCH", QStringLiteral("/calendars/me@example.com/events/standup") } });
        EXPECT_EQ(sent[0].query.value(QStringLiteral("sendUpdates")), QString::fromLatin1(c.sendUpdates));
        const auto times = googleTimes(start, start.addingSeconds(1800), false, model->week().calendar);
        // The whole body is compared, so the request must carry the new start and end and nothing
        // else. A further field in the patch would fail here.
        EXPECT_EQ(JSONValue::decode(sent[0].body),
            JSONValue::object({ { QStringLiteral("start"), times.start.requestJSON() },
                { QStringLiteral("end"), times.end.requestJSON() } }));
        EXPECT_EQ(findEvent(*model, me, QStringLiteral("standup"))->startDate(model->week().calendar), start);
    }
}

// An all-day event has dates and no times, and its end date is exclusive: 15 to 16 December is the
// single day of the 15th. The move to 17 to 19 December therefore makes it two days long, the 17th
// and the 18th.
TEST_F(GoogleAppModelTest, AllDayEventsMoveByDates)
{
    QJsonObject holiday { { QStringLiteral("id"), QStringLiteral("off") },
        { QStringLiteral("summary"), QStringLiteral("休暇") },
        { QStringLiteral("start"), QJsonObject { { QStringLiteral("date"), QStringLiteral("2026-12-15") } } },
        { QStringLiteral("end"), QJsonObject { { QStringLiteral("date"), QStringLiteral("2026-12-16") } } } };
    server.addEvent(me, holiday);
    const auto model = startedModel();
    const auto off = findEvent(*model, me, QStringLiteral("off"));
    ASSERT_TRUE(off);
    server.clearRequests();
    const qint64 generation = model->loadGeneration();
    // The instants are midnights in Tokyo and must become dates in the model's calendar. Midnight
    // on the 17th at +09:00 is 15:00 on the 16th in UTC, so a conversion through UTC would be a
    // day early.
    model->moveEvent(*off, instantAt("2026-12-17T00:00:00+09:00"), instantAt("2026-12-19T00:00:00+09:00"));
    EXPECT_EQ(findEvent(*model, me, QStringLiteral("off"))->start.date, QStringLiteral("2026-12-17"));
    waitForReloadAfter(*model, generation + 1);
    const auto sent = writes();
    ASSERT_EQ(sent.size(), 1);
    // The body names dateTime as null next to each date, since in a patch a null clears the field
    // while a missing one is left as it was.
    EXPECT_EQ(JSONValue::decode(sent[0].body),
        parsed(
            R"({"start": {"date": "2026-12-17", "dateTime": null}, "end": {"date": "2026-12-19", "dateTime": null}})"));
    EXPECT_EQ(findEvent(*model, me, QStringLiteral("off"))->end.date, QStringLiteral("2026-12-19"));
}

// Undoing a refused edit must touch that edit's event alone. Putting back a snapshot of the whole
// list would also lose the other move, which was accepted.
TEST_F(GoogleAppModelTest, TheRefusedOneOfTwoEditsIsPutBack)
{
    server.addEvent(me, timedEvent(QStringLiteral("lunch"), "2026-12-16T12:00:00+09:00", "2026-12-16T13:00:00+09:00"));
    server.addEvent(me, timedEvent(QStringLiteral("demo"), "2026-12-17T12:00:00+09:00", "2026-12-17T13:00:00+09:00"));
    const auto model = startedModel();
    // Both events are copied before any edit: the copies are what the moves are called with, and
    // the one of lunch is later compared in full with the restored event.
    const CalEvent standup = *findEvent(*model, me, QStringLiteral("standup"));
    const CalEvent lunch = *findEvent(*model, me, QStringLiteral("lunch"));
    const GregorianCalendar& calendar = model->week().calendar;
    // The delay keeps the first request open while the second is sent, so the two edits really
    // overlap.
    server.setLatency(std::chrono::milliseconds(50));

    // Two moves in flight at once: the first goes through, the second is refused and comes back, then the week
    // reloads.
    server.enqueue(Answer::error(403, "forbidden", "Forbidden"), QStringLiteral("/lunch"), "PATCH");
    const Instant to = instantAt("2026-12-18T09:00:00+09:00");
    // Each move cancels a load and each later starts a reload: from 5, the moves give 6 and 7 and
    // the reloads 8 and 9. Waiting past generation + 3, which is 8, ends with the later reload.
    const qint64 generation = model->loadGeneration();
    model->moveEvent(standup, to, to.addingSeconds(1800));
    model->moveEvent(lunch, to.addingSeconds(3600), to.addingSeconds(7200));
    EXPECT_EQ(findEvent(*model, me, QStringLiteral("lunch"))->startDate(calendar), to.addingSeconds(3600));
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->toast() == QStringLiteral("Forbidden"); }, 10000));
    EXPECT_EQ(findEvent(*model, me, QStringLiteral("lunch")), lunch); // back at once, before the reload
    waitForReloadAfter(*model, generation + 3); // two cancelled loads, then both edits' reloads
    EXPECT_EQ(findEvent(*model, me, QStringLiteral("standup"))->startDate(calendar), to);
    EXPECT_EQ(findEvent(*model, me, QStringLiteral("lunch")), lunch);
    EXPECT_EQ(model->phase(), AppModel::Phase::ready);
    waitForWorkToEnd(*model); // the first edit's reload, overtaken by the second's
}

// The list goes through three states: without lunch after the local delete, with lunch last after
// the refusal, and in the server's order after the reload. The middle one is short-lived, so it is
// caught by recording every change signal rather than by looking at the model.
TEST_F(GoogleAppModelTest, RefusedDeleteComesBackAtTheEndUntilTheReloadRestoresTheOrder)
{
    server.addEvent(me, timedEvent(QStringLiteral("lunch"), "2026-12-16T12:00:00+09:00", "2026-12-16T13:00:00+09:00"));
    server.addEvent(me, timedEvent(QStringLiteral("demo"), "2026-12-17T12:00:00+09:00", "2026-12-17T13:00:00+09:00"));
    const auto model = startedModel();
    const auto order = eventIds(model->eventsByCalendar().value(me));
    ASSERT_EQ(order, (QList<QString> { QStringLiteral("standup"), QStringLiteral("lunch"), QStringLiteral("demo") }));
    server.enqueue(Answer::error(403, "forbidden", "Forbidden"), QStringLiteral("/lunch"), "DELETE");
    QList<QList<QString>> shown; // every state of the list, in order
    QObject::connect(model.get(), &AppModel::eventsByCalendarChanged,
        [&] { shown.append(eventIds(model->eventsByCalendar().value(me))); });
    // The setting is on, so the "none" expected in the request below comes from the event having
    // no guests and not from the setting.
    prefs.setSendInvitesByDefault(true);
    model->setSelectedEventKey(findEvent(*model, me, QStringLiteral("lunch"))->key());
    model->removeEvent(*findEvent(*model, me, QStringLiteral("lunch")));
    EXPECT_EQ(model->selectedEventKey(), std::nullopt);
    EXPECT_EQ(eventIds(model->eventsByCalendar().value(me)),
        (QList<QString> { QStringLiteral("standup"), QStringLiteral("demo") }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->toast() == QStringLiteral("Forbidden"); }, 10000));
    // A refused delete is followed by a reload too, and it is this reload that moves lunch from
    // the end back to its place.
    waitForLoad(*model);
    EXPECT_TRUE(
        shown.contains(QList<QString> { QStringLiteral("standup"), QStringLiteral("demo"), QStringLiteral("lunch") }));
    EXPECT_EQ(eventIds(model->eventsByCalendar().value(me)), order);
    const auto sent = writes();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, "DELETE");
    EXPECT_EQ(sent[0].path, "/calendars/me@example.com/events/lunch");
    EXPECT_EQ(sent[0].query.value(QStringLiteral("sendUpdates")), u"none"); // nobody to tell
    EXPECT_TRUE(sent[0].body.isEmpty());
}

// Unlike a move or a delete, a colour change is not followed by a reload whether it is accepted or
// refused. The refused event must therefore be restored completely from what the model itself
// holds.
TEST_F(GoogleAppModelTest, RefusedColourIsPutBackWithoutAReload)
{
    server.addEvent(me, timedEvent(QStringLiteral("lunch"), "2026-12-16T12:00:00+09:00", "2026-12-16T13:00:00+09:00"));
    const auto model = startedModel();
    server.enqueue(Answer::error(403, "forbidden", "Forbidden"), QStringLiteral("/lunch"), "PATCH");
    const CalEvent lunch = *findEvent(*model, me, QStringLiteral("lunch"));
    const qint64 generation = model->loadGeneration();
    // With the setting on, the "none" checked below shows that colour changes ignore it.
    prefs.setSendInvitesByDefault(true);
    model->setEventColor(*findEvent(*model, me, QStringLiteral("standup")), QStringLiteral("11"));
    model->setEventColor(lunch, QStringLiteral("2"));
    EXPECT_EQ(findEvent(*model, me, QStringLiteral("lunch"))->colorId, QStringLiteral("2"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->toast() == QStringLiteral("Forbidden"); }, 10000));
    waitForWorkToEnd(*model);
    EXPECT_EQ(findEvent(*model, me, QStringLiteral("lunch")), lunch);
    EXPECT_EQ(findEvent(*model, me, QStringLiteral("standup"))->colorId, QStringLiteral("11"));
    EXPECT_EQ(model->loadGeneration(), generation + 2); // the two cancelled loads, no reload
    EXPECT_FALSE(model->isLoading());
    const auto sent = writes();
    ASSERT_EQ(sent.size(), 2);
    // The two requests may have arrived in either order, so each is matched to its event by path
    // instead of by position.
    for (const auto& request : sent) {
        EXPECT_EQ(request.method, "PATCH");
        EXPECT_EQ(request.query.value(QStringLiteral("sendUpdates")), u"none"); // a colour tells nobody
        const bool standup = request.path == "/calendars/me@example.com/events/standup";
        EXPECT_TRUE(standup || request.path == "/calendars/me@example.com/events/lunch");
        EXPECT_EQ(
            JSONValue::decode(request.body), standup ? parsed(R"({"colorId": "11"})") : parsed(R"({"colorId": "2"})"));
    }

    // Clearing sends null; refused too, so the test ends once the request is over.
    server.enqueue(Answer::error(403, "forbidden", "Refused"), {}, "PATCH");
    // The event has colour 11 from the accepted change above, so that is the value the refusal has
    // to bring back, not the colour it had at the start.
    model->setEventColor(*findEvent(*model, me, QStringLiteral("standup")), std::nullopt);
    EXPECT_EQ(findEvent(*model, me, QStringLiteral("standup"))->colorId, std::nullopt);
    // This refusal has a message of its own. Waiting for "Forbidden" again would succeed at once
    // on the toast left by the earlier one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->toast() == QStringLiteral("Refused"); }, 30000));
    EXPECT_EQ(JSONValue::decode(writes().last().body), parsed(R"({"colorId": null})"));
    EXPECT_EQ(findEvent(*model, me, QStringLiteral("standup"))->colorId, QStringLiteral("11"));
}

// Three reasons forbid an edit: a read-only calendar, a busy block, and a calendar the model does
// not know. For each of them move, delete, colour and open must all do nothing, without a request,
// a draft or a question about the scope.
TEST_F(GoogleAppModelTest, EventsTheUserMayNotChangeAreLeftAlone)
{
    const auto model = startedModel();
    const auto review = findEvent(*model, bob, QStringLiteral("review")); // bob's calendar is read-only
    ASSERT_TRUE(review);
    CalEvent block = *findEvent(*model, me, QStringLiteral("standup"));
    block.isBusyBlock = true;
    // This copy starts from the busy block, so the flag is cleared again. The unknown calendar is
    // then the only reason left to turn the event away.
    CalEvent foreign = block;
    foreign.isBusyBlock = false;
    foreign.calendarId = QStringLiteral("unknown@example.com");
    const auto before = model->eventsByCalendar();
    model->setSelectedEventKey(review->key());
    // A count of signals also catches a pending change that was set and then dropped, which a look
    // at the final value would miss.
    QSignalSpy pending(model.get(), &AppModel::pendingSeriesChangeChanged);
    server.clearRequests();
    for (const CalEvent& event : { *review, block, foreign }) {
        // Each event is tried again as part of a series, because a recurring event takes the path
        // that asks for a scope, and the permission has to be checked before that question.
        CalEvent recurring = event;
        recurring.recurringEventId = QStringLiteral("series");
        for (const CalEvent& e : { event, recurring }) {
            model->moveEvent(e, demoNow(), demoNow().addingSeconds(600));
            model->removeEvent(e);
            model->setEventColor(e, QStringLiteral("3"));
            model->openEvent(e);
        }
    }
    waitForWorkToEnd(*model);
    EXPECT_EQ(model->eventsByCalendar(), before);
    EXPECT_EQ(model->selectedEventKey(), review->key());
    EXPECT_EQ(pending.count(), 0);
    EXPECT_EQ(model->draft(), std::nullopt);
    // All requests are looked at here, not just the writes, so even a reload set off by a rejected
    // edit would fail the test.
    EXPECT_TRUE(server.requests().isEmpty());
}

// Moving an occurrence only stores the question, and resolveSeriesChange does the work. "This"
// patches the occurrence and "all" patches the series, while "following" takes two requests in a
// fixed order: a patch of the old series, then a post of a new event.
TEST_F(GoogleAppModelTest, EveryScopeOfAMoveOfAnOccurrence)
{
    struct Case {
        RecurrenceScope scope;
        QList<Sent> writes; // %1: the series, %2: the occurrence
    };
    const Case cases[] = {
        { RecurrenceScope::this_, { { "PATCH", QStringLiteral("/calendars/me@example.com/events/%2") } } },
        { RecurrenceScope::following,
            { { "PATCH", QStringLiteral("/calendars/me@example.com/events/%1") },
                { "POST", QStringLiteral("/calendars/me@example.com/events") } } },
        { RecurrenceScope::all, { { "PATCH", QStringLiteral("/calendars/me@example.com/events/%1") } } },
    };
    const auto model = startedModel();
    prefs.setSendInvitesByDefault(true);
    for (const auto& c : cases) {
        // Each scope gets a series with its own id, since the series of the earlier cases stay on
        // the server and would otherwise be mixed up with it.
        const QString series = QStringLiteral("move") + rawValue(c.scope);
        SCOPED_TRACE(series.toStdString());
        server.addEvent(me, weeklySeries(series));
        model->reloadWeek();
        waitForLoad(*model);
        const auto occurrence = occurrenceOf(*model, series);
        ASSERT_TRUE(occurrence);
        const auto before = model->eventsByCalendar();
        const Instant to = instantAt("2026-12-16T17:00:00+09:00");
        server.clearRequests();

        model->moveEvent(*occurrence, to, to.addingSeconds(3600));
        ASSERT_TRUE(model->pendingSeriesChange());
        // The change is copied because resolving it clears the one in the model, and it is still
        // needed as the argument.
        const PendingSeriesChange change = *model->pendingSeriesChange();
        ASSERT_TRUE(std::holds_alternative<PendingSeriesChange::Move>(change.kind));
        EXPECT_EQ(std::get<PendingSeriesChange::Move>(change.kind).event, *occurrence);
        EXPECT_EQ(model->eventsByCalendar(), before); // nothing moves before the scope is chosen

        const qint64 generation = model->loadGeneration();
        model->resolveSeriesChange(change, c.scope);
        EXPECT_FALSE(model->pendingSeriesChange());
        EXPECT_EQ(occurrenceOf(*model, series)->startDate(model->week().calendar), to);
        waitForReloadAfter(*model, generation + 1);
        QList<Sent> want;
        for (const auto& sent : c.writes) {
            // The markers are filled with replace, not arg: arg fills the lowest marker it finds,
            // so a path with only %2 would receive the series id in place of the occurrence id.
            want.append({ sent.method,
                QString(sent.path)
                    .replace(QStringLiteral("%1"), series)
                    .replace(QStringLiteral("%2"), occurrence->id) });
        }
        expectWrites(writes(), want);
        // The series has a guest and the setting is on, so the guest is told. For "following" the
        // last write is the post of the new event.
        EXPECT_EQ(writes().last().query.value(QStringLiteral("sendUpdates")), u"all");
        // The service's answer replaces the local move: the old occurrence is gone from its old time.
        const auto shown = model->eventsByCalendar().value(me);
        EXPECT_FALSE(std::any_of(shown.cbegin(), shown.cend(), [&](const CalEvent& event) {
            return event.recurringEventId == series && event.start == occurrence->start;
        }));
    }
}

// The requests differ from those of a move: "this" deletes the occurrence and "all" the series,
// but "following" needs just one patch of the series, as nothing new has to be created.
TEST_F(GoogleAppModelTest, EveryScopeOfADeleteOfAnOccurrence)
{
    struct Case {
        RecurrenceScope scope;
        QList<Sent> writes;
    };
    const Case cases[] = {
        { RecurrenceScope::this_, { { "DELETE", QStringLiteral("/calendars/me@example.com/events/%2") } } },
        { RecurrenceScope::following, { { "PATCH", QStringLiteral("/calendars/me@example.com/events/%1") } } },
        { RecurrenceScope::all, { { "DELETE", QStringLiteral("/calendars/me@example.com/events/%1") } } },
    };
    const auto model = startedModel();
    for (const auto& c : cases) {
        const QString series = QStringLiteral("delete") + rawValue(c.scope);
        SCOPED_TRACE(series.toStdString());
        server.addEvent(me, weeklySeries(series));
        model->reloadWeek();
        waitForLoad(*model);
        const auto occurrence = occurrenceOf(*model, series);
        ASSERT_TRUE(occurrence);
        server.clearRequests();

        model->removeEvent(*occurrence);
        ASSERT_TRUE(model->pendingSeriesChange());
        // The occurrence stays visible while the question is open and goes only when the scope is
        // resolved.
        ASSERT_TRUE(occurrenceOf(*model, series));
        const qint64 generation = model->loadGeneration();
        model->resolveSeriesChange(*model->pendingSeriesChange(), c.scope);
        EXPECT_FALSE(occurrenceOf(*model, series));
        waitForReloadAfter(*model, generation + 1);
        QList<Sent> want;
        for (const auto& sent : c.writes) {
            want.append({ sent.method,
                QString(sent.path)
                    .replace(QStringLiteral("%1"), series)
                    .replace(QStringLiteral("%2"), occurrence->id) });
        }
        expectWrites(writes(), want);
        EXPECT_EQ(model->toast(), localized("予定を削除しました"));
        EXPECT_FALSE(occurrenceOf(*model, series));
    }
}

// The third way to a scope question is saving a draft. The draft comes from openEvent, as it would
// in the editor, so it carries whatever the model needs to find the occurrence again.
TEST_F(GoogleAppModelTest, EveryScopeOfASavedEditOfAnOccurrence)
{
    const RecurrenceScope scopes[] = { RecurrenceScope::this_, RecurrenceScope::following, RecurrenceScope::all };
    const auto model = startedModel();
    for (const auto scope : scopes) {
        const QString series = QStringLiteral("save") + rawValue(scope);
        SCOPED_TRACE(series.toStdString());
        server.addEvent(me, weeklySeries(series));
        model->reloadWeek();
        waitForLoad(*model);
        const auto occurrence = occurrenceOf(*model, series);
        ASSERT_TRUE(occurrence);
        model->openEvent(*occurrence);
        EventDraft draft = *model->draft();
        // The model's own draft is closed and the edited copy is passed to saveDraft, which takes
        // the draft as its argument.
        model->setDraft(std::nullopt);
        draft.summary = QStringLiteral("定例（新）");
        server.clearRequests();
        model->saveDraft(draft);
        ASSERT_TRUE(model->pendingSeriesChange());
        const qint64 generation = model->loadGeneration();
        model->resolveSeriesChange(*model->pendingSeriesChange(), scope);
        EXPECT_FALSE(model->pendingSeriesChange());
        waitForReloadAfter(*model, generation + 1);
        EXPECT_EQ(model->toast(), localized("予定を更新しました"));
        const auto shown = model->eventsByCalendar().value(me);
        // Any recurring event with the new title counts, whatever its series, since a change of
        // the following occurrences can put them in a new series under another id.
        EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(), [](const CalEvent& event) {
            return event.recurringEventId && event.summary == QStringLiteral("定例（新）");
        }));
        const auto sent = writes();
        ASSERT_FALSE(sent.isEmpty());
        const QByteArray occurrencePath = "/calendars/me@example.com/events/" + occurrence->id.toUtf8();
        // Both sides are booleans, so this checks two things: with "this" the first write goes to
        // the occurrence, and with the other scopes it must not.
        EXPECT_EQ(sent.first().path == occurrencePath, scope == RecurrenceScope::this_);
    }
}

// Only one change can wait at a time, and until it is resolved it has altered nothing. Cancelling
// therefore just drops the question and has no event to put back.
TEST_F(GoogleAppModelTest, CancellingAWaitingMoveRestoresNothingAndRecolouringNeverAsks)
{
    server.addEvent(me, weeklySeries(QStringLiteral("weekly")));
    const auto model = startedModel();
    const auto occurrence = occurrenceOf(*model, QStringLiteral("weekly"));
    ASSERT_TRUE(occurrence);
    const auto before = model->eventsByCalendar();
    server.clearRequests();
    model->moveEvent(*occurrence, demoNow(), demoNow().addingSeconds(600));
    model->removeEvent(*occurrence); // replaces the waiting move
    ASSERT_TRUE(std::holds_alternative<PendingSeriesChange::Delete>(model->pendingSeriesChange()->kind));
    model->cancelSeriesChange();
    EXPECT_FALSE(model->pendingSeriesChange());
    EXPECT_EQ(model->draft(), std::nullopt);
    EXPECT_EQ(model->eventsByCalendar(), before);

    // Refused, so the test ends once the request is over.
    server.enqueue(Answer::error(403, "forbidden", "Refused"), {}, "PATCH");
    // A colour applies to this one occurrence without asking for a scope, so the patch goes to the
    // occurrence's id and not to the series.
    model->setEventColor(*occurrence, QStringLiteral("4"));
    EXPECT_FALSE(model->pendingSeriesChange());
    EXPECT_EQ(occurrenceOf(*model, QStringLiteral("weekly"))->colorId, QStringLiteral("4"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->toast() == QStringLiteral("Refused"); }, 30000));
    expectWrites(writes(), { { "PATCH", QStringLiteral("/calendars/me@example.com/events/") + occurrence->id } });
    EXPECT_EQ(writes().first().query.value(QStringLiteral("sendUpdates")), u"none");
}

// Calls revertLocalEvent directly on lists set by hand, with no loading or requests, to cover its
// three cases: the event is still in the list, it has been removed, or its calendar has no entry
// at all.
TEST_F(AppModelTest, RevertPutsTheEventBackInPlaceOrAtTheEnd)
{
    const auto model = demoModel(demoNow());
    CalEvent a { .id = QStringLiteral("a"), .calendarId = me, .summary = QStringLiteral("a") };
    CalEvent b { .id = QStringLiteral("b"), .calendarId = me };
    CalEvent c { .id = QStringLiteral("c"), .calendarId = me };
    model->setEventsByCalendar({ { me, { a, b, c } } });
    // The older copy has the same id but another summary, so the event must be found by its id and
    // replaced where it stands, between no other changes to b and c.
    CalEvent older = a;
    older.summary = QStringLiteral("before");
    // The data version must grow with a revert as well, so that anything comparing versions
    // notices the change.
    const qint64 version = model->dataVersion();
    model->revertLocalEvent(older);
    EXPECT_EQ(model->eventsByCalendar().value(me), (QList<CalEvent> { older, b, c }));
    EXPECT_GT(model->dataVersion(), version);

    model->setEventsByCalendar({ { me, { a, c } } });
    // The place b once had is not remembered, so it goes to the end and the list reads a, c, b.
    // After a refused delete it is the reload that restores the order.
    model->revertLocalEvent(b);
    EXPECT_EQ(eventIds(model->eventsByCalendar().value(me)),
        (QList<QString> { QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b") }));

    // The map has no entry for this calendar, so the revert has to create the list and not drop
    // the event.
    model->revertLocalEvent(CalEvent { .id = QStringLiteral("x"), .calendarId = bob });
    EXPECT_EQ(eventIds(model->eventsByCalendar().value(bob)), QList<QString> { QStringLiteral("x") });
}
