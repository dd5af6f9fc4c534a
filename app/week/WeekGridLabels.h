#pragma once

#include "core/model/records/CalEvent.h"
#include "core/model/time/GregorianCalendar.h"
#include "core/model/time/Interval.h"

#include <QString>

namespace nivlet {

class AppModel;

// What assistive technology reads for the week grid's painted elements.
namespace WeekGridLabels {

// The grid as a whole: the shown week's first and last day with the year, "2026年12月14日〜12月20日"; the days, not
// only the month the toolbar names, so that another week of the same month is another grid.
QString grid(const AppModel& model);
// A timed chip: its title ("予定あり" for a busy block), "、", the start's date, its time range, "、" and the
// calendar's name; only the summary when the event's times cannot be read.
QString chip(const AppModel& model, const CalEvent& event);
// A free band: "全員の空き ", the full weekday name, a space and the time range.
QString band(Interval interval, const GregorianCalendar& calendar);

} // namespace WeekGridLabels

} // namespace nivlet
