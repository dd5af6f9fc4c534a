#pragma once

#include "core/model/time/Instant.h"
#include "core/model/time/WeekCalendar.h"

#include <QString>

#include <optional>

// The main toolbar's texts, symbols and week choices, shared with the toolbar that snapshots draw.
namespace nivlet::ToolbarLabels {

struct Label {
    QString text;
    QString symbol;

    friend bool operator==(const Label&, const Label&) = default;
};

// "chevron.left" for the previous week, "chevron.right" for the next.
QString chevronSymbol(bool forward);
QString todayText();
Label newEventLabel();
Label availabilityLabel();
// "3件を承諾" for three unanswered invitations.
Label acceptAllLabel(qsizetype count);

QString previousWeekHelp();
QString todayHelp();
QString nextWeekHelp();
QString acceptAllHelp();
QString newEventHelp();
QString availabilityHelp();

// The title of the week starting at `weekStart`, in Japanese or English.
QString weekTitle(const WeekCalendar& week, Instant weekStart, bool japanese);
// The week "今日" goes to: that of the fixed time when the program was started with one, else of the current time.
Instant todayWeekStart(const WeekCalendar& week, std::optional<Instant> fixedNow, Instant current);

} // namespace nivlet::ToolbarLabels
