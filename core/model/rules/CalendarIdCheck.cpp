#include "core/model/rules/CalendarIdCheck.h"

#include "core/model/base/UnicodeText.h"

#include <algorithm>

namespace nivlet {

namespace {

constexpr qsizetype maximumLength = 1024;

bool isOnlyDots(const QString& id)
{
    return std::all_of(id.cbegin(), id.cend(), [](QChar c) { return c == u'.'; });
}

bool isForbidden(char32_t codePoint)
{
    return codePoint == U'/' || codePoint == U'?' || UnicodeText::isWhiteSpaceOrNewline(codePoint)
        || UnicodeText::isControlOrFormat(codePoint);
}

} // namespace

bool isValidCalendarId(const QString& id)
{
    if (id.isEmpty() || isOnlyDots(id) || UnicodeText::containsCodePoint(id, isForbidden)) {
        return false;
    }
    // A cluster holds at least one code unit, so a short id cannot be too long.
    return id.size() <= maximumLength || UnicodeText::graphemeCount(id) <= maximumLength;
}

} // namespace nivlet
