/*
 * Follows an event draft through AppModel: made with defaults or opened from an event, validated,
 * turned into a request body, saved, and given back when saving does not go through. The first
 * tests run on the demo service; the GoogleAppModelTest ones run against a fake calendar server
 * and inspect the requests it received. A save closes the editor first, then writes and reloads
 * the week, so tests note the load generation before saving and wait for a later one. A draft
 * returns after a failed validation, a rejected request, a cancelled series choice, or a new
 * sign-in to the same account.
 */
#include "app/state/AppModel.h"
#include "core/model/base/Localized.h"
#include "core/service/demo/DemoData.h"
#include "tests/app/state/AppModelTestSupport.h"
#include "tests/support/CurlBrowser.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace nivlet;
using namespace nivlet::test;
using Answer = FakeCalendarServer::Answer;

namespace {

const QString team = QStringLiteral("team@example.com");
const QString roomId = QStringLiteral("example.com_room-a@resource.calendar.google.com");

// Decodes the body so that tests compare JSON values instead of the exact bytes sent.
JSONValue bodyOf(const FakeCalendarServer::Request& request)
{
    return JSONValue::decode(request.body);
}

// The id serves as the title too. The strings are stored unparsed, which lets a test build an
// event with an unreadable time.
CalEvent timedEvent(const QString& id, const QString& calendarId, const char* start, const char* end)
{
    CalEvent event { .id = id, .calendarId = calendarId, .summary = id };
    event.start.dateTime = QString::fromLatin1(start);
    event.end.dateTime = QString::fromLatin1(end);
    return event;
}

} // namespace

TEST_F(AppModelTest, NewDraftInvitesTheShownPeopleOnceAndNeverTheUserOrARoom)
{
    const auto model = demoModel(demoNow());
    await(model->start());
    // The room calendars come with the load, so taking the first one is valid only after it has
    // finished.
    waitForLoad(*model);
    const QString room = model->roomCalendars().first().id;
    prefs.setSelfAliases({ QStringLiteral("Me.Alias@Example.com") });
    prefs.setDefaultEventMinutes(45);
    prefs.setSendInvitesByDefault(false);
    // Carol appears twice with different case and spacing, the user once in upper case and once
    // under an alias, and a room is checked as well. Comparing the raw strings would let some of
    // them through as guests.
    model->setCheckedIds({ QStringLiteral(" Carol@Example.com "), QStringLiteral("carol@example.com"),
        DemoCalendarService::me.toUpper(), room, QStringLiteral("me.alias@example.com") });

    const Instant start = instantAt("2026-12-17T10:00:00+09:00");
    const EventDraft draft = model->makeDraft(start, std::nullopt, false);
    // The spelling of the first entry is kept with its spaces trimmed; the second Carol is dropped
    // as a duplicate.
    EXPECT_EQ(draft.guests, QList<QString> { QStringLiteral("Carol@Example.com") });
    EXPECT_EQ(draft.calendarId, DemoCalendarService::me);
    // Without a given end the draft lasts the preferred 45 minutes; a given end, as in the last
    // check of this test, takes precedence.
    EXPECT_EQ(draft.end, start.addingSeconds(45 * 60));
    EXPECT_FALSE(draft.sendInvites);
    EXPECT_TRUE(draft.isNew());
    EXPECT_FALSE(draft.id.isNull());
    // Each new draft gets an id of its own, even when made from identical arguments.
    EXPECT_NE(model->makeDraft(start, std::nullopt, false).id, draft.id);
    EXPECT_EQ(model->draft(), std::nullopt); // made, not stored
    const Instant end = instantAt("2026-12-19T00:00:00+09:00");
    EXPECT_EQ(model->makeDraft(start, end, true).end, end);
}

TEST_F(AppModelTest, WithoutAWritablePrimaryTheDraftGoesToThePrimaryId)
{
    const auto model = demoModel(demoNow());
    model->setEmail(me);
    // The primary calendar is read-only and the writable one is not primary. The draft still goes
    // to the primary, not to whichever calendar happens to be writable.
    model->setCalendars({
        CalendarInfo { .id = team, .summary = team, .accessRole = QStringLiteral("writer") },
        CalendarInfo { .id = QStringLiteral("shared@example.com"),
            .summary = QStringLiteral("shared"),
            .primary = true,
            .accessRole = QStringLiteral("reader") },
    });
    EXPECT_EQ(model->makeDraft(demoNow(), std::nullopt, false).calendarId, QStringLiteral("shared@example.com"));
    model->setCalendars({ CalendarInfo { .id = team, .summary = team, .accessRole = QStringLiteral("writer") } });
    EXPECT_EQ(model->makeDraft(demoNow(), std::nullopt, false).calendarId, me); // no primary flag: the address
}

