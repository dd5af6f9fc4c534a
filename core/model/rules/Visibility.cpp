/*
 * Builds ordered lists of ids in which spellings that differ only in letter case count as one.
 * Both group functions collect through addActiveMembers into a fresh CaseInsensitiveList, while
 * defaultGuests keeps its own set because it also starts from exclusions and compares trimmed
 * text. Nothing is kept between calls.
 */
#include "core/model/rules/Visibility.h"

#include "core/model/base/UnicodeText.h"
#include "core/model/rules/PersonCalendarId.h"

#include <QSet>

namespace nivlet::Visibility {

namespace {

// Keeps the first of the entries that are equal ignoring letter case, in the order they come.
class CaseInsensitiveList {
public:
    void add(const QString& text)
    {
        // The lowercased text is only the key; the entry keeps its spelling, so adding "A@x" and
        // then "a@x" leaves just "A@x".
        if (!m_seen.contains(text.toLower())) {
            m_seen.insert(text.toLower());
            m_entries.append(text);
        }
    }
    void add(const QList<QString>& texts)
    {
        for (const auto& text : texts) {
            add(text);
        }
    }
    QList<QString> entries() const { return m_entries; }

private:
    QSet<QString> m_seen;
    QList<QString> m_entries;
};

// Members come in the order of `groups`, not of `activeGroupIds`; an active id that matches no
// group adds nothing.
void addActiveMembers(CaseInsensitiveList& list, const QList<CalGroup>& groups, const QList<QString>& activeGroupIds)
{
    const QSet<QString> active(activeGroupIds.cbegin(), activeGroupIds.cend());
    for (const auto& group : groups) {
        if (active.contains(group.id)) {
            list.add(group.memberIds);
        }
    }
}

} // namespace

QList<QString> visibleCalendarIds(
    const QList<QString>& checked, const QList<CalGroup>& groups, const QList<QString>& activeGroupIds)
{
    CaseInsensitiveList ids;
    // Goes first, so a checked id keeps its place and spelling over a group member equal to it.
    ids.add(checked);
    addActiveMembers(ids, groups, activeGroupIds);
    return ids.entries();
}

QList<QString> checkedForGroups(const QList<CalGroup>& groups, const QList<QString>& activeGroupIds)
{
    CaseInsensitiveList ids;
    addActiveMembers(ids, groups, activeGroupIds);
    return ids.entries();
}

QList<QString> defaultGuests(const QList<QString>& visibleIds, const QList<std::optional<QString>>& excluded)
{
    QSet<QString> taken; // the excluded addresses, then every guest already added
    for (const auto& address : excluded) {
        if (address) {
            const QString key = UnicodeText::trimmedSpacesAndTabs(*address).toString().toLower();
            if (!key.isEmpty()) {
                taken.insert(key);
            }
        }
    }
    QList<QString> guests;
    for (const auto& id : visibleIds) {
        // Groups, holidays, rooms and imported calendars have ids but are nobody to invite.
        if (!isPersonCalendarId(id)) {
            continue;
        }
        // Trimmed and lowercased like the exclusions, so an excluded "A@x " also stops "a@x".
        const QString trimmed = UnicodeText::trimmedSpacesAndTabs(id).toString();
        const QString key = trimmed.toLower();
        if (!taken.contains(key)) {
            taken.insert(key);
            guests.append(trimmed);
        }
    }
    return guests;
}

} // namespace nivlet::Visibility
