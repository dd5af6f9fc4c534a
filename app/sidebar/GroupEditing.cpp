/*
 * Changes and judges a group as plain data, apart from any widget. Typed text is cut into pieces,
 * trimmed, tested for plausibility and checked against the members before it joins them. The
 * caller's group is changed in place by addMembers and removeMember, while the model changes only
 * through save.
 */
#include "app/sidebar/GroupEditing.h"

#include "app/state/AppModel.h"
#include "core/model/base/Localized.h"
#include "core/model/base/UnicodeText.h"
#include "core/model/rules/PersonCalendarId.h"
#include "core/model/rules/PlausibleEmail.h"

namespace nivlet::GroupEditing {

namespace {

bool containsIgnoringCase(const QList<QString>& ids, const QString& id)
{
    // Both sides are lowered for the comparison alone, so "Ann" matches a held "ann" and the list
    // keeps the spelling it has.
    const QString lowered = id.toLower();
    return std::any_of(ids.begin(), ids.end(), [&](const QString& held) { return held.toLower() == lowered; });
}

} // namespace

QList<QString> splitAddresses(const QString& text)
{
    QList<QString> pieces;
    QString piece;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            // One character, as text counts it, and not a line feed: the pair stays inside the piece.
            piece += c;
            // Advancing i here steps over the line feed, which would otherwise cut the piece on
            // the next round.
            piece += text.at(++i);
            continue;
        }
        if (c == u',' || c == u' ' || c == u'、' || c == u'\n') {
            // For "a, b" the comma stores "a", the space then finds nothing collected and adds
            // nothing, and "b" is stored after the loop.
            if (!piece.isEmpty()) {
                pieces.append(piece);
            }
            piece.clear();
            continue;
        }
        piece += c;
    }
    if (!piece.isEmpty()) {
        pieces.append(piece);
    }
    return pieces;
}

void addMembers(CalGroup& group, const QString& text)
{
    for (const auto& piece : splitAddresses(text)) {
        const QString address = UnicodeText::trimmedSpacesAndTabs(piece).toString();
        if (!isPlausibleEmail(address) || containsIgnoringCase(group.memberIds, address)) {
            continue;
        }
        group.memberIds.append(address);
    }
}

void removeMember(CalGroup& group, const QString& id)
{
    // Unlike the test on adding, this compares letter case too, so the id must be given as it is
    // stored.
    group.memberIds.removeAll(id);
}

QList<QString> candidates(const AppModel& model, const CalGroup& group)
{
    QList<QString> ids;
    for (const auto& calendar : model.peopleCalendars()) {
        ids.append(calendar.id);
    }
    for (const auto& calendar : model.ownCalendars()) {
        if (isPersonCalendarId(calendar.id)) {
            ids.append(calendar.id);
        }
    }
    ids.removeIf([&](const QString& id) { return containsIgnoringCase(group.memberIds, id); });
    return ids;
}

QString title(const AppModel& model, const CalGroup& group)
{
    const auto& groups = model.groups();
    // The id alone decides; a group whose name has been changed in the editor still counts as
    // stored.
    const bool stored
        = std::any_of(groups.begin(), groups.end(), [&](const CalGroup& held) { return held.id == group.id; });
    return stored ? localized("グループを編集") : localized("新しいグループ");
}

bool canSave(const CalGroup& group, const QString& newMember)
{
    // Text in the add field counts before it is judged: whether it holds plausible addresses is
    // settled in addMembers.
    return !group.memberIds.isEmpty() || !newMember.isEmpty();
}

void save(AppModel& model, CalGroup group, const QString& newMember)
{
    // The group came by value, so the members and the name set here reach the model but not the
    // caller's copy.
    if (!newMember.isEmpty()) {
        addMembers(group, newMember);
    }
    if (UnicodeText::trimmedSpacesAndTabs(group.name).isEmpty()) {
        // With two groups stored, a blank name becomes "グループ3". A name that is not blank is stored
        // as typed, outer spaces included.
        group.name = localized("グループ") + QString::number(model.groups().size() + 1);
    }
    model.saveGroup(group);
}

} // namespace nivlet::GroupEditing
