/*
 * Drives the room settings view over a demo model and checks that the keyword field, the stored
 * rules and the list of found rooms move together. Text put into the field must reach the
 * preferences at once, and the section's header count and rows must follow. Expected rooms are
 * read from the model, so the demo data can change without edits here.
 */
#include "app/settings/RoomSettings.h"

#include "app/settings/SettingsSection.h"
#include "tests/app/settings/SettingsTestSupport.h"

#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using namespace Qt::StringLiterals;

using RoomSettingsTest = test::AppModelTest;

// Gathers the section's visible labels in child order and drops the header by its prefix, so
// callers can compare the result with the model's rooms, order included.
QList<QString> shownRooms(const RoomSettings& view)
{
    QCoreApplication::processEvents(); // rows added to a shown form show on the next turn
    QList<QString> names;
    for (const QLabel* label : test::child<SettingsSection>(view, "foundRooms")->findChildren<QLabel*>()) {
        if (label->isVisibleTo(&view) && !label->text().startsWith(u"見つかった会議室")) {
            names.append(label->text());
        }
    }
    return names;
}

TEST_F(RoomSettingsTest, FoundRoomsFollowTheKeywords)
{
    const auto model = demoModel();
    // Calendars arrive with start(); before it the room list is empty, as the next test shows.
    test::await(model->start());
    RoomSettings view(*model);
    test::showForInput(view);
    auto* found = test::child<SettingsSection>(view, "foundRooms");

    QList<QString> rooms;
    for (const CalendarInfo& room : model->roomCalendars()) {
        rooms.append(room.summary);
    }
    ASSERT_FALSE(rooms.isEmpty()); // the demo's resource calendars need no keyword
    EXPECT_EQ(found->header(), u"見つかった会議室 %1"_s.arg(rooms.size()));
    EXPECT_EQ(shownRooms(view), rooms);

    // A keyword that a calendar's title holds makes it a room at once.
    const auto others = model->otherCalendars();
    ASSERT_FALSE(others.isEmpty());
    const QString title = others.first().summary;
    auto* keywords = test::child<QLineEdit>(view, "nameKeywords");
    keywords->setFocus();
    QInputMethodEvent typed;
    // The trailing separator ends the word and must not be stored: the title plus "、" gives a list
    // of one keyword.
    typed.setCommitString(title + u"、"_s);
    QCoreApplication::sendEvent(keywords, &typed);
    EXPECT_EQ(prefs.roomRules().nameKeywords, QList<QString> { title });
    // Exactly one more room holds only while no other non-room calendar's title contains this one.
    EXPECT_EQ(found->header(), u"見つかった会議室 %1"_s.arg(rooms.size() + 1));
    EXPECT_TRUE(shownRooms(view).contains(title));

    keywords->selectAll();
    // An empty keyword must not match every title: the list falls back to the rooms found without
    // keywords.
    QTest::keyClick(keywords, Qt::Key_Backspace);
    EXPECT_TRUE(prefs.roomRules().nameKeywords.isEmpty());
    EXPECT_EQ(shownRooms(view), rooms);
}

TEST_F(RoomSettingsTest, NoRoomsAndTheAutomaticChoice)
{
    const auto model = demoModel(); // not started: no calendars yet
    RoomSettings view(*model);
    test::showForInput(view);
    EXPECT_EQ(test::child<SettingsSection>(view, "foundRooms")->header(), u"見つかった会議室 0");
    EXPECT_TRUE(shownRooms(view).isEmpty());

    auto* autoSelect = test::child<QCheckBox>(view, "autoSelectRoom");
    EXPECT_TRUE(autoSelect->isChecked());
    test::clickButton(autoSelect);
    EXPECT_FALSE(prefs.autoSelectRoom());
}

} // namespace
} // namespace nivlet
