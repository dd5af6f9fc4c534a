/*
 * Keeps laid-out lines, text widths and clock labels so that repeated paints can skip the layout.
 * Lines and widths share one QCache, whose keys name the font by its index in a list; clock labels
 * sit in a hash that is emptied whole when full. A lookup that misses computes the value, stores
 * it and returns it.
 */
#include "app/week/ChipTextCache.h"

#include "app/ui/ViewFormatting.h"
#include "app/week/ChipText.h"

#include <QFontMetricsF>
#include <QPaintDevice>

namespace nivlet {

ChipTextCache::ChipTextCache(qsizetype capacity)
    : m_lines(capacity)
    , m_capacity(capacity)
{
}

int ChipTextCache::fontIndex(const QFont& font)
{
    const qsizetype found = m_fonts.indexOf(font);
    if (found >= 0) {
        return static_cast<int>(found);
    }
    m_fonts.append(font);
    return static_cast<int>(m_fonts.size() - 1);
}

ChipTextCache::Key ChipTextCache::key(
    const QString& text, const QFont& font, const QPaintDevice* device, double width, int maxLines)
{
    // The device's pixel ratio is part of the key, so moving to a screen of another scale lays the
    // text out anew.
    return { text, fontIndex(font), width, maxLines, device ? device->devicePixelRatio() : 1.0 };
}

QStringList ChipTextCache::lines(const QString& text, const QFont& font, const QFontMetricsF& metrics,
    const QPaintDevice* device, double width, int maxLines)
{
    if (text.isEmpty() || maxLines <= 0 || !(width > 0)) {
        return {};
    }
    Key wanted = key(text, font, device, width, maxLines);
    if (const Entry* known = m_lines.object(wanted)) {
        return known->lines;
    }
    auto* entry = new Entry { ChipText::lines(text, font, metrics, device, width, maxLines) };
    // Copied before the insert: QCache owns the entry from then on and deletes it at once if its
    // cost exceeds the capacity.
    QStringList laid = entry->lines;
    m_lines.insert(wanted, entry);
    return laid;
}

double ChipTextCache::width(
    const QString& text, const QFont& font, const QFontMetricsF& metrics, const QPaintDevice* device)
{
    // Width 0 with 0 lines cannot clash with a key from lines(), which returns early for both
    // values.
    Key wanted = key(text, font, device, 0, 0);
    if (const Entry* known = m_lines.object(wanted)) {
        return known->width;
    }
    const double measured = metrics.horizontalAdvance(ChipText::bounded(text));
    m_lines.insert(wanted, new Entry { {}, measured });
    return measured;
}

ChipTextCache::Times ChipTextCache::times(Instant start, Instant end, const GregorianCalendar& calendar)
{
    if (m_clocks.size() >= m_capacity) {
        m_clocks.clear(); // a week never needs this many; a long session of weeks starts afresh
    }
    const auto clock = [&](Instant at) {
        auto known = m_clocks.constFind(at);
        if (known == m_clocks.cend()) {
            known = m_clocks.insert(at, clockLabel(at, calendar));
        }
        return *known;
    };
    // The labels are joined here from cached clocks, which relies on a range being start,
    // separator, end: "0:00–0:00" without its clocks leaves "–".
    if (m_rangeSeparator.isEmpty()) {
        // Asking for the language's choice costs more than all the rest: once, from the range of two empty clocks.
        m_rangeSeparator = timeRangeLabel(Instant {}, Instant {}, calendar).remove(clockLabel(Instant {}, calendar));
    }
    Times times { clock(start), {} };
    times.range = times.start + m_rangeSeparator + clock(end);
    return times;
}

void ChipTextCache::clear()
{
    // Lines and fonts must go together: the keys hold font indexes, and a refilled font list could
    // give an old index to a different font.
    m_lines.clear();
    m_fonts.clear();
    m_clocks.clear();
    m_rangeSeparator.clear();
}

} // namespace nivlet
