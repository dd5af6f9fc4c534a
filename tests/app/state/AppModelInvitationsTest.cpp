/*
 * Follows invitations from being found in the shown week to being answered. An answer is put on
 * the shown event first and sent to the service after that; a refused single answer is taken back.
 * Accepting all sends the answers one after the other, counts the failures and then reloads the
 * week, while a single answer causes no reload. The demo service covers the plain course, and the
 * fake server refuses chosen requests.
 */
#include "app/state/AppModel.h"
#include "core/model/base/Localized.h"
#include "tests/app/state/AppModelTestSupport.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace nivlet;
using namespace nivlet::test;
using Answer = FakeCalendarServer::Answer;

namespace {

// Keeps three results apart: "(none)" when the event or the user's own entry is missing, an empty
// optional for an entry without an answer, and otherwise the answer. A vanished event thus cannot
// pass for an unanswered one.
std::optional<QString> ownAnswer(const std::optional<CalEvent>& event)
{
    if (!event || !event->selfAttendee()) {
        return QStringLiteral("(none)");
    }
    return event->selfAttendee()->responseStatus;
}

// An invitation from bob in the fake's form, with the user's answer (none: no answer member).
QJsonObject invitation(const QString& id, const char* start, const char* answer)
{
    // Goes first in the attendee list. The accept-all test relies on this when it reads the answer
    // from the first attendee of a sent body.
    QJsonObject self { { QStringLiteral("email"), me }, { QStringLiteral("self"), true } };
    if (answer) {
        self.insert(QStringLiteral("responseStatus"), QString::fromLatin1(answer));
    }
    // The end is one hour after the start, with the offset kept: 10:00:00+09:00 gives
    // 11:00:00+09:00.
    const QDateTime begin = QDateTime::fromString(QString::fromLatin1(start), Qt::ISODate);
    return {
        { QStringLiteral("id"), id },
        { QStringLiteral("summary"), id },
        { QStringLiteral("start"), QJsonObject { { QStringLiteral("dateTime"), QString::fromLatin1(start) } } },
        { QStringLiteral("end"),
            QJsonObject { { QStringLiteral("dateTime"), begin.addSecs(3600).toString(Qt::ISODate) } } },
        { QStringLiteral("organizer"), QJsonObject { { QStringLiteral("email"), bob } } },
        { QStringLiteral("attendees"),
            QJsonArray { self,
                QJsonObject { { QStringLiteral("email"), bob }, { QStringLiteral("organizer"), true },
                    { QStringLiteral("responseStatus"), QStringLiteral("accepted") } } } },
    };
}

} // namespace