TEST_F(AppModelTest, QuickNewEventStartsAtTheNextHalfHourAfterAQuarter)
{
    struct Case {
        const char* now;
        const char* start;
    };
    // The start is the next full or half hour strictly after now: 09:29 gives 09:30, but 09:30
    // itself gives 10:00. At 23:50 it rolls over to midnight of the next day.
    const Case cases[] = {
        { "2026-12-16T09:14:00+09:00", "2026-12-16T09:30:00+09:00" },
        { "2026-12-16T09:29:00+09:00", "2026-12-16T09:30:00+09:00" },
        { "2026-12-16T09:30:00+09:00", "2026-12-16T10:00:00+09:00" },
        { "2026-12-16T10:00:00+09:00", "2026-12-16T10:30:00+09:00" },
        { "2026-12-16T23:50:00+09:00", "2026-12-17T00:00:00+09:00" },
    };
    prefs.setDefaultEventMinutes(30);
    for (const auto& c : cases) {
        // A new model for each case, since its clock is fixed at construction and a draft left
        // from the previous case would hide a failure.
        const auto model = demoModel(instantAt(c.now));
        await(model->start());
        waitForLoad(*model);
        // Any key will do; it only has to be set so that the test can see the new draft clear it.
        model->setSelectedEventKey(QStringLiteral("selected"));
        const qint64 rooms = model->roomsGeneration();
        model->quickNewEvent();
        ASSERT_TRUE(model->draft()) << c.now;
        EXPECT_EQ(model->draft()->start, instantAt(c.start)) << c.now;
        EXPECT_EQ(model->draft()->end, instantAt(c.start).addingSeconds(30 * 60)) << c.now;
        EXPECT_FALSE(model->draft()->allDay);
        EXPECT_EQ(model->selectedEventKey(), std::nullopt);
        EXPECT_EQ(model->roomsGeneration(), rooms + 1) << "the rooms load for the new draft";
        // The room load runs on after quickNewEvent returns, so it has to finish before the range
        // is checked and the model is destroyed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model->roomsLoading(); }, 10000));
        // The range begins on the day of the draft, not on today, and covers two days. For the
        // 23:50 case that is from 17 December 00:00 to 19 December 00:00.
        const Instant day = model->week().calendar.startOfDay(instantAt(c.start));
        EXPECT_EQ(model->roomsRange(), (Interval { day, model->week().addDays(day, 2) }));
    }
}

TEST_F(AppModelTest, OpeningAnEventSplitsGuestsFromTheRoomAndDropsThePlaceholderTitle)
{
    const auto model = demoModel(demoNow());
    await(model->start());
    waitForLoad(*model);
    prefs.setSendInvitesByDefault(true);
    const QString room = model->roomCalendars().first().id;
    CalEvent event = timedEvent(
        QStringLiteral("x1"), DemoCalendarService::me, "2026-12-17T10:00:00+09:00", "2026-12-17T11:00:00+09:00");
    // The placeholder is display text for an event without a title. It has to become an empty
    // string in the editor, or saving would store it as a real title.
    event.summary = localized("(タイトルなし)");
    event.colorId = QStringLiteral("5");
    event.location = QStringLiteral("7F");
    // The list covers each way an attendee is sorted: the user is left out, ann and the optional
    // ben become guests, the known room fills the room field, and a resource that is not a known
    // room ends up in neither.
    event.attendees = {
        Attendee { .email = DemoCalendarService::me, .isSelf = true },
        Attendee { .email = QStringLiteral("ann@example.com") },
        Attendee { .email = room }, // a known room even without the resource flag
        Attendee { .email = QStringLiteral("projector@resource.example.com"), .resource = true },
        Attendee { .email = QStringLiteral("ben@example.com"), .optional = true },
    };
    model->setSelectedEventKey(event.key());
    const qint64 rooms = model->roomsGeneration();
    model->openEvent(event);
    ASSERT_TRUE(model->draft());
    const EventDraft& draft = *model->draft();
    // The draft keeps the whole original event, which later lets a save tell an update from a
    // creation and notice whether the guests changed.
    EXPECT_EQ(draft.existing, event);
    EXPECT_EQ(draft.calendarId, DemoCalendarService::me);
    EXPECT_EQ(draft.summary, QString());
    EXPECT_EQ(draft.guests, (QList<QString> { QStringLiteral("ann@example.com"), QStringLiteral("ben@example.com") }));
    EXPECT_EQ(draft.roomId, room);
    EXPECT_EQ(draft.start, instantAt("2026-12-17T10:00:00+09:00"));
    EXPECT_EQ(draft.end, instantAt("2026-12-17T11:00:00+09:00"));
    EXPECT_FALSE(draft.allDay);
    EXPECT_EQ(draft.colorId, QStringLiteral("5"));
    EXPECT_EQ(draft.location, QStringLiteral("7F"));
    EXPECT_TRUE(draft.sendInvites);
    EXPECT_EQ(model->selectedEventKey(), std::nullopt);
    EXPECT_EQ(model->roomsGeneration(), rooms + 1);

    // An all-day event reads its dates in the week's calendar.
    CalEvent trip {
        .id = QStringLiteral("trip"), .calendarId = DemoCalendarService::me, .summary = QStringLiteral("旅")
    };
    // The end date is exclusive: the trip covers 17 and 18 December, and the draft keeps midnight
    // of the 19th as its end instead of stepping back a day.
    trip.start.date = QStringLiteral("2026-12-17");
    trip.end.date = QStringLiteral("2026-12-19");
    // Opening another event while a draft is present replaces that draft.
    model->openEvent(trip);
    ASSERT_TRUE(model->draft());
    EXPECT_TRUE(model->draft()->allDay);
    EXPECT_EQ(model->draft()->start, instantAt("2026-12-17T00:00:00+09:00"));
    EXPECT_EQ(model->draft()->end, instantAt("2026-12-19T00:00:00+09:00"));
    EXPECT_EQ(model->draft()->summary, QStringLiteral("旅"));
}

