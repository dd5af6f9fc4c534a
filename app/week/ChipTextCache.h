#pragma once

#include "core/model/time/Instant.h"

#include <QCache>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QFontMetricsF;
class QPaintDevice;

namespace nivlet {

class GregorianCalendar;

// The texts of a week's chips as they were last laid out, kept between paints: a chip is painted again on every
// hover, selection and tick of the clock, its texts change far more rarely, and laying a text out costs many times
// what drawing it does. Both kinds of text are bounded; the least recently used lines go first. Main thread only.
class ChipTextCache {
public:
    static constexpr qsizetype defaultCapacity = 16384; // lines; a crowded week shows a few thousand

    explicit ChipTextCache(qsizetype capacity = defaultCapacity);

    // ChipText::lines of the text, from the cache when it was laid out before in the same font, width and scale.
    QStringList lines(const QString& text, const QFont& font, const QFontMetricsF& metrics, const QPaintDevice* device,
        double width, int maxLines);
    // The width of the text on one line.
    double width(const QString& text, const QFont& font, const QFontMetricsF& metrics, const QPaintDevice* device);

    // The start as a clock time and the range from start to end, as clockLabel and timeRangeLabel write them, in the
    // calendar given the first time each instant was asked for: clear() when the calendar changes.
    struct Times {
        QString start;
        QString range;
    };
    Times times(Instant start, Instant end, const GregorianCalendar& calendar);

    void clear();

private:
    struct Key {
        QString text;
        int font = 0;
        double width = 0; // 0 asks for the text's width
        int maxLines = 0;
        double scale = 1;

        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, key.text, key.font, key.width, key.maxLines, key.scale);
        }
    };
    struct Entry {
        QStringList lines;
        double width = 0;
    };

    int fontIndex(const QFont& font);
    Key key(const QString& text, const QFont& font, const QPaintDevice* device, double width, int maxLines);

    QCache<Key, Entry> m_lines;
    QList<QFont> m_fonts; // the few fonts chips use, by index
    QHash<Instant, QString> m_clocks;
    QString m_rangeSeparator; // as timeRangeLabel writes it; empty until first needed
    qsizetype m_capacity;
};

} // namespace nivlet
