/*
 * Checks what the event detail view is to show, without building the view: the description as
 * plain text, the line with the times, the guests' answers and counts, and which sections appear
 * for an event. The text tests pass values straight in and compare strings. The sections test
 * needs the demo model from the fixture, because the same event shows different parts depending on
 * the calendar it belongs to.
 */
#include "app/event/EventDetail.h"

#include "core/model/base/Localized.h"
#include "tests/app/event/EventViewTestSupport.h"

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using test::instantAt;

// The order of the steps matters. Non-breaking spaces are decoded before ampersands, so an escaped
// ampersand followed by "nbsp;" ends as the visible entity text and not as a space. Angle bracket
// entities are left encoded, so they never turn into tags.
TEST(EventDetail, PlainTextFromHTMLHandlesBreaksTagsAndTwoEntitiesInOrder)
{
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        { u"一行目<br>二行目", u"一行目\n二行目" }, { u"a<br/>b", u"a\nb" },
        { u"a<BR>b<br />c", u"abc" }, // other spellings of the break are plain tags
        { u"<b>太字</b>と<a href=\"https://example.com\">リンク</a>", u"太字とリンク" },
        { u"a&nbsp;b &amp; c", u"a b & c" }, { u"&amp;nbsp;", u"&nbsp;" }, // decoded after the spaces
        { u"&lt;script&gt;", u"&lt;script&gt;" }, { u" 1 < 2 ", u" 1 < 2 " }, // not trimmed, a lone bracket is text
    };
    for (const auto& [html, plain] : cases) {
        EXPECT_EQ(EventDetail::plainTextFromHTML(QString::fromUtf16(html)), QString::fromUtf16(plain))
            << QString::fromUtf16(html).toStdString();
    }
}

// The raw text has a limit of its own, applied before tags are removed. In the case of 30000
// opening brackets, the closing one lies beyond that limit, so the brackets are not taken for one
// huge tag and remain as text, of which 5000 are shown.
TEST(EventDetail, DescriptionPreviewIsCutAfterAFewThousandCharacters)
{
    EXPECT_EQ(EventDetail::descriptionPreview(QStringLiteral("a<br>b")), u"a\nb");
    const QString exact(5000, u'x');
    EXPECT_EQ(EventDetail::descriptionPreview(exact), exact);
    // The ellipsis comes on top of the limit: 5001 characters give 5000 and the mark, while
    // exactly 5000 are returned unchanged.
    EXPECT_EQ(EventDetail::descriptionPreview(exact + u'y'), exact + u'…');
    // Markup counts before it is removed, and a pair of surrogates is never split.
    EXPECT_EQ(EventDetail::descriptionPreview(QString(30000, u'<') + u'>'), QString(5000, u'<') + u'…');
    // The emoji takes two UTF-16 units, at indexes 4999 and 5000. A cut after 5000 units would
    // keep only its first half, so the cut moves back to 4999.
    const QString emoji = QString(4999, u'x') + QStringLiteral("\U0001F600") + u'z';
    EXPECT_EQ(EventDetail::descriptionPreview(emoji), QString(4999, u'x') + u'…');
}

TEST(EventDetail, TimeTextForOneDayOverMidnightAndAllDay)
{
    const GregorianCalendar tokyo(QTimeZone("Asia/Tokyo"));
    struct Case {
        const char* start;
        const char* end;
        bool allDay;
        const char16_t* text;
    };
    // The end is exclusive for all-day events: the 17th to the 20th reads as the 17th to the 19th,
    // and a single day shows no range. A timed event that ends at midnight is written with both
    // dates, since its end already falls on the next day.
    const Case cases[] = {
        { "2026-12-14T10:00:00+09:00", "2026-12-14T11:30:00+09:00", false, u"12月14日月曜日  10:00〜11:30" },
        { "2026-12-14T23:00:00+09:00", "2026-12-15T00:00:00+09:00", false, u"12月14日(月) 23:00 〜 12月15日(火) 0:00" },
        { "2026-12-17T00:00:00+09:00", "2026-12-18T00:00:00+09:00", true, u"12月17日木曜日" },
        { "2026-12-17T00:00:00+09:00", "2026-12-20T00:00:00+09:00", true, u"12月17日(木)〜12月19日(土)" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            EventDetail::timeText(instantAt(c.start), instantAt(c.end), c.allDay, tokyo), QString::fromUtf16(c.text))
            << c.start;
    }
}