TEST_F(AppModelTest, EventsThatMayNotBeEditedDoNotOpen)
{
    const auto model = demoModel(demoNow());
    await(model->start());
    waitForLoad(*model);
    const QString reader = DemoData::calendars().at(2).id;
    // The calendar is picked by position in the demo data, so this guards the test against that
    // list being reordered.
    ASSERT_EQ(model->calendarInfo(reader).accessRole, QStringLiteral("reader"));
    CalEvent busy = timedEvent(
        QStringLiteral("b"), DemoCalendarService::me, "2026-12-17T10:00:00+09:00", "2026-12-17T11:00:00+09:00");
    busy.isBusyBlock = true;
    CalEvent unreadable
        = timedEvent(QStringLiteral("u"), DemoCalendarService::me, "tomorrow", "2026-12-17T11:00:00+09:00");
    CalEvent noEnd = timedEvent(QStringLiteral("n"), DemoCalendarService::me, "2026-12-17T10:00:00+09:00", "");
    // An empty string would still be a value that fails to parse; the reset makes the end missing
    // altogether, which is a different case from the unreadable start above.
    noEnd.end.dateTime.reset();
    // In order: a calendar the user can only read, a calendar that is not in the list, a busy
    // block, an unreadable start and a missing end.
    const CalEvent cases[] = {
        timedEvent(QStringLiteral("r"), reader, "2026-12-17T10:00:00+09:00", "2026-12-17T11:00:00+09:00"),
        timedEvent(QStringLiteral("s"), QStringLiteral("stranger@example.com"), "2026-12-17T10:00:00+09:00",
            "2026-12-17T11:00:00+09:00"),
        busy,
        unreadable,
        noEnd,
    };
    model->setSelectedEventKey(QStringLiteral("kept"));
    for (const auto& event : cases) {
        model->openEvent(event);
        EXPECT_EQ(model->draft(), std::nullopt) << event.id.toStdString();
    }
    // A refused event leaves the selection alone, whereas a successful open clears it.
    EXPECT_EQ(model->selectedEventKey(), QStringLiteral("kept"));
}

TEST_F(AppModelTest, RequestBodyOfTimedAndAllDayDrafts)
{
    const auto model = demoModel(demoNow());
    await(model->start());
    waitForLoad(*model);
    EventDraft draft
        = model->makeDraft(instantAt("2026-12-17T10:00:00+09:00"), instantAt("2026-12-17T11:30:00+09:00"), false);
    // The spaces around the title are deliberate: the body carries the title as typed, untrimmed.
    draft.summary = QStringLiteral(" 定例 ");
    draft.description = QStringLiteral("議題");
    // This replaces the guests that makeDraft filled in from the shown people, so the expected
    // attendee list is fixed.
    draft.guests = { QStringLiteral("ann@example.com") };
    draft.roomId = model->roomCalendars().first().id;
    const QString roomName = model->roomCalendars().first().summary;
    // No place typed: the room's name is the location.
    const QString expected = QStringLiteral(R"({"summary": " 定例 ",
        "start": {"date": null, "dateTime": "2026-12-17T10:00:00+09:00", "timeZone": "Asia/Tokyo"},
        "end": {"date": null, "dateTime": "2026-12-17T11:30:00+09:00", "timeZone": "Asia/Tokyo"},
        "location": "%1", "description": "議題", "colorId": null,
        "attendees": [{"email": "ann@example.com"}, {"email": "%2", "resource": true}]})")
                                 .arg(roomName, draft.roomId.value());
    EXPECT_EQ(model->requestBody(draft), JSONValue::decode(expected.toUtf8()));

    // A typed place wins over the room's name.
    draft.location = QStringLiteral("本社");
    EXPECT_EQ(model->requestBody(draft)[QStringLiteral("location")], JSONValue(QStringLiteral("本社")));
    // The typed place has to go first, otherwise it would hide what happens with a room that is
    // not in the list: no name can be found, and the location becomes an empty string, not the
    // room's id.
    draft.location.clear();
    draft.roomId = QStringLiteral("unknown-room@resource.calendar.google.com");
    EXPECT_EQ(model->requestBody(draft)[QStringLiteral("location")], JSONValue(QString()));

    // Midnight of the 16th is the exclusive end, so this draft covers 14 and 15 December and the
    // body carries 2026-12-16 unchanged.
    EventDraft allDay
        = model->makeDraft(instantAt("2026-12-14T00:00:00+09:00"), instantAt("2026-12-16T00:00:00+09:00"), true);
    allDay.guests.clear();
    allDay.colorId = QStringLiteral("3");
    const JSONValue body = model->requestBody(allDay);
    // The all-day form mirrors the timed one: dateTime is null, and no time zone is sent.
    EXPECT_EQ(body[QStringLiteral("start")], parsed(R"({"date": "2026-12-14", "dateTime": null})"));
    EXPECT_EQ(body[QStringLiteral("end")], parsed(R"({"date": "2026-12-16", "dateTime": null})"));
    EXPECT_EQ(body[QStringLiteral("colorId")], JSONValue(QStringLiteral("3")));
    EXPECT_EQ(body.member(QStringLiteral("attendees")), nullptr); // nobody to invite
}

