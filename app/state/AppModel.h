#pragma once

#include "app/state/AppModelParts.h"
#include "app/state/Clock.h"
#include "app/state/DerivedWeek.h"
#include "app/state/EventDraft.h"
#include "app/state/PendingSeriesChange.h"
#include "app/state/Preferences.h"
#include "core/model/json/JSONValue.h"
#include "core/model/records/CalEvent.h"
#include "core/model/records/CalGroup.h"
#include "core/model/records/CalendarInfo.h"
#include "core/model/records/RecurrenceScope.h"
#include "core/model/records/ResponseStatus.h"
#include "core/model/records/WeekEvents.h"
#include "core/model/store/CacheStore.h"
#include "core/model/store/GroupsFile.h"
#include "core/model/store/JSONFileStore.h"
#include "core/model/time/Instant.h"
#include "core/model/time/Interval.h"
#include "core/model/time/WeekCalendar.h"
#include "core/service/CalendarService.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QUrl>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace nivlet {

class AuthManager;

// The one state of the running application: sign-in phase, the shown week and its events, calendars, groups and
// shown people, the event being edited, rooms, the toast and the clock. Every view reads it and every user action
// is one of its operations. Main thread only.
//
// Each observed property has a `…Changed()` signal that fires only when a write changes the value; writes of
// `weekStart`, `eventsByCalendar`, `calendars`, `groups`, `checkedIds` and `activeGroupIds` also run their
// follow-ups (the data version, the calendar index, the groups file, the settings) whether or not they change it.
class AppModel : public QObject {
    Q_OBJECT

public:
    enum class Phase { starting, needsSetup, signedOut, ready };

    using OpenURL = AppModelParts::OpenURL;

    AppModel(Preferences* prefs, std::optional<Instant> fixedNow, bool isDemo, const QTimeZone& timeZone,
        AppModelParts parts = AppModelParts(), QObject* parent = nullptr);
    ~AppModel() override;

    Preferences* prefs() const { return m_prefs; }
    bool isDemo() const { return m_isDemo; }
    std::optional<Instant> fixedNow() const { return m_fixedNow; }
    CalendarService* service() const { return m_service.get(); }
    AuthManager* auth() const { return m_auth; }
    const CacheStore& cache() const { return m_cache; }
    const JSONFileStore<GroupsFile>& groupsStore() const { return m_groupsStore; }
    const QString& dataFolder() const { return m_dataFolder; }

