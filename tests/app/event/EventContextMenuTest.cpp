/*
 * Checks the context menu of an event in two stages: the list of entries computed from the model
 * and the event, then the real menu built from such an event, whose actions are triggered to see
 * what they do to the model. The entry tests compare only kinds and their order, which depend on
 * the event's calendar, its answers and its page link. The menu test runs its actions in sequence
 * on one menu, so each step starts from the state the step before left behind.
 */
#include "app/event/EventContextMenu.h"

#include "core/model/base/Localized.h"
#include "core/model/colors/Palette.h"
#include "tests/app/event/EventViewTestSupport.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using Kind = EventContextMenu::Entry::Kind;
using EventContextMenuTest = test::EventViewTest;

// Keeps order and repeats, so a missing divider or a third answer out of place makes the
// comparison fail.
QList<Kind> kinds(const QList<EventContextMenu::Entry>& entries)
{
    QList<Kind> found;
    for (const auto& entry : entries) {
        found.append(entry.kind);
    }
    return found;
}

// Searches depth first, going into submenus, which is how the colours are reached by title alone.
// An action's own text is tested before its submenu. The result is null when no text matches
// exactly, and the callers use it at once, so they must ask for a title the menu holds.
QAction* actionTitled(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == title) {
            return action;
        }
        if (QMenu* sub = action->menu()) {
            if (QAction* inner = actionTitled(*sub, title)) {
                return inner;
            }
        }
    }
    return nullptr;
}

TEST_F(EventContextMenuTest, GroupsByKindOfEvent)
{
    const QString page = QStringLiteral("https://www.google.com/calendar/event?eid=x");
    CalEvent ownWithPage = demoEvent(QStringLiteral("m1"));
    ownWithPage.htmlLink = page;
    CalEvent inviteWithPage = demoEvent(QStringLiteral("m5"));
    inviteWithPage.htmlLink = page;
    CalEvent readOnly = demoEvent(QStringLiteral("k2"), QStringLiteral("kenta.suzuki@example.com"));
    readOnly.htmlLink = page;
    CalEvent unlisted = demoEvent(QStringLiteral("m3"));
    unlisted.calendarId = QStringLiteral("nobody@example.com"); // not in the list: the role "none"
    CalEvent busyWithPage = busyBlock();
    busyWithPage.htmlLink = page;
    CalEvent otherHost = demoEvent(QStringLiteral("m3"));
    // Differs from the accepted page only in its scheme, http in place of https, so the lost entry
    // can be put down to the scheme.
    otherHost.htmlLink = QStringLiteral("http://www.google.com/calendar/event?eid=x");

    // The groups carry their own dividers: web starts with one and answers ends with one. An
    // invitation with a page thus gives 4 + 4 + 2 = 10 entries, and a read-only event with a page
    // still has a divider before its single link.
    const QList<Kind> edits = { Kind::edit, Kind::colors, Kind::divider, Kind::remove };
    const QList<Kind> web = { Kind::divider, Kind::openPage };
    const QList<Kind> answers = { Kind::answer, Kind::answer, Kind::answer, Kind::divider };
    struct Case {
        const char* name;
        CalEvent event;
        QList<Kind> want;
    };
    const Case cases[] = {
        { "own, organized", ownWithPage, edits + web },
        { "invitation", inviteWithPage, answers + edits + web },
        { "read-only calendar", readOnly, web },
        { "calendar not in the list", unlisted, {} },
        { "busy block", busyBlock(), {} },
        { "busy block with a page", busyWithPage, web },
        { "page on another scheme", otherHost, edits },
        { "all-day", demoEvent(QStringLiteral("m13")), edits },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kinds(EventContextMenu::entries(*model, c.event)), c.want) << c.name;
    }
    // The kinds alone cannot tell the three answers apart, so their order is checked here: accept,
    // decline, undecided. The page entry comes last.
    const auto invite = EventContextMenu::entries(*model, inviteWithPage);
    EXPECT_EQ(invite[0].title, localized("参加する"));
    EXPECT_EQ(invite[1].status, ResponseStatus::declined);
    EXPECT_EQ(invite[2].title, localized("未定"));
    EXPECT_EQ(invite.last().link, QUrl(page));
}

