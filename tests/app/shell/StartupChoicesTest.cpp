/*
 * Tests the decisions taken at start-up: which settings store a run opens, whether it has an
 * updater, and which time zone, group, editor start and main window it uses. Each test calls
 * StartupChoices directly with values it builds itself and checks the answer. The store tests work
 * in a temporary folder of their own, because choosing a store also deletes leftovers there.
 */
#include "app/shell/StartupChoices.h"

#include "tests/core/service/demo/DemoTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using namespace Qt::Literals::StringLiterals;

using namespace nivlet::test;

QStringList storeFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// An option that the callback does not touch keeps its default, so a test names just what sets its
// run apart.
LaunchOptions with(const std::function<void(LaunchOptions&)>& set)
{
    LaunchOptions options;
    set(options);
    return options;
}

TEST(StartupChoices, DemoRunsUseAFreshStoreAndLeaveTheUsersAlone)
{
    QTemporaryDir dir;
    // A value in the user's store, in the same folder, shows below that the demo store neither
    // reads nor copies it.
    UserDefaults::standard(dir.path()).setDouble(QStringLiteral("hourHeight"), 72);
    // With a snapshot too: the demo store, no throw-away store to remove.
    auto store = StartupChoices::chooseSettingsStore(with([](auto& o) {
        o.demo = true;
        o.snapshot = QStringLiteral("/tmp/out.png");
    }),
        dir.path());
    EXPECT_FALSE(store.snapshotSuite);
    EXPECT_TRUE(store.defaults.name().startsWith(u"NivletDemo-"));
    // The prefix takes 11 characters, so 36 more must follow it: 47 in all.
    EXPECT_EQ(store.defaults.name().size(), 11 + 36);
    EXPECT_FALSE(store.defaults.doubleValue(QStringLiteral("hourHeight")));
}