TEST_F(AppModelTest, UnchangedGuestsOfAnExistingEventAreLeftAlone)
{
    const auto model = demoModel(demoNow());
    await(model->start());
    waitForLoad(*model);
    const QString room = model->roomCalendars().first().id;
    CalEvent event = timedEvent(
        QStringLiteral("x1"), DemoCalendarService::me, "2026-12-17T10:00:00+09:00", "2026-12-17T11:00:00+09:00");
    // Ann has already accepted. Her answer is what could be lost if the list were rebuilt from
    // plain addresses.
    event.attendees = { Attendee { .email = DemoCalendarService::me, .isSelf = true },
        Attendee { .email = QStringLiteral("ann@example.com"), .responseStatus = QStringLiteral("accepted") },
        Attendee { .email = room, .resource = true } };
    model->openEvent(event);
    ASSERT_TRUE(model->draft());
    EventDraft draft = *model->draft();
    // An empty optional means the guests and room match the event. The attendees member is then
    // omitted from the body, and a patch leaves the stored list as it is.
    EXPECT_EQ(model->attendeesBody(draft), std::nullopt);
    const JSONValue body = model->requestBody(draft);
    EXPECT_EQ(body.member(QStringLiteral("attendees")), nullptr);
    // The event had no location of its own, so the room's name fills it even though the attendees
    // are not sent.
    EXPECT_EQ(body[QStringLiteral("location")], JSONValue(model->roomCalendars().first().summary));

    // One added guest means that the list is sent again. A patch replaces an array as a whole, so
    // the people already invited must go along with their answers.
    draft.guests.append(QStringLiteral("ben@example.com"));
    const auto attendees = model->attendeesBody(draft);
    ASSERT_TRUE(attendees);
    EXPECT_TRUE(attendees->contains(parsed(R"({"email": "ann@example.com", "responseStatus": "accepted"})")));
}

TEST_F(AppModelTest, ValidationNeedsAnEndAfterTheStart)
{
    struct Case {
        const char* start;
        const char* end;
        bool allDay;
        bool valid;
    };
    // All-day drafts are compared by day and timed ones by instant. From 00:00 to 23:00 on the
    // same day is later in time but still invalid for an all-day draft, while 15 minutes are
    // enough for a timed one. An end equal to the start is refused.
    const Case cases[] = {
        { "2026-12-14T00:00:00+09:00", "2026-12-15T00:00:00+09:00", true, true }, // Monday to the exclusive Tuesday
        { "2026-12-14T00:00:00+09:00", "2026-12-14T23:00:00+09:00", true, false }, // one day, no day after
        { "2026-12-14T10:00:00+09:00", "2026-12-14T10:00:00+09:00", false, false },
        { "2026-12-14T10:00:00+09:00", "2026-12-14T09:00:00+09:00", false, false },
        { "2026-12-14T10:00:00+09:00", "2026-12-14T10:15:00+09:00", false, true },
    };
    const auto model = demoModel(demoNow());
    for (const auto& c : cases) {
        // Clears the message of the previous case, so that a valid draft can be seen to produce
        // none.
        model->setToast(std::nullopt);
        const EventDraft draft = model->makeDraft(instantAt(c.start), instantAt(c.end), c.allDay);
        EXPECT_EQ(model->validateDraft(draft), c.valid) << c.start << " " << c.end;
        EXPECT_EQ(model->toast(), c.valid ? std::nullopt : std::optional(localized("終了は開始より後にしてください")));
    }
}

