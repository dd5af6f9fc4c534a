/*
 * Supplies the values offered by the settings' controls and turns stored values into labels or
 * slider positions. The functions keep no state and accept stored values outside the offered ones,
 * so a setting is displayed rather than rejected.
 */
#include "app/settings/SettingsChoices.h"

#include "app/ui/ViewFormatting.h"
#include "core/model/base/Localized.h"

#include <algorithm>
#include <cmath>

namespace nivlet::SettingsChoices {

namespace {

QList<int> everyHalfHour(int first, int last)
{
    QList<int> minutes;
    for (int value = first; value <= last; value += 30) {
        minutes.append(value);
    }
    return minutes;
}

} // namespace

QList<int> eventLengthChoices()
{
    return { 15, 30, 45, 60, 90 };
}

QString eventLengthLabel(int minutes)
{
    switch (minutes) {
    case 15:
        return localized("15分");
    case 30:
        return localized("30分");
    case 45:
        return localized("45分");
    case 60:
        return localized("1時間");
    case 90:
        return localized("1.5時間");
    default:
        break;
    }
    if (minutes <= 0) {
        return localized("%1分").arg(minutes);
    }
    return durationLabel(minutes * 60.0);
}

QList<int> startMinuteChoices()
{
    return everyHalfHour(360, 720);
}

QList<int> endMinuteChoices()
{
    return everyHalfHour(900, 1380);
}

QString clockMinutesLabel(int minutes)
{
    const QString sign = minutes < 0 ? QStringLiteral("-") : QString();
    // Widened before abs, since the smallest int has no positive counterpart. The sign is put on
    // separately: -90 gives 90, then 1 and 30, so "-1:30".
    const qint64 magnitude = std::abs(static_cast<qint64>(minutes));
    return sign + QString::asprintf("%lld:%02lld", magnitude / 60, magnitude % 60);
}

QList<int> pickerValues(const QList<int>& choices, int stored)
{
    QList<int> values = choices;
    if (!values.contains(stored)) {
        // The search needs the choices in ascending order. A stored 20 among 15, 30, 45 goes
        // before 30; a value already present is not added twice.
        values.insert(std::lower_bound(values.begin(), values.end(), stored), stored);
    }
    return values;
}

int hourHeightSliderPoints(double points)
{
    if (!std::isfinite(points)) {
        return 48;
    }
    const double clamped = std::clamp(points, double(hourHeightMinimum), double(hourHeightMaximum));
    // Counts steps from the minimum, not from zero: 50.5 is 18.5 above 32, or 4.625 steps, which
    // rounds to 5 and gives 52.
    const auto steps = std::lround((clamped - hourHeightMinimum) / hourHeightStep);
    return hourHeightMinimum + static_cast<int>(steps) * hourHeightStep;
}

QString hourHeightLabel(double points)
{
    // The bound keeps the cast to qint64 below within range.
    if (!std::isfinite(points) || std::abs(points) >= 1e15) {
        return {};
    }
    return QString::number(static_cast<qint64>(std::trunc(points))) + QStringLiteral("pt");
}

} // namespace nivlet::SettingsChoices