    // Observed properties.
    const WeekCalendar& week() const { return m_week; }
    void setWeek(WeekCalendar week);
    Phase phase() const { return m_phase; }
    void setPhase(Phase phase);
    const std::optional<QString>& email() const { return m_email; }
    void setEmail(std::optional<QString> email);
    bool usesBundledConfig() const { return m_usesBundledConfig; }
    void setUsesBundledConfig(bool on);
    Instant weekStart() const { return m_weekStart; }
    void setWeekStart(Instant start);
    Instant now() const { return m_now; }
    void setNow(Instant now);
    bool availabilityMode() const { return m_availabilityMode; }
    void setAvailabilityMode(bool on);
    const std::optional<QString>& selectedEventKey() const { return m_selectedEventKey; }
    void setSelectedEventKey(std::optional<QString> key);
    const std::optional<EventDraft>& draft() const { return m_draft; }
    void setDraft(std::optional<EventDraft> draft);
    const std::optional<PendingSeriesChange>& pendingSeriesChange() const { return m_pendingSeriesChange; }
    void setPendingSeriesChange(std::optional<PendingSeriesChange> change);
    const std::optional<QString>& toast() const { return m_toast; }
    void setToast(std::optional<QString> text);
    const std::optional<CalGroup>& showGroupEditor() const { return m_showGroupEditor; }
    void setShowGroupEditor(std::optional<CalGroup> group);
    bool showPalette() const { return m_showPalette; }
    void setShowPalette(bool on);
    bool hotKeyUnavailable() const { return m_hotKeyUnavailable; }
    void setHotKeyUnavailable(bool on);
    const QList<CalendarInfo>& calendars() const { return m_calendars; }
    void setCalendars(QList<CalendarInfo> calendars);
    const QMap<QString, QList<CalEvent>>& eventsByCalendar() const { return m_eventsByCalendar; }
    void setEventsByCalendar(QMap<QString, QList<CalEvent>> events);
    // The one way to change one calendar's list in place: announced as a change of `eventsByCalendar`, one new
    // data version when it completes. A calendar without a list gets an empty one to edit.
    void editEvents(const QString& calendarId, const std::function<void(QList<CalEvent>&)>& edit);
    const QMap<QString, QString>& calendarErrors() const { return m_calendarErrors; }
    void setCalendarErrors(QMap<QString, QString> errors);
    const QSet<QString>& busyOnlyIds() const { return m_busyOnlyIds; }
    void setBusyOnlyIds(QSet<QString> ids);
    bool isLoading() const { return m_isLoading; }
    // How many of the edits and loads it started still wait for the service, loads newer ones overtook included.
    int tasksUnderWay() const { return m_tasksUnderWay; }
    void setIsLoading(bool on);
    const QMap<QString, QList<CalEvent>>& roomEvents() const { return m_roomEvents; }
    void setRoomEvents(QMap<QString, QList<CalEvent>> events);
    bool roomsLoading() const { return m_roomsLoading; }
    void setRoomsLoading(bool on);
    const QList<CalGroup>& groups() const { return m_groups; }
    void setGroups(QList<CalGroup> groups);
    const QList<QString>& checkedIds() const { return m_checkedIds; }
    void setCheckedIds(QList<QString> ids);
    const QList<QString>& activeGroupIds() const { return m_activeGroupIds; }
    void setActiveGroupIds(QList<QString> ids);
    const std::optional<QList<QString>>& checkedBeforeGroups() const { return m_checkedBeforeGroups; }
    void setCheckedBeforeGroups(std::optional<QList<QString>> ids);
    qint64 loadGeneration() const { return m_loadGeneration; }
    bool groupsLoadFailed() const { return m_groupsLoadFailed; }
    void setGroupsLoadFailed(bool failed);
    const std::optional<Interval>& roomsRange() const { return m_roomsRange; }
    void setRoomsRange(std::optional<Interval> range);
    qint64 roomsGeneration() const { return m_roomsGeneration; }
    void setRoomsGeneration(qint64 generation);

    // Not observed.
    qint64 dataVersion() const { return m_dataVersion; }
    const QHash<QString, CalendarInfo>& calendarIndex() const { return m_calendarIndex; }
    const std::function<void()>& openMainWindowAction() const { return m_openMainWindowAction; }
    void setOpenMainWindowAction(std::function<void()> action) { m_openMainWindowAction = std::move(action); }

    // Start-up, sign-in and sign-out.
    QCoro::Task<> start();
    QCoro::Task<> loadCalendars();
    QCoro::Task<> saveClientConfig(QString clientId, QString clientSecret);
    QCoro::Task<> signIn(OpenURL opener = {});
    // Hands the sign-in address to `opener`, or (without one) to the browser on the main thread; where neither
    // opens it, the address goes to the clipboard and a toast says so. Any thread.
    void openSignInURL(const QUrl& url, const OpenURL& opener);
    // Opens a link in the browser (the injected opener in tests). Main thread.
    void openURL(const QUrl& url) const;
    QCoro::Task<> signOut();

    // Groups and shown people. The three lists are computed afresh on every read.
    void loadGroups();
    void togglePerson(const QString& id);
    void addPerson(const QString& text);
    void removePerson(const QString& id);
    CalGroup groupFromShown() const;
    void saveGroup(const CalGroup& group);
    // `additive` adds the group to the active ones (as while Ctrl is held); otherwise it replaces them.
    void toggleGroup(const QString& id, bool additive);
    void showOnlyGroup(const QString& id);
    void showGroupAvailability(const QString& id);
    void deleteGroup(const QString& id);
    QList<CalendarInfo> peopleCalendars() const;
    QList<CalendarInfo> ownCalendars() const;
    QList<CalendarInfo> otherCalendars() const;

    // Meeting rooms: the room calendars' events around a draft's day, and the rooms free for it.
    void loadRooms(const EventDraft& draft);
    void ensureRoomsLoaded(const EventDraft& draft);
    QList<CalendarInfo> freeRooms(const EventDraft& draft) const;