TEST_F(AppModelTest, InvalidDraftIsNeverSentAndComesBack)
{
    const auto model = demoModel(demoNow());
    await(model->start());
    waitForLoad(*model);
    const qint64 generation = model->loadGeneration();
    // Start and end are the same instant, which validation refuses.
    const EventDraft draft = model->makeDraft(demoNow(), demoNow(), false);
    model->saveDraft(draft);
    EXPECT_EQ(model->draft(), draft);
    EXPECT_EQ(model->toast(), localized("終了は開始より後にしてください"));
    // An unchanged generation shows that no reload was started, as would follow a save that was
    // really attempted.
    EXPECT_EQ(model->loadGeneration(), generation);
}

TEST_F(AppModelTest, SavedDraftsReachTheDemoWeekAfterTheReload)
{
    const auto model = demoModel(demoNow());
    await(model->start());
    waitForLoad(*model);
    EventDraft draft
        = model->makeDraft(instantAt("2026-12-18T16:00:00+09:00"), instantAt("2026-12-18T17:00:00+09:00"), false);
    draft.summary = QStringLiteral("振り返り");
    // Stands in for an open editor, so the check after saveDraft sees the stored draft being
    // removed and not one that was never there.
    model->setDraft(draft);
    // Taken before the save, because the reload to wait for is counted from here; reading it
    // afterwards could miss a reload that had already begun.
    qint64 generation = model->loadGeneration();
    model->saveDraft(draft);
    EXPECT_EQ(model->draft(), std::nullopt); // the editor closes before the request
    waitForReloadAfter(*model, generation + 1);
    EXPECT_EQ(model->toast(), localized("予定を作成しました"));
    std::optional<CalEvent> created;
    // The test does not know the id the service gave to the new event, so it looks for the title.
    for (const auto& event : model->eventsByCalendar().value(DemoCalendarService::me)) {
        if (event.summary == QStringLiteral("振り返り")) {
            created = event;
        }
    }
    ASSERT_TRUE(created);

    model->openEvent(*created);
    ASSERT_TRUE(model->draft());
    EventDraft edit = *model->draft();
    edit.summary = QStringLiteral("振り返り会");
    generation = model->loadGeneration();
    model->saveDraft(edit);
    waitForReloadAfter(*model, generation + 1);
    EXPECT_EQ(model->toast(), localized("予定を更新しました"));
    // Looking up the id found after the creation shows that the second save changed that event and
    // did not add another one.
    EXPECT_EQ(findEvent(*model, DemoCalendarService::me, created->id)->summary, QStringLiteral("振り返り会"));
}

TEST_F(GoogleAppModelTest, CreateSendsTheBodyAndInvitesOnlyWhenThereAreGuests)
{
    struct Case {
        bool sendInvites;
        bool withGuests;
        const char* sendUpdates;
    };
    // Invitations go out on creation only when they are wanted and there is somebody to receive
    // them; either condition alone gives "none".
    const Case cases[] = {
        { true, true, "all" },
        { true, false, "none" }, // nobody to tell
        { false, true, "none" },
    };
    const auto model = startedModel();
    for (const auto& c : cases) {
        EventDraft draft
            = model->makeDraft(instantAt("2026-12-18T10:00:00+09:00"), instantAt("2026-12-18T11:00:00+09:00"), false);
        // Bob's calendar is shown, so makeDraft already invites him; the case without guests has
        // to remove him explicitly.
        ASSERT_EQ(draft.guests, QList<QString> { bob });
        draft.summary = QStringLiteral("計画");
        draft.sendInvites = c.sendInvites;
        if (!c.withGuests) {
            draft.guests.clear();
        }
        // Drops the requests of the start and of earlier cases, so that exactly one write is
        // expected below.
        server.clearRequests();
        const qint64 generation = model->loadGeneration();
        model->saveDraft(draft);
        waitForReloadAfter(*model, generation + 1);

        const auto sent = writes();
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_EQ(sent[0].path, "/calendars/me@example.com/events");
        EXPECT_EQ(sent[0].query.value(QStringLiteral("sendUpdates")), QString::fromLatin1(c.sendUpdates));
        // A creation sends the compacted body, while an update is compared with the full one,
        // because there an explicit null has a meaning.
        EXPECT_EQ(bodyOf(sent[0]), model->requestBody(draft).compacted());
        EXPECT_EQ(bodyOf(sent[0]).member(QStringLiteral("attendees")) != nullptr, c.withGuests);
        EXPECT_EQ(model->toast(), localized("予定を作成しました"));
    }
    // The reload brought the new events in.
    qsizetype created = 0;
    for (const auto& event : model->eventsByCalendar().value(me)) {
        created += event.summary == QStringLiteral("計画") ? 1 : 0;
    }
    // One event for each case; the saves differ in guests and invitations but share the title.
    EXPECT_EQ(created, 3);
}

