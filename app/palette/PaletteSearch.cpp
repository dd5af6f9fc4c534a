/*
 * Builds the palette's rows from the model, narrows them to the typed text and runs the chosen
 * one. items() gives each row a closure holding the model by reference, so the model must outlive
 * the rows. filtered() normalizes the query once and passes it to matches(), which folds the row
 * texts the same way before comparing. The functions keep no state: the caller holds the list and
 * the highlighted index and passes them in.
 */
#include "app/palette/PaletteSearch.h"

#include "app/sidebar/SidebarContent.h"
#include "app/state/AppModel.h"
#include "app/ui/CalendarDisplayName.h"
#include "core/model/base/Localized.h"
#include "core/model/base/UnicodeText.h"

#include <QTextBoundaryFinder>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace nivlet::PaletteSearch {

namespace {

// Composed form (NFC), so that composed and decomposed spellings of one text compare equal.
QString composed(const QString& text)
{
    // A failure in either ICU call returns the text as it came, so the search still works, but two
    // spellings of one accented letter may then differ.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return text;
    }
    // The source borrows the string's UTF-16 buffer without copying it, so `text` must stay alive
    // and unchanged until normalize() returns.
    const icu::UnicodeString source(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
    const icu::UnicodeString result = nfc->normalize(source, status);
    if (U_FAILURE(status)) {
        return text;
    }
    return QString(reinterpret_cast<const QChar*>(result.getBuffer()), result.length());
}

// Lower case by the Unicode mapping alone (no locale's special rules), then composed.
QString folded(const QString& text)
{
    // Composing comes last because case mapping can itself leave a sequence that is not in
    // composed form.
    return composed(text.toLower());
}

// The calendar id is also the subtitle, so typing part of it finds the person as well as typing
// the name does.
PaletteItem personItem(AppModel& model, const QString& id)
{
    return {
        .id = QStringLiteral("p-") + id,
        .title = calendarDisplayName(model, id),
        .subtitle = id,
        .icon = QStringLiteral("person"),
        .run = [&model, id] { Sidebar::showOnly(model, id); },
    };
}

} // namespace

QList<PaletteItem> items(AppModel& model)
{
    QList<PaletteItem> list;
    for (const auto& group : model.groups()) {
        // The closure below runs long after this loop has ended, so it captures its own copy of
        // the id and not the loop's reference.
        const QString id = group.id;
        list.append({
            .id = QStringLiteral("g-") + id,
            .title = group.name,
            .subtitle = localized("グループの空き時間を見る"),
            .icon = QStringLiteral("person.3"),
            .run = [&model, id] { model.showGroupAvailability(id); },
        });
    }
    for (const auto& calendar : model.peopleCalendars()) {
        list.append(personItem(model, calendar.id));
    }
    for (const auto& calendar : model.ownCalendars()) {
        list.append(personItem(model, calendar.id));
    }
    // The Monday is worked out when the row is run, so a palette left open past midnight still
    // goes to the week that is then current.
    list.append({
        .id = QStringLiteral("today"),
        .title = localized("今日へ移動"),
        .subtitle = QStringLiteral("Ctrl+T"),
        .icon = QStringLiteral("calendar"),
        .run = [&model] { model.showWeek(model.week().monday(model.currentTime())); },
    });
    list.append({
        .id = QStringLiteral("next"),
        .title = localized("次の週"),
        .subtitle = QStringLiteral("Ctrl+→"),
        .icon = QStringLiteral("chevron.right"),
        .run = [&model] { model.shiftWeek(1); },
    });
    list.append({
        .id = QStringLiteral("new"),
        .title = localized("新しい予定"),
        .subtitle = QStringLiteral("Ctrl+N"),
        .icon = QStringLiteral("plus"),
        .run = [&model] { model.quickNewEvent(); },
    });
    return list;
}

QString normalizedQuery(const QString& query)
{
    return folded(UnicodeText::trimmedSpacesAndTabs(query).toString());
}

bool matches(const QString& text, const QString& normalizedQuery)
{
    if (normalizedQuery.isEmpty()) {
        return true;
    }
    const QString haystack = folded(text);
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, haystack);
    // A hit counts if both its ends lie on grapheme boundaries; otherwise the search goes on one
    // code unit later. For the query "x" in "x", U+0301, "x", the hit at 0 ends at 1, inside the
    // accented character, and is passed over; the hit at 2 ends at 3, the end of the text, and
    // matches.
    for (qsizetype from = haystack.indexOf(normalizedQuery); from >= 0;
        from = haystack.indexOf(normalizedQuery, from + 1)) {
        boundaries.setPosition(from);
        if (!boundaries.isAtBoundary()) {
            continue;
        }
        boundaries.setPosition(from + normalizedQuery.size());
        if (boundaries.isAtBoundary()) {
            return true;
        }
    }
    return false;
}

QList<PaletteItem> filtered(const QList<PaletteItem>& items, const QString& query)
{
    const QString needle = normalizedQuery(query);
    if (needle.isEmpty()) {
        return items;
    }
    QList<PaletteItem> kept;
    for (const auto& item : items) {
        // One test covers both texts, so a row matching in title and subtitle is still kept once,
        // in its original place.
        if (matches(item.title, needle) || matches(item.subtitle, needle)) {
            kept.append(item);
        }
    }
    return kept;
}

int selectionBelow(int selection, int count)
{
    // With 5 rows, 4 stays at min(5, 4) = 4; with no rows, 0 stays at min(1, 0) = 0, so the result
    // is never negative for an index from 0 up.
    return std::min(selection + 1, std::max(count - 1, 0));
}

int selectionAbove(int selection)
{
    return std::max(selection - 1, 0);
}

bool runSelected(const QList<PaletteItem>& items, int selection, const std::function<void()>& dismiss)
{
    // This also refuses index 0 of an empty list, which is what the highlight holds when nothing
    // matches.
    if (selection < 0 || selection >= items.size()) {
        return false;
    }
    // A copy: closing the sheet may rebuild or drop the list the row came from.
    const PaletteItem item = items.at(selection); // NOLINT(performance-unnecessary-copy-initialization)
    // `dismiss` must hold a function, as calling an empty one throws. A row without an action
    // still closes the sheet and counts as run.
    dismiss();
    if (item.run) {
        item.run();
    }
    return true;
}

} // namespace nivlet::PaletteSearch
