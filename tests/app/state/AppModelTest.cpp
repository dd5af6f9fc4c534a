/*
 * Checks the parts of AppModel that need no account: change signals, the data version, the clock,
 * toasts, mirrored settings and error handling. None of these tests calls start; they write state
 * through the setters and read back the signals, the version and the settings. Time comes from the
 * fixture's fake clock, which moves only when a test advances it, so ticks and toast times are
 * exact. A model keeps a pointer to its Preferences, which therefore have to outlive it.
 */
#include "app/state/AppModel.h"

#include "core/service/APIError.h"
#include "core/service/OAuthError.h"
#include "tests/app/state/AppModelTestSupport.h"
#include "tests/app/state/SettingsLog.h"
#include "tests/core/model/FileFixtures.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <iostream>

using namespace nivlet;
using namespace nivlet::test;

TEST_F(AppModelTest, StartsInTheWeekOfNowWithNothingLoaded)
{
    const auto model = demoModel();
    EXPECT_EQ(model->phase(), AppModel::Phase::starting);
    EXPECT_EQ(model->now(), demoNow());
    EXPECT_EQ(model->weekStart(), demoMonday());
    EXPECT_TRUE(model->eventsByCalendar().isEmpty());
    EXPECT_EQ(model->dataVersion(), 0);
    EXPECT_FALSE(QDir(dataFolder()).exists()); // the stores create it on their first write
}

TEST_F(AppModelTest, DemoRunsGetFreshDataFolders)
{
    // A second settings store in its own folder, so the two models share neither settings nor, as
    // checked below, data.
    Preferences other { UserDefaults::standard(dir.path() + QStringLiteral("/other")) };
    // Built without AppModelParts, so no data folder is given and the demo model has to choose one
    // itself.
    const AppModel first(&prefs, demoNow(), true, QTimeZone("Asia/Tokyo"));
    const AppModel second(&other, demoNow(), true, QTimeZone("Asia/Tokyo"));
    EXPECT_NE(first.dataFolder(), second.dataFolder());
    EXPECT_TRUE(first.dataFolder().contains(QStringLiteral("NivletDemo-")));
}

TEST_F(AppModelTest, AnnouncesOnlyRealChanges)
{
    const auto model = demoModel();
    QSignalSpy selection(model.get(), &AppModel::selectedEventKeyChanged);
    QSignalSpy pending(model.get(), &AppModel::pendingSeriesChangeChanged);
    model->setSelectedEventKey(QStringLiteral("a"));
    model->setSelectedEventKey(QStringLiteral("a"));
    model->setSelectedEventKey(std::nullopt);
    // Three writes but two changes: the second "a" equals the value already held and is not
    // announced.
    EXPECT_EQ(selection.count(), 2);
    // No equality: every write is a change.
    model->setPendingSeriesChange(std::nullopt);
    model->setPendingSeriesChange(std::nullopt);
    EXPECT_EQ(pending.count(), 2);
}

TEST_F(AppModelTest, WeekDataWritesBumpTheVersionEvenWhenEqual)
{
    const auto model = demoModel();
    QSignalSpy events(model.get(), &AppModel::eventsByCalendarChanged);
    qint64 version = model->dataVersion();
    // Raises the expected version by one at each call, so every write in between has to bump it
    // exactly once; a double bump fails as well as a missing one.
    const auto expectBump = [&](const char* what) { EXPECT_EQ(model->dataVersion(), ++version) << what; };
    // The map is empty before and after. The version still rises, but the signal stays silent, as
    // the count of 0 below confirms.
    model->setEventsByCalendar({});
    expectBump("eventsByCalendar");
    model->setWeekStart(model->weekStart());
    expectBump("weekStart");
    model->setCalendars({});
    expectBump("calendars");
    model->setGroups({});
    expectBump("groups");
    model->setCheckedIds({});
    expectBump("checkedIds");
    model->setActiveGroupIds({});
    expectBump("activeGroupIds");
    model->setNow(model->now().addingSeconds(1));
    EXPECT_EQ(model->dataVersion(), version) << "now is not week data";
    EXPECT_EQ(events.count(), 0);

    // One calendar's list changed in place: one change, one version.
    model->editEvents(
        QStringLiteral("a"), [](QList<CalEvent>& list) { list.append(CalEvent { .id = QStringLiteral("x") }); });
    expectBump("editEvents");
    EXPECT_EQ(events.count(), 1);
    EXPECT_EQ(model->eventsByCalendar().value(QStringLiteral("a")).size(), 1);
}

