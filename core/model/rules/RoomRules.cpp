#include "core/model/rules/RoomRules.h"

#include "core/model/base/Hashing.h"
#include "core/model/json/JSONFields.h"
#include "core/model/rules/PersonCalendarId.h"

#include <unicode/coll.h>

#include <algorithm>
#include <map>
#include <memory>

namespace nivlet {

namespace {

// The index of the first non-empty keyword that the title contains, or -1.
qsizetype keywordRank(const QList<QString>& keywords, const QString& title)
{
    for (qsizetype i = 0; i < keywords.size(); ++i) {
        if (!keywords[i].isEmpty() && title.contains(keywords[i], Qt::CaseSensitive)) {
            return i;
        }
    }
    return -1;
}

// The order of names in a file browser: letter case and width ignored, digits read as numbers.
std::unique_ptr<icu::Collator> makeTitleCollator(const QLocale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(locale.name().toUtf8()), status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    collator->setStrength(icu::Collator::SECONDARY);
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    return U_SUCCESS(status) ? std::move(collator) : nullptr;
}

// Made once per locale and thread: creating a collator costs far more than a sort, and a collator is kept to
// one thread at a time, so each thread has its own.
const icu::Collator* titleCollator(const QLocale& locale)
{
    thread_local std::map<QString, std::unique_ptr<icu::Collator>> collators;
    const QString name = locale.name();
    auto found = collators.find(name);
    if (found == collators.end()) {
        found = collators.emplace(name, makeTitleCollator(locale)).first;
    }
    return found->second.get();
}

QByteArray sortKey(const icu::Collator* collator, const QString& title)
{
    if (!collator) {
        return title.toCaseFolded().toUtf8(); // still case-insensitive, though not by locale
    }
    const char16_t* text = QStringView(title).utf16();
    const auto length = static_cast<int32_t>(title.size());
    QByteArray key(collator->getSortKey(text, length, nullptr, 0), Qt::Uninitialized);
    collator->getSortKey(text, length, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    return key;
}

} // namespace

bool RoomRules::isRoom(const CalendarInfo& calendar) const
{
    return calendar.id.toLower().endsWith(resourceCalendarIdSuffix) || keywordRank(nameKeywords, calendar.summary) >= 0;
}

QList<CalendarInfo> RoomRules::sort(QList<CalendarInfo> calendars, const QLocale& locale) const
{
    struct Entry {
        qsizetype rank;
        QByteArray key;
        qsizetype index;
    };
    const icu::Collator* collator = titleCollator(locale);
    QList<Entry> entries;
    entries.reserve(calendars.size());
    for (qsizetype i = 0; i < calendars.size(); ++i) {
        entries.append({ keywordRank(nameKeywords, calendars[i].summary), sortKey(collator, calendars[i].summary), i });
    }
    std::stable_sort(entries.begin(), entries.end(),
        [](const Entry& a, const Entry& b) { return a.rank != b.rank ? a.rank < b.rank : a.key < b.key; });
    QList<CalendarInfo> sorted;
    sorted.reserve(calendars.size());
    for (const auto& entry : entries) {
        sorted.append(std::move(calendars[entry.index]));
    }
    return sorted;
}

size_t qHash(const RoomRules& rules, size_t seed)
{
    return hashMembers(seed, rules.nameKeywords);
}

JSONValue toJSON(const RoomRules& rules)
{
    return JSONValue::object({ { QStringLiteral("nameKeywords"), JSONFields::stringArray(rules.nameKeywords) } });
}

RoomRules roomRulesFromJSON(const JSONValue& json)
{
    constexpr const char* record = "RoomRules";
    const auto& members = JSONFields::object(json, record);
    return { .nameKeywords = JSONFields::requiredStringArray(members, "nameKeywords", record) };
}

} // namespace nivlet
