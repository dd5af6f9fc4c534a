/*
 * A quick plausibility check of typed addresses that runs from cheap tests to the split at "@",
 * without trying to cover the full address grammar.
 */
#include "core/model/rules/PlausibleEmail.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace nivlet {

namespace {

// Each boundary after the start closes one cluster, so "e" followed by a combining accent counts
// once.
qsizetype graphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1) {
        ++count;
    }
    return count;
}

} // namespace

bool isPlausibleEmail(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Length in user-perceived characters; the UTF-16 length bounds it from above and spares the count.
    if (trimmed.isEmpty() || (trimmed.size() > 254 && graphemeCount(trimmed) > 254)) {
        return false;
    }
    const auto forbidden = [](QChar c) { return c.isSpace() || c == u',' || c == u';' || c == u'<' || c == u'>'; };
    if (std::any_of(trimmed.cbegin(), trimmed.cend(), forbidden)) {
        return false;
    }
    const auto pieces = trimmed.split(QLatin1Char('@'));
    // Exactly two pieces mean exactly one "@": "a@b@c" gives three, a text without "@" one.
    if (pieces.size() != 2 || pieces[0].isEmpty()) {
        return false;
    }
    const QString& domain = pieces[1];
    return domain.contains(QLatin1Char('.')) && !domain.startsWith(QLatin1Char('.'))
        && !domain.endsWith(QLatin1Char('.'));
}

} // namespace nivlet
