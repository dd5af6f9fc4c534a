/*
 * Turns the text of a list field into a list of words and back: listFromText() has splitListText()
 * cut at the separators, then trims the pieces and drops the blank ones, and textFromList() joins
 * with a comma and a space.
 */
#include "app/settings/ListField.h"

namespace nivlet::ListField {

namespace {

bool isSeparator(QChar c)
{
    return c == u',' || c == u'\u3001' || c == u'\n';
}

bool isHorizontalSpace(QChar c)
{
    // The Unicode category takes in the no-break space and the full-width space U+3000 too.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmedHorizontally(QStringView piece)
{
    while (!piece.isEmpty() && isHorizontalSpace(piece.front())) {
        piece = piece.sliced(1);
    }
    while (!piece.isEmpty() && isHorizontalSpace(piece.back())) {
        piece.chop(1);
    }
    return piece;
}

} // namespace

QList<QString> splitListText(QStringView text)
{
    QList<QString> pieces;
    qsizetype start = 0;
    // The loop runs one past the end so that the last piece is also closed, and the end test comes
    // first so that text[size] is not read. In "a,,b" the pieces close at 1, 2 and 4; the middle
    // one is empty and is skipped.
    for (qsizetype index = 0; index <= text.size(); ++index) {
        if (index == text.size() || isSeparator(text[index])) {
            if (index > start) {
                pieces.append(text.sliced(start, index - start).toString());
            }
            start = index + 1;
        }
    }
    return pieces;
}

QList<QString> listFromText(QStringView text)
{
    QList<QString> list;
    for (const QString& piece : splitListText(text)) {
        const QStringView trimmed = trimmedHorizontally(piece);
        if (!trimmed.isEmpty()) {
            list.append(trimmed.toString());
        }
    }
    return list;
}

QString textFromList(const QList<QString>& list)
{
    // The text reads back as the same list if no item is blank, contains a separator or has spaces
    // at its ends, which holds for lists from listFromText().
    return list.join(QStringLiteral(", "));
}

} // namespace nivlet::ListField