TEST_F(EventContextMenuTest, ColourNamesFollowTheLanguageAfterTheCalendarColour)
{
    const auto japanese = EventContextMenu::colorEntries(true);
    const auto english = EventContextMenu::colorEntries(false);
    ASSERT_EQ(japanese.size(), 12);
    ASSERT_EQ(english.size(), 12);
    EXPECT_EQ(japanese[0], (EventContextMenu::ColorEntry { localized("カレンダーの色"), std::nullopt }));
    EXPECT_EQ(english[0].title, localized("カレンダーの色"));
    // Entry 0 is the calendar's own colour and has no id, so entry i matches palette colour i - 1,
    // and twelve entries need eleven colours.
    for (int i = 1; i < 12; ++i) {
        const EventColor& color = Palette::eventColors()[i - 1];
        EXPECT_EQ(japanese[i], (EventContextMenu::ColorEntry { color.nameJa, color.id }));
        EXPECT_EQ(english[i], (EventContextMenu::ColorEntry { color.nameEn, color.id }));
    }
}

TEST_F(EventContextMenuTest, EachItemMakesItsCall)
{
    CalEvent invite = demoEvent(QStringLiteral("m5"));
    invite.htmlLink = QStringLiteral("https://calendar.google.com/event?eid=m5");
    {
        QMenu menu;
        EventContextMenu::populate(menu, *model, invite);
        // No answer is ticked while the invitation is unanswered. Only the top level is looked at,
        // so a tick inside a submenu would not count.
        EXPECT_TRUE(std::none_of(
            menu.actions().cbegin(), menu.actions().cend(), [](const QAction* action) { return action->isChecked(); }));
        // The new answer is read right after the trigger with no waiting, so the change must reach
        // the shown week before the call returns.
        actionTitled(menu, localized("未定"))->trigger();
        EXPECT_EQ(shown(QStringLiteral("m5"))->selfAttendee()->responseStatus, u"tentative"); // at once
        actionTitled(menu, localized("Google カレンダーで開く"))->trigger();
        EXPECT_EQ(opened, QList<QUrl> { QUrl(QStringLiteral("https://calendar.google.com/event?eid=m5")) });
        // The menu's copy of the event carries the colour, not whatever the week holds now.
        actionTitled(menu, Palette::eventColors()[4].nameJa)->trigger();
        EXPECT_EQ(shown(QStringLiteral("m5"))->colorId, u"5");
        actionTitled(menu, localized("カレンダーの色"))->trigger();
        // Choosing the calendar's colour removes the event's own colour instead of storing another
        // id.
        EXPECT_EQ(shown(QStringLiteral("m5"))->colorId, std::nullopt);
        actionTitled(menu, localized("編集…"))->trigger();
        ASSERT_TRUE(model->draft());
        EXPECT_EQ(model->draft()->existing->id, u"m5");
        // Must stay the last step on this menu: the event leaves the shown week here, and the
        // earlier checks read it from there.
        actionTitled(menu, localized("削除"))->trigger();
        EXPECT_FALSE(shown(QStringLiteral("m5")));
    }
    {
        // A delete of an occurrence first asks for its scope.
        QMenu menu;
        EventContextMenu::populate(menu, *model, occurrence());
        actionTitled(menu, localized("削除"))->trigger();
        // The event has to stay in the week while the question is open. The assertion also guards
        // the next line, which reads the pending change.
        ASSERT_TRUE(model->pendingSeriesChange());
        EXPECT_TRUE(std::holds_alternative<PendingSeriesChange::Delete>(model->pendingSeriesChange()->kind));
        EXPECT_TRUE(shown(QStringLiteral("m3")));
    }
}

} // namespace
} // namespace nivlet
