#pragma once

#include "app/demo/script/DemoScriptStep.h"
#include "app/demo/snapshot/SnapshotRequest.h"
#include "core/model/records/CalEvent.h"
#include "core/model/time/Instant.h"

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace nivlet {

class AppModel;

// Plays a demo script against the running application, step by step, as a user would, writing a line per step
// to standard error, and ends the process with the run's code.
namespace DemoScript {

// The run's exit codes; a "shot" that cannot capture or write ends the run with the snapshot's own code (2 or 3).
enum Code { done = 0, failed = 4 };

// The runner's pauses: polls while the week loads, and the pause after a save, move or delete.
struct Timing {
    std::chrono::milliseconds poll { 100 };
    int pollLimit = 100;
    std::chrono::milliseconds settle { 3000 };
};

// Takes a snapshot and gives its code (0 when written). Not a capturing lambda coroutine.
using Shoot = std::function<QCoro::Task<int>(AppModel*, SnapshotRequest)>;

// What a run plays against.
struct Host {
    AppModel* model = nullptr;
    Shoot shoot; // default: the off-screen snapshot renderer
    Timing timing;
};

// Writes "[script] ", the text and a newline to standard error in one write.
void log(const QString& text);

// The id of the first calendar whose title or id equals the name, else of the first whose id begins with it.
std::optional<QString> resolveCalendarId(const QString& name, const AppModel& model);
// The first event of the shown week, in the order the week draws them, whose title is exactly `title`.
std::optional<CalEvent> findEvent(const std::optional<QString>& title, AppModel& model);
// The start of a new event: `day` days after the shown week's Monday at `time` ("10:00" when absent). Absent when
// the time is not exactly two numbers, the day cannot be reached or the minutes are negative or overflow.
std::optional<Instant> startDate(const Step& step, const AppModel& model);
// The pause of a "wait" step in nanoseconds; absent for a product that is not finite, is -1 or less, or is 2^64
// or more.
std::optional<quint64> waitNanoseconds(const Step& step);
// Writes the sign-in address to the file, owner-only; failures are ignored.
void writeAuthURL(const QUrl& url, const QString& path);

QCoro::Task<> waitWhileLoading(AppModel* model, Timing timing);
QCoro::Task<> commitDraft(AppModel* model, Timing timing);

// Reads the script at `path` and plays it; gives the code the run ends with.
QCoro::Task<int> play(QString path, Host host);
// Plays the script against the model with the real snapshot renderer and ends the process with the run's code.
QCoro::Task<> run(QString path, AppModel* model);

} // namespace DemoScript

} // namespace nivlet