TEST_F(AppModelTest, OpenInvitationsAreUnacceptedUndeclinedAndOnTheUsersOwnCalendars)
{
    const QString reader = QStringLiteral("team@example.com");
    const QString room = QStringLiteral("example.com_room-a@resource.calendar.google.com");
    const auto model = demoModel(demoNow()); // never started: the state is set by hand
    model->setEmail(me);
    model->setCalendars({
        CalendarInfo { .id = me, .summary = me, .primary = true, .accessRole = QStringLiteral("owner") },
        CalendarInfo { .id = reader, .summary = reader, .accessRole = QStringLiteral("reader") },
        CalendarInfo { .id = room, .summary = QStringLiteral("会議室A"), .accessRole = QStringLiteral("owner") },
    });
    // All three calendars are shown, so events of the read-only calendar and the room are left out
    // because of the calendar, not because it is hidden.
    model->setCheckedIds({ me, reader, room });
    struct Case {
        const char* id;
        QString calendarId;
        std::optional<QString> answer; // the user's own answer; "-" for no own entry
        bool organizer;
        bool open;
    };
    // Answers are compared exactly: "Accepted" with a capital is not the accepted answer and stays
    // open. An organizer's own event is never open, whatever its answer says.
    const Case cases[] = {
        { "unanswered", me, std::nullopt, false, true },
        { "needsAction", me, QStringLiteral("needsAction"), false, true },
        { "tentative", me, QStringLiteral("tentative"), false, true },
        { "odd answer", me, QStringLiteral("Accepted"), false, true },
        { "accepted", me, QStringLiteral("accepted"), false, false },
        { "declined", me, QStringLiteral("declined"), false, false },
        { "organized", me, QStringLiteral("needsAction"), true, false },
        { "not invited", me, QStringLiteral("-"), false, false },
        { "read-only", reader, QStringLiteral("needsAction"), false, false },
        { "room", room, QStringLiteral("needsAction"), false, false },
    };
    QMap<QString, QList<CalEvent>> events;
    QList<QString> expected;
    int hour = 8;
    for (const auto& c : cases) {
        CalEvent event { .id = QString::fromLatin1(c.id), .calendarId = c.calendarId };
        // Starts run from 08:00 for the first row to 17:00 for the tenth, each half an hour long.
        // The order of the week is therefore the order of the table, and the expected ids can be
        // collected in this loop.
        const Instant start = instantAt("2026-12-15T00:00:00+09:00").addingSeconds(hour++ * 3600.0);
        event.start.dateTime = start.toDateTime().toString(Qt::ISODate);
        event.end.dateTime = start.addingSeconds(1800).toDateTime().toString(Qt::ISODate);
        // A row with "-" gets no attendees at all, so the event has no own entry to answer.
        if (c.answer != QStringLiteral("-")) {
            event.attendees = { Attendee { .email = bob, .responseStatus = QStringLiteral("accepted") },
                Attendee { .email = me, .responseStatus = c.answer, .organizer = c.organizer, .isSelf = true } };
        }
        events[c.calendarId].append(event);
        if (c.open) {
            expected.append(event.id);
        }
    }
    model->setEventsByCalendar(events);
    EXPECT_EQ(eventIds(model->pendingInvitations()), expected);
}

TEST_F(AppModelTest, AcceptingAllTheDemoInvitations)
{
    const auto model = demoModel(demoNow());
    await(model->start());
    waitForLoad(*model);
    const auto open = model->pendingInvitations();
    ASSERT_EQ(eventIds(open), (QList<QString> { QStringLiteral("m5"), QStringLiteral("m7") }));
    const qint64 generation = model->loadGeneration();
    model->acceptAllInvitations();
    // Checked before anything is awaited: the local answers must be in place when
    // acceptAllInvitations() returns.
    for (const auto& event : open) { // shown at once
        EXPECT_EQ(ownAnswer(findEvent(*model, event.calendarId, event.id)), QStringLiteral("accepted"));
    }
    waitForReloadAfter(*model, generation + 1);
    EXPECT_EQ(model->toast(), localized("%1件の招待を承諾しました").arg(2));
    EXPECT_EQ(model->toast(), QStringLiteral("2件の招待を承諾しました"));
    EXPECT_TRUE(model->pendingInvitations().isEmpty()); // as the service now holds them

    // An unchanged generation shows that the second call neither sends nor reloads anything.
    const qint64 after = model->loadGeneration();
    model->acceptAllInvitations(); // nothing open: nothing happens
    EXPECT_EQ(model->loadGeneration(), after);
}

TEST_F(AppModelTest, OneDemoAnswerIsShownAtOnceAndKept)
{
    const auto model = demoModel(demoNow());
    await(model->start());
    waitForLoad(*model);
    const auto event = findEvent(*model, DemoCalendarService::me, QStringLiteral("m5"));
    ASSERT_TRUE(event);
    // The order counts: stop loads, set the local answer, then send. A load still running could
    // put the service's older answer back over the local one.
    model->cancelWeekLoad();
    model->applyLocalResponse(*event, ResponseStatus::declined);
    EXPECT_EQ(ownAnswer(findEvent(*model, event->calendarId, event->id)), QStringLiteral("declined"));
    const qint64 generation = model->loadGeneration();
    await(model->sendResponse(*event, ResponseStatus::declined));
    EXPECT_EQ(model->loadGeneration(), generation); // a single answer does not reload
    // Fetches the event again, so the check after it sees the answer the service stored and not
    // just the local one.
    model->reloadWeek();
    waitForLoad(*model);
    EXPECT_EQ(ownAnswer(findEvent(*model, event->calendarId, event->id)), QStringLiteral("declined"));
}