TEST_F(GoogleAppModelTest, UpdateGoesToTheEventsOwnCalendarWithTheDraftsInvitationChoice)
{
    const auto model = startedModel();
    const auto standup = findEvent(*model, me, QStringLiteral("standup"));
    ASSERT_TRUE(standup);
    for (const bool sendInvites : { true, false }) {
        // Both passes open the event as it was first loaded, so the second one sends the same edit
        // and differs only in the invitation choice.
        model->openEvent(*standup);
        ASSERT_TRUE(model->draft());
        EventDraft draft = *model->draft();
        draft.summary = QStringLiteral("朝会");
        draft.sendInvites = sendInvites; // no guests at all: an update still tells them when asked
        draft.start = instantAt("2026-12-16T09:00:00+09:00");
        server.clearRequests();
        const qint64 generation = model->loadGeneration();
        model->saveDraft(draft);
        waitForReloadAfter(*model, generation + 1);
        const auto sent = writes();
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].method, "PATCH");
        EXPECT_EQ(sent[0].path, "/calendars/me@example.com/events/standup");
        // Unlike a creation, an update follows the draft's choice even though it has no guests.
        EXPECT_EQ(sent[0].query.value(QStringLiteral("sendUpdates")), sendInvites ? u"all" : u"none");
        EXPECT_EQ(bodyOf(sent[0]), model->requestBody(draft));
        EXPECT_EQ(model->toast(), localized("予定を更新しました"));
    }
    // Read again from the model after the reload, since standup still holds the values from before
    // the edit.
    const auto changed = findEvent(*model, me, QStringLiteral("standup"));
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->summary, QStringLiteral("朝会"));
    EXPECT_EQ(changed->startDate(model->week().calendar), instantAt("2026-12-16T09:00:00+09:00"));
}

TEST_F(GoogleAppModelTest, UntitledEventKeepsAnEmptyTitleAndAClearedColourIsSentAsNull)
{
    // With the title as the last argument this call picks the support helper that returns a JSON
    // object, not the function of the same name above, which takes the calendar second and returns
    // a CalEvent.
    QJsonObject untitled = timedEvent(
        QStringLiteral("untitled"), "2026-12-17T10:00:00+09:00", "2026-12-17T11:00:00+09:00", QStringLiteral("x"));
    // The server sends no summary at all for an untitled event, so the member is removed and not
    // set to an empty string.
    untitled.remove(QStringLiteral("summary"));
    untitled.insert(QStringLiteral("colorId"), QStringLiteral("4"));
    server.addEvent(me, untitled);
    const auto model = startedModel();
    const auto event = findEvent(*model, me, QStringLiteral("untitled"));
    ASSERT_TRUE(event);
    model->openEvent(*event);
    ASSERT_TRUE(model->draft());
    EventDraft draft = *model->draft();
    EXPECT_EQ(draft.summary, QString());
    // Clearing the colour must reach the server as null. If the member were left out, the patch
    // would keep colour 4.
    draft.colorId.reset();
    server.clearRequests();
    const qint64 generation = model->loadGeneration();
    model->saveDraft(draft);
    waitForReloadAfter(*model, generation + 1);
    const auto sent = writes();
    ASSERT_EQ(sent.size(), 1);
    // The empty title is sent as an empty string, so the placeholder shown for untitled events
    // never gets stored.
    EXPECT_EQ(bodyOf(sent[0])[QStringLiteral("summary")], JSONValue(QString()));
    EXPECT_EQ(bodyOf(sent[0])[QStringLiteral("colorId")], JSONValue());
    // The stored event shows the effect of the null: the colour member is gone, not merely blank.
    for (const auto& stored : server.storedEvents(me)) {
        if (stored.value(QStringLiteral("id")) == QStringLiteral("untitled")) {
            EXPECT_FALSE(stored.contains(QStringLiteral("colorId")));
        }
    }
}

TEST_F(GoogleAppModelTest, CreatingInAHiddenCalendarShowsIt)
{
    // The calendar is writable but not selected on the server, so the model starts with it
    // unchecked.
    server.addCalendar({ team, QStringLiteral("Team"), QStringLiteral("writer"),
        QJsonObject { { QStringLiteral("selected"), false } } });
    const auto model = startedModel();
    ASSERT_FALSE(model->checkedIds().contains(team));
    EventDraft draft
        = model->makeDraft(instantAt("2026-12-18T10:00:00+09:00"), instantAt("2026-12-18T11:00:00+09:00"), false);
    draft.calendarId = team;
    server.clearRequests();
    const qint64 generation = model->loadGeneration();
    model->saveDraft(draft);
    waitForReloadAfter(*model, generation + 1);
    // The calendar is added after the ones already checked, and the new list is saved to the
    // preferences too, so it survives a restart.
    EXPECT_EQ(model->checkedIds(), (QList<QString> { me, bob, team }));
    EXPECT_EQ(prefs.checkedIds(), model->checkedIds());
    EXPECT_EQ(model->eventsByCalendar().value(team).size(), 1);
    // The requests were cleared before the save, so a GET for the team's events can only come from
    // the reload that follows it.
    bool reloadedTeam = false;
    for (const auto& request : server.requests()) {
        reloadedTeam
            = reloadedTeam || (request.method == "GET" && request.path == "/calendars/team@example.com/events");
    }
    EXPECT_TRUE(reloadedTeam);
}

