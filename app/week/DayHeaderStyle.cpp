/*
 * Decides how a day's header looks from its column, date, today flag and language, without
 * touching a widget. The inks stay symbolic in the style and become colours only in resolve(), so
 * one style serves whichever palette is current.
 */
#include "app/week/DayHeaderStyle.h"

#include "app/ui/TextStyle.h"

namespace nivlet {

QString weekdayName(int index, bool japanese)
{
    static const char16_t* const japaneseNames[] = { u"月", u"火", u"水", u"木", u"金", u"土", u"日" };
    static const char16_t* const englishNames[] = { u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun" };
    if (index < 0 || index > 6) {
        return {};
    }
    return QString::fromUtf16(japanese ? japaneseNames[index] : englishNames[index]);
}

DayHeaderStyle DayHeaderStyle::of(int index, int dayOfMonth, bool today, bool japanese)
{
    const Ink weekend = index == 5 ? Ink::saturday : index == 6 ? Ink::sunday : Ink::secondary;
    DayHeaderStyle style;
    // Qualified because the member of the same name hides the free function here.
    style.weekdayName = nivlet::weekdayName(index, japanese);
    style.dayNumber = QString::number(dayOfMonth);
    // Today outranks the weekend for both inks, but not for the tint below: a Saturday that is
    // today has an accent name and a white number on the Saturday tint.
    style.nameInk = today ? Ink::accent : weekend;
    style.numberInk = today ? Ink::white : index >= 5 ? weekend : Ink::primary;
    style.semiboldNumber = today;
    style.todayCircle = today;
    if (index == 5) {
        style.tint = Theme::saturdayTint();
    } else if (index == 6) {
        style.tint = Theme::sundayTint();
    }
    return style;
}

QColor DayHeaderStyle::resolve(Ink ink, const QPalette& palette)
{
    switch (ink) {
    case Ink::primary:
        return palette.color(QPalette::WindowText);
    case Ink::secondary:
        return Foreground::faint(palette);
    case Ink::accent:
        return Foreground::accentText(palette);
    case Ink::white:
        return Qt::white;
    case Ink::saturday:
        return Theme::saturdayTextColor().resolve(palette);
    case Ink::sunday:
        return Theme::sundayTextColor().resolve(palette);
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return palette.color(QPalette::WindowText);
}

} // namespace nivlet
