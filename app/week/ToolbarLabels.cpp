/*
 * Supplies the toolbar's wording, symbol names and tooltips, and works out which week its title
 * and today button mean. Nothing is stored here; the results depend on the arguments alone. The
 * shortcuts in the tooltips are plain text, so they must be changed along with the commands that
 * carry them.
 */
#include "app/week/ToolbarLabels.h"

namespace nivlet::ToolbarLabels {

QString chevronSymbol(bool forward)
{
    return QStringLiteral("chevron.") + (forward ? QStringLiteral("right") : QStringLiteral("left"));
}

QString todayText()
{
    return QStringLiteral("今日");
}

Label newEventLabel()
{
    return { QStringLiteral("予定を作成"), QStringLiteral("plus") };
}

Label availabilityLabel()
{
    return { QStringLiteral("空き時間"), QStringLiteral("rectangle.dashed.badge.record") };
}

// A count of 3 gives "3件を承諾"; the symbol is the same for every count, so icon drawing may pass 0.
Label acceptAllLabel(qsizetype count)
{
    return { QString::number(count) + QStringLiteral("件を承諾"), QStringLiteral("checkmark.circle") };
}

QString previousWeekHelp()
{
    return QStringLiteral("前の週（Ctrl+←）");
}

QString todayHelp()
{
    return QStringLiteral("今日の週へ（Ctrl+T）");
}

QString nextWeekHelp()
{
    return QStringLiteral("次の週（Ctrl+→）");
}

QString acceptAllHelp()
{
    return QStringLiteral("この週の未返信の招待をまとめて承諾");
}

QString newEventHelp()
{
    return QStringLiteral("新しい予定（Ctrl+N）");
}

QString availabilityHelp()
{
    return QStringLiteral("表示中の全員が空いている時間を出す（Shift+Ctrl+F）");
}

QString weekTitle(const WeekCalendar& week, Instant weekStart, bool japanese)
{
    return week.rangeTitle(weekStart, japanese);
}

Instant todayWeekStart(const WeekCalendar& week, std::optional<Instant> fixedNow, Instant current)
{
    // A fixed time, when there is one, wins over the clock.
    return week.monday(fixedNow.value_or(current));
}

} // namespace nivlet::ToolbarLabels