TEST_F(GoogleAppModelTest, FailedSaveReopensTheSameDraftAndReloads)
{
    const auto model = startedModel();
    EventDraft draft
        = model->makeDraft(instantAt("2026-12-18T10:00:00+09:00"), instantAt("2026-12-18T11:00:00+09:00"), false);
    draft.summary = QStringLiteral("大事な予定");
    // Only the next POST is answered with the error; the reload uses GET and still succeeds.
    server.enqueue(Answer::error(400, "invalid", "Bad Request"), {}, "POST");
    const qint64 generation = model->loadGeneration();
    model->saveDraft(draft);
    // The editor closes before the answer is known, so the draft seen after the reload was put
    // back by the failure.
    EXPECT_EQ(model->draft(), std::nullopt);
    waitForReloadAfter(*model, generation + 1);
    EXPECT_EQ(model->draft(), draft); // same id, everything typed
    EXPECT_EQ(model->toast(), QStringLiteral("Bad Request"));
    EXPECT_EQ(model->phase(), AppModel::Phase::ready);
    // A single event is stored for the user, so the rejected draft left nothing behind.
    EXPECT_TRUE(server.storedEvents(me).size() == 1);
}

TEST_F(GoogleAppModelTest, RecurringOccurrenceWaitsForItsScopeAndCancellingReopensTheEditor)
{
    // The series starts on Wednesday 2 December and repeats weekly, which puts an occurrence on
    // the 16th. The model receives that occurrence, not the series event itself.
    server.addEvent(me,
        QJsonObject {
            { QStringLiteral("id"), QStringLiteral("weekly") },
            { QStringLiteral("summary"), QStringLiteral("定例") },
            { QStringLiteral("start"),
                QJsonObject { { QStringLiteral("dateTime"), QStringLiteral("2026-12-02T15:00:00+09:00") },
                    { QStringLiteral("timeZone"), QStringLiteral("Asia/Tokyo") } } },
            { QStringLiteral("end"),
                QJsonObject { { QStringLiteral("dateTime"), QStringLiteral("2026-12-02T16:00:00+09:00") },
                    { QStringLiteral("timeZone"), QStringLiteral("Asia/Tokyo") } } },
            { QStringLiteral("recurrence"), QJsonArray { QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=WE") } },
        });
    const auto model = startedModel();
    std::optional<CalEvent> occurrence;
    // An occurrence is recognised by its reference to the series; the one-off events in the same
    // calendar have none.
    for (const auto& event : model->eventsByCalendar().value(me)) {
        if (event.recurringEventId) {
            occurrence = event;
        }
    }
    ASSERT_TRUE(occurrence);
    model->openEvent(*occurrence);
    EventDraft draft = *model->draft();
    draft.summary = QStringLiteral("定例（変更）");
    model->setDraft(std::nullopt); // the editor closes itself before saving
    server.clearRequests();
    model->saveDraft(draft);
    // Saving stops here: it is not yet known whether the change is meant for this occurrence or
    // for more of the series, so the draft is held in the pending change.
    ASSERT_TRUE(model->pendingSeriesChange());
    ASSERT_TRUE(std::holds_alternative<PendingSeriesChange::Save>(model->pendingSeriesChange()->kind));
    EXPECT_EQ(std::get<PendingSeriesChange::Save>(model->pendingSeriesChange()->kind).draft, draft);
    EXPECT_EQ(model->draft(), std::nullopt);
    // Cancelling gives up only the choice of scope. The typed title returns to the editor with the
    // rest of the draft.
    model->cancelSeriesChange();
    EXPECT_FALSE(model->pendingSeriesChange());
    EXPECT_EQ(model->draft(), draft);
    // Waiting first matters, as a request still under way would otherwise be missed by the check
    // that nothing was written.
    waitForWorkToEnd(*model);
    EXPECT_TRUE(writes().isEmpty());
}

// A save cut off by an ended sign-in keeps what the user typed for that account alone.
TEST_F(GoogleAppModelTest, DraftOfAnEndedSignInComesBackForTheSameAccountOnly)
{
    const QString alice = FakeOAuthProvider::email();
    for (const bool sameAccount : { true, false }) {
        SCOPED_TRACE(sameAccount ? "same account" : "another account");
        // Each pass has its own server and model, so nothing kept from the first account can
        // influence the second pass.
        FakeCalendarServer calendars;
        calendars.addCalendar({ alice, QStringLiteral("Alice"), QStringLiteral("owner"),
            QJsonObject { { QStringLiteral("primary"), true }, { QStringLiteral("selected"), true } } });
        calendars.addCalendar({ me, me, QStringLiteral("owner"),
            QJsonObject { { QStringLiteral("primary"), true }, { QStringLiteral("selected"), true } } });
        // The stored tokens decide whose session is running at first. The provider signs in alice
        // either way, so in the second pass the account changes between the save and the new
        // sign-in.
        storeTokens(sameAccount ? alice : me);
        auto* auth = new AuthManager(store, bundled, &session, provider.endpoints());
        AppModelParts parts;
        parts.auth = auth;
        // The service must use the same AuthManager as the model; with a separate one the model
        // would not notice that the sign-in ended during a calendar request.
        parts.service = std::make_unique<GoogleCalendarAPI>(*auth, &session, calendars.baseUrl());
        parts.clock = clock;
        parts.dataFolder = dataFolder();
        const auto model
            = std::make_unique<AppModel>(&prefs, std::nullopt, false, QTimeZone("Asia/Tokyo"), std::move(parts));
        await(model->start());
        waitForLoad(*model);
        ASSERT_EQ(model->phase(), AppModel::Phase::ready);

        EventDraft draft
            = model->makeDraft(instantAt("2026-12-18T10:00:00+09:00"), instantAt("2026-12-18T11:00:00+09:00"), false);
        draft.summary = QStringLiteral("長い説明を書いた予定");
        // Two refusals are needed to end the session: the calendar server rejects the token on the
        // POST, and the provider then refuses to renew it.
        calendars.enqueue(Answer::unauthorized(), {}, "POST");
        provider.setTokenAnswer(std::pair(400, QByteArray(R"({"error": "invalid_grant"})")));
        model->saveDraft(draft);
        EXPECT_TRUE(QTest::qWaitFor([&] { return model->phase() == AppModel::Phase::signedOut; }, 10000));
        // While signed out the draft is kept aside and not shown; only a message tells the user
        // what happened.
        EXPECT_EQ(model->draft(), std::nullopt);
        EXPECT_TRUE(model->toast());

        // Back to the provider's normal answers, as the new sign-in needs a token too.
        provider.setTokenAnswer(std::nullopt);
        CurlBrowser browser;
        await(model->signIn([&browser](const QUrl& url) {
            browser.open(url);
            return true;
        }));
        ASSERT_EQ(model->phase(), AppModel::Phase::ready);
        EXPECT_EQ(model->email(), alice);
        // The draft returns with its id and text only if the same address signs in again; another
        // account must not see what was typed.
        if (sameAccount) {
            EXPECT_EQ(model->draft(), draft);
        } else {
            EXPECT_EQ(model->draft(), std::nullopt);
        }
        // Lets the loads that began with the sign-in finish, the rooms included, before the
        // account is signed out and the model destroyed.
        waitForLoad(*model);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model->roomsLoading(); }, 10000));
        await(model->signOut());
    }
}

