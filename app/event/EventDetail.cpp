/*
 * Turns one event into the texts, colours and flags of its detail popover, without touching a
 * widget. The functions keep no state: they work from the event, the calendar and the model passed
 * in. sections() settles which parts appear, and the others supply what those parts say. The guest
 * functions build on people(), which takes out rooms, and on one shared limit for the collapsed
 * list.
 */
#include "app/event/EventDetail.h"

#include "app/event/EventAccess.h"
#include "app/state/AppModel.h"
#include "app/ui/CalendarDisplayName.h"
#include "app/ui/ViewFormatting.h"
#include "core/model/base/Localized.h"
#include "core/model/colors/Palette.h"
#include "core/model/rules/SafeLink.h"

#include <QRegularExpression>

namespace nivlet::EventDetail {

QString plainTextFromHTML(const QString& text)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    QString plain = text;
    // Line breaks must be converted before the tags go, or they would be removed with them. The
    // match is exact, so a "<BR>" is dropped like any other tag.
    plain.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
    plain.replace(QStringLiteral("<br/>"), QStringLiteral("\n"));
    plain.remove(tag);
    plain.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    // Decoded last, so that "&amp;nbsp;" ends as the literal text "&nbsp;" and not as a space.
    plain.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return plain;
}

QString descriptionPreview(const QString& description)
{
    constexpr qsizetype limit = 5000;
    // Cut before converting: the markup of a huge text is not worth reading past the part shown.
    QString plain = plainTextFromHTML(description.size() > 4 * limit ? description.left(4 * limit) : description);
    // Both tests are needed: 30000 characters of mostly markup may leave only 800 after the cut at
    // 20000, and the rest is still missing, so the text gets its "…".
    if (plain.size() <= limit && description.size() <= 4 * limit) {
        return plain;
    }
    qsizetype end = std::min(limit, plain.size());
    // A high surrogate in last place has lost its other half, so the cut steps back one unit
    // rather than leave a broken character. The check on end covers a text that was all tags and
    // came out empty.
    if (end > 0 && plain[end - 1].isHighSurrogate()) {
        --end;
    }
    return plain.left(end) + u'…';
}

QString timeText(Instant start, Instant end, bool allDay, const GregorianCalendar& calendar)
{
    const QString shortDay = QStringLiteral("MMMdEEE");
    const QString longDay = QStringLiteral("MMMdEEEE");
    if (allDay) {
        // An all-day end is exclusive: 5 May to 6 May is one day and shows only the 5th, while 5
        // May to 8 May shows the 5th to the 7th.
        const Instant lastDay = calendar.addingDays(end, -1);
        if (calendar.isSameDay(start, lastDay)) {
            return formattedDate(start, longDay, calendar);
        }
        return formattedDate(start, shortDay, calendar) + u'〜' + formattedDate(lastDay, shortDay, calendar);
    }
    // The end is compared as it stands, so an event from 22:00 to midnight counts as two days and
    // shows both dates.
    if (calendar.isSameDay(start, end)) {
        return formattedDate(start, longDay, calendar) + QStringLiteral("  ") + timeRangeLabel(start, end, calendar);
    }
    return formattedDate(start, shortDay, calendar) + u' ' + clockLabel(start, calendar) + QStringLiteral(" 〜 ")
        + formattedDate(end, shortDay, calendar) + u' ' + clockLabel(end, calendar);
}

QString title(const CalEvent& event)
{
    return event.isBusyBlock ? localized("予定あり") : event.summary;
}

QString busyNotice(const AppModel& model, const CalEvent& event)
{
    return localized("%1さんの予定の中身を見る権限がないため、埋まっている時間だけ表示しています。")
        .arg(calendarDisplayName(model, event.calendarId));
}

QString baseColorHex(const AppModel& model, const CalEvent& event)
{
    if (const auto color = Palette::eventColor(event.colorId)) {
        return color->hex;
    }
    return Palette::modernCalendarColor(model.calendarInfo(event.calendarId).backgroundColor);
}

AttendeeStatus attendeeStatus(const std::optional<QString>& responseStatus)
{
    const QString status = responseStatus.value_or(QString());
    if (status == u"accepted") {
        return { QStringLiteral("checkmark.circle.fill"), StatusTone::green, localized("出席") };
    }
    if (status == u"declined") {
        return { QStringLiteral("xmark.circle.fill"), StatusTone::red, localized("欠席") };
    }
    if (status == u"tentative") {
        return { QStringLiteral("questionmark.circle.fill"), StatusTone::orange, localized("未定") };
    }
    // A missing answer and any value not named above both count as not yet answered.
    return { QStringLiteral("circle"), StatusTone::secondary, localized("未返信") };
}

QColor toneColor(StatusTone tone, const QColor& secondary)
{
    switch (tone) {
    case StatusTone::green:
        return QColor(52, 199, 89);
    case StatusTone::red:
        return QColor(255, 59, 48);
    case StatusTone::orange:
        return QColor(255, 149, 0);
    case StatusTone::secondary:
        break;
    }
    return secondary;
}

QList<Attendee> people(const QList<Attendee>& attendees)
{
    QList<Attendee> found;
    for (const auto& attendee : attendees) {
        if (!attendee.resource) {
            found.append(attendee);
        }
    }
    return found;
}

QString guestHeader(const QList<Attendee>& attendees)
{
    const QList<Attendee> shown = people(attendees);
    // Rooms are already out, so three people and a room, with two of the people accepting, give 3
    // and 2. A guest without an answer compares unequal and is not counted.
    const auto accepted = std::count_if(shown.cbegin(), shown.cend(),
        [](const Attendee& attendee) { return attendee.responseStatus == QStringLiteral("accepted"); });
    return localized("ゲスト %1人（出席 %2）").arg(shown.size()).arg(accepted);
}

QString attendeeName(const AppModel& model, const Attendee& attendee)
{
    if (attendee.displayName) {
        return *attendee.displayName;
    }
    return calendarDisplayName(model, attendee.email);
}

qsizetype shownGuestCount(qsizetype people, bool expanded)
{
    // Seven is the first number that folds: six people show in full, seven show six rows and
    // "ほか1人", ten show six rows and "ほか4人". moreGuestsText() repeats the same test and must change
    // together with this one.
    return expanded || people < 7 ? people : 6;
}

QString moreGuestsText(qsizetype people, bool expanded)
{
    if (expanded || people < 7) {
        return {};
    }
    return localized("ほか%1人").arg(people - 6);
}

Sections sections(const AppModel& model, const CalEvent& event)
{
    const bool editable = EventAccess::mayEdit(model, event);
    Sections shown;
    shown.busyNotice = event.isBusyBlock;
    shown.location = !event.location.isEmpty();
    // Left empty when the event has no link or SafeLink yields none, and then the button is not
    // built.
    shown.videoLink = SafeLink::url(event.hangoutLink, false);
    shown.guests = !event.attendees.isEmpty();
    shown.description = !event.description.isEmpty();
    shown.answerBar = EventAccess::mayAnswer(model, event);
    shown.bottomBar = event.htmlLink.has_value() || editable;
    shown.pageLink = SafeLink::url(event.htmlLink, false);
    shown.editButtons = editable;
    return shown;
}

} // namespace nivlet::EventDetail
