#include "core/model/recurrence/SeriesEdit.h"

#include <gtest/gtest.h>

using namespace nivlet;

namespace {

JSONValue json(const char* text)
{
    return JSONValue::decode(QByteArrayView(text));
}

JSONValue timed(const char* dateTime, const char* zone = nullptr)
{
    JSONValue::Object time { { QStringLiteral("dateTime"), dateTime } };
    if (zone) {
        time.insert(QStringLiteral("timeZone"), zone);
    }
    return time;
}

JSONValue allDay(const char* date)
{
    return JSONValue::object({ { QStringLiteral("date"), date } });
}

JSONValue event(JSONValue start, JSONValue end, JSONValue::Object extra = {})
{
    extra.insert(QStringLiteral("start"), std::move(start));
    extra.insert(QStringLiteral("end"), std::move(end));
    return extra;
}

// A weekly Monday 10:00-11:00 Tokyo series from 2024-05-06 and its occurrence of 2024-05-20.
SeriesEdit tokyoMondays(JSONValue resource)
{
    return {
        .master
        = event(timed("2024-05-06T10:00:00+09:00", "Asia/Tokyo"), timed("2024-05-06T11:00:00+09:00", "Asia/Tokyo"),
            { { QStringLiteral("id"), "m" }, { QStringLiteral("summary"), "定例" },
                { QStringLiteral("recurrence"), JSONValue::array({ "RRULE:FREQ=WEEKLY;BYDAY=MO" }) } }),
        .instance
        = event(timed("2024-05-20T10:00:00+09:00", "Asia/Tokyo"), timed("2024-05-20T11:00:00+09:00", "Asia/Tokyo"),
            { { QStringLiteral("originalStartTime"), timed("2024-05-20T10:00:00+09:00", "Asia/Tokyo") } }),
        .resource = std::move(resource),
    };
}

} // namespace

TEST(SeriesEdit, WorkedExampleMovesTheMasterAndItsWeekday)
{
    const SeriesEdit edit = tokyoMondays(event(timed("2024-05-21T14:00:00+09:00"), timed("2024-05-21T15:30:00+09:00"),
        { { QStringLiteral("summary"), "新しい題" } }));
    const auto times = edit.seriesTimes();
    ASSERT_TRUE(times);
    EXPECT_EQ(times->dayDelta, 1);
    EXPECT_EQ(times->start, json(R"({"dateTime":"2024-05-07T14:00:00","timeZone":"Asia/Tokyo","date":null})"));
    EXPECT_EQ(times->end, json(R"({"dateTime":"2024-05-07T15:30:00","timeZone":"Asia/Tokyo","date":null})"));
    const JSONValue body = edit.allBody();
    EXPECT_EQ(body[QStringLiteral("recurrence")], json(R"(["RRULE:FREQ=WEEKLY;BYDAY=TU"])"));
    EXPECT_EQ(body[QStringLiteral("summary")], JSONValue("新しい題"));
    EXPECT_EQ(body[QStringLiteral("start")], times->start);
}

// The edit is written in the user's zone; the series lives in its own.
TEST(SeriesEdit, EditFromAnotherZoneKeepsTheSeriesDayAndHour)
{
    const SeriesEdit edit {
        .master = event(timed("2024-05-06T10:00:00-07:00", "America/Los_Angeles"),
            timed("2024-05-06T11:00:00-07:00", "America/Los_Angeles"),
            { { QStringLiteral("recurrence"), JSONValue::array({ "RRULE:FREQ=WEEKLY;BYDAY=MO" }) } }),
        .instance = event(timed("2024-05-20T10:00:00-07:00", "America/Los_Angeles"),
            timed("2024-05-20T11:00:00-07:00", "America/Los_Angeles")),
        // One hour later, written from Asia/Tokyo: Tuesday 03:00 there is Monday 11:00 in Los Angeles.
        .resource
        = event(timed("2024-05-21T03:00:00+09:00", "Asia/Tokyo"), timed("2024-05-21T04:00:00+09:00", "Asia/Tokyo")),
    };
    const auto times = edit.seriesTimes();
    ASSERT_TRUE(times);
    EXPECT_EQ(times->dayDelta, 0);
    EXPECT_EQ(times->start[QStringLiteral("dateTime")], JSONValue("2024-05-06T11:00:00"));
    EXPECT_EQ(times->end[QStringLiteral("dateTime")], JSONValue("2024-05-06T12:00:00"));
    EXPECT_FALSE(edit.allBody().member(QStringLiteral("recurrence")));
}

