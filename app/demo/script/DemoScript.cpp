/*
 * Reads a list of steps from a file and performs them in order against the application model,
 * suspending while loads and saves go on. The script is parsed as a whole before the first step;
 * play then hands one step at a time to perform, which picks the operation by its name. An Outcome
 * with a code stops the run there, an empty one lets the next step follow. Steps share only the
 * model, so a draft or a choice of calendars left by one step is what the next one meets.
 * Coroutines that use the model after a suspension watch it with a QPointer, as it may be deleted
 * meanwhile.
 */
#include "app/demo/script/DemoScript.h"

#include "app/demo/script/AuthURLFile.h"
#include "app/demo/snapshot/DemoPause.h"
#include "app/demo/snapshot/ProcessExit.h"
#include "app/demo/snapshot/SnapshotRenderer.h"
#include "app/state/AppModel.h"
#include "core/model/store/FileStoreError.h"
#include "core/model/store/FileStoreIO.h"
#include "core/model/time/DateOnly.h"
#include "core/model/time/ISO8601.h"

#include <QPointer>

#include <unistd.h>

#include <cmath>
#include <limits>

namespace nivlet::DemoScript {

namespace {

// Serves both as the length of a new event and as the shift of a move when the step gives no
// minutes.
constexpr qint64 defaultMinutes = 60;
// A script of hand-written steps is a few kilobytes; a generated one of a hundred thousand steps stays below this.
constexpr qint64 largestScript = qint64 { 8 } * 1024 * 1024;
constexpr double nanosecondsPerSecond = 1e9;
// The largest quint64, 2^64 - 1, has no exact double and would round up to this value, so the
// limit is tested with >= against 2^64 itself.
constexpr double twoTo64 = 18446744073709551616.0;

// Why a step ends the run: its code, or nothing to go on with the next step.
using Outcome = std::optional<int>;

QCoro::Task<int> shootOffScreen(AppModel* model, SnapshotRequest request)
{
    co_return co_await SnapshotRenderer::render(model, std::move(request));
}

// "+5" gives 5 and "-3" gives -3; an empty piece, a lone sign and "1.5" give nothing. The
// characters are checked by hand because toLongLong skips surrounding spaces.
std::optional<qint64> parseWhole(QStringView piece)
{
    // A whole decimal number with an optional sign, nothing else around it.
    qsizetype digitsFrom = piece.startsWith(u'+') || piece.startsWith(u'-') ? 1 : 0;
    if (piece.size() <= digitsFrom) {
        return std::nullopt;
    }
    for (qsizetype i = digitsFrom; i < piece.size(); ++i) {
        if (piece[i] < u'0' || piece[i] > u'9') {
            return std::nullopt;
        }
    }
    bool ok = false;
    // Digits alone do not bound the value: one beyond 64 bits leaves ok false.
    const qint64 number = piece.toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

// The shift of `minutes` in seconds, absent when minutes × 60 leaves the signed 64-bit range.
std::optional<qint64> minutesInSeconds(qint64 minutes)
{
    qint64 seconds = 0;
    if (__builtin_mul_overflow(minutes, qint64 { 60 }, &seconds)) {
        return std::nullopt;
    }
    return seconds;
}

// An event's start or end as an instant: its date-time when present (none when unreadable), else its day's start.
std::optional<Instant> eventTime(const GTime& time, const AppModel& model)
{
    if (time.dateTime) {
        return ISO8601::parse(*time.dateTime);
    }
    if (time.date) {
        return DateOnly::parse(*time.date, model.week().calendar);
    }
    return std::nullopt;
}

// Keeps the order of the names and drops those that match no calendar, so the result can be
// shorter than the input. Two names for one calendar give its id twice.
QList<QString> resolvedIds(const std::optional<QList<QString>>& names, const AppModel& model)
{
    QList<QString> ids;
    for (const auto& name : names.value_or(QList<QString>())) {
        if (auto id = resolveCalendarId(name, model)) {
            ids.append(*id);
        }
    }
    return ids;
}

// The pause comes first to give the change requested just before it time to go through; a reload
// at once could still fetch the week without it.
QCoro::Task<> settleAndReload(AppModel* model, Timing timing)
{
    QPointer<AppModel> owner(model);
    co_await pauseFor(timing.settle);
    if (!owner) {
        co_return;
    }
    owner->reloadWeek();
    co_await waitWhileLoading(owner, timing);
}

// The draft is set twice: first bare, so that its rooms can be loaded, then again with the title,
// calendar and guests filled in on a copy. With `save` it is committed at once, otherwise it stays
// open for a later step.
QCoro::Task<Outcome> openEditor(Step step, AppModel* model, bool save, Timing timing)
{
    // A new draft replaces the editor open before, whose views are deleted only on a turn of the event loop: give
    // that turn first, or a run of editor steps would keep every editor it opened alive and following the state.
    QPointer<AppModel> owner(model);
    co_await pauseFor(std::chrono::milliseconds(0));
    if (!owner) {
        co_return failed;
    }
    const auto start = startDate(step, *model);
    // Without minutes the length is 60 × 60 = 3600 seconds.
    const auto length = minutesInSeconds(step.minutes.value_or(defaultMinutes));
    if (!start || !length) {
        log(QStringLiteral("日時が不正"));
        co_return failed;
    }
    const Instant end = start->addingSeconds(static_cast<double>(*length));
    model->setSelectedEventKey(std::nullopt);
    model->setDraft(model->makeDraft(*start, end, false));
    model->loadRooms(*model->draft());
    if (auto draft = model->draft()) {
        if (step.title) {
            draft->summary = *step.title;
        }
        if (step.calendar) {
            // A name that matches no calendar leaves the one makeDraft chose.
            if (auto id = resolveCalendarId(*step.calendar, *model)) {
                draft->calendarId = *id;
            }
        }
        draft->guests = resolvedIds(step.names, *model);
        draft->sendInvites = false;
        model->setDraft(std::move(draft));
    }
    if (save) {
        co_await commitDraft(model, timing);
    }
    co_return std::nullopt;
}

// Adds the same shift to both ends, so the event keeps its length: minutes of -30 move it 1800
// seconds earlier. Both ends must be readable before the model is touched.
QCoro::Task<Outcome> move(Step step, AppModel* model, Timing timing)
{
    const auto event = findEvent(step.title, *model);
    if (!event) {
        log(QStringLiteral("予定が見つからない: ") + step.title.value_or(QString()));
        co_return failed;
    }
    const auto shift = minutesInSeconds(step.minutes.value_or(defaultMinutes));
    if (!shift) {
        log(QStringLiteral("日時が不正"));
        co_return failed;
    }
    const auto start = eventTime(event->start, *model);
    const auto end = eventTime(event->end, *model);
    if (!start || !end) {
        co_return failed;
    }
    const auto seconds = static_cast<double>(*shift);
    model->moveEvent(*event, start->addingSeconds(seconds), end->addingSeconds(seconds));
    co_await settleAndReload(model, timing);
    co_return std::nullopt;
}

QCoro::Task<Outcome> remove(Step step, AppModel* model, bool mustExist, Timing timing)
{
    const auto event = findEvent(step.title, *model);
    if (!event) {
        log(QStringLiteral("予定が見つからない: ") + step.title.value_or(QString()));
        // "delete" ends the run when the event is not there, "delete-if" goes on with the next
        // step.
        co_return mustExist ? Outcome(failed) : std::nullopt;
    }
    model->removeEvent(*event);
    co_await settleAndReload(model, timing);
    co_return std::nullopt;
}

// Built outside the coroutine: g++ 12 destroys twice the captures of a lambda made inside a co_await.
AppModel::OpenURL authURLWriter(const QString& path)
{
    return [path](const QUrl& url) {
        writeAuthURL(url, path);
        return true; // the script's reader takes the address from the file
    };
}

QCoro::Task<> signIn(Step step, AppModel* model, Timing timing)
{
    QString path;
    if (step.path) {
        path = *step.path;
    } else {
        path = AuthURLFile::defaultPath();
        log(QStringLiteral("auth url file: ") + path); // the default lies in a per-user folder: say which
    }
    QPointer<AppModel> owner(model);
    // The opener holds its own copy of the path and lives in this coroutine's frame, so it stays
    // valid for as long as signIn is suspended.
    const AppModel::OpenURL opener = authURLWriter(path);
    co_await model->signIn(opener);
    if (!owner) {
        co_return;
    }
    // The phase tells whether the sign-in worked. The result is only logged: the week is reloaded
    // and the run goes on in either case.
    log(QStringLiteral("signed in: ")
        + (owner->phase() == AppModel::Phase::ready ? QStringLiteral("true") : QStringLiteral("false")));
    owner->reloadWeek();
    co_await waitWhileLoading(owner, timing);
}

QCoro::Task<Outcome> perform(Step step, Host host)
{
    AppModel* model = host.model;
    // A reference into the step: a branch that moves the step on has to read op before that, as
    // the editor and delete branches do.
    const QString& op = step.op;
    if (op == u"only") {
        model->setActiveGroupIds({});
        model->setCheckedIds(resolvedIds(step.names, *model));
        model->reloadWeek();
        co_await waitWhileLoading(model, host.timing);
    } else if (op == u"availability") {
        model->setAvailabilityMode(step.on.value_or(true));
    } else if (op == u"reload") {
        model->reloadWeek();
        co_await waitWhileLoading(model, host.timing);
    } else if (op == u"wait") {
        const auto nanoseconds = waitNanoseconds(step);
        if (!nanoseconds) {
            log(QStringLiteral("待ち時間が不正: %1").arg(step.seconds.value_or(1.0)));
            co_return failed;
        }
        co_await pauseFor(*nanoseconds);
    } else if (op == u"editor" || op == u"create") {
        const bool save = op == u"create";
        co_return co_await openEditor(std::move(step), model, save, host.timing);
    } else if (op == u"commit") {
        co_await commitDraft(model, host.timing);
    } else if (op == u"move") {
        co_return co_await move(std::move(step), model, host.timing);
    } else if (op == u"delete" || op == u"delete-if") {
        const bool mustExist = op == u"delete";
        co_return co_await remove(std::move(step), model, mustExist, host.timing);
    } else if (op == u"signout") {
        co_await model->signOut();
    } else if (op == u"signin") {
        co_await signIn(std::move(step), model, host.timing);
    } else if (op == u"login") {
        model->setPhase(AppModel::Phase::signedOut);
    } else if (op == u"shot") {
        // The mere presence of settingsTab turns `settings` on; "general" just fills the field
        // when it is absent.
        SnapshotRequest request {
            .path = step.path.value_or(QStringLiteral("/tmp/shot.png")),
            .settings = step.settingsTab.has_value(),
            .settingsTab = step.settingsTab.value_or(QStringLiteral("general")),
            .width = step.width.value_or(1600),
            .height = step.height.value_or(900),
        };
        // A snapshot's code other than 0 becomes the code of the whole run.
        const int code = co_await host.shoot(model, std::move(request));
        if (code != 0) {
            co_return code;
        }
    } else {
        // An unknown operation is logged and passed over; it does not end the run.
        log(QStringLiteral("知らない op: ") + op);
    }
    co_return std::nullopt;
}

} // namespace

void log(const QString& text)
{
    const QByteArray line = (QStringLiteral("[script] ") + text + QLatin1Char('\n')).toUtf8();
    // The result is dropped, as a line that cannot be written must not stop the run.
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line.constData(), static_cast<size_t>(line.size()));
}

// Two passes, so an exact match late in the list wins over a prefix match early in it: with the
// ids "team-a" and "team" in that order, "team" gives the second. An empty name is a prefix of
// every id and gets the first calendar when none matches exactly.
std::optional<QString> resolveCalendarId(const QString& name, const AppModel& model)
{
    for (const auto& calendar : model.calendars()) {
        if (calendar.summary == name || calendar.id == name) {
            return calendar.id;
        }
    }
    for (const auto& calendar : model.calendars()) {
        if (calendar.id.startsWith(name)) {
            return calendar.id;
        }
    }
    return std::nullopt;
}

// Gives a copy, which stays valid when the week is reloaded later. An absent title matches
// nothing, so a move or delete without one is treated as not found.
std::optional<CalEvent> findEvent(const std::optional<QString>& title, AppModel& model)
{
    if (!title) {
        return std::nullopt;
    }
    for (const auto& event : model.derivedWeek().events) {
        if (event.summary == *title) {
            return event;
        }
    }
    return std::nullopt;
}

std::optional<Instant> startDate(const Step& step, const AppModel& model)
{
    const QString time = step.time.value_or(QStringLiteral("10:00"));
    QList<qint64> numbers;
    // Empty and unreadable pieces drop out before the count: "9:30" and "9:30:" both give 9 and
    // 30, while "9" and "9:30:15" are refused.
    for (const auto piece : QStringView(time).split(u':', Qt::SkipEmptyParts)) {
        if (auto number = parseWhole(piece)) {
            numbers.append(*number);
        }
    }
    if (numbers.size() != 2) {
        return std::nullopt;
    }
    qint64 hourMinutes = 0;
    qint64 total = 0;
    // "9:30" gives 9 × 60 + 30 = 570 minutes. Only the total is bounded, not each number, so
    // "1:90" is 150 minutes, the same as "2:30".
    if (__builtin_mul_overflow(numbers[0], qint64 { 60 }, &hourMinutes)
        || __builtin_add_overflow(hourMinutes, numbers[1], &total) || total < 0) {
        return std::nullopt;
    }
    const qint64 day = step.day.value_or(0);
    // addDays takes an int, and a wider value would be changed by the cast. Negative days reach
    // back before the shown week.
    if (day < std::numeric_limits<int>::min() || day > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    const Instant onDay = model.week().addDays(model.weekStart(), static_cast<int>(day));
    // Every total from a whole day on gives the start of the next day.
    return model.week().date(onDay, static_cast<int>(std::min<qint64>(total, 1440)));
}

std::optional<quint64> waitNanoseconds(const Step& step)
{
    const double product = step.seconds.value_or(1.0) * nanosecondsPerSecond;
    // These checks must come before the cast, since converting a double outside the range of
    // quint64 is undefined. NaN would pass both comparisons, so isfinite has to catch it.
    if (!std::isfinite(product) || product <= -1 || product >= twoTo64) {
        return std::nullopt;
    }
    // 0.25 seconds give 250000000; a product between -1 and 1 gives 0, for which pauseFor still
    // starts one timer.
    return product < 1 ? 0 : static_cast<quint64>(product); // truncated toward zero
}

void writeAuthURL(const QUrl& url, const QString& path)
{
    // Fully encoded, the address is plain ASCII and can be used as it stands.
    AuthURLFile::write(path, url.toString(QUrl::FullyEncoded).toUtf8());
}

QCoro::Task<> waitWhileLoading(AppModel* model, Timing timing)
{
    QPointer<AppModel> owner(model);
    // Each round pauses before it looks, which also gives a load just requested time to begin.
    // With the default timing it gives up after 100 × 100 ms, about 10 seconds plus overhead, and
    // returns just as it does after a finished load.
    for (int polls = 0; polls < timing.pollLimit; ++polls) {
        co_await pauseFor(timing.poll);
        if (!owner || !owner->isLoading()) {
            co_return;
        }
    }
}

// Does nothing without an open draft, so a "commit" step with no editor before it passes quietly.
QCoro::Task<> commitDraft(AppModel* model, Timing timing)
{
    auto draft = model->draft();
    if (!draft) {
        co_return;
    }
    // A room is added only for a draft with guests and no room of its own, and only when the
    // preference asks for it; with no free room the draft is saved without one.
    if (!draft->guests.isEmpty() && !draft->roomId && model->prefs()->autoSelectRoom()) {
        const auto rooms = model->freeRooms(*draft);
        if (!rooms.isEmpty()) {
            draft->roomId = rooms.first().id;
        }
    }
    // `draft` is a copy, so clearing the model's draft first leaves the data to save intact.
    model->setDraft(std::nullopt);
    model->saveDraft(std::move(*draft));
    co_await settleAndReload(model, timing);
}

QCoro::Task<int> play(QString path, Host host)
{
    std::optional<QList<Step>> steps;
    try {
        // Only a regular file, and only up to the limit: a FIFO or a device would never end.
        const auto contents = FileStoreIO::read(path, largestScript);
        if (contents && !contents->isEmpty()) {
            steps = readSteps(*contents);
        }
    } catch (const FileStoreError&) {
    }
    // A missing file, an empty one and a refused script all end here with code 4. A valid empty
    // array does not: it plays no step and ends with 0.
    if (!steps) {
        log(QStringLiteral("台本を読めません: ") + path);
        co_return failed;
    }
    if (!host.shoot) {
        host.shoot = shootOffScreen;
    }
    QPointer<AppModel> owner(host.model);
    for (qsizetype index = 0; index < steps->size(); ++index) {
        // Checked before each step because host.model is a raw pointer and the step before may
        // have suspended while the model was deleted.
        if (!owner) {
            co_return failed;
        }
        Step step = steps->at(index);
        log(QStringLiteral("step %1: %2").arg(index + 1).arg(step.op));
        if (const auto code = co_await perform(std::move(step), host)) {
            co_return *code;
        }
    }
    co_return done;
}

QCoro::Task<> run(QString path, AppModel* model)
{
    const int code = co_await play(std::move(path), Host { .model = model, .shoot = {}, .timing = {} });
    // This does not return, so a coroutine awaiting run is never resumed.
    endProcess(code);
}

} // namespace nivlet::DemoScript
