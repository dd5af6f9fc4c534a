#pragma once

#include "app/shell/LaunchOptions.h"
#include "app/state/UserDefaults.h"
#include "core/model/records/CalGroup.h"
#include "core/model/time/Instant.h"
#include "core/model/time/WeekCalendar.h"

#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

class QWidget;

// The application delegate's decisions, apart from any window: which settings store a run uses, whether it has an
// update controller, which group a "--group" text names, where the start-up editor opens, and which window is the
// main window.
namespace nivlet::StartupChoices {

inline const QString demoStorePrefix = QStringLiteral("NivletDemo-");
inline const QString snapshotStorePrefix = QStringLiteral("NivletSnapshot-");
inline const QString mainWindowName = QStringLiteral("main");

struct SettingsStore {
    UserDefaults defaults;
    // The throw-away store of a snapshot or script run, removed when a snapshot run exits.
    std::optional<QString> snapshotSuite;
};

// A demo run gets a fresh named store, and what demo runs killed mid-write a day ago or more left goes; a snapshot or
// script run removes the throw-away stores of earlier runs and works on a new copy of the standard store; any other
// run uses the standard store.
SettingsStore chooseSettingsStore(const LaunchOptions& options, const QString& folder = UserDefaults::defaultFolder());

// The kind of interactive run that keeps to one copy per user: the demo and the user's own calendars apart, as they
// share nothing. Snapshot and script runs work on stores of their own and run beside any other: absent.
std::optional<QString> singleInstanceName(const LaunchOptions& options);

// Asia/Tokyo in demo mode (the system zone when the system does not know it), the system zone otherwise.
QTimeZone timeZone(const LaunchOptions& options);

// No update controller for demo, snapshot and script runs, nor without a feed to read.
bool wantsUpdater(const LaunchOptions& options, const QString& feedURL);

// The id of the first group, in list order, whose name or else id equals the text.
std::optional<QString> groupNamed(const QList<CalGroup>& groups, const QString& text);

// The start of the start-up editor: `minutes` after midnight of the day `day` days after the week start. Absent for
// a negative minute count or a day so far off that the calendar has no date for it.
std::optional<Instant> editorStart(const WeekCalendar& week, Instant weekStart, int day, int minutes);

// The main window among the application's windows: the window kept as the main window while it exists, else one
// named "main"; never another window, so a settings window left open is never taken for it.
QWidget* findMainWindow(const QList<QWidget*>& windows, QWidget* kept);

} // namespace nivlet::StartupChoices
