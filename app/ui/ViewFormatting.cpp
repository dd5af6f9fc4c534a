/*
 * Turns instants, durations and colour texts into what the views show. Dates go through ICU: the
 * user's language selects the locale, a pattern is generated from the template, and the formatter
 * is cached and fed fields computed by the calendar. Clock times and durations are put together by
 * hand from whole numbers. Colour texts are parsed, with a fixed blue as fallback and white tied
 * to the palette in one overload.
 */
#include "app/ui/ViewFormatting.h"

#include "app/ui/ThemeColor.h"
#include "core/model/base/Localized.h"
#include "core/model/colors/ColorArithmetic.h"
#include "core/model/time/CivilDate.h"

#include <QHash>
#include <QLocale>
#include <QPalette>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>

namespace nivlet {

namespace {

icu::UnicodeString toICU(const QString& text)
{
    // Both string types hold UTF-16, so the code units are copied over without conversion.
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString fromICU(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// A formatter for the user's locale's form of the template. It runs in GMT and is fed the wall-clock fields
// that the calendar computed: offsets come from the system's zone data, never from ICU's.
std::unique_ptr<icu::SimpleDateFormat> makeFormatter(const QString& dateTemplate)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(firstPreferredLanguage().toStdString(), status);
    // A language tag that ICU cannot parse falls back to Japanese conventions.
    const icu::Locale& chosen = U_SUCCESS(status) ? locale : icu::Locale::getJapan();
    // ICU calls do nothing when they are handed a failed status, so it has to be reset after the
    // locale lookup.
    status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(chosen, status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    // The status runs on into the constructor below, so the single check after it covers both
    // steps.
    const icu::UnicodeString pattern = generator->getBestPattern(toICU(dateTemplate), status);
    auto formatter = std::make_unique<icu::SimpleDateFormat>(pattern, chosen, status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    // The formatter takes ownership of the zone object.
    formatter->adoptTimeZone(icu::TimeZone::createTimeZone(u"GMT"));
    return formatter;
}

} // namespace

QString firstPreferredLanguage()
{
    const QStringList languages = QLocale::system().uiLanguages();
    if (languages.isEmpty()) {
        return QStringLiteral("ja");
    }
    const QString& first = languages.first();
    // These names stand for an unset locale rather than a language the user chose.
    if (first == u"C" || first == u"POSIX" || first.startsWith(u"C.") || first == u"en-US-u-va-posix") {
        return QStringLiteral("ja");
    }
    return first;
}

bool prefersJapanese()
{
    return firstPreferredLanguage().startsWith(u"ja");
}

QLocale preferredLocale()
{
    return QLocale(firstPreferredLanguage());
}

QString formattedDate(Instant date, const QString& dateTemplate, const GregorianCalendar& calendar)
{
    // Formatters are costly to make and the views format on every paint; the cache lives on the main thread.
    static QHash<QString, std::shared_ptr<icu::SimpleDateFormat>> cache;
    // The zone is part of the key, so one template used with two zones gets two entries.
    const QString key = dateTemplate + u'|' + QString::fromUtf8(calendar.timeZone().id());
    auto found = cache.find(key);
    if (found == cache.end()) {
        // A failed attempt is stored as a null pointer: the template is not tried again and yields
        // an empty text from then on.
        found = cache.insert(key, makeFormatter(dateTemplate));
    }
    if (!*found) {
        return {};
    }
    const GregorianCalendar::Components c = calendar.components(date);
    // Encodes the local fields as if they were GMT, which the GMT formatter then prints back
    // unchanged. At 09:30:00 the time of day contributes 9 * 3600 + 30 * 60 = 34200 seconds.
    const double wallClockMillis = (static_cast<double>(CivilDate::toDays(c.year, c.month, c.day)) * 86400.0
                                       + c.hour * 3600.0 + c.minute * 60.0 + c.second)
        * 1000.0;
    icu::UnicodeString text;
    (*found)->format(wallClockMillis, text);
    return fromICU(text);
}

QString clockLabel(Instant date, const GregorianCalendar& calendar)
{
    const GregorianCalendar::Components c = calendar.components(date);
    return QStringLiteral("%1:%2").arg(c.hour).arg(c.minute, 2, 10, QChar(u'0'));
}

QChar rangeSeparator()
{
    return prefersJapanese() ? u'〜' : u'–';
}

QString timeRangeLabel(Instant start, Instant end, const GregorianCalendar& calendar)
{
    return clockLabel(start, calendar) + rangeSeparator() + clockLabel(end, calendar);
}

QString durationLabel(double seconds)
{
    // Truncates towards zero: 5400 s is 90 minutes, so 1 hour and 30 minutes; 3659 s is 60
    // minutes, so exactly 1 hour. A negative duration stays in the minutes branch.
    const auto minutes = static_cast<qint64>(std::trunc(seconds / 60));
    if (minutes <= 59) {
        return localized("%1分").arg(minutes);
    }
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (rest == 0) {
        return localized("%1時間").arg(hours);
    }
    return localized("%1時間%2分").arg(hours).arg(rest);
}

QColor colorFromHex(const QString& text)
{
    if (const std::optional<RGB> c = rgb(text)) {
        return QColor(c->red, c->green, c->blue);
    }
    return QColor(3, 155, 229);
}

QColor colorFromHex(const QString& text, const QPalette& palette)
{
    // Compares the text, not the parsed colour, so white spelt in another way goes on to the plain
    // overload.
    if (text.compare(u"#ffffff", Qt::CaseInsensitive) == 0) {
        return Theme::textBackgroundFill().resolve(palette);
    }
    return colorFromHex(text);
}

} // namespace nivlet