TEST_F(AppModelTest, CalendarIndexKeepsTheFirstOfRepeatedIds)
{
    const auto model = demoModel();
    model->setCalendars({ { QStringLiteral("a"), QStringLiteral("First") },
        { QStringLiteral("b"), QStringLiteral("B") }, { QStringLiteral("a"), QStringLiteral("Second") } });
    // Three calendars but two ids: the second "a" neither adds an entry nor replaces "First".
    EXPECT_EQ(model->calendarIndex().size(), 2);
    EXPECT_EQ(model->calendarInfo(QStringLiteral("a")).summary, QStringLiteral("First"));
}

TEST_F(AppModelTest, CheckedIdsAndActiveGroupsAreMirroredIntoTheSettings)
{
    const auto model = demoModel();
    model->setCheckedIds({ QStringLiteral("a"), QStringLiteral("b") });
    model->setActiveGroupIds({ QStringLiteral("g") });
    EXPECT_EQ(prefs.checkedIds(), (QList<QString> { QStringLiteral("a"), QStringLiteral("b") }));
    EXPECT_EQ(prefs.activeGroupIds(), QList<QString> { QStringLiteral("g") });
}

TEST_F(AppModelTest, ClockTicksEveryThirtySecondsUnlessTheTimeIsFixed)
{
    const auto model = demoModel();
    QSignalSpy ticks(model.get(), &AppModel::nowChanged);
    // Ticks fall at 30, 60 and 90 seconds: none by 29, one at 30, and three in all after 60 more.
    clock->advance(29);
    EXPECT_EQ(ticks.count(), 0);
    clock->advance(1);
    EXPECT_EQ(model->now(), demoNow().addingSeconds(30));
    clock->advance(60);
    EXPECT_EQ(ticks.count(), 3);

    const auto fixed = demoModel(demoNow());
    // The first model is still ticking, so the count need not be zero. It must only stay the same,
    // which shows that the fixed model starts no timer of its own while time passes.
    const qsizetype timers = clock->pendingTimers();
    clock->advance(120);
    EXPECT_EQ(fixed->now(), demoNow());
    EXPECT_EQ(clock->pendingTimers(), timers);
}

TEST_F(AppModelTest, ToastStaysThreeAndAHalfSecondsAfterTheLatestCall)
{
    const auto model = demoModel(demoNow());
    QSignalSpy changes(model.get(), &AppModel::toastChanged);
    model->showToast(QStringLiteral("一"));
    clock->advance(1);
    // Shown at 1 s, so it is due to go at 4.5 s. At 4.4 s it must still be there, although the
    // first toast's time ran out at 3.5 s.
    model->showToast(QStringLiteral("二"));
    EXPECT_EQ(model->toast(), QStringLiteral("二"));
    clock->advance(3.4);
    EXPECT_EQ(model->toast(), QStringLiteral("二"));
    clock->advance(0.1);
    EXPECT_EQ(model->toast(), std::nullopt);
    // The first text, the second text and the disappearance.
    EXPECT_EQ(changes.count(), 3);

    // The same text again: no change announced, but the time starts again.
    model->showToast(QStringLiteral("三"));
    clock->advance(3);
    model->showToast(QStringLiteral("三"));
    clock->advance(3);
    // 6 s after it first appeared but only 3 s after the repeated call, so its time was started
    // anew.
    EXPECT_EQ(model->toast(), QStringLiteral("三"));
    EXPECT_EQ(changes.count(), 4);

    // Dismissed, then a new one: it stays its full time.
    model->setToast(std::nullopt);
    clock->advance(1);
    model->showToast(QStringLiteral("四"));
    clock->advance(3);
    EXPECT_EQ(model->toast(), QStringLiteral("四"));
}