TEST_F(GoogleAppModelTest, AKeptDraftIsForgottenAtSignOut)
{
    const QString alice = FakeOAuthProvider::email();
    server.addCalendar({ alice, QStringLiteral("Alice"), QStringLiteral("owner"),
        QJsonObject { { QStringLiteral("primary"), true }, { QStringLiteral("selected"), true } } });
    // Alice is signed in both before and after, so a missing draft at the end can be explained
    // only by the sign-out, not by a change of account.
    storeTokens(alice);
    const auto model = googleModel();
    await(model->start());
    waitForLoad(*model);
    const EventDraft draft
        = model->makeDraft(instantAt("2026-12-18T10:00:00+09:00"), instantAt("2026-12-18T11:00:00+09:00"), false);
    server.enqueue(Answer::unauthorized(), {}, "POST");
    provider.setTokenAnswer(std::pair(400, QByteArray(R"({"error": "invalid_grant"})")));
    model->saveDraft(draft);
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->phase() == AppModel::Phase::signedOut; }, 10000));
    // The phase is already signedOut, yet the call still has work to do: it discards the draft
    // kept from the interrupted save.
    await(model->signOut()); // the user chose to leave: nothing of the account stays

    provider.setTokenAnswer(std::nullopt);
    CurlBrowser browser;
    await(model->signIn([&browser](const QUrl& url) {
        browser.open(url);
        return true;
    }));
    ASSERT_EQ(model->phase(), AppModel::Phase::ready);
    EXPECT_EQ(model->draft(), std::nullopt);
    waitForLoad(*model);
}