    // Clock, toasts and errors.
    void startClock();
    // The fixed time when one is set, else the clock's time at this moment: for commands that must not act on a
    // `now` up to one tick old.
    Instant currentTime() const;
    void showToast(const QString& text);
    void handleError(const std::exception& error);
    void handleError(std::exception_ptr error);

    // Week navigation and loading.
    void reloadWeek();
    void showWeek(Instant start);
    void shiftWeek(int weeks);
    void cancelWeekLoad();
    QString primaryCalendarId() const;
    QList<QString> visibleCalendarIds() const;
    QList<CalendarInfo> roomCalendars() const;
    QList<CalendarInfo> writableCalendars() const;
    CalendarInfo calendarInfo(const QString& id) const;

    // The derived week, selection stepping and free time.
    const DerivedWeek& derivedWeek();
    std::optional<CalEvent> eventForKey(const QString& key);
    void stepSelection(bool forward);
    QList<QString> shownPeopleIds() const;
    QList<QString> loadedPeopleIds() const;
    QList<QString> failedPeopleIds() const;
    QList<Interval> weekFreeSlots() const;
    QList<Interval> upcomingFreeSlots() const;

    // Drafts and saving; moves, deletes and colours; the scope of a recurring change; invitations.
    EventDraft makeDraft(Instant start, std::optional<Instant> end, bool allDay) const;
    void quickNewEvent();
    void openEvent(const CalEvent& event);
    JSONValue requestBody(const EventDraft& draft) const;
    std::optional<QList<JSONValue>> attendeesBody(const EventDraft& draft) const;
    bool validateDraft(const EventDraft& draft);
    void saveDraft(EventDraft draft, std::optional<RecurrenceScope> scope = std::nullopt);
    void moveEvent(CalEvent event, Instant start, Instant end, std::optional<RecurrenceScope> scope = std::nullopt);
    void removeEvent(CalEvent event, std::optional<RecurrenceScope> scope = std::nullopt);
    void setEventColor(CalEvent event, std::optional<QString> colorId);
    void resolveSeriesChange(PendingSeriesChange change, RecurrenceScope scope);
    void cancelSeriesChange();
    void revertLocalEvent(const CalEvent& event);
    void applyLocalResponse(const CalEvent& event, ResponseStatus status);
    QCoro::Task<> sendResponse(CalEvent event, ResponseStatus status);
    QList<CalEvent> pendingInvitations();
    void acceptAllInvitations();

Q_SIGNALS:
    void weekChanged();
    void phaseChanged();
    void emailChanged();
    void usesBundledConfigChanged();
    void weekStartChanged();
    void nowChanged();
    void availabilityModeChanged();
    void selectedEventKeyChanged();
    void draftChanged();
    void pendingSeriesChangeChanged();
    void toastChanged();
    void showGroupEditorChanged();
    void showPaletteChanged();
    void hotKeyUnavailableChanged();
    void calendarsChanged();
    void eventsByCalendarChanged();
    void calendarErrorsChanged();
    void busyOnlyIdsChanged();
    void isLoadingChanged();
    void roomEventsChanged();
    void roomsLoadingChanged();
    void groupsChanged();
    void checkedIdsChanged();
    void activeGroupIdsChanged();
    void checkedBeforeGroupsChanged();
    void loadGenerationChanged();
    void groupsLoadFailedChanged();
    void roomsRangeChanged();
    void roomsGenerationChanged();

private:
    // A running week load; cancelling it tells the load that its answer is no longer wanted.
    struct Load {
        bool cancelled = false;
    };

    // Stores the value and signals only when it differs.
    template <typename T> bool assign(T& held, T value, void (AppModel::*changed)());

    // The groups with their follow-ups; true when the groups file was written.
    bool storeGroups(QList<CalGroup> groups);
    bool saveGroupsFile();
    // The groups file does not read: it is never written again in this run, and the user is told.
    void stopSavingGroups();
    void forgetOtherAccountsCache();
    void offerSignInURL(const QUrl& url);
    void bumpLoadGeneration();
    QCoro::Task<> fetchWeek(
        QList<QString> ids, Interval range, qint64 generation, Instant start, std::shared_ptr<Load> load);
    QCoro::Task<> runLoadCalendars();
    // Groups and rooms.
    Interval roomsWindow(const EventDraft& draft) const;
    QCoro::Task<> fetchRooms(QList<QString> ids, Interval window, qint64 generation);
    void runDetached(QCoro::Task<> task);

