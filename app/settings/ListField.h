#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace nivlet::ListField {

// A list of words or addresses edited as one line of text.

// Cut at every ",", "、" and line feed; empty pieces are dropped, nothing else is changed.
QList<QString> splitListText(QStringView text);
// The list the user means: the pieces trimmed of horizontal white space (ideographic space too), empty ones
// dropped, order and duplicates kept, letter case untouched.
QList<QString> listFromText(QStringView text);
// The items joined with ", ".
QString textFromList(const QList<QString>& list);

} // namespace nivlet::ListField
