/*
 * Picks out people's calendar ids by exclusion: an id with "@" counts as a person's unless it has
 * one of the listed endings.
 */
#include "core/model/rules/PersonCalendarId.h"

namespace nivlet {

const QList<QString>& nonPersonCalendarIdSuffixes()
{
    static const QList<QString> suffixes = {
        QStringLiteral("@group.calendar.google.com"),
        QStringLiteral("@group.v.calendar.google.com"),
        QString(resourceCalendarIdSuffix),
        QStringLiteral("@import.calendar.google.com"),
    };
    return suffixes;
}

bool isPersonCalendarId(QStringView id)
{
    // Spaces of every width (U+3000 included) and tabs; line breaks stay.
    const auto isBlank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = id.size();
    while (begin < end && isBlank(id[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(id[end - 1])) {
        --end;
    }
    // The endings are lower case and endsWith minds letter case, so the id is lowered first. An id
    // of blanks only becomes empty here and fails the "@" test.
    const QString lowered = id.sliced(begin, end - begin).toString().toLower();
    if (!lowered.contains(u'@')) {
        return false;
    }
    for (const auto& suffix : nonPersonCalendarIdSuffixes()) {
        if (lowered.endsWith(suffix)) {
            return false;
        }
    }
    return true;
}

} // namespace nivlet
