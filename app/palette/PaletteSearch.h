#pragma once

#include "app/palette/PaletteItem.h"

#include <QList>
#include <QString>

namespace nivlet {

class AppModel;

namespace PaletteSearch {

// Every row, in order: the groups, the people, the own calendars, then the three week actions.
QList<PaletteItem> items(AppModel& model);
// The query as compared: spaces of every kind and tabs cut from both ends, lower-cased without a locale, composed.
QString normalizedQuery(const QString& query);
// Whether `text` holds the normalized query, canonically equivalent forms counting as equal; a match never starts
// or ends inside a character (a base letter does not match the same letter with an accent).
bool matches(const QString& text, const QString& normalizedQuery);
// The rows whose title or subtitle holds the query; every row for a blank query.
QList<PaletteItem> filtered(const QList<PaletteItem>& items, const QString& query);

// The highlight after Down and Up in a list of `count` rows.
int selectionBelow(int selection, int count);
int selectionAbove(int selection);
// Tells the sheet to close, then runs the highlighted row; false (and nothing happens) without a valid one.
bool runSelected(const QList<PaletteItem>& items, int selection, const std::function<void()>& dismiss);

} // namespace PaletteSearch

} // namespace nivlet