TEST_F(AppModelTest, SettingsThatCannotBeWrittenAreToldOnceInAToastAndTheLog)
{
    struct Case {
        const char* what;
        // Makes the settings folder (a place in `root`) unwritable for as long as what it gives lives.
        std::function<std::shared_ptr<void>(const QString& root, QString& folder)> block;
    };
    const Case cases[] = {
        { "the folder is a plain file",
            [](const QString& root, QString& folder) {
                folder = root + QStringLiteral("/Nivlet");
                writeFile(folder, "not a folder");
                // There is nothing to undo here, so any non-null pointer serves as the guard.
                return std::make_shared<int>();
            } },
        { "a read-only folder",
            [](const QString& root, QString& folder) -> std::shared_ptr<void> {
                folder = root + QStringLiteral("/Nivlet");
                QDir().mkpath(folder);
                auto readOnly = std::make_shared<ReadOnlyFolder>(folder);
                return readOnly->isReadOnly() ? readOnly : nullptr;
            } },
        { "a full disk",
            [](const QString& root, QString& folder) -> std::shared_ptr<void> {
                auto disk = std::make_shared<LoopMount>(root + QStringLiteral("/disk.img"),
                    root + QStringLiteral("/disk"), QStringLiteral("mkfs.ext2"), QStringList { QStringLiteral("-q") },
                    QStringLiteral("ext2"), QStringLiteral("rw"));
                if (!disk->isMounted()) {
                    return nullptr;
                }
                folder = root + QStringLiteral("/disk/Nivlet");
                // Made before the disk is filled, since a new folder needs free space too. That
                // way the later failure comes from writing the settings.
                QDir().mkpath(folder);
                QFile filler(root + QStringLiteral("/disk/filler"));
                // Unbuffered, so that a write reports the full disk itself and not only when a
                // buffer is flushed.
                filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
                // Large pieces first, then ever smaller ones to fill the rest: 65536, 16384, 4096
                // and so on down to 1 byte. Each size is repeated until a write falls short or
                // fails.
                for (qsizetype chunk = qsizetype { 64 } * 1024; chunk > 0; chunk /= 4) {
                    const QByteArray bytes(chunk, 'x');
                    while (filler.write(bytes) == chunk) { }
                }
                return disk;
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        QString folder;
        // Declared after `root` and before the model, so the block is still in place while the
        // model lives and is lifted before the temporary folder is removed.
        const auto blocked = c.block(root.path(), folder);
        if (!blocked) {
            std::cout << "skipped: " << c.what << " cannot be made here\n";
            continue;
        }
        // Has to exist before the first failing write to count its message.
        const SettingsLog log;
        Preferences unwritable(UserDefaults::standard(folder));
        AppModelParts parts;
        parts.clock = clock;
        // The model's own data goes to the fixture's folder; only the settings folder is blocked.
        parts.dataFolder = dataFolder();
        AppModel model(&unwritable, demoNow(), true, QTimeZone("Asia/Tokyo"), std::move(parts));
        QSignalSpy toasts(&model, &AppModel::toastChanged);

        // Two failing writes in a row, but one toast and one log line.
        unwritable.setHourHeight(56);
        unwritable.setMinimumSlotMinutes(45);
        ASSERT_TRUE(model.toast());
        EXPECT_TRUE(model.toast()->startsWith(QStringLiteral("設定を保存できませんでした: ")))
            << model.toast()->toStdString();
        EXPECT_EQ(toasts.count(), 1);
        // Longer than a toast stays, so the first one is gone and any toast after the next write
        // would be a new one.
        clock->advance(4);
        unwritable.setDefaultEventMinutes(30); // still failing: nothing new to tell
        EXPECT_FALSE(model.toast());
        EXPECT_EQ(log.count(QStringLiteral("cannot be written")), 1);
        EXPECT_EQ(log.count(folder + QStringLiteral("/Nivlet.json")), 1);
        // The failed write does not undo the change in memory.
        EXPECT_EQ(unwritable.hourHeight(), 56); // held for this run
    }
}

TEST_F(AppModelTest, ErrorsShowTheirTextAndAnEndedSignInSignsOut)
{
    struct Case {
        const char* name;
        // Held as exception_ptr so that errors of different types fit in one table and reach
        // handleError the way a caught exception would.
        std::exception_ptr error;
        AppModel::Phase phase;
    };
    const Case cases[] = {
        { "api", std::make_exception_ptr(APIError(500, QStringLiteral("壊れました"))), AppModel::Phase::ready },
        { "cancelled", std::make_exception_ptr(OAuthError(OAuthError::Code::cancelled)), AppModel::Phase::ready },
        { "expired", std::make_exception_ptr(OAuthError(OAuthError::Code::sessionExpired)),
            AppModel::Phase::signedOut },
        { "not signed in", std::make_exception_ptr(OAuthError(OAuthError::Code::notSignedIn)),
            AppModel::Phase::signedOut },
    };
    for (const auto& c : cases) {
        // A new model for each case, so that neither a phase nor a toast is left over from the
        // case before.
        const auto model = demoModel(demoNow());
        model->setPhase(AppModel::Phase::ready);
        model->handleError(c.error);
        EXPECT_EQ(model->phase(), c.phase) << c.name;
        // Every case shows some text, even the cancelled sign-in that leaves the phase alone.
        // ASSERT stops here if there is none, because the next line reads the text.
        ASSERT_TRUE(model->toast()) << c.name;
        EXPECT_FALSE(model->toast()->isEmpty()) << c.name;
    }
    const auto model = demoModel(demoNow());
    model->handleError(std::make_exception_ptr(APIError(500, QStringLiteral("壊れました"))));
    // The API error's own message is shown as it is, with nothing added.
    EXPECT_EQ(model->toast(), QStringLiteral("壊れました"));
}
