#include "core/model/store/GroupsMerge.h"

#include <QHash>
#include <QUuid>

namespace nivlet {

namespace {

// By id; of two groups with one id, the first.
QHash<QString, CalGroup> byId(const QList<CalGroup>& groups)
{
    QHash<QString, CalGroup> index;
    for (auto group = groups.crbegin(); group != groups.crend(); ++group) {
        index.insert(group->id, *group);
    }
    return index;
}

// Our version of a group that the other copy changed too, as a group of its own.
CalGroup copyOf(CalGroup group)
{
    group.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return group;
}

} // namespace

GroupsMerge mergeGroups(const QList<CalGroup>& base, const QList<CalGroup>& ours, const QList<CalGroup>& theirs)
{
    const auto baseById = byId(base);
    const auto ourById = byId(ours);
    const auto theirById = byId(theirs);
    GroupsMerge merge;
    QList<CalGroup> copies;

    for (const CalGroup& their : theirs) {
        const auto original = baseById.constFind(their.id);
        const auto our = ourById.constFind(their.id);
        if (our == ourById.constEnd()) {
            // Deleted here, or never seen here: a deletion only applies to the group as it was.
            if (original != baseById.constEnd() && *original == their) {
                continue;
            }
            merge.keptBoth = merge.keptBoth || original != baseById.constEnd();
            merge.groups.append(their);
        } else if (*our == their || (original != baseById.constEnd() && *original == their)) {
            merge.groups.append(*our); // the same on both sides, or changed only here
        } else {
            merge.groups.append(their);
            if (original == baseById.constEnd() || *original != *our) {
                // Changed on both sides (or made on both with one id): both stay.
                copies.append(copyOf(*our));
                merge.keptBoth = true;
            }
        }
    }
    for (const CalGroup& our : ours) {
        if (theirById.contains(our.id)) {
            continue;
        }
        const auto original = baseById.constFind(our.id);
        if (original == baseById.constEnd()) {
            merge.groups.append(our); // made here
        } else if (*original != our) {
            merge.groups.append(our); // deleted there, changed here: the change stays
            merge.keptBoth = true;
        }
    }
    merge.groups.append(copies);
    return merge;
}

} // namespace nivlet