    // Drafts, edits and answers.
    // A draft whose save failed, kept for the account that typed it until the editor can show it again.
    struct KeptDraft {
        std::optional<QString> account;
        EventDraft draft;
    };
    bool mayEdit(const CalEvent& event) const;
    const WeekEvents& loadedWeek() const;
    // A change the service refused: the event as it was, and the error reported.
    void undoFailedEdit(const CalEvent& event, std::exception_ptr error);
    bool notifiesGuests(const CalEvent& event) const;
    // Whether an editor, a sheet or the scope question is open: a kept draft must not take its place.
    bool isAskingTheUser() const;
    // Reopens the oldest kept draft of the signed-in account once nothing else is open; another account's are
    // dropped.
    void offerKeptDraft();
    QCoro::Task<> runSave(EventDraft draft, JSONValue body, std::optional<RecurrenceScope> scope);
    QCoro::Task<> runMove(CalEvent event, JSONValue body, bool sendUpdates, RecurrenceScope scope);
    QCoro::Task<> runRemove(CalEvent event, bool sendUpdates, RecurrenceScope scope);
    QCoro::Task<> runColor(CalEvent event, JSONValue body);
    QCoro::Task<> runAcceptAll(QList<CalEvent> events);

    Preferences* m_prefs;
    WeekCalendar m_week;
    bool m_isDemo;
    std::optional<Instant> m_fixedNow;
    std::shared_ptr<Clock> m_clock;
    OpenURL m_openURL;
    std::optional<QUrl> m_awaitedSignInURL; // handed to the browser; its redirect has not come yet
    std::function<void()> m_activate;
    QString m_dataFolder;

    Phase m_phase = Phase::starting;
    std::optional<QString> m_email;
    bool m_usesBundledConfig = false;
    Instant m_weekStart;
    Instant m_now;
    bool m_availabilityMode = false;
    std::optional<QString> m_selectedEventKey;
    std::optional<EventDraft> m_draft;
    std::optional<PendingSeriesChange> m_pendingSeriesChange;
    std::optional<QString> m_toast;
    std::optional<CalGroup> m_showGroupEditor;
    bool m_showPalette = false;
    bool m_hotKeyUnavailable = false;
    QList<CalendarInfo> m_calendars;
    QMap<QString, QList<CalEvent>> m_eventsByCalendar;
    qint64 m_dataVersion = 0;
    QHash<QString, CalendarInfo> m_calendarIndex;
    std::optional<DerivedWeek> m_derived;
    mutable std::optional<WeekEvents> m_loadedWeek; // m_eventsByCalendar read in m_week's calendar, made when asked
    std::function<void()> m_openMainWindowAction;
    QMap<QString, QString> m_calendarErrors;
    QSet<QString> m_busyOnlyIds;
    bool m_isLoading = false;
    int m_tasksUnderWay = 0;
    QMap<QString, QList<CalEvent>> m_roomEvents;
    bool m_roomsLoading = false;
    QList<CalGroup> m_groups;
    QList<CalGroup> m_groupsOnDisk; // the groups file as last read or written here; empty without a file
    QList<QString> m_checkedIds;
    QList<QString> m_activeGroupIds;
    std::optional<QList<QString>> m_checkedBeforeGroups;
    QNetworkAccessManager* m_session = nullptr;
    AuthManager* m_auth = nullptr;
    std::unique_ptr<CalendarService> m_service;
    CacheStore m_cache;
    JSONFileStore<GroupsFile> m_groupsStore;
    std::shared_ptr<Load> m_loadTask;
    qint64 m_loadGeneration = 0;
    std::unique_ptr<Clock::Timer> m_clockTimer;
    std::unique_ptr<Clock::Timer> m_toastTask;
    bool m_groupsLoadFailed = false;
    std::optional<Interval> m_roomsRange;
    qint64 m_roomsGeneration = 0;
    QList<KeptDraft> m_keptDrafts; // oldest first
};

} // namespace nivlet
