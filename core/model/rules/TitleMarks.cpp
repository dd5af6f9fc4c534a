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

namespace {

// The case folding of one code unit where folding cannot change a text's length or reach past the unit: ASCII,
// the caseless scripts and symbols of U+3000 to U+9FFF (kana, CJK), and the full-width and half-width forms.
// Zero for any other unit.
char16_t foldedSimply(char16_t unit)
{
    if (unit < 0x80) {
        return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 0x20) : unit;
    }
    if (unit >= 0x3000 && unit < 0xA000) {
        return unit;
    }
    if (unit >= 0xFF00 && unit < 0xFFF0) {
        return unit >= 0xFF21 && unit <= 0xFF3A ? char16_t(unit + 0x20) : unit;
    }
    return 0;
}

} // namespace

bool TitleMarks::occursIn(const QString& title) const
{
    if (m_marks.empty() || title.isEmpty()) {
        return false;
    }
    // Most titles are ASCII or Japanese: folded unit by unit as they are read, without a folded copy.
    const QStringView text(title);
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return foldedSimply(c.unicode()) != 0; })) {
        return occursIn(text, [](char16_t unit) { return foldedSimply(unit); });
    }
    const QString folded = title.toCaseFolded();
    return occursIn(QStringView(folded), [](char16_t unit) { return unit; });
}

template <typename Fold> bool TitleMarks::occursIn(QStringView text, const Fold& fold) const
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = fold(text[i].unicode());
        if (!(m_firstUnits & unitBit(unit))) {
            continue;
        }
        for (auto mark = std::lower_bound(m_marks.begin(), m_marks.end(), unit, firstUnitLess);
            mark != m_marks.end() && mark->front().unicode() == unit; ++mark) {
            const qsizetype length = mark->size();
            if (length > text.size() - i) {
                continue;
            }
            qsizetype k = 1;
            while (k < length && fold(text[i + k].unicode()) == (*mark)[k].unicode()) {
                ++k;
            }
            if (k == length) {
                return true;
            }
        }
    }
    return false;
}

} // namespace nivlet
