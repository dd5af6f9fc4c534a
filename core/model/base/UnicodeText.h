#pragma once

#include <QList>
#include <QStringView>

// Text questions that must follow Unicode rather than Latin-1: user-perceived characters and character classes.
namespace nivlet::UnicodeText {

// Spaces (every space separator) and tabs; line breaks are not among them.
bool isSpaceOrTab(char32_t codePoint);
// The Unicode White_Space set: spaces, tabs and every kind of line break.
bool isWhiteSpaceOrNewline(char32_t codePoint);
// Control and format characters; an unpaired surrogate counts too, as it stands for no character at all.
bool isControlOrFormat(char32_t codePoint);

QStringView trimmedSpacesAndTabs(QStringView text);
QStringView trimmedWhiteSpaceAndNewlines(QStringView text);

// True when some code point of the text passes the test.
bool containsCodePoint(QStringView text, bool (*test)(char32_t));

// User-perceived characters (extended grapheme clusters).
qsizetype graphemeCount(QStringView text);
// The first `count` clusters, or all of them when the text has fewer.
QList<QStringView> leadingGraphemes(QStringView text, qsizetype count);

} // namespace nivlet::UnicodeText
