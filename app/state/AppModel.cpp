/*
 * Holds the program's state in one QObject and reports changes through signals, so views read
 * values here and react to what changed. Simple fields go through assign, which signals only a
 * real difference; the setters for the week, calendars, events, groups and chosen ids also raise
 * m_dataVersion, and do so before they signal. Groups pass through a locked read, merge and write
 * of their file, while checked and active ids go to the preferences. The constructor takes
 * supplied parts where given and builds the rest, then starts the clock. Failures of saves and
 * detached tasks end as toasts, which a timer clears.
 */
#include "app/state/AppModel.h"

#include "app/state/DesktopBrowser.h"
#include "app/state/SystemClock.h"
#include "core/model/base/Localized.h"
#include "core/model/base/NivletError.h"
#include "core/model/base/UnicodeText.h"
#include "core/model/store/GroupsMerge.h"
#include "core/model/store/StoreLock.h"
#include "core/service/OAuthError.h"
#include "core/service/auth/AuthManager.h"
#include "core/service/auth/OAuthClientConfig.h"
#include "core/service/demo/DemoCalendarService.h"
#include "core/service/google/GoogleCalendarAPI.h"
#include "core/service/secrets/KeychainStore.h"

#include <QDir>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QStandardPaths>
#include <QUuid>

#include <QCoroTask>

#include <utility>