TEST(SeriesEdit, NoTimesWhenTheEditDoesNotMoveTheOccurrence)
{
    const JSONValue sameInstants = event(timed("2024-05-20T01:00:00Z"), timed("2024-05-20T02:00:00Z"));
    const JSONValue cases[] = {
        JSONValue::object({ { QStringLiteral("summary"), "x" } }),
        sameInstants,
        JSONValue::object({ { QStringLiteral("start"), timed("2024-05-21T14:00:00+09:00") } }),
        JSONValue::object(
            { { QStringLiteral("start"), nullptr }, { QStringLiteral("end"), timed("2024-05-21T14:00:00+09:00") } }),
        JSONValue(),
    };
    for (const auto& resource : cases) {
        const SeriesEdit edit = tokyoMondays(resource);
        EXPECT_FALSE(edit.seriesTimes()) << resource.encode().toStdString();
        const JSONValue body = edit.allBody();
        EXPECT_FALSE(body.member(QStringLiteral("start")));
        EXPECT_FALSE(body.member(QStringLiteral("end")));
        EXPECT_FALSE(body.member(QStringLiteral("recurrence")));
    }
    EXPECT_EQ(tokyoMondays(JSONValue::object({ { QStringLiteral("summary"), "x" } })).allBody(),
        JSONValue::object({ { QStringLiteral("summary"), "x" } }));
}

TEST(SeriesEdit, DayArithmeticAcrossMonthsAndAllDaySpans)
{
    const SeriesEdit acrossMonth {
        .master = event(allDay("2024-05-03"), allDay("2024-05-04")),
        .instance = event(allDay("2024-05-31"), allDay("2024-06-01")),
        .resource = event(allDay("2024-06-01"), allDay("2024-06-02")),
    };
    auto times = acrossMonth.seriesTimes();
    ASSERT_TRUE(times);
    EXPECT_EQ(times->dayDelta, 1);
    EXPECT_EQ(times->start, json(R"({"date":"2024-05-04","dateTime":null})"));

    const SeriesEdit twoDays {
        .master = event(allDay("2024-05-03"), allDay("2024-05-05")),
        .instance = event(allDay("2024-05-10"), allDay("2024-05-12")),
        .resource = event(allDay("2024-05-09"), allDay("2024-05-11")),
    };
    times = twoDays.seriesTimes();
    ASSERT_TRUE(times);
    EXPECT_EQ(times->dayDelta, -1);
    EXPECT_EQ(times->start, json(R"({"date":"2024-05-02","dateTime":null})"));
    EXPECT_EQ(times->end, json(R"({"date":"2024-05-04","dateTime":null})"));
}

TEST(SeriesEdit, WithoutAnyZoneTheTextsKeepTheStartsOffset)
{
    const SeriesEdit edit {
        .master = event(timed("2024-05-06T10:00:00+09:00"), timed("2024-05-06T11:00:00+09:00")),
        .instance = event(timed("2024-05-20T10:00:00+09:00"), timed("2024-05-20T11:00:00+09:00")),
        .resource = event(timed("2024-05-20T12:00:00+09:00"), timed("2024-05-20T04:00:00Z")),
    };
    const auto times = edit.seriesTimes();
    ASSERT_TRUE(times);
    EXPECT_EQ(times->start, json(R"({"dateTime":"2024-05-06T12:00:00+09:00","date":null})"));
    EXPECT_EQ(times->end, json(R"({"dateTime":"2024-05-06T13:00:00+09:00","date":null})"));
}

