#pragma once

#include "app/state/AppModel.h"
#include "app/state/Preferences.h"
#include "app/state/UserDefaults.h"
#include "core/model/records/CalEvent.h"
#include "core/model/records/CalendarInfo.h"
#include "core/service/auth/AuthManager.h"
#include "core/service/auth/OAuthTokens.h"
#include "core/service/demo/DemoCalendarService.h"
#include "core/service/google/GoogleCalendarAPI.h"
#include "core/service/secrets/MemorySecretStore.h"
#include "tests/app/state/GatedCalendarService.h"
#include "tests/app/state/ManualClock.h"
#include "tests/core/model/ParsedJSON.h"
#include "tests/core/service/demo/DemoTestSupport.h"
#include "tests/support/Await.h"
#include "tests/support/FakeCalendarServer.h"
#include "tests/support/FakeOAuthProvider.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace nivlet::test {

// People of the tests' weeks.
inline const QString me = QStringLiteral("me@example.com");
inline const QString bob = QStringLiteral("bob@example.com");
inline const QString carol = QStringLiteral("carol@example.com");

// The event of the loaded week with this calendar and id.
inline std::optional<CalEvent> findEvent(const AppModel& model, const QString& calendarId, const QString& id)
{
    for (const auto& event : model.eventsByCalendar().value(calendarId)) {
        if (event.id == id) {
            return event;
        }
    }
    return std::nullopt;
}

inline QList<QString> eventIds(const QList<CalEvent>& events)
{
    QList<QString> ids;
    for (const auto& event : events) {
        ids.append(event.id);
    }
    return ids;
}

inline QList<QString> ids(const QList<CalendarInfo>& calendars)
{
    QList<QString> result;
    for (const auto& calendar : calendars) {
        result.append(calendar.id);
    }
    return result;
}

// Settings, a data folder and a clock of their own for every test; the state over the demo service.
class AppModelTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Preferences prefs { UserDefaults::standard(dir.path() + QStringLiteral("/config")) };
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(demoNow());

    QString dataFolder() const { return dir.path() + QStringLiteral("/data"); }

    // Over the demo service it makes itself, or over `service`.
    std::unique_ptr<AppModel> demoModel(
        std::optional<Instant> fixedNow = std::nullopt, std::unique_ptr<CalendarService> service = nullptr)
    {
        AppModelParts parts;
        parts.service = std::move(service);
        parts.clock = clock;
        parts.dataFolder = dataFolder();
        return std::make_unique<AppModel>(&prefs, fixedNow, true, QTimeZone("Asia/Tokyo"), std::move(parts));
    }

    static void waitForLoad(AppModel& model)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model.isLoading(); }, 10000));
    }

    // Waits until every edit and load the model started has its answer, a load a newer one overtook included: what
    // an answer changes has happened, and nothing is still under way when the model goes.
    static void waitForWorkToEnd(const AppModel& model)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return model.tasksUnderWay() == 0; }, 30000));
    }

    // Waits for the week load that an edit starts once its request has ended: a load newer than `generation`.
    static void waitForReloadAfter(AppModel& model, qint64 generation)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return model.loadGeneration() > generation && !model.isLoading(); }, 30000));
    }
};

// The state over the Google client and a token holder, talking real HTTP to the loopback fakes of the calendar
// API and of the sign-in provider.
class GoogleAppModelTest : public AppModelTest {
protected:
    FakeCalendarServer server;
    FakeOAuthProvider provider;
    QNetworkAccessManager session;
    std::shared_ptr<MemorySecretStore> store = std::make_shared<MemorySecretStore>();
    std::optional<OAuthClientConfig> bundled = FakeOAuthProvider::client();
    QList<QUrl> opened; // what the state asked the browser to open
    bool browserOpens = true; // false: as where the desktop has no browser or no opener
    bool desktopBrowser = false; // the program's own way to the browser, not the one that fills `opened`
    bool behindGates = false; // true: the calendar API sits behind the gates of `gates`
    GatedCalendarService* gates = nullptr;

