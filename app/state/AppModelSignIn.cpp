// Start-up, sign-in and sign-out.
#include "app/state/AppModel.h"
#include "core/model/base/Localized.h"
#include "core/model/base/NivletError.h"
#include "core/model/base/UnicodeText.h"
#include "core/model/colors/Palette.h"
#include "core/model/rules/Visibility.h"
#include "core/service/auth/AuthManager.h"
#include "core/service/auth/OAuthClientConfig.h"
#include "core/service/demo/DemoCalendarService.h"
#include "core/service/demo/DemoData.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>

namespace nivlet {

// Each missing step ends the start in its own phase: no client configuration in needsSetup, no
// sign-in in signedOut. The model may be destroyed during any of the waits, so self is checked
// before its members are used again.
QCoro::Task<> AppModel::start()
{
    QPointer<AppModel> self(this);
    // The demo sets its account and groups directly and never touches m_auth, the cache's owner or
    // the groups file.
    if (m_isDemo) {
        setEmail(DemoCalendarService::me);
        setGroups(DemoData::groups());
        setPhase(Phase::ready);
        co_await loadCalendars();
        co_return;
    }
    setUsesBundledConfig(m_auth->usesBundledConfig());
    const auto config = co_await m_auth->clientConfig();
    if (!self) {
        co_return;
    }
    if (!config) {
        setPhase(Phase::needsSetup);
        co_return;
    }
    const bool signedIn = co_await m_auth->isSignedIn();
    if (!self) {
        co_return;
    }
    if (!signedIn) {
        setPhase(Phase::signedOut);
        co_return;
    }
    const auto email = co_await m_auth->email();
    if (!self) {
        co_return;
    }
    // The order matters from here: the cache check compares with m_email, and loadCalendars needs
    // the groups and checked ids that loadGroups brings in.
    setEmail(email);
    forgetOtherAccountsCache();
    loadGroups();
    setPhase(Phase::ready);
    co_await loadCalendars();
}

QCoro::Task<> AppModel::loadCalendars()
{
    QPointer<AppModel> self(this);
    QList<CalendarInfo> calendars;
    try {
        calendars = co_await m_service->listCalendars();
    } catch (...) {
        if (self) {
            handleError(std::current_exception());
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    for (auto& calendar : calendars) {
        calendar.backgroundColor = Palette::modernCalendarColor(calendar.backgroundColor);
    }
    setCalendars(calendars);
    // A stored selection that is empty is no first run: the user unchecked everything, and it
    // stays that way.
    if (!m_prefs->checkedIds() && m_checkedIds.isEmpty()) { // the first run: what the account shows, minus rooms
        const RoomRules rooms = m_prefs->roomRules();
        QList<QString> checked;
        for (const auto& calendar : std::as_const(m_calendars)) {
            if (calendar.selected && !rooms.isRoom(calendar)) {
                checked.append(calendar.id);
            }
        }
        setCheckedIds(checked);
    }
    // Active groups win over the stored checks, which may be older than the groups' present
    // members.
    if (!m_activeGroupIds.isEmpty() && !m_isDemo) {
        setCheckedIds(Visibility::checkedForGroups(m_groups, m_activeGroupIds));
    }
    reloadWeek();
}

// A failure leaves the phase as it is, so the entry can be corrected. Success leads to signedOut,
// from where signIn can start.
QCoro::Task<> AppModel::saveClientConfig(QString clientId, QString clientSecret)
{
    if (!m_auth) {
        co_return;
    }
    QPointer<AppModel> self(this);
    try {
        // White space around pasted values would otherwise become part of the credentials.
        co_await m_auth->setClientConfig(
            OAuthClientConfig { UnicodeText::trimmedWhiteSpaceAndNewlines(clientId).toString(),
                UnicodeText::trimmedWhiteSpaceAndNewlines(clientSecret).toString() });
    } catch (const std::exception& error) {
        if (self) {
            showToast(errorText(error));
        }
        co_return;
    }
    if (self) {
        setPhase(Phase::signedOut);
    }
}

QCoro::Task<> AppModel::signIn(OpenURL opener)
{
    if (!m_auth) {
        co_return;
    }
    QPointer<AppModel> self(this);
    // A named callable: g++ 12 destroys the captures of a lambda made inside a co_await expression twice.
    GoogleOAuth::OpenURL open = [self, opener](const QUrl& url) {
        // The callback is handed to m_auth and may be called after the model is gone.
        if (self) {
            self->openSignInURL(url, opener);
        }
    };
    std::optional<QString> email;
    try {
        email = co_await m_auth->signIn(std::move(open));
    } catch (const std::exception& error) {
        if (self) {
            // The sign-in is over on failure as on success, so its address is no longer awaited.
            m_awaitedSignInURL.reset();
            showToast(errorText(error));
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    m_awaitedSignInURL.reset();
    setEmail(email);
    if (!opener && m_activate) { // the user comes back from the browser
        m_activate();
    }
    // The same order as in start: the account first, then the cache, the groups and the calendars.
    forgetOtherAccountsCache();
    loadGroups();
    setPhase(Phase::ready);
    co_await loadCalendars();
    // The kept draft is offered last, once loadCalendars has returned, and only if the model
    // survived that wait.
    if (self) {
        offerKeptDraft();
    }
}

// A given opener is called at once, in the caller's thread. The model's own work, the clipboard,
// the message and m_openURL, is queued to the model's thread and does not run if the model is
// destroyed first.
void AppModel::openSignInURL(const QUrl& url, const OpenURL& opener)
{
    if (opener) {
        if (!opener(url)) {
            QMetaObject::invokeMethod(this, [this, url] { offerSignInURL(url); }, Qt::QueuedConnection);
        }
        return;
    }
    // The address is captured by value because the queued call runs after this method has
    // returned.
    QMetaObject::invokeMethod(
        this,
        [this, url] {
            m_awaitedSignInURL = url;
            if (!m_openURL(url)) {
                offerSignInURL(url);
            }
        },
        Qt::QueuedConnection);
}

void AppModel::offerSignInURL(const QUrl& url)
{
    // No browser opened, and nothing else would say so: the user takes the address to a browser of their own, and
    // the wait for its redirect goes on. The address carries only the sign-in's state and challenge, no secret.
    QGuiApplication::clipboard()->setText(url.toString(QUrl::FullyEncoded));
    showToast(localized("ブラウザを開けませんでした。ログイン用のアドレスをクリップボードにコピーしました"));
}

void AppModel::openURL(const QUrl& url) const
{
    m_openURL(url);
}

QCoro::Task<> AppModel::signOut()
{
    QPointer<AppModel> self(this);
    // Stays true without m_auth, as there is then no permission to withdraw and no message to
    // show.
    bool confirmed = true;
    if (m_auth) {
        confirmed = co_await m_auth->signOut();
        if (!self) {
            co_return;
        }
    }
    // Nothing of the account that signed out may stay or come back: its running loads, its week, its draft.
    cancelWeekLoad();
    // The new number makes a running fetchRooms drop its result. That load then no longer clears
    // the loading flag, so it is cleared here.
    setRoomsGeneration(m_roomsGeneration + 1);
    setRoomsLoading(false);
    setRoomEvents({});
    setRoomsRange(std::nullopt);
    m_cache.clear();
    setCalendars({});
    setEventsByCalendar({});
    setCalendarErrors({});
    setBusyOnlyIds({});
    setCheckedIds({});
    setActiveGroupIds({});
    setSelectedEventKey(std::nullopt);
    setDraft(std::nullopt);
    m_keptDrafts.clear();
    if (m_pendingSeriesChange) {
        setPendingSeriesChange(std::nullopt);
    }
    m_prefs->clearPeopleSelection();
    setEmail(std::nullopt);
    setPhase(Phase::signedOut);
    // Comes after the clearing, which happens whether or not the withdrawal was confirmed.
    if (!confirmed) {
        showToast(localized("このコンピューターからはログアウトしました。Google "
                            "側の許可の取り消しは通信できなかったため、Google アカウントの設定から取り消してください"));
    }
}

// Needs m_email to be set to the new account already. The same account starting again keeps its
// cached weeks.
void AppModel::forgetOtherAccountsCache()
{
    // The cache holds one account's weeks: another account must never see them.
    if (m_cache.owner() != m_email) {
        m_cache.clear();
    }
}

} // namespace nivlet
