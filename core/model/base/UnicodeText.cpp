/*
 * Trims UTF-16 text, tests its code points and splits it into user-perceived characters, using ICU
 * for the Unicode rules. Trimmed texts and clusters are views into the caller's text, which must
 * outlive them. Counting and splitting take a short path for pure ASCII; other text goes through a
 * break iterator kept per thread.
 */
#include "core/model/base/UnicodeText.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>

#include <memory>

namespace nivlet::UnicodeText {

namespace {

const char16_t* units(QStringView text)
{
    return text.utf16();
}

// ICU indexes with 32 bits, so a text must have fewer than 2^31 code units.
int32_t length(QStringView text)
{
    return static_cast<int32_t>(text.size());
}

bool isAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

// Among ASCII, clusters are single characters except CR LF, which is one.
QList<QStringView> asciiGraphemes(QStringView text, qsizetype count)
{
    QList<QStringView> clusters;
    qsizetype i = 0;
    while (i < text.size() && clusters.size() < count) {
        // The bounds check comes before the look ahead, so a CR at the very end stands alone.
        // "a\r\nb" gives widths 1, 2, 1.
        const qsizetype width = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
        clusters.append(text.sliced(i, width));
        i += width;
    }
    return clusters;
}

// One character break iterator per thread: creating one costs far more than using it.
icu::BreakIterator* characterBreaks()
{
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> created(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        // A failure is kept as null for the rest of the thread's life; creation is not tried
        // again.
        return U_SUCCESS(status) ? std::move(created) : nullptr;
    }();
    return iterator.get();
}

QList<QStringView> icuGraphemes(QStringView text, qsizetype count)
{
    icu::BreakIterator* breaks = characterBreaks();
    UErrorCode status = U_ZERO_ERROR;
    UText utext = UTEXT_INITIALIZER;
    utext_openUChars(&utext, units(text), length(text), &status);
    if (breaks) {
        // The iterator is shared by all calls on this thread and still refers to the previous
        // text, so each call must set its own before moving it.
        breaks->setText(&utext, status);
    }
    QList<QStringView> clusters;
    if (!breaks || U_FAILURE(status)) {
        // Without ICU's rules every code unit stands alone: conservative, never longer than the truth.
        for (qsizetype i = 0; i < text.size() && clusters.size() < count; ++i) {
            clusters.append(text.sliced(i, 1));
        }
    } else {
        int32_t start = breaks->first();
        // Breaks are code unit offsets, and a cluster runs from one break to the next.
        for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE && clusters.size() < count;
            start = end, end = breaks->next()) {
            clusters.append(text.sliced(start, end - start));
        }
    }
    utext_close(&utext);
    return clusters;
}

// Moves both ends inward by whole code points, so a surrogate pair is never split. The second loop
// stops at `start`, so a text whose characters all pass the test gives an empty view.
template <typename Test> QStringView trimmed(QStringView text, Test test)
{
    const char16_t* s = units(text);
    int32_t start = 0;
    int32_t end = length(text);
    while (start < end) {
        // The macro advances this copy; `start` takes it over only once the character has passed
        // the test.
        int32_t next = start;
        UChar32 c;
        U16_NEXT(s, next, end, c);
        if (!test(c)) {
            break;
        }
        start = next;
    }
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U16_PREV(s, start, previous, c);
        if (!test(c)) {
            break;
        }
        end = previous;
    }
    return text.sliced(start, end - start);
}

} // namespace

bool isSpaceOrTab(char32_t codePoint)
{
    // Unicode classes the tab as a control character, so it needs its own test.
    return codePoint == U'\t' || u_charType(static_cast<UChar32>(codePoint)) == U_SPACE_SEPARATOR;
}

bool isWhiteSpaceOrNewline(char32_t codePoint)
{
    return u_isUWhiteSpace(static_cast<UChar32>(codePoint));
}

bool isControlOrFormat(char32_t codePoint)
{
    const auto type = u_charType(static_cast<UChar32>(codePoint));
    return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR || type == U_SURROGATE;
}

QStringView trimmedSpacesAndTabs(QStringView text)
{
    return trimmed(text, isSpaceOrTab);
}

QStringView trimmedWhiteSpaceAndNewlines(QStringView text)
{
    return trimmed(text, isWhiteSpaceOrNewline);
}

bool containsCodePoint(QStringView text, bool (*test)(char32_t))
{
    const char16_t* s = units(text);
    const int32_t end = length(text);
    for (int32_t i = 0; i < end;) {
        UChar32 c;
        // Joins a surrogate pair into one code point and hands on an unpaired surrogate as it is,
        // which lets isControlOrFormat see it.
        U16_NEXT(s, i, end, c);
        if (test(c)) {
            return true;
        }
    }
    return false;
}

qsizetype graphemeCount(QStringView text)
{
    if (isAscii(text)) {
        // Starts from one cluster per unit and takes one off for each CR LF: "a\r\nb" has 4 units
        // and counts 3.
        qsizetype count = text.size();
        for (qsizetype i = 1; i < text.size(); ++i) {
            if (text[i - 1] == u'\r' && text[i] == u'\n') {
                --count;
            }
        }
        return count;
    }
    // A text never has more clusters than code units, so its size as the limit means all of them.
    return icuGraphemes(text, text.size()).size();
}

QList<QStringView> leadingGraphemes(QStringView text, qsizetype count)
{
    return isAscii(text) ? asciiGraphemes(text, count) : icuGraphemes(text, count);
}

} // namespace nivlet::UnicodeText
