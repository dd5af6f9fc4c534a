#include "core/model/base/TitleMarks.h"

#include <algorithm>

namespace nivlet {

namespace {

quint64 unitBit(char16_t unit)
{
    return quint64(1) << (unit % 64);
}

size_t pairIndex(char16_t first, char16_t second)
{
    return (size_t(first) * 31 + second) % 4096;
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
            const QString& folded = m_marks.back();
            if (folded.size() == 1) {
                m_singleUnits |= unitBit(folded.front().unicode());
            } else {
                const size_t pair = pairIndex(folded[0].unicode(), folded[1].unicode());
                m_pairs[pair / 64] |= quint64(1) << (pair % 64);
            }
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
    if (text.isEmpty()) {
        return false;
    }
    char16_t unit = fold(text[0].unicode());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool last = i + 1 == text.size();
        const char16_t next = last ? 0 : fold(text[i + 1].unicode());
        const size_t pair = pairIndex(unit, next);
        const bool mayBegin
            = (m_singleUnits & unitBit(unit)) || (!last && (m_pairs[pair / 64] & (quint64(1) << (pair % 64))));
        const char16_t current = unit;
        unit = next;
        if (!mayBegin) {
            continue;
        }
        for (auto mark = std::lower_bound(m_marks.begin(), m_marks.end(), current, firstUnitLess);
            mark != m_marks.end() && mark->front().unicode() == current; ++mark) {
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
