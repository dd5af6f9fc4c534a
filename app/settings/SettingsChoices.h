#pragma once

#include <QList>
#include <QString>

namespace nivlet::SettingsChoices {

// What the settings' pickers and slider offer, and how they show a value.

// The lengths of a new event, in minutes: 15, 30, 45, 60, 90.
QList<int> eventLengthChoices();
// "15分" … "1時間", "1.5時間"; a stored length that is no choice reads as a duration ("20分", "2時間").
QString eventLengthLabel(int minutes);
// The start and end of the daily window, in minutes after midnight, every half hour: 6:00 to 12:00, 15:00 to 23:00.
QList<int> startMinuteChoices();
QList<int> endMinuteChoices();
// "6:00", "23:30": hours without a leading zero.
QString clockMinutesLabel(int minutes);
// The choices with a stored value that is none of them put in its place by size, so a picker can show it
// without the setting being rewritten.
QList<int> pickerValues(const QList<int>& choices, int stored);

// The hour height slider: 32 to 96 points in steps of 4.
constexpr int hourHeightMinimum = 32;
constexpr int hourHeightMaximum = 96;
constexpr int hourHeightStep = 4;
// The step nearest to a stored height, inside the slider's range (the default for a height that is no number).
int hourHeightSliderPoints(double points);
// The integer part of the height and "pt": 48 → "48pt", 50.5 → "50pt"; empty for a height that is no number.
QString hourHeightLabel(double points);

} // namespace nivlet::SettingsChoices
