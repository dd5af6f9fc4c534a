#pragma once

#include "core/model/records/CalGroup.h"

#include <QList>
#include <QString>

namespace nivlet {

class AppModel;

// The rules of the group editor, over its working copy of a group.
namespace GroupEditing {

// Cuts typed text at commas, spaces, the ideographic comma and line feeds; a CR LF pair is one character that does
// not cut. Empty pieces are dropped.
QList<QString> splitAddresses(const QString& text);
// Appends every plausible address of the text (spaces and tabs around each piece removed, letter case kept) that is
// not already a member ignoring case; pieces added earlier count for the later ones.
void addMembers(CalGroup& group, const QString& text);
// Removes every entry equal to the id.
void removeMember(CalGroup& group, const QString& id);
// The people offered under "一覧から": the people's calendars, then the own calendars that are a person's, without
// those already members ignoring case.
QList<QString> candidates(const AppModel& model, const CalGroup& group);
// "グループを編集" for a stored group, "新しいグループ" otherwise.
QString title(const AppModel& model, const CalGroup& group);
bool canSave(const CalGroup& group, const QString& newMember);
// The typed members added, a blank name replaced by "グループ" and the next number, the group stored.
void save(AppModel& model, CalGroup group, const QString& newMember);

} // namespace GroupEditing

} // namespace nivlet
