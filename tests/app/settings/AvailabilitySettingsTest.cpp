/*
 * Checks the availability settings in both directions: input in the view must reach the fixture's
 * Preferences, and changes made there must show in the view. The pickers and switches each change
 * one part of a stored record and must leave its other parts alone. The list fields store their
 * parsed list while the user types, but their own text is rewritten in joined form only on Return
 * or when the focus leaves.
 */
#include "app/settings/AvailabilitySettings.h"

#include "app/settings/ListField.h"
#include "tests/app/settings/SettingsTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using namespace Qt::StringLiterals;

using AvailabilitySettingsTest = test::AppModelTest;

// Sends the text as one input method commit, because QTest::keyClicks goes through Latin-1
// characters and cannot type Japanese. sendEvent delivers at once and takes no ownership, so the
// event can live on the stack and the caller can check the result directly.
void commitText(QWidget* field, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(field, &event);
}

TEST_F(AvailabilitySettingsTest, PickersAndSwitchesReplaceTheRecords)
{
    AvailabilitySettings view(prefs);
    test::showForInput(view);
    auto* start = test::child<QComboBox>(view, "start");
    auto* end = test::child<QComboBox>(view, "end");
    ASSERT_EQ(start->count(), 13);
    ASSERT_EQ(end->count(), 17);
    EXPECT_EQ(start->currentText(), u"9:00");
    EXPECT_EQ(end->currentText(), u"19:00");

    start->setFocus();
    // End takes the last start choice and Home the first end choice. The record holds minutes
    // after midnight, so 12:00 is stored as 720 and 15:00 as 900.
    QTest::keyClick(start, Qt::Key_End);
    end->setFocus();
    QTest::keyClick(end, Qt::Key_Home);
    EXPECT_EQ(prefs.workingHours(), (WorkingHours { 720, 900, false }));
    EXPECT_EQ(start->currentText(), u"12:00");
    EXPECT_EQ(end->currentText(), u"15:00");

    test::clickButton(test::child<QCheckBox>(view, "includeWeekends"));
    EXPECT_EQ(prefs.workingHours(), (WorkingHours { 720, 900, true }));
    test::clickButton(test::child<QCheckBox>(view, "countPersonalEventsAsBusy"));
    EXPECT_TRUE(prefs.availabilityRules().countPersonalEventsAsBusy);
    // The switch shares its record with the title marks, which must come through the write
    // unchanged.
    EXPECT_EQ(prefs.availabilityRules().unavailableTitleMarks, AvailabilityRules::default_().unavailableTitleMarks);
}

TEST_F(AvailabilitySettingsTest, ListFieldsWriteOnEveryChangeAndShowTheJoinedList)
{
    AvailabilitySettings view(prefs);
    test::showForInput(view);

    auto* ignored = test::child<QLineEdit>(view, "ignoredCalendarNames");
    ignored->setFocus();
    // Pieces are trimmed and empty ones dropped, so the two commas give no entry. The unfinished
    // "Birth" is stored already, and the next keys turn it into "Birthdays".
    QTest::keyClicks(ignored, u"Holidays ,, Birth"_s);
    EXPECT_EQ(prefs.availabilityRules().ignoredCalendarNames, (QList<QString> { u"Holidays"_s, u"Birth"_s }));
    QTest::keyClicks(ignored, u"days"_s);
    EXPECT_EQ(prefs.availabilityRules().ignoredCalendarNames, (QList<QString> { u"Holidays"_s, u"Birthdays"_s }));
    EXPECT_EQ(ignored->text(), u"Holidays ,, Birthdays"); // untouched while typing
    QTest::keyClick(ignored, Qt::Key_Return);
    EXPECT_EQ(ignored->text(), u"Holidays, Birthdays");

    auto* marks = test::child<QTextEdit>(view, "unavailableTitleMarks");
    EXPECT_EQ(marks->toPlainText(), ListField::textFromList(AvailabilityRules::default_().unavailableTitleMarks));
    marks->setFocus();
    marks->selectAll();
    // An emptied field is stored as an empty list; the default marks do not come back.
    QTest::keyClick(marks, Qt::Key_Backspace);
    EXPECT_TRUE(prefs.availabilityRules().unavailableTitleMarks.isEmpty());
    // The ideographic comma and the line feed both separate, which gives three marks.
    commitText(marks, u"移動、有給\n不在"_s);
    EXPECT_EQ(prefs.availabilityRules().unavailableTitleMarks, (QList<QString> { u"移動"_s, u"有給"_s, u"不在"_s }));
    // Both lists belong to one rules record, so writing the marks must keep the names typed
    // earlier.
    EXPECT_EQ(prefs.availabilityRules().ignoredCalendarNames, (QList<QString> { u"Holidays"_s, u"Birthdays"_s }));

    auto* aliases = test::child<QLineEdit>(view, "selfAliases");
    aliases->setFocus(); // the marks field loses focus and shows its list joined
    EXPECT_EQ(marks->toPlainText(), u"移動, 有給, 不在");
    QTest::keyClicks(aliases, u"me@home.example"_s);
    EXPECT_EQ(prefs.selfAliases(), QList<QString> { u"me@home.example"_s });
}

TEST_F(AvailabilitySettingsTest, FollowsChangesMadeElsewhereWithoutRewriting)
{
    prefs.setWorkingHours({ 500, 1140, false }); // 8:20 is none of the choices
    // Attached after the seeding write and before the view exists, so it counts only writes caused
    // by building the view.
    QSignalSpy hoursChanged(&prefs, &Preferences::workingHoursChanged);
    AvailabilitySettings view(prefs);
    test::showForInput(view);
    auto* start = test::child<QComboBox>(view, "start");
    EXPECT_EQ(start->currentText(), u"8:20");
    // The 13 regular choices plus the stored 8:20 (500 = 8 * 60 + 20).
    EXPECT_EQ(start->count(), 14);
    EXPECT_EQ(hoursChanged.count(), 0);

    prefs.setSelfAliases({ u"a@example.com"_s, u"b@example.com"_s });
    EXPECT_EQ(test::child<QLineEdit>(view, "selfAliases")->text(), u"a@example.com, b@example.com");
    // One write changes all three parts, so both pickers and the weekend box have to update from
    // the same signal.
    prefs.setWorkingHours({ 600, 1200, true });
    EXPECT_EQ(start->currentText(), u"10:00");
    EXPECT_EQ(test::child<QComboBox>(view, "end")->currentText(), u"20:00");
    EXPECT_TRUE(test::child<QCheckBox>(view, "includeWeekends")->isChecked());
}

} // namespace
} // namespace nivlet
