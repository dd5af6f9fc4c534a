// Feeds arbitrary rule lines, and a series built around them, through every rewrite of a recurrence.
// Nothing may crash, and a split must never lose or invent the lines it only copies.
#include "core/model/json/JSONError.h"
#include "core/model/json/JSONValue.h"
#include "core/model/recurrence/Recurrence.h"
#include "core/model/recurrence/SeriesEdit.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace nivlet;
    if (size < 2) {
        return 0;
    }
    const qint64 delta = static_cast<int8_t>(data[0]);
    const bool allDay = data[1] & 1;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    const QList<QString> lines = text.split(QLatin1Char('\n'));

    const Instant splitAt { 1736812800.0 + delta * 3600.0 };
    const QTimeZone zone("Asia/Tokyo");
    for (const auto& line : lines) {
        const auto parsed = Recurrence::parseContentLine(line);
        Recurrence::parseRuleParts(parsed.value);
        Recurrence::buildContentLine(parsed);
    }
    Recurrence::usesCount(lines);
    Recurrence::exdatesBefore(lines, splitAt, zone);
    const auto halves = Recurrence::split(lines, splitAt, allDay, delta, zone);
    if (halves.head.size() > lines.size() || halves.tail.size() > lines.size()) {
        std::abort();
    }
    const auto shifted = Recurrence::shiftWeekdays(lines, delta);
    if (!shifted || shifted->size() != lines.size()) {
        std::abort();
    }
    Recurrence::describe(lines, allDay);

    // The same text as the JSON of an edit, when it is JSON.
    try {
        const JSONValue json = JSONValue::decode(QByteArrayView(data + 2, static_cast<qsizetype>(size - 2)));
        const SeriesEdit edit { .master = json[QStringLiteral("master")].value_or(JSONValue()),
            .instance = json[QStringLiteral("instance")].value_or(JSONValue()),
            .resource = json[QStringLiteral("resource")].value_or(JSONValue()) };
        edit.splitAt();
        edit.isFirstInstance();
        edit.allBody();
        edit.tailEvent(lines);
    } catch (const JSONError&) {
    }
    return 0;
}
