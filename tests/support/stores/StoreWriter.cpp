// One copy of the program's stores, writing as fast as it can, for the tests of several writers at once. It prints
// "ready", waits for a line on standard input so that every writer starts at the same moment, then writes and prints
// one line per failure it met ("toast: <text>" or "failed: <what>") and "done".
//
//   nivlet_store_writer groups <config folder> <data folder> <tag> <count>
//       the state over the settings of <config folder> saves <count> groups with ids "<tag>-<n>"
//   nivlet_store_writer settings <config folder> <tag> <count>
//       the standard settings store sets <count> keys "<tag>-<n>"
//   nivlet_store_writer cache <cache folder> <tag> <count>
//       saves <count> weeks, taking turns over four of its own (tag "a" the first four, "b" the next), each
//       holding events titled <tag>
#include "app/state/AppModel.h"
#include "app/state/Preferences.h"
#include "app/state/UserDefaults.h"
#include "core/model/store/CacheStore.h"
#include "core/service/demo/DemoCalendarService.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <cstdio>
#include <iostream>
#include <string>

using namespace nivlet;

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

int writeGroups(const QString& config, const QString& data, const QString& tag, int count)
{
    Preferences prefs(UserDefaults::standard(config));
    const Instant now = Instant::now();
    const WeekCalendar week(QTimeZone("Asia/Tokyo"), QLocale());
    AppModelParts parts;
    parts.service = std::make_unique<DemoCalendarService>(now, week);
    parts.dataFolder = data;
    // Not a demo run: only then are groups saved.
    AppModel model(&prefs, now, false, QTimeZone("Asia/Tokyo"), std::move(parts));
    QObject::connect(&model, &AppModel::toastChanged, [&model] {
        if (model.toast()) {
            say(QStringLiteral("toast: ") + *model.toast());
        }
    });
    say(QStringLiteral("ready"));
    std::string go;
    std::getline(std::cin, go);
    model.loadGroups();
    for (int n = 0; n < count; ++n) {
        const QString id = QStringLiteral("%1-%2").arg(tag).arg(n);
        model.saveGroup({ .id = id, .name = id, .memberIds = { QStringLiteral("bob@example.com") } });
    }
    return 0;
}

int writeSettings(const QString& config, const QString& tag, int count)
{
    UserDefaults settings = UserDefaults::standard(config);
    say(QStringLiteral("ready"));
    std::string go;
    std::getline(std::cin, go);
    for (int n = 0; n < count; ++n) {
        const QString key = QStringLiteral("%1-%2").arg(tag).arg(n);
        if (!settings.setInteger(key, n)) {
            say(QStringLiteral("failed: ") + key + QStringLiteral(": ") + settings.writeError().value_or(QString()));
        }
    }
    return 0;
}

int writeWeeks(const QString& folder, const QString& tag, int count)
{
    const CacheStore cache(folder);
    // A busy week: the longer a write takes, the likelier writers meet in the middle of one.
    QList<CalEvent> events;
    for (int n = 0; n < 200; ++n) {
        CalEvent event;
        event.id = QStringLiteral("e%1").arg(n);
        event.calendarId = QStringLiteral("me@example.com");
        event.summary = tag;
        event.start.dateTime = QStringLiteral("2024-12-30T10:00:00+09:00");
        event.end.dateTime = QStringLiteral("2024-12-30T11:00:00+09:00");
        events.append(event);
    }
    // Four weeks of this writer's own, after those of writers tagged before it: only a write of its own changes
    // them, so each save must be found in its file right after.
    const int firstWeek = 4 * (tag.front().unicode() - u'a');
    say(QStringLiteral("ready"));
    std::string go;
    std::getline(std::cin, go);
    for (int n = 0; n < count; ++n) {
        const Instant weekStart { 604800.0 * (firstWeek + n % 4) };
        const Instant savedAt { static_cast<double>(n) };
        cache.save({ .weekStart = weekStart,
            .savedAt = savedAt,
            .eventsByCalendar = { { QStringLiteral("me@example.com"), events } } });
        const auto saved = cache.load(weekStart);
        if (!saved || saved->savedAt != savedAt) {
            say(QStringLiteral("failed: save %1 is not in its file").arg(n));
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString kind = arguments.value(1);
    int code = 2;
    if (kind == u"groups" && arguments.size() == 6) {
        code = writeGroups(arguments[2], arguments[3], arguments[4], arguments[5].toInt());
    } else if (kind == u"settings" && arguments.size() == 5) {
        code = writeSettings(arguments[2], arguments[3], arguments[4].toInt());
    } else if (kind == u"cache" && arguments.size() == 5) {
        code = writeWeeks(arguments[2], arguments[3], arguments[4].toInt());
    } else {
        std::fprintf(stderr, "usage: see the head of StoreWriter.cpp\n");
        return code;
    }
    say(QStringLiteral("done"));
    return code;
}