TEST(StartupChoices, DemoRunsRemoveWhatDemoRunsKilledADayAgoLeft)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        int hoursOld;
        bool removed;
    };
    // The ages lie well to each side of a day: a demo run's leftover goes at 25 or 48 hours and
    // stays at 1. The last two are old enough but belong to other stores.
    const Case cases[] = {
        { "NivletDemo-A.json.Ab12Cd.tmp", 25, true }, // a write's temporary file
        { "NivletDemo-A.json.tmp", 48, true }, // the same of an earlier version
        { "NivletDemo-A.json.lock", 25, true },
        { "NivletDemo-A.json", 48, false }, // the store itself is the run's, and stays
        { "NivletDemo-B.json.Xy34Zw.tmp", 1, false }, // perhaps a run that is writing now
        { "NivletDemo-B.json.lock", 1, false },
        { "Nivlet.json.Ab12Cd.tmp", 48, false }, // the next write of the user's store tidies its own
        { "NivletSnapshot-C.json.Ab12Cd.tmp", 48, false }, // the next snapshot run removes them all
    };
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto& c : cases) {
        QFile file(dir.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The time can be set only while the file is open. 25 hours give -90000 seconds.
        ASSERT_TRUE(file.setFileTime(now.addSecs(-3600LL * c.hoursOld), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"NivletDemo-D.tmp"_s)); // a folder is no leftover

    const auto store = StartupChoices::chooseSettingsStore(with([](auto& o) { o.demo = true; }), dir.path());
    for (const auto& c : cases) {
        // The two flags must differ: a file marked as removed must not exist, and one not so
        // marked must.
        EXPECT_NE(QFile::exists(dir.filePath(QString::fromLatin1(c.name))), c.removed) << c.name;
    }
    EXPECT_TRUE(QFileInfo(dir.filePath(u"NivletDemo-D.tmp"_s)).isDir());
}

TEST(StartupChoices, SnapshotRunsWorkOnACopyAndRemoveEarlierCopies)
{
    QTemporaryDir dir;
    UserDefaults::standard(dir.path()).setDouble(QStringLiteral("hourHeight"), 72);
    // A script run gets a throw-away copy just as a snapshot run does. This one is still there
    // when the next run chooses its store.
    auto earlier
        = StartupChoices::chooseSettingsStore(with([](auto& o) { o.script = QStringLiteral("s.json"); }), dir.path());
    ASSERT_TRUE(earlier.snapshotSuite);
    EXPECT_TRUE(storeFiles(dir.path()).contains(*earlier.snapshotSuite + u".json"_s));

    auto store = StartupChoices::chooseSettingsStore(
        with([](auto& o) { o.snapshot = QStringLiteral("out.png"); }), dir.path());
    ASSERT_TRUE(store.snapshotSuite);
    EXPECT_EQ(store.defaults.name(), *store.snapshotSuite);
    EXPECT_EQ(store.defaults.doubleValue(QStringLiteral("hourHeight")), 72);
    // The run's changes stay in its copy.
    store.defaults.setDouble(QStringLiteral("hourHeight"), 40);
    EXPECT_EQ(UserDefaults::standard(dir.path()).doubleValue(QStringLiteral("hourHeight")), 72);
    // The exact list shows that choosing the second store deleted the first copy and kept the
    // user's store.
    EXPECT_EQ(storeFiles(dir.path()), (QStringList { u"Nivlet.json"_s, *store.snapshotSuite + u".json"_s }));

    const auto plain = StartupChoices::chooseSettingsStore(LaunchOptions(), dir.path());
    EXPECT_EQ(plain.defaults.name(), UserDefaults::standardName());
    EXPECT_FALSE(plain.snapshotSuite);
}

TEST(StartupChoices, UpdaterOnlyForOrdinaryRunsWithAFeed)
{
    const QString feed = QStringLiteral("https://example.com/nivlet/feed.json");
    EXPECT_TRUE(StartupChoices::wantsUpdater(LaunchOptions(), feed));
    // Each refusal changes one thing from the accepted run above, so each condition is tested
    // alone.
    EXPECT_FALSE(StartupChoices::wantsUpdater(LaunchOptions(), QString()));
    EXPECT_FALSE(StartupChoices::wantsUpdater(with([](auto& o) { o.demo = true; }), feed));
    EXPECT_FALSE(StartupChoices::wantsUpdater(with([](auto& o) { o.snapshot = u"a.png"_s; }), feed));
    EXPECT_FALSE(StartupChoices::wantsUpdater(with([](auto& o) { o.script = u"s.json"_s; }), feed));
}

TEST(StartupChoices, DemoRunsLiveInTokyo)
{
    EXPECT_EQ(StartupChoices::timeZone(with([](auto& o) { o.demo = true; })).id(), "Asia/Tokyo");
    EXPECT_EQ(StartupChoices::timeZone(LaunchOptions()), QTimeZone::systemTimeZone());
}

TEST(StartupChoices, GroupOptionTakesTheFirstGroupByNameOrId)
{
    // The names and ids cross on purpose: "Design" is the first group's name and the second's id,
    // "g1" the first's id and the third's name. List order decides, not whether the name or the id
    // matched.
    const QList<CalGroup> groups = {
        { u"g1"_s, u"Design"_s, {} },
        { u"Design"_s, u"Other"_s, {} },
        { u"g3"_s, u"g1"_s, {} },
    };
    EXPECT_EQ(StartupChoices::groupNamed(groups, u"Design"_s), u"g1"); // one's name, another's id: the first
    EXPECT_EQ(StartupChoices::groupNamed(groups, u"g1"_s), u"g1");
    EXPECT_EQ(StartupChoices::groupNamed(groups, u"Other"_s), u"Design");
    EXPECT_FALSE(StartupChoices::groupNamed(groups, u"design"_s));
    EXPECT_FALSE(StartupChoices::groupNamed({}, u"g1"_s));
}

TEST(StartupChoices, EditorStartWithinTheWeekAndRefusedOutsideTheCalendar)
{
    const WeekCalendar week = weekIn("Asia/Tokyo");
    const Instant monday = demoMonday();
    // Days count from Monday the 14th and minutes from that day's midnight: 2 days give the 16th,
    // and 840 / 60 gives 14:00.
    EXPECT_EQ(StartupChoices::editorStart(week, monday, 2, 840), instantAt("2026-12-16T14:00:00+09:00"));
    // 1440 minutes are a whole day, so Friday the 18th runs over to midnight on the 19th.
    EXPECT_EQ(StartupChoices::editorStart(week, monday, 4, 1440), instantAt("2026-12-19T00:00:00+09:00"));
    EXPECT_EQ(StartupChoices::editorStart(week, monday, -1, 0), instantAt("2026-12-13T00:00:00+09:00"));
    EXPECT_FALSE(StartupChoices::editorStart(week, monday, 2, -30));
    EXPECT_FALSE(StartupChoices::editorStart(week, monday, std::numeric_limits<int>::max(), 0));
    EXPECT_FALSE(StartupChoices::editorStart(week, monday, std::numeric_limits<int>::min(), 0));
    // Unlike the extreme day counts, the largest minute count is accepted. Only the existence of
    // an answer is checked.
    EXPECT_TRUE(StartupChoices::editorStart(week, monday, 0, std::numeric_limits<int>::max()));
}

TEST(StartupChoices, FindsTheMainWindowAndNeverAnother)
{
    QWidget settings;
    settings.resize(800, 600);
    QWidget panel;
    QWidget mainWindow;
    mainWindow.setObjectName(QStringLiteral("main"));
    // Has no object name, so it can be found only through the kept pointer.
    QWidget other;

    // The kept main window first, even hidden and narrow.
    EXPECT_EQ(StartupChoices::findMainWindow({ &settings, &other }, &other), &other);
    EXPECT_EQ(StartupChoices::findMainWindow({ &settings, &mainWindow }, nullptr), &mainWindow);
    // A wide settings window left open after the main window closed is not the main window.
    settings.show();
    EXPECT_EQ(StartupChoices::findMainWindow({ &settings, &panel }, nullptr), nullptr);
    EXPECT_EQ(StartupChoices::findMainWindow({}, nullptr), nullptr);
    // A kept pointer to a window that is no longer the application's does not count.
    EXPECT_EQ(StartupChoices::findMainWindow({ &settings }, &other), nullptr);
}

} // namespace
} // namespace nivlet