TEST_F(GoogleAppModelTest, AcceptAllCountsTheRefusedOneAndReloads)
{
    // Three open forms: not answered yet, tentative, and no answer member at all. The fourth event
    // is declined, so it must be neither changed nor sent.
    server.addEvent(me, invitation(QStringLiteral("inv1"), "2026-12-15T10:00:00+09:00", "needsAction"));
    server.addEvent(me, invitation(QStringLiteral("inv2"), "2026-12-16T13:00:00+09:00", "tentative"));
    server.addEvent(me, invitation(QStringLiteral("inv3"), "2026-12-17T16:00:00+09:00", nullptr));
    server.addEvent(me, invitation(QStringLiteral("no"), "2026-12-18T16:00:00+09:00", "declined"));
    const auto model = startedModel();
    ASSERT_EQ(eventIds(model->pendingInvitations()),
        (QList<QString> { QStringLiteral("inv1"), QStringLiteral("inv2"), QStringLiteral("inv3") }));
    // The second answer of the sequence is refused.
    server.enqueue(
        { Answer::slow(std::chrono::milliseconds(0)), Answer::error(403, "forbidden", "Forbidden") }, {}, "PATCH");
    // Leaves only the requests of the acceptance for writes() to find.
    server.clearRequests();
    const qint64 generation = model->loadGeneration();
    model->acceptAllInvitations();
    // At this point inv2 shows as accepted too. Its refusal comes later, and only the reload
    // corrects it.
    for (const char* id : { "inv1", "inv2", "inv3" }) {
        EXPECT_EQ(ownAnswer(findEvent(*model, me, QString::fromLatin1(id))), QStringLiteral("accepted")) << id;
    }
    EXPECT_EQ(ownAnswer(findEvent(*model, me, QStringLiteral("no"))), QStringLiteral("declined"));
    waitForReloadAfter(*model, generation + 1);

    EXPECT_EQ(model->toast(), QStringLiteral("2件を承諾し、1件は失敗しました"));
    // A refused answer is told by the toast alone and does not put the state into an error phase.
    EXPECT_EQ(model->phase(), AppModel::Phase::ready);
    const auto sent = writes();
    // Three requests, so the refusal of the second did not stop the third.
    ASSERT_EQ(sent.size(), 3);
    const char* paths[] = { "/calendars/me@example.com/events/inv1", "/calendars/me@example.com/events/inv2",
        "/calendars/me@example.com/events/inv3" };
    for (qsizetype i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].method, "PATCH");
        EXPECT_EQ(sent[i].path, paths[i]); // one after the other, in the week's order
        EXPECT_EQ(sent[i].query.value(QStringLiteral("sendUpdates")), u"all");
        // The body carries the attendee list, with the user's own entry first as in invitation().
        const auto attendees = JSONValue::decode(sent[i].body)[QStringLiteral("attendees")]->arrayValue();
        ASSERT_TRUE(attendees);
        EXPECT_EQ((*attendees)[0][QStringLiteral("responseStatus")], JSONValue(QStringLiteral("accepted")));
    }
    // The reload shows what the service holds: the refused one keeps its earlier answer.
    EXPECT_EQ(ownAnswer(findEvent(*model, me, QStringLiteral("inv1"))), QStringLiteral("accepted"));
    EXPECT_EQ(ownAnswer(findEvent(*model, me, QStringLiteral("inv2"))), QStringLiteral("tentative"));
    EXPECT_EQ(ownAnswer(findEvent(*model, me, QStringLiteral("inv3"))), QStringLiteral("accepted"));
    // The refused invitation is open again, so the user can answer it once more.
    EXPECT_EQ(eventIds(model->pendingInvitations()), QList<QString> { QStringLiteral("inv2") });
}

// With no refusal, the toast gives only the number accepted. One of the two invitations was
// tentative, which counts the same as an unanswered one.
TEST_F(GoogleAppModelTest, AllAcceptedSaysHowMany)
{
    server.addEvent(me, invitation(QStringLiteral("inv1"), "2026-12-15T10:00:00+09:00", "needsAction"));
    server.addEvent(me, invitation(QStringLiteral("inv2"), "2026-12-16T13:00:00+09:00", "tentative"));
    const auto model = startedModel();
    const qint64 generation = model->loadGeneration();
    model->acceptAllInvitations();
    waitForReloadAfter(*model, generation + 1);
    EXPECT_EQ(model->toast(), QStringLiteral("2件の招待を承諾しました"));
    EXPECT_TRUE(model->pendingInvitations().isEmpty());
}

