#include "core/model/rules/TitleMarks.h"

#include <algorithm>

namespace nivlet {

namespace {

quint64 unitBit(char16_t unit)
{
    return quint64(1) << (unit % 64);
}

bool firstUnitLess(const QString& mark, char16_t unit)
{
    return mark.front().unicode() < unit;
}

} // namespace

TitleMarks::TitleMarks(const QList<QString>& marks)
{
    for (const auto& mark : marks) {
        if (!mark.isEmpty()) {
            m_marks.push_back(mark.toCaseFolded());
            m_firstUnits |= unitBit(m_marks.back().front().unicode());
        }
    }
    std::stable_sort(m_marks.begin(), m_marks.end(),
        [](const QString& a, const QString& b) { return a.front().unicode() < b.front().unicode(); });
}

bool TitleMarks::occursIn(const QString& title) const
{
    if (m_marks.empty() || title.isEmpty()) {
        return false;
    }
    const QString folded = title.toCaseFolded(); // shares the title's text when nothing folds
    const QStringView text(folded);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (!(m_firstUnits & unitBit(unit))) {
            continue;
        }
        for (auto mark = std::lower_bound(m_marks.begin(), m_marks.end(), unit, firstUnitLess);
            mark != m_marks.end() && mark->front().unicode() == unit; ++mark) {
            if (text.sliced(i).startsWith(*mark)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace nivlet