TEST(EventDetail, AnswersAndGuestCounts)
{
    EXPECT_EQ(EventDetail::attendeeStatus(QStringLiteral("accepted")).label, localized("出席"));
    EXPECT_EQ(EventDetail::attendeeStatus(QStringLiteral("declined")).symbol, u"xmark.circle.fill");
    EXPECT_EQ(EventDetail::attendeeStatus(QStringLiteral("tentative")).tone, EventDetail::StatusTone::orange);
    // No answer at all counts as not yet answered. Text that is not recognised, such as a
    // capitalised status, falls back to the same label.
    EXPECT_EQ(EventDetail::attendeeStatus(std::nullopt), EventDetail::attendeeStatus(QStringLiteral("needsAction")));
    EXPECT_EQ(EventDetail::attendeeStatus(QStringLiteral("Accepted")).label, localized("未返信")); // exact text only

    // Seven people, of whom the first three accepted, plus a room that accepted too. Counting the
    // room would turn the header into 8 and 4.
    QList<Attendee> guests;
    for (int i = 0; i < 7; ++i) {
        Attendee guest { .email = QStringLiteral("p%1@example.com").arg(i) };
        guest.responseStatus = i < 3 ? QStringLiteral("accepted") : QStringLiteral("needsAction");
        guests.append(guest);
    }
    Attendee room { .email = QStringLiteral("room@resource.calendar.google.com"), .resource = true };
    room.responseStatus = QStringLiteral("accepted");
    guests.append(room);
    EXPECT_EQ(EventDetail::guestHeader(guests), u"ゲスト 7人（出席 3）"); // the room counts for neither
    EXPECT_EQ(EventDetail::guestHeader({ room }), u"ゲスト 0人（出席 0）");
    // The list starts folded to six guests, and the flag unfolds it. Seven folded guests show six
    // and a line for one more; with exactly six, or once unfolded, that line is empty.
    EXPECT_EQ(EventDetail::shownGuestCount(7, false), 6);
    EXPECT_EQ(EventDetail::moreGuestsText(7, false), u"ほか1人");
    EXPECT_EQ(EventDetail::shownGuestCount(7, true), 7);
    EXPECT_EQ(EventDetail::moreGuestsText(7, true), u"");
    EXPECT_EQ(EventDetail::shownGuestCount(6, false), 6);
    EXPECT_EQ(EventDetail::moreGuestsText(6, false), u"");
}

using EventDetailSections = test::EventViewTest;

TEST_F(EventDetailSections, WhatShowsForEachKindOfEvent)
{
    using Sections = EventDetail::Sections;
    CalEvent paged = demoEvent(QStringLiteral("m4"));
    paged.htmlLink = QStringLiteral("https://www.google.com/calendar/event?eid=abc");
    paged.hangoutLink = QStringLiteral("https://meet.google.com/abc-defg-hij");
    CalEvent elsewhere = demoEvent(QStringLiteral("m3"));
    // The page link has a host that is not accepted, and the video link has the right host but
    // http in place of https. Both must be dropped while the edit buttons stay, so the bottom bar
    // still shows.
    elsewhere.htmlLink = QStringLiteral("https://evil.example.com/calendar");
    elsewhere.hangoutLink = QStringLiteral("http://meet.google.com/abc");
    CalEvent busyWithPage = busyBlock();
    busyWithPage.htmlLink = QStringLiteral("https://evil.example.com/x"); // rejected: only the divider
    // The event is moved to a calendar that can only be read, and its guests are replaced by one
    // who has not answered. The guest list still shows, but an open invitation is not enough for
    // the answer bar there.
    CalEvent readOnlyInvite = demoEvent(QStringLiteral("a2"), QStringLiteral("misaki.sato@example.com"));
    readOnlyInvite.calendarId = QStringLiteral("kenta.suzuki@example.com"); // a reader's calendar
    readOnlyInvite.attendees = { person("kenta.suzuki@example.com", "needsAction", false, true) };

    struct Case {
        const char* name;
        CalEvent event;
        Sections want;
    };
    // Fields a row leaves out keep their defaults, so each omitted section is also expected to be
    // absent. A new section needs its own comparison in the loop below, or no row will check it.
    const Case cases[] = {
        { "own, organized, with a place and links", paged,
            { .location = true,
                .videoLink = QUrl(QStringLiteral("https://meet.google.com/abc-defg-hij")),
                .guests = true,
                .bottomBar = true,
                .pageLink = QUrl(QStringLiteral("https://www.google.com/calendar/event?eid=abc")),
                .editButtons = true } },
        { "own, links to other hosts left out", elsewhere, { .bottomBar = true, .editButtons = true } },
        { "invitation on the own calendar", demoEvent(QStringLiteral("m5")),
            { .guests = true, .answerBar = true, .bottomBar = true, .editButtons = true } },
        { "all-day", demoEvent(QStringLiteral("m13")), { .bottomBar = true, .editButtons = true } },
        { "busy block", busyBlock(), { .busyNotice = true } },
        { "busy block with a page", busyWithPage, { .busyNotice = true, .bottomBar = true } },
        { "invitation on a read-only calendar", readOnlyInvite, { .guests = true } },
    };
    for (const auto& c : cases) {
        const Sections got = EventDetail::sections(*model, c.event);
        // The fields are compared one by one, so a failure names the section that differs, and the
        // trace adds which event it was.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(got.busyNotice, c.want.busyNotice);
        EXPECT_EQ(got.location, c.want.location);
        EXPECT_EQ(got.videoLink, c.want.videoLink);
        EXPECT_EQ(got.guests, c.want.guests);
        EXPECT_EQ(got.description, c.want.description);
        EXPECT_EQ(got.answerBar, c.want.answerBar);
        EXPECT_EQ(got.bottomBar, c.want.bottomBar);
        EXPECT_EQ(got.pageLink, c.want.pageLink);
        EXPECT_EQ(got.editButtons, c.want.editButtons);
    }
    EXPECT_EQ(EventDetail::title(busyBlock()), localized("予定あり"));
    EXPECT_EQ(EventDetail::busyNotice(*model, busyBlock()),
        u"高橋 陽菜さんの予定の中身を見る権限がないため、埋まっている時間だけ表示しています。");
}

} // namespace
} // namespace nivlet