TEST(SeriesEdit, AllBodyNeverWritesAnEmptyRecurrence)
{
    SeriesEdit edit = tokyoMondays(event(timed("2024-05-21T14:00:00+09:00"), timed("2024-05-21T15:00:00+09:00")));
    auto master = *edit.master.ifObject();
    master.remove(QStringLiteral("recurrence"));
    edit.master = master;
    ASSERT_TRUE(edit.seriesTimes());
    EXPECT_FALSE(edit.allBody().member(QStringLiteral("recurrence")));

    // Elements that are not texts are skipped; the rule still shifts.
    master.insert(QStringLiteral("recurrence"), json(R"([5, null, "RRULE:FREQ=WEEKLY;BYDAY=MO", {"x":1}])"));
    edit.master = master;
    EXPECT_EQ(edit.allBody()[QStringLiteral("recurrence")], json(R"(["RRULE:FREQ=WEEKLY;BYDAY=TU"])"));
}

TEST(SeriesEdit, DatedLinesMoveWithTheSeries)
{
    struct Case {
        const char* name;
        SeriesEdit edit;
        const char* recurrence; // of the whole series' new body; none: unchanged, so not sent
    };
    const auto withLines = [](SeriesEdit edit, const char* lines) {
        auto master = *edit.master.ifObject();
        master.insert(QStringLiteral("recurrence"), json(lines));
        edit.master = master;
        return edit;
    };
    const Case cases[] = {
        { "moved a day later and four hours on, in the series' zone",
            withLines(tokyoMondays(event(timed("2024-05-21T14:00:00+09:00"), timed("2024-05-21T15:00:00+09:00"))),
                R"(["RRULE:FREQ=WEEKLY;BYDAY=MO", "EXDATE;TZID=Asia/Tokyo:20240603T100000,20240610T100000",
                    "RDATE:20240530T010000Z", "EXDATE;VALUE=DATE:20240617"])"),
            R"(["RRULE:FREQ=WEEKLY;BYDAY=TU", "EXDATE;TZID=Asia/Tokyo:20240604T140000,20240611T140000",
                "RDATE:20240531T050000Z", "EXDATE;VALUE=DATE:20240618"])" },
        { "only longer",
            withLines(tokyoMondays(event(timed("2024-05-20T10:00:00+09:00"), timed("2024-05-20T12:00:00+09:00"))),
                R"(["RRULE:FREQ=WEEKLY;BYDAY=MO", "EXDATE;TZID=Asia/Tokyo:20240603T100000"])"),
            nullptr },
        { "all-day, a day earlier",
            withLines(
                SeriesEdit {
                    .master = event(allDay("2024-05-03"), allDay("2024-05-04")),
                    .instance = event(allDay("2024-05-31"), allDay("2024-06-01")),
                    .resource = event(allDay("2024-05-30"), allDay("2024-05-31")),
                },
                R"(["RRULE:FREQ=WEEKLY", "EXDATE;VALUE=DATE:20240301,20240517"])"),
            R"(["RRULE:FREQ=WEEKLY", "EXDATE;VALUE=DATE:20240229,20240516"])" },
        { "no zone: read in the start's offset",
            withLines(
                SeriesEdit {
                    .master = event(timed("2024-05-06T10:00:00+09:00"), timed("2024-05-06T11:00:00+09:00")),
                    .instance = event(timed("2024-05-20T10:00:00+09:00"), timed("2024-05-20T11:00:00+09:00")),
                    .resource = event(timed("2024-05-20T23:30:00+09:00"), timed("2024-05-21T00:30:00+09:00")),
                },
                R"(["RRULE:FREQ=DAILY", "EXDATE:20240513T010000Z"])"),
            R"(["RRULE:FREQ=DAILY", "EXDATE:20240513T143000Z"])" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JSONValue body = c.edit.allBody();
        if (c.recurrence) {
            EXPECT_EQ(body[QStringLiteral("recurrence")], json(c.recurrence));
            const auto tail = c.edit.tailEvent(*SeriesEdit::recurrenceLines(c.edit.master));
            EXPECT_EQ(tail[QStringLiteral("recurrence")], json(c.recurrence));
        } else {
            EXPECT_FALSE(body.member(QStringLiteral("recurrence")));
        }
    }
}