namespace nivlet {

using namespace std::chrono_literals;

namespace {

// m_now moves on only at these ticks, so it can lag by about half a minute; currentTime() reads
// the clock itself.
constexpr auto clockInterval = 30s;
constexpr auto toastDuration = 3500ms;
const QString keychainService = QStringLiteral("com.dorvain.Nivlet");

QString defaultDataFolder(bool isDemo)
{
    if (isDemo) {
        // A fresh, empty folder per demo run.
        return QDir::tempPath() + QStringLiteral("/NivletDemo-")
            + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    }
    // GenericDataLocation adds no organisation or application name, so the path does not depend on
    // those being set.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Nivlet");
}

// White space or a line break around either value would otherwise be sent as part of it.
OAuthClientConfig trimmedBundledConfig()
{
    OAuthClientConfig config = bundledClientConfig();
    config.clientId = UnicodeText::trimmedWhiteSpaceAndNewlines(config.clientId).toString();
    config.clientSecret = UnicodeText::trimmedWhiteSpaceAndNewlines(config.clientSecret).toString();
    return config;
}

} // namespace

// Returns whether the value differed. The new value is in place before the signal goes out, so a
// directly connected slot that reads the field sees it.
template <typename T> bool AppModel::assign(T& held, T value, void (AppModel::*changed)())
{
    if (held == value) {
        // An equal value still replaces the held one, so anything that operator== does not compare
        // is taken over without a signal.
        held = std::move(value);
        return false;
    }
    held = std::move(value);
    Q_EMIT(this->*changed)();
    return true;
}

// Members are initialised in the order the class declares them, not in the order of this list.
// m_clock must come before m_now, and m_dataFolder before m_cache and m_groupsStore, because the
// later ones are built from the earlier.
AppModel::AppModel(Preferences* prefs, std::optional<Instant> fixedNow, bool isDemo, const QTimeZone& timeZone,
    AppModelParts parts, QObject* parent)
    : QObject(parent)
    , m_prefs(prefs)
    , m_week(timeZone, QLocale())
    , m_isDemo(isDemo)
    , m_fixedNow(fixedNow)
    , m_clock(parts.clock ? std::move(parts.clock) : std::make_shared<SystemClock>())
    , m_openURL(std::move(parts.openURL))
    , m_activate(std::move(parts.activate))
    , m_dataFolder(parts.dataFolder ? *parts.dataFolder : defaultDataFolder(isDemo))
    , m_now(fixedNow ? *fixedNow : m_clock->now())
    , m_cache(m_dataFolder + QStringLiteral("/Cache"))
    , m_groupsStore(m_dataFolder + QStringLiteral("/groups.json"), true)
{
    m_weekStart = m_week.monday(m_now);
    // A supplied AuthManager becomes a child of the model and is deleted with it.
    m_auth = parts.auth;
    if (m_auth) {
        m_auth->setParent(this);
    }
    // A supplied service wins even in a demo. The network manager and the keychain store are
    // created only in the last branch, so the other two leave m_session unset here.
    if (parts.service) {
        m_service = std::move(parts.service);
    } else if (isDemo) {
        m_service = std::make_unique<DemoCalendarService>(m_now, m_week);
    } else {
        m_session = new QNetworkAccessManager(this);
        if (!m_auth) {
            m_auth = new AuthManager(
                std::make_shared<KeychainStore>(keychainService), trimmedBundledConfig(), m_session, {}, this);
        }
        // m_auth is dereferenced here, so it has to be set first. As a member, the service is
        // destroyed before the QObject base deletes its children m_auth and m_session.
        m_service = std::make_unique<GoogleCalendarAPI>(*m_auth, m_session);
    }
    if (!m_openURL) {
        auto* browser = new DesktopBrowser(this);
        connect(browser, &DesktopBrowser::failed, this, [this](const QUrl& url) {
            // Only a failure to open the awaited sign-in address is followed up; other addresses
            // are passed over here.
            if (url == m_awaitedSignInURL) {
                offerSignInURL(url);
            }
        });
        m_openURL = [browser](const QUrl& url) { return browser->open(url); };
    }
    startClock();
    // A kept draft waits for whatever the user has open to close. Queued, so that a step that closes one thing to
    // open another (an editor saving into the scope question) is seen whole.
    for (const auto changed : { &AppModel::draftChanged, &AppModel::pendingSeriesChangeChanged,
             &AppModel::showGroupEditorChanged, &AppModel::showPaletteChanged }) {
        // Each emission queues its own call, so one step can make offerKeptDraft run more than
        // once.
        connect(this, changed, this, &AppModel::offerKeptDraft, Qt::QueuedConnection);
    }
    // Settings that cannot be written are lost at quit: the user hears of it as of groups that cannot be saved.
    connect(m_prefs, &Preferences::writeFailed, this,
        [this](const QString& description) { showToast(localized("設定を保存できませんでした: ") + description); });
}

AppModel::~AppModel() = default;

// Signals on every call, without comparing the calendars. m_weekStart stays as it was.
void AppModel::setWeek(WeekCalendar week)
{
    m_week = std::move(week);
    m_loadedWeek.reset(); // read in the old calendar
    ++m_dataVersion;
    Q_EMIT weekChanged();
}

void AppModel::setPhase(Phase phase)
{
    assign(m_phase, phase, &AppModel::phaseChanged);
}

void AppModel::setEmail(std::optional<QString> email)
{
    assign(m_email, std::move(email), &AppModel::emailChanged);
}

void AppModel::setUsesBundledConfig(bool on)
{
    assign(m_usesBundledConfig, on, &AppModel::usesBundledConfigChanged);
}

// The version rises even when the start is the same, but the signal goes out only for a different
// one.
void AppModel::setWeekStart(Instant start)
{
    const bool changed = !(m_weekStart == start);
    m_weekStart = start;
    ++m_dataVersion;
    if (changed) {
        Q_EMIT weekStartChanged();
    }
}

void AppModel::setNow(Instant now)
{
    assign(m_now, now, &AppModel::nowChanged);
}

void AppModel::setAvailabilityMode(bool on)
{
    assign(m_availabilityMode, on, &AppModel::availabilityModeChanged);
}

void AppModel::setSelectedEventKey(std::optional<QString> key)
{
    assign(m_selectedEventKey, std::move(key), &AppModel::selectedEventKeyChanged);
}

void AppModel::setDraft(std::optional<EventDraft> draft)
{
    assign(m_draft, std::move(draft), &AppModel::draftChanged);
}

// Signals on every call, even when an empty value replaces an empty one, so a slot has to look at
// the value itself.
void AppModel::setPendingSeriesChange(std::optional<PendingSeriesChange> change)
{
    m_pendingSeriesChange = std::move(change);
    Q_EMIT pendingSeriesChangeChanged();
}

void AppModel::setToast(std::optional<QString> text)
{
    assign(m_toast, std::move(text), &AppModel::toastChanged);
}

void AppModel::setShowGroupEditor(std::optional<CalGroup> group)
{
    assign(m_showGroupEditor, std::move(group), &AppModel::showGroupEditorChanged);
}

void AppModel::setShowPalette(bool on)
{
    assign(m_showPalette, on, &AppModel::showPaletteChanged);
}

void AppModel::setHotKeyUnavailable(bool on)
{
    assign(m_hotKeyUnavailable, on, &AppModel::hotKeyUnavailableChanged);
}

void AppModel::setCalendars(QList<CalendarInfo> calendars)
{
    const bool changed = m_calendars != calendars;
    m_calendars = std::move(calendars);
    // The index is rebuilt before the signal, so slots find list and index in step. With the ids
    // a, b, a the list keeps three entries and the index two.
    m_calendarIndex.clear();
    for (const auto& calendar : std::as_const(m_calendars)) {
        if (!m_calendarIndex.contains(calendar.id)) { // a repeated id keeps its first entry
            m_calendarIndex.insert(calendar.id, calendar);
        }
    }
    ++m_dataVersion;
    if (changed) {
        Q_EMIT calendarsChanged();
    }
}

void AppModel::setEventsByCalendar(QMap<QString, QList<CalEvent>> events)
{
    const bool changed = m_eventsByCalendar != events;
    m_eventsByCalendar = std::move(events);
    m_loadedWeek.reset();
    ++m_dataVersion;
    if (changed) {
        Q_EMIT eventsByCalendarChanged();
    }
}

// Changes one calendar's events in place and signals without comparing. An unknown id gets an
// empty list first. The edit must not touch m_eventsByCalendar itself, since that could invalidate
// the reference it was given.
void AppModel::editEvents(const QString& calendarId, const std::function<void(QList<CalEvent>&)>& edit)
{
    QList<CalEvent>& events = m_eventsByCalendar[calendarId];
    edit(events);
    // The loaded week stays valid here, unlike in setEventsByCalendar, because it receives the
    // same edited list.
    if (m_loadedWeek) {
        m_loadedWeek->insert(calendarId, events);
    }
    ++m_dataVersion;
    Q_EMIT eventsByCalendarChanged();
}

void AppModel::setCalendarErrors(QMap<QString, QString> errors)
{
    assign(m_calendarErrors, std::move(errors), &AppModel::calendarErrorsChanged);
}

void AppModel::setBusyOnlyIds(QSet<QString> ids)
{
    assign(m_busyOnlyIds, std::move(ids), &AppModel::busyOnlyIdsChanged);
}

void AppModel::setIsLoading(bool on)
{
    assign(m_isLoading, on, &AppModel::isLoadingChanged);
}

void AppModel::setRoomEvents(QMap<QString, QList<CalEvent>> events)
{
    assign(m_roomEvents, std::move(events), &AppModel::roomEventsChanged);
}

void AppModel::setRoomsLoading(bool on)
{
    assign(m_roomsLoading, on, &AppModel::roomsLoadingChanged);
}

void AppModel::setGroups(QList<CalGroup> groups)
{
    storeGroups(std::move(groups));
}

// Returns whether the file was written; the new list stays in memory either way. The comparison
// comes after the save, so groups merged in from disk are signalled even if the caller passed the
// list already held.
bool AppModel::storeGroups(QList<CalGroup> groups)
{
    const QList<CalGroup> before = m_groups;
    m_groups = std::move(groups);
    ++m_dataVersion;
    const bool saved = saveGroupsFile(); // may take in what another copy of the program saved
    if (m_groups != before) {
        Q_EMIT groupsChanged();
    }
    return saved;
}

void AppModel::setCheckedIds(QList<QString> ids)
{
    // Order counts in this comparison: the same ids in another sequence are a change. The
    // preferences are written in any case, before the signal.
    const bool changed = m_checkedIds != ids;
    m_checkedIds = std::move(ids);
    ++m_dataVersion;
    m_prefs->setCheckedIds(m_checkedIds);
    if (changed) {
        Q_EMIT checkedIdsChanged();
    }
}

void AppModel::setActiveGroupIds(QList<QString> ids)
{
    const bool changed = m_activeGroupIds != ids;
    m_activeGroupIds = std::move(ids);
    ++m_dataVersion;
    m_prefs->setActiveGroupIds(m_activeGroupIds);
    if (changed) {
        Q_EMIT activeGroupIdsChanged();
    }
}

void AppModel::setCheckedBeforeGroups(std::optional<QList<QString>> ids)
{
    assign(m_checkedBeforeGroups, std::move(ids), &AppModel::checkedBeforeGroupsChanged);
}

void AppModel::setGroupsLoadFailed(bool failed)
{
    assign(m_groupsLoadFailed, failed, &AppModel::groupsLoadFailedChanged);
}

void AppModel::setRoomsRange(std::optional<Interval> range)
{
    assign(m_roomsRange, range, &AppModel::roomsRangeChanged);
}

void AppModel::setRoomsGeneration(qint64 generation)
{
    assign(m_roomsGeneration, generation, &AppModel::roomsGenerationChanged);
}

// Returns false without touching the file in a demo or after a failed load.
bool AppModel::saveGroupsFile()
{
    if (m_isDemo || m_groupsLoadFailed) {
        return false;
    }
    // Another copy of the program may have saved since this one last read or wrote the file: its groups are taken
    // in, with the changes made here put onto them. The lock keeps it from saving between the read and the save.
    const StoreLock lock(m_groupsStore.url());
    std::optional<GroupsFile> onDisk;
    try {
        onDisk = m_groupsStore.load();
    } catch (const std::exception&) {
        // Leaving before the save keeps a file that could not be read from being overwritten.
        stopSavingGroups();
        return false;
    }
    // m_groupsOnDisk is the common base of the merge: what differs from it in m_groups was changed
    // here, what differs in the file was changed elsewhere. If nothing was loaded, the merge is
    // skipped and the save goes ahead.
    if (onDisk && onDisk->groups != m_groupsOnDisk) {
        GroupsMerge merge = mergeGroups(m_groupsOnDisk, m_groups, onDisk->groups);
        m_groups = std::move(merge.groups);
        if (merge.keptBoth) {
            showToast(localized("別の Nivlet でも同じグループが変更されていたため、どちらの内容も残しました"));
        }
    }
    try {
        m_groupsStore.save(GroupsFile { m_groups });
        // Moved on only after the save has returned, so a save that throws leaves the old base for
        // the next merge.
        m_groupsOnDisk = m_groups;
        return true;
    } catch (const std::exception& error) {
        // The list in memory keeps its value; the next write tries again.
        showToast(localized("グループを保存できませんでした: ") + errorText(error));
        return false;
    }
}

void AppModel::startClock()
{
    // With a fixed time there is no timer, and m_now changes only through setNow.
    if (m_fixedNow) {
        return;
    }
    m_clockTimer = m_clock->schedule(clockInterval, true, [this] { setNow(m_clock->now()); });
}

Instant AppModel::currentTime() const
{
    return m_fixedNow ? *m_fixedNow : m_clock->now();
}

void AppModel::showToast(const QString& text)
{
    // Repeating the same text sends no signal but restarts the time: shown at 0 s and again at 2
    // s, it goes at 5.5 s, not 3.5 s.
    setToast(text);
    // Replacing the handle cancels the previous timer, so an older toast never clears a newer one.
    m_toastTask = m_clock->schedule(toastDuration, false, [this] { setToast(std::nullopt); });
}

// An OAuth error that ends the sign-in changes the phase before the toast appears; other errors
// only show the toast.
void AppModel::handleError(const std::exception& error)
{
    if (const auto* oauth = dynamic_cast<const OAuthError*>(&error)) {
        if (oauth->endsSignIn()) {
            setPhase(Phase::signedOut);
        }
    }
    showToast(errorText(error));
}

// The pointer must not be null, as rethrowing a null one is undefined. Exceptions not derived from
// std::exception get a general message.
void AppModel::handleError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& caught) {
        handleError(caught);
    } catch (...) {
        showToast(localized("エラーが発生しました"));
    }
}

void AppModel::runDetached(QCoro::Task<> task)
{
    // Tasks are eager; whatever escapes is routed to the one error handler.
    ++m_tasksUnderWay;
    // The lambda captures nothing and takes its data as parameters, which live in the coroutine's
    // frame; captures would be gone with the lambda object once this method returns. The QPointer
    // is tested after the wait because the model may have been deleted meanwhile.
    auto guarded = [](QCoro::Task<> inner, QPointer<AppModel> self) -> QCoro::Task<> {
        try {
            co_await inner;
        } catch (...) {
            if (self) {
                self->handleError(std::current_exception());
            }
        }
        // Reached after success and failure alike, so a failed task does not stay counted.
        if (self) {
            --self->m_tasksUnderWay;
        }
    };
    // A task that is already finished runs the wrapper to its end inside this call, which is why
    // the counter is raised beforehand.
    guarded(std::move(task), QPointer<AppModel>(this));
}

} // namespace nivlet
