// Groups, the people shown, and the three calendar lists of the sidebar.
#include "app/state/AppModel.h"
#include "core/model/base/Localized.h"
#include "core/model/base/UnicodeText.h"
#include "core/model/rules/PersonCalendarId.h"
#include "core/model/rules/PlausibleEmail.h"
#include "core/model/rules/Visibility.h"
#include "core/model/store/LegacyImport.h"

#include <QSet>
#include <QUuid>

#include <algorithm>

namespace nivlet {

namespace {

// Both sides are lowered, so "Ann" is found by "ann".
bool containsIgnoringCase(const QList<QString>& ids, const QString& id)
{
    const QString lowered = id.toLower();
    return std::any_of(ids.cbegin(), ids.cend(), [&](const QString& entry) { return entry.toLower() == lowered; });
}

// Takes the list by value and removes every letter-case variant from that copy; the caller's list
// stays as it was.
QList<QString> withoutIgnoringCase(QList<QString> ids, const QString& id)
{
    const QString lowered = id.toLower();
    ids.removeIf([&](const QString& entry) { return entry.toLower() == lowered; });
    return ids;
}

// Lookups in this set need a lowered id too, or an id with capitals is never found.
QSet<QString> loweredIds(const QList<CalendarInfo>& calendars)
{
    QSet<QString> ids;
    for (const auto& calendar : calendars) {
        ids.insert(calendar.id.toLower());
    }
    return ids;
}

// Keeps the letter case, for comparing ids that come from the same calendar list.
QSet<QString> idsOf(const QList<CalendarInfo>& calendars)
{
    QSet<QString> ids;
    for (const auto& calendar : calendars) {
        ids.insert(calendar.id);
    }
    return ids;
}

} // namespace

// Tells three cases apart: a file that reads, no file, and a file that does not read. Only the
// second may import the older groups, and the third leaves the groups and the stored active ones
// alone.
void AppModel::loadGroups()
{
    std::optional<GroupsFile> file;
    try {
        file = m_groupsStore.load();
    } catch (const std::exception&) {
        // This sets m_groupsLoadFailed, which the two checks below rely on: the file is empty here
        // as well, and without the flag it would look like a first start and be imported over.
        stopSavingGroups();
    }
    if (file) {
        m_groupsOnDisk = file->groups;
        setGroups(file->groups);
    } else if (!m_groupsLoadFailed && !m_prefs->didImportLegacyGroups()) {
        if (const auto legacy = LegacyImport::loadPellaryGroups(LegacyImport::pellaryGroupsURL())) {
            QList<CalGroup> kept;
            for (const auto& group : *legacy) {
                if (!group.memberIds.isEmpty()) {
                    kept.append(group);
                }
            }
            // Done only once the groups are on disk: groups only in memory would be lost at quit.
            if (storeGroups(kept)) {
                m_prefs->setDidImportLegacyGroups(true);
            }
        }
    }
    // While the file does not read, the stored active groups stay as they are, for when it is repaired.
    if (!m_groupsLoadFailed) {
        // Ids without a group are dropped and the order is kept: stored a, b, c with b deleted
        // gives a, c.
        QList<QString> active;
        for (const auto& id : m_prefs->activeGroupIds()) {
            if (std::any_of(
                    m_groups.cbegin(), m_groups.cend(), [&](const CalGroup& group) { return group.id == id; })) {
                active.append(id);
            }
        }
        setActiveGroupIds(active);
    }
    // With nothing stored the checked ids stay untouched, which lets loadCalendars recognise a
    // first run.
    if (const auto checked = m_prefs->checkedIds()) {
        setCheckedIds(*checked);
    }
}

void AppModel::stopSavingGroups()
{
    setGroupsLoadFailed(true);
    showToast(localized("グループの保存ファイルを読めませんでした。上書きしないよう、グループの保存を止めています"));
}

void AppModel::togglePerson(const QString& id)
{
    if (!m_activeGroupIds.isEmpty()) {
        // The members shown become the user's own selection; the one from before the groups is dropped.
        const QList<QString> shown = visibleCalendarIds();
        // The shown ids were taken before the setters below change them. With a and b shown by
        // groups, toggling b leaves a, and toggling c gives a, b, c.
        const bool wasShown = containsIgnoringCase(shown, id);
        setActiveGroupIds({});
        setCheckedBeforeGroups(std::nullopt);
        setCheckedIds(wasShown ? withoutIgnoringCase(shown, id) : shown + QList<QString> { id });
    } else if (containsIgnoringCase(m_checkedIds, id)) {
        setCheckedIds(withoutIgnoringCase(m_checkedIds, id));
    } else {
        setCheckedIds(m_checkedIds + QList<QString> { id });
    }
    reloadWeek();
}

void AppModel::addPerson(const QString& text)
{
    // Trimmed and lowered once, so that the lookups below work on a single form of the address.
    const QString address = UnicodeText::trimmedWhiteSpaceAndNewlines(text).toString().toLower();
    if (!isPlausibleEmail(address)) {
        showToast(localized("メールアドレスを入力してください"));
        return;
    }
    QList<QString> extra = m_prefs->extraCalendarIds();
    // Someone the account already lists is not stored a second time, only checked. The account's
    // ids are lowered for this because they may carry capitals.
    if (!loweredIds(m_calendars).contains(address) && !extra.contains(address)) {
        extra.append(address);
        m_prefs->setExtraCalendarIds(extra);
    }
    if (!m_checkedIds.contains(address)) {
        setCheckedIds(m_checkedIds + QList<QString> { address });
    }
    reloadWeek();
}

// Only the stored extra entry and the check go. Someone whom the account's calendars or a group
// also name can still be listed by peopleCalendars.
void AppModel::removePerson(const QString& id)
{
    QList<QString> extra = m_prefs->extraCalendarIds();
    extra.removeAll(id);
    m_prefs->setExtraCalendarIds(extra);
    QList<QString> checked = m_checkedIds;
    checked.removeAll(id);
    setCheckedIds(checked);
    reloadWeek();
}

// Builds a group without storing it. The id is new, so a later saveGroup appends it instead of
// replacing one. Ids that are not a person's are left out.
CalGroup AppModel::groupFromShown() const
{
    CalGroup group;
    group.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    for (const auto& id : visibleCalendarIds()) {
        if (isPersonCalendarId(id)) {
            group.memberIds.append(id);
        }
    }
    return group;
}

void AppModel::saveGroup(const CalGroup& group)
{
    QList<CalGroup> groups = m_groups;
    const auto same
        = std::find_if(groups.begin(), groups.end(), [&](const CalGroup& held) { return held.id == group.id; });
    // A known id is replaced in place and keeps its position in the list; a new one goes to the
    // end.
    if (same != groups.end()) {
        *same = group;
    } else {
        groups.append(group);
    }
    setGroups(groups);
    // The members may have changed, so the checked ids are worked out again from all active
    // groups. Saving an inactive group changes nothing on screen.
    if (m_activeGroupIds.contains(group.id)) {
        setCheckedIds(Visibility::checkedForGroups(m_groups, m_activeGroupIds));
        reloadWeek();
    }
}

// The user's own selection is set aside while groups are active. With x checked, switching on A
// checks A's members, adding B checks those of both, and switching both off brings x back.
void AppModel::toggleGroup(const QString& id, bool additive)
{
    QList<QString> active = m_activeGroupIds;
    // An active group is switched off whatever additive says, and the other active ones stay on.
    if (active.contains(id)) {
        active.removeAll(id);
    } else {
        // Only the step from no group to the first one keeps the selection. Doing it later would
        // overwrite it with the members of the groups.
        if (active.isEmpty()) {
            setCheckedBeforeGroups(m_checkedIds);
        }
        if (additive) {
            active.append(id);
        } else {
            active = { id };
        }
    }
    setActiveGroupIds(active);
    if (!m_activeGroupIds.isEmpty()) {
        setCheckedIds(Visibility::checkedForGroups(m_groups, m_activeGroupIds));
    } else {
        // If no earlier selection is held, the members last checked stay checked.
        if (m_checkedBeforeGroups) {
            setCheckedIds(*m_checkedBeforeGroups);
        }
        setCheckedBeforeGroups(std::nullopt);
    }
    reloadWeek();
}

// Unlike toggleGroup, a call for a group that is already active keeps it on and switches off the
// others.
void AppModel::showOnlyGroup(const QString& id)
{
    if (m_activeGroupIds.isEmpty()) {
        setCheckedBeforeGroups(m_checkedIds);
    }
    setActiveGroupIds({ id });
    setCheckedIds(Visibility::checkedForGroups(m_groups, m_activeGroupIds));
    reloadWeek();
}

void AppModel::showGroupAvailability(const QString& id)
{
    // When exactly this group is active already, the selection and the week stay as they are and
    // only the mode changes.
    if (m_activeGroupIds != QList<QString> { id }) {
        showOnlyGroup(id);
    }
    setAvailabilityMode(true);
}

void AppModel::deleteGroup(const QString& id)
{
    QList<CalGroup> groups = m_groups;
    groups.removeIf([&](const CalGroup& group) { return group.id == id; });
    setGroups(groups);
    // The group has left m_groups by now, so the checked ids are worked out without its members.
    // Since the id is active, toggleGroup can only switch it off, and restores the earlier
    // selection if it was the last.
    if (m_activeGroupIds.contains(id)) {
        toggleGroup(id, false);
    }
}

// Collects from three sources in this order: the account's calendars, the extra addresses, then
// the members of the groups.
QList<CalendarInfo> AppModel::peopleCalendars() const
{
    const RoomRules rooms = m_prefs->roomRules();
    QList<CalendarInfo> people;
    for (const auto& calendar : m_calendars) {
        if (!calendar.primary && isPersonCalendarId(calendar.id) && !rooms.isRoom(calendar) && calendar.id != m_email) {
            people.append(calendar);
        }
    }
    // Holds all calendars of the account, not just the people picked above, so that a room or the
    // user's own calendar does not come back through the extras or a group.
    const QSet<QString> listed = loweredIds(m_calendars);
    const QList<QString> extra = m_prefs->extraCalendarIds();
    for (const auto& id : extra) {
        if (!listed.contains(id.toLower())) {
            people.append(calendarInfo(id));
        }
    }
    QSet<QString> seen; // of the members, the first of each letter-case variant
    for (const auto& group : m_groups) {
        for (const auto& id : group.memberIds) {
            const QString lowered = id.toLower();
            if (listed.contains(lowered) || extra.contains(id) || seen.contains(lowered)) {
                continue;
            }
            seen.insert(lowered);
            people.append(calendarInfo(id));
        }
    }
    return people;
}

QList<CalendarInfo> AppModel::ownCalendars() const
{
    const RoomRules rooms = m_prefs->roomRules();
    QList<CalendarInfo> own;
    for (const auto& calendar : m_calendars) {
        const bool writable
            = calendar.accessRole == QStringLiteral("owner") || calendar.accessRole == QStringLiteral("writer");
        // The primary calendar and the one named by the account's address count as own whatever
        // their role. Others must be writable and belong to neither a person nor a room.
        if (calendar.primary || (writable && !isPersonCalendarId(calendar.id) && !rooms.isRoom(calendar))
            || calendar.id == m_email) {
            own.append(calendar);
        }
    }
    return own;
}

QList<CalendarInfo> AppModel::otherCalendars() const
{
    const RoomRules rooms = m_prefs->roomRules();
    // The remainder is taken from the two other lists, so a change to their rules moves calendars
    // here by itself. Rooms need their own check below, or they would count as leftovers.
    const QSet<QString> taken = idsOf(ownCalendars()) + idsOf(peopleCalendars());
    QList<CalendarInfo> others;
    for (const auto& calendar : m_calendars) {
        if (!taken.contains(calendar.id) && !rooms.isRoom(calendar)) {
            others.append(calendar);
        }
    }
    return others;
}

} // namespace nivlet