TEST(SeriesEdit, TailEventTakesTheOccurrencesTimesAndTrimsGuests)
{
    SeriesEdit edit = tokyoMondays(JSONValue::object({ { QStringLiteral("summary"), nullptr } }));
    auto master = *edit.master.ifObject();
    master.insert(QStringLiteral("attendees"),
        json(R"([{"email":"room@example.com","displayName":"会議室","resource":true,"responseStatus":"accepted"},5])"));
    master.insert(QStringLiteral("reminders"), json(R"({"useDefault":true})"));
    master.insert(QStringLiteral("location"), nullptr);
    edit.master = master;
    const JSONValue body = edit.tailEvent({ QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO;COUNT=3") });
    EXPECT_EQ(body, json(R"({
        "attendees": [{"email":"room@example.com","responseStatus":"accepted"}, {}],
        "reminders": {"useDefault": true},
        "start": {"dateTime":"2024-05-20T10:00:00+09:00","timeZone":"Asia/Tokyo"},
        "end": {"dateTime":"2024-05-20T11:00:00+09:00","timeZone":"Asia/Tokyo"},
        "recurrence": ["RRULE:FREQ=WEEKLY;BYDAY=MO;COUNT=3"]
    })"));
}

TEST(SeriesEdit, TailEventShiftsItsRuleAndBorrowsTheMastersZone)
{
    const SeriesEdit edit = tokyoMondays(event(timed("2024-05-21T14:00:00+09:00"), timed("2024-05-21T15:00:00+09:00"),
        { { QStringLiteral("colorId"), "5" } }));
    const JSONValue body = edit.tailEvent({ QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO") });
    EXPECT_EQ(body[QStringLiteral("start")], timed("2024-05-21T14:00:00+09:00", "Asia/Tokyo"));
    EXPECT_EQ(body[QStringLiteral("recurrence")], json(R"(["RRULE:FREQ=WEEKLY;BYDAY=TU"])"));
    EXPECT_EQ(body[QStringLiteral("summary")], JSONValue("定例"));
    EXPECT_EQ(body[QStringLiteral("colorId")], JSONValue("5"));
}

TEST(SeriesEdit, SplitPointAndFirstInstance)
{
    SeriesEdit edit = tokyoMondays(JSONValue());
    EXPECT_EQ(edit.splitAt(), SeriesEdit::instant(timed("2024-05-20T01:00:00Z")));
    EXPECT_FALSE(edit.isFirstInstance());

    auto instance = *edit.instance.ifObject();
    instance.insert(QStringLiteral("originalStartTime"), timed("2024-05-06T10:00:00+09:00"));
    edit.instance = instance;
    EXPECT_TRUE(edit.isFirstInstance());

    instance.insert(QStringLiteral("originalStartTime"), JSONValue::object({ { QStringLiteral("dateTime"), 5 } }));
    edit.instance = instance;
    EXPECT_FALSE(edit.splitAt()); // the start is not consulted when originalStartTime is present
    EXPECT_FALSE(edit.isFirstInstance());

    const SeriesEdit allDaySeries { .master = event(allDay("2024-05-03"), allDay("2024-05-04")),
        .instance = event(allDay("2024-05-10"), allDay("2024-05-11")) };
    EXPECT_TRUE(allDaySeries.masterIsAllDay());
    EXPECT_EQ(allDaySeries.splitAt(), SeriesEdit::instant(timed("2024-05-10T00:00:00Z")));
    EXPECT_FALSE(SeriesEdit { .instance = event(allDay("2024-05-10"), allDay("2024-05-11")) }.isFirstInstance());
}