    // Tokens as an earlier run of `email` left them.
    void storeTokens(const QString& email = QStringLiteral("me@example.com"))
    {
        provider.acceptRefreshToken(QStringLiteral("stored-refresh"));
        const OAuthTokens tokens = {
            .accessToken = QStringLiteral("stored-access"),
            .refreshToken = QStringLiteral("stored-refresh"),
            .expiresAt = Instant::now().addingSeconds(3600),
            .email = email,
            .scope = FakeOAuthProvider::scope(),
            .clientId = FakeOAuthProvider::client().clientId,
        };
        await(store->write(AuthManager::tokensKey, toJSON(tokens).encode()));
    }

    // Over the test's settings or another copy's, and over the calendar fake or another calendar API at
    // `calendarAPI`.
    std::unique_ptr<AppModel> googleModel(
        Preferences* settings = nullptr, const std::optional<QUrl>& calendarAPI = std::nullopt)
    {
        auto* auth = new AuthManager(store, bundled, &session, provider.endpoints());
        AppModelParts parts;
        parts.auth = auth;
        parts.service = std::make_unique<GoogleCalendarAPI>(*auth, &session, calendarAPI.value_or(server.baseUrl()));
        if (behindGates) {
            auto gated = std::make_unique<GatedCalendarService>(std::move(parts.service));
            gates = gated.get();
            parts.service = std::move(gated);
        }
        parts.clock = clock;
        parts.dataFolder = dataFolder();
        if (!desktopBrowser) {
            parts.openURL = [this](const QUrl& url) {
                opened.append(url);
                return browserOpens;
            };
        }
        return std::make_unique<AppModel>(
            settings ? settings : &prefs, std::nullopt, false, QTimeZone("Asia/Tokyo"), std::move(parts));
    }

    // A timed event of the fake's form.
    static QJsonObject timedEvent(const QString& id, const char* start, const char* end, const QString& summary = {})
    {
        return QJsonObject {
            { QStringLiteral("id"), id },
            { QStringLiteral("summary"), summary.isEmpty() ? id : summary },
            { QStringLiteral("start"), QJsonObject { { QStringLiteral("dateTime"), QString::fromLatin1(start) } } },
            { QStringLiteral("end"), QJsonObject { { QStringLiteral("dateTime"), QString::fromLatin1(end) } } },
        };
    }

    // The requests that change something (the reads of the week and of single events left out).
    QList<FakeCalendarServer::Request> writes() const
    {
        QList<FakeCalendarServer::Request> changes;
        for (const auto& request : server.requests()) {
            if (request.method != "GET") {
                changes.append(request);
            }
        }
        return changes;
    }

    // Signed in as me@example.com with two calendars of its own and a colleague's.
    std::unique_ptr<AppModel> startedModel()
    {
        server.addCalendar({ QStringLiteral("me@example.com"), QStringLiteral("Me"), QStringLiteral("owner"),
            QJsonObject { { QStringLiteral("primary"), true }, { QStringLiteral("selected"), true } } });
        server.addCalendar({ QStringLiteral("bob@example.com"), QStringLiteral("bob@example.com"),
            QStringLiteral("reader"), QJsonObject { { QStringLiteral("selected"), true } } });
        server.addEvent(QStringLiteral("me@example.com"),
            timedEvent(QStringLiteral("standup"), "2026-12-16T10:00:00+09:00", "2026-12-16T10:30:00+09:00"));
        server.addEvent(QStringLiteral("bob@example.com"),
            timedEvent(QStringLiteral("review"), "2026-12-17T14:00:00+09:00", "2026-12-17T15:00:00+09:00"));
        storeTokens();
        auto model = googleModel();
        await(model->start());
        waitForLoad(*model);
        return model;
    }
};

} // namespace nivlet::test
