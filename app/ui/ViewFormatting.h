#pragma once

#include "core/model/time/GregorianCalendar.h"
#include "core/model/time/Instant.h"

#include <QColor>
#include <QLocale>
#include <QString>

namespace nivlet {

// The user's first preferred language ("ja-JP", "en-US", …); the C or POSIX locale, or none at all, reads as "ja",
// the interface's own language.
QString firstPreferredLanguage();
bool prefersJapanese();
// The locale of that language, for the names of months and days that the toolkit's own widgets show.
QLocale preferredLocale();

// The instant written in the calendar's zone by the locale's form of a template of date-field letters ("MMMdEEE",
// "MMMdEEEE", "MMMMdEEEE", "EEEE"). One formatter per template and zone, made on first use and kept.
QString formattedDate(Instant date, const QString& dateTemplate, const GregorianCalendar& calendar);
// "9:05", "0:00", "14:30": the hour without a leading zero.
QString clockLabel(Instant date, const GregorianCalendar& calendar);
// What joins the two ends of a range: "〜" for a Japanese-speaking user, "–" otherwise.
QChar rangeSeparator();
// "9:00〜10:30" for a Japanese-speaking user, "9:00–10:30" otherwise.
QString timeRangeLabel(Instant start, Instant end, const GregorianCalendar& calendar);
// Whole minutes, whole hours, or hours and minutes: "30分", "1時間", "1時間30分". Seconds are dropped.
QString durationLabel(double seconds);

// The colour of a calendar or event colour text, opaque; an unreadable text is the calendar service's default blue.
// White stays white: the sidebar, the group editor and the tray list draw the colour as given.
QColor colorFromHex(const QString& text);
// The same, except that "#ffffff" (any case) is the text background of the palette in use, so that a white
// calendar's chips stay readable in the dark.
QColor colorFromHex(const QString& text, const QPalette& palette);

} // namespace nivlet
