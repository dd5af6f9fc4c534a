#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

namespace nivlet {

// A list of marks prepared for finding any of them in many titles, ignoring case (the simple case folding of
// QString's case-insensitive search) in one pass over each title. Empty marks never match.
class TitleMarks {
public:
    explicit TitleMarks(const QList<QString>& marks);

    bool occursIn(const QString& title) const;

private:
    template <typename Fold> bool occursIn(QStringView text, const Fold& fold) const;

    std::vector<QString> m_marks; // folded, ordered by first code unit
    quint64 m_firstUnits = 0; // bit (unit mod 64) set for the first unit of some mark
};

} // namespace nivlet
