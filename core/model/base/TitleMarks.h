#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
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
    // Where a mark may begin: a bit for the first two units of every longer mark, a bit (unit mod 64) for the one
    // unit of every one-unit mark. Few places in a title pass, so few are compared with the marks.
    std::array<quint64, 64> m_pairs {};
    quint64 m_singleUnits = 0;
};

} // namespace nivlet
