/*
 * Pins the two texts of each hot key choice: the raw value, which must survive a round trip
 * through string and JSON, and the name shown to the user.
 */
#include "app/state/HotKeyChoice.h"

#include "core/model/json/JSONError.h"

#include <gtest/gtest.h>

using namespace nivlet;

TEST(HotKeyChoice, RawValuesAreTheCaseNamesInOrder)
{
    QList<QString> names;
    for (auto choice : allHotKeyChoices()) {
        names.append(rawValue(choice));
        EXPECT_EQ(hotKeyChoiceFromRawValue(rawValue(choice)), choice);
        EXPECT_EQ(hotKeyChoiceFromJSON(toJSON(choice)), choice);
        // A choice hashes like its raw string under the same seed.
        EXPECT_EQ(qHash(choice, 7), qHash(rawValue(choice), 7));
    }
    EXPECT_EQ(names,
        QList<QString>({ QStringLiteral("none"), QStringLiteral("controlOptionSpace"), QStringLiteral("optionCommandK"),
            QStringLiteral("controlCommandC"), QStringLiteral("controlOptionC") }));

    // Matching is exact: letter case, a trailing space or the display name is enough to be
    // refused, with an empty result from the string and an exception from JSON.
    for (const char* unknown : { "ControlOptionC", "controloptionc", "controlOptionC ", "", "Ctrl+Alt+C" }) {
        EXPECT_FALSE(hotKeyChoiceFromRawValue(QString::fromUtf8(unknown))) << unknown;
        EXPECT_THROW(hotKeyChoiceFromJSON(JSONValue(unknown)), JSONError) << unknown;
    }
    // 4 is the last choice's position counted from zero, yet a number is refused.
    EXPECT_THROW(hotKeyChoiceFromJSON(JSONValue(4)), JSONError);
}

TEST(HotKeyChoice, DisplayNamesUseThisPlatformsKeyNames)
{
    EXPECT_EQ(displayName(HotKeyChoice::none), QStringLiteral("なし"));
    EXPECT_EQ(displayName(HotKeyChoice::controlOptionSpace), QStringLiteral("Ctrl+Alt+Space"));
    EXPECT_EQ(displayName(HotKeyChoice::optionCommandK), QStringLiteral("Alt+Super+K"));
    EXPECT_EQ(displayName(HotKeyChoice::controlCommandC), QStringLiteral("Ctrl+Super+C"));
    EXPECT_EQ(displayName(HotKeyChoice::controlOptionC), QStringLiteral("Ctrl+Alt+C"));
}
