#pragma once

#include "core/model/records/CalGroup.h"

#include <QList>

namespace nivlet {

// The groups of two copies of the program that saved one groups file, joined: each copy's changes since the content
// both started from, put onto the other's. Where both changed one group, neither change is dropped.
struct GroupsMerge {
    QList<CalGroup> groups;
    // Both copies changed the same group: both versions were kept (this copy's under a new id), or a group that one
    // copy deleted was kept because the other had changed it.
    bool keptBoth = false;

    friend bool operator==(const GroupsMerge&, const GroupsMerge&) = default;
};

// `base` is the content both started from (empty when there was no file), `ours` this copy's groups and `theirs`
// what the file holds now. The result keeps the order of `theirs`, with the groups only `ours` holds after them.
GroupsMerge mergeGroups(const QList<CalGroup>& base, const QList<CalGroup>& ours, const QList<CalGroup>& theirs);

} // namespace nivlet