TEST_F(GoogleAppModelTest, RefusedSingleAnswerTakesTheLocalAnswerBack)
{
    server.addEvent(me, invitation(QStringLiteral("inv1"), "2026-12-15T10:00:00+09:00", "tentative"));
    const auto model = startedModel();
    // A copy from before the local answer. It is passed to both calls below and is also what must
    // be shown again after the refusal.
    const CalEvent before = *findEvent(*model, me, QStringLiteral("inv1"));

    model->cancelWeekLoad();
    model->applyLocalResponse(before, ResponseStatus::declined);
    EXPECT_EQ(ownAnswer(findEvent(*model, me, QStringLiteral("inv1"))), QStringLiteral("declined"));
    server.clearRequests();
    // Refuses one PATCH only, so the second answer further down gets through.
    server.enqueue(Answer::error(403, "forbidden", "Forbidden"), {}, "PATCH");
    await(model->sendResponse(before, ResponseStatus::declined));
    // Compares the whole event, not just the answer: the refusal must leave no trace of the local
    // change.
    EXPECT_EQ(findEvent(*model, me, QStringLiteral("inv1")), before);
    EXPECT_EQ(model->toast(), QStringLiteral("Forbidden"));
    const auto sent = writes();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].query.value(QStringLiteral("sendUpdates")), u"all");

    // Accepted this time, and not reloaded: the local answer stays as it is.
    model->applyLocalResponse(before, ResponseStatus::accepted);
    const qint64 generation = model->loadGeneration();
    await(model->sendResponse(before, ResponseStatus::accepted));
    EXPECT_EQ(model->loadGeneration(), generation);
    EXPECT_EQ(ownAnswer(findEvent(*model, me, QStringLiteral("inv1"))), QStringLiteral("accepted"));
    EXPECT_EQ(server.storedEvents(me).size(), 2);
}

TEST_F(AppModelTest, LocalAnswersChangeOnlyShownEventsWithAnOwnEntry)
{
    const auto model = demoModel(demoNow());
    CalEvent invited { .id = QStringLiteral("a"), .calendarId = me };
    // Two entries marked as the user's own, to show that only the first is changed.
    invited.attendees = { Attendee { .email = bob }, Attendee { .email = me, .isSelf = true },
        Attendee { .email = QStringLiteral("me2@example.com"), .isSelf = true } };
    CalEvent alone { .id = QStringLiteral("b"), .calendarId = me };
    alone.attendees = { Attendee { .email = bob } };
    model->setEventsByCalendar({ { me, { invited, alone } } });
    // Created after the events are set, so that their own signal is not counted.
    QSignalSpy changes(model.get(), &AppModel::eventsByCalendarChanged);

    model->applyLocalResponse(alone, ResponseStatus::accepted); // no own entry
    CalEvent elsewhere = invited;
    elsewhere.calendarId = bob;
    model->applyLocalResponse(elsewhere, ResponseStatus::accepted); // no list for that calendar
    // The calendar has a list here, but the id is not in it. With the two calls above, this covers
    // each way of finding nothing to change.
    CalEvent missing = invited;
    missing.id = QStringLiteral("gone");
    model->applyLocalResponse(missing, ResponseStatus::accepted);
    EXPECT_EQ(changes.count(), 0);
    // Looking for the event must not leave an empty list behind for a calendar that had none.
    EXPECT_FALSE(model->eventsByCalendar().contains(bob));

    const qint64 version = model->dataVersion();
    model->applyLocalResponse(invited, ResponseStatus::tentative);
    EXPECT_EQ(changes.count(), 1);
    // A changed event has to raise the data version too, not only send the signal.
    EXPECT_GT(model->dataVersion(), version);
    const auto attendees = model->eventsByCalendar().value(me).first().attendees;
    EXPECT_EQ(attendees[0].responseStatus, std::nullopt);
    EXPECT_EQ(attendees[1].responseStatus, QStringLiteral("tentative")); // the first own entry only
    EXPECT_EQ(attendees[2].responseStatus, std::nullopt);
}
