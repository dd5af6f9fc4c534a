/*
 * Turns the launch options and a few start-up values into the choices a run begins with. Each
 * function works from its arguments alone, so they can be called in any order; only choosing the
 * settings store also removes and creates stores. With both demo and snapshot set, the store is a
 * demo one, yet the run takes no single-instance name.
 */
#include "app/shell/StartupChoices.h"

#include <QWidget>

namespace nivlet::StartupChoices {

namespace {

// About 270 years each way: far beyond any week a person looks at, and well inside the calendar's range.
constexpr int farthestEditorDay = 100000;

} // namespace

SettingsStore chooseSettingsStore(const LaunchOptions& options, const QString& folder)
{
    if (options.demo) {
        // Every demo run has a store of its own: what a run that was killed mid-write left, nothing else tidies.
        UserDefaults::removeLeftovers(demoStorePrefix, folder);
        if (auto store = UserDefaults::named(UserDefaults::uniqueName(demoStorePrefix), folder)) {
            return { std::move(*store), std::nullopt };
        }
    } else if (options.snapshot || options.script) {
        // Comes before the new store is made, as that one carries the same prefix and would be
        // removed with the rest.
        UserDefaults::removeAllNamed(snapshotStorePrefix, folder);
        const QString name = UserDefaults::uniqueName(snapshotStorePrefix);
        if (auto store = UserDefaults::copyOfStandard(name, folder)) {
            return { std::move(*store), name };
        }
    }
    // Also reached when a named store could not be made; the absent name then keeps the standard
    // store from being taken for a throw-away one.
    return { UserDefaults::standard(folder), std::nullopt };
}

std::optional<QString> singleInstanceName(const LaunchOptions& options)
{
    if (options.snapshot || options.script) {
        return std::nullopt;
    }
    return options.demo ? QStringLiteral("demo") : QStringLiteral("main");
}

QTimeZone timeZone(const LaunchOptions& options)
{
    if (options.demo) {
        const QTimeZone tokyo("Asia/Tokyo");
        if (tokyo.isValid()) {
            return tokyo;
        }
    }
    return QTimeZone::systemTimeZone();
}

bool wantsUpdater(const LaunchOptions& options, const QString& feedURL)
{
    return !options.demo && !options.snapshot && !options.script && !feedURL.trimmed().isEmpty();
}

std::optional<QString> groupNamed(const QList<CalGroup>& groups, const QString& text)
{
    for (const CalGroup& group : groups) {
        // Both are tested group by group, so an earlier group's id wins over a later group's name.
        if (group.name == text || group.id == text) {
            return group.id;
        }
    }
    return std::nullopt;
}

std::optional<Instant> editorStart(const WeekCalendar& week, Instant weekStart, int day, int minutes)
{
    // Checked before any day arithmetic; a negative day within the limit is valid, -1 being the
    // day before the week start.
    if (minutes < 0 || day > farthestEditorDay || day < -farthestEditorDay) {
        return std::nullopt;
    }
    return week.date(week.addDays(weekStart, day), minutes);
}

QWidget* findMainWindow(const QList<QWidget*>& windows, QWidget* kept)
{
    // Compares addresses only, so `kept` is not dereferenced here.
    if (kept && windows.contains(kept)) {
        return kept;
    }
    for (QWidget* window : windows) {
        if (window && window->objectName() == mainWindowName) {
            return window;
        }
    }
    return nullptr;
}

} // namespace nivlet::StartupChoices
