/*
 * Builds lists of calendar ids from checked ids and the members of active groups. Both public
 * functions feed one list that drops repeats, so the order of feeding decides which spelling and
 * which place survive.
 */
#include "core/model/Visibility.h"

#include <QSet>

namespace nivlet::Visibility {

namespace {

// Keeps the first of the entries that are equal ignoring letter case, in the order they come.
class CaseInsensitiveList {
public:
    void add(const QString& text)
    {
        // Lower case serves only for comparing: "Work", "home", "WORK" leave "Work", "home".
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

void addActiveMembers(CaseInsensitiveList& list, const QList<CalGroup>& groups, const QList<QString>& activeGroupIds)
{
    // Only a set for lookup: members come in the order of `groups`, and an active id without a
    // group adds nothing.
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
    // Checked ids go in first, so their spelling wins over a group member's.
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

} // namespace nivlet::Visibility
