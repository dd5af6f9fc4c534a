// The real program's screenshot runs, end to end: options on the command line, a PNG on disk, exit code 0.
#include "tests/app/demo/FifoPartner.h"
#include "tests/app/demo/ProgramRun.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <vector>

using namespace nivlet::test;

namespace {

int lightness(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y).lightness();
}

bool bluish(const QImage& image, int x, int y)
{
    const QColor color = image.pixelColor(x, y);
    return color.blue() > color.red() + 8;
}

bool reddish(const QImage& image, int x, int y)
{
    const QColor color = image.pixelColor(x, y);
    return color.red() > color.blue() + 8;
}

// The now line (14:20) runs through Wednesday's column, and only there.
bool hasNowLine(const QImage& image, QRect area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor color = image.pixelColor(x, y);
            if (color.red() > 200 && color.green() < 110 && color.blue() < 110) {
                return true;
            }
        }
    }
    return false;
}

// The first row from the top with anything on it in the middle of the picture: the top of the settings' tabs.
int firstDrawnRow(const QImage& image)
{
    const QRgb background = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x) {
            if (image.pixel(x, y) != background) {
                return y;
            }
        }
    }
    return -1;
}

bool plain(const QImage& image, QRect area)
{
    const QRgb first = image.pixel(area.topLeft());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != first) {
                return false;
            }
        }
    }
    return true;
}

// Points in the 1440 × 900 demo week at 14:20: the sidebar, the column headers' band, the middle of Saturday and of
// Sunday, the top right where availability mode puts its first free slot, and Wednesday's column around 14:20.
constexpr QPoint sidebar { 100, 600 };
constexpr QPoint headerBand { 500, 60 };
constexpr QPoint saturday { 1180, 500 };
constexpr QPoint sunday { 1340, 500 };
constexpr QPoint firstSlot { 1300, 258 };
constexpr QRect wednesdayAt1420 { 600, 400, 180, 120 };

struct Shot {
    const char* name;
    QStringList options;
    QSize size;
    std::function<void(const QImage&)> check;
};

void theLightWeek(const QImage& image)
{
    EXPECT_GT(lightness(image, headerBand.x(), headerBand.y()), 200);
    EXPECT_GT(lightness(image, sidebar.x(), sidebar.y()), 220) << "nothing dims the window";
    EXPECT_TRUE(bluish(image, saturday.x(), saturday.y()));
    EXPECT_TRUE(reddish(image, sunday.x(), sunday.y()));
    EXPECT_TRUE(reddish(image, firstSlot.x(), firstSlot.y())) << "Sunday, no free-time panel";
    EXPECT_TRUE(hasNowLine(image, wednesdayAt1420));
    EXPECT_FALSE(hasNowLine(image, wednesdayAt1420.translated(-300, 0)));
}

const Shot shots[] = {
    { "Week", {}, { 1440, 900 }, theLightWeek },
    { "WeekDark", { QStringLiteral("--dark") }, { 1440, 900 },
        [](const QImage& image) {
            EXPECT_LT(lightness(image, headerBand.x(), headerBand.y()), 60);
            EXPECT_LT(lightness(image, sidebar.x(), sidebar.y()), 80);
            EXPECT_TRUE(bluish(image, saturday.x(), saturday.y()));
            EXPECT_TRUE(reddish(image, sunday.x(), sunday.y()));
            EXPECT_TRUE(hasNowLine(image, wednesdayAt1420));
        } },
    { "Availability", { QStringLiteral("--availability") }, { 1440, 900 },
        [](const QImage& image) {
            EXPECT_TRUE(bluish(image, firstSlot.x(), firstSlot.y())) << "the panel's first free slot";
            EXPECT_TRUE(hasNowLine(image, wednesdayAt1420.adjusted(-80, 0, -80, 0)));
        } },
    { "Editor", { QStringLiteral("--editor") }, { 1440, 900 },
        [](const QImage& image) {
            // The window under the sheet is dimmed by black at a fifth: the sidebar's 239 becomes 191.
            EXPECT_NEAR(lightness(image, sidebar.x(), sidebar.y()), 191, 6);
            EXPECT_GT(lightness(image, 700, 300), 235) << "the sheet itself is not dimmed";
        } },
    { "Size", { QStringLiteral("--size"), QStringLiteral("1000x700") }, { 1000, 700 },
        [](const QImage& image) { EXPECT_GT(lightness(image, headerBand.x(), headerBand.y()), 200); } },
};

class ProgramSnapshot : public testing::TestWithParam<Shot> { };

QImage snapshotOf(const QStringList& options, QString* errors = nullptr)
{
    const QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("shot.png"));
    const ProgramRun run = runProgram(demoAt() + options + QStringList { QStringLiteral("--snapshot"), path }, home);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    if (errors != nullptr) {
        *errors = run.errors;
    }
    return QImage(path);
}

} // namespace

TEST_P(ProgramSnapshot, DrawsTheDemoWeek)
{
    const Shot& shot = GetParam();
    const QImage image = snapshotOf(shot.options);
    ASSERT_FALSE(image.isNull()) << "no PNG was written";
    EXPECT_EQ(image.size(), shot.size);
    shot.check(image);
}

INSTANTIATE_TEST_SUITE_P(Options, ProgramSnapshot, testing::ValuesIn(shots),
    [](const testing::TestParamInfo<Shot>& shot) { return std::string(shot.param.name); });

TEST(ProgramSnapshotSettings, EachTabIsAPictureOfItsOwn)
{
    const QStringList tabs { QStringLiteral("general"), QStringLiteral("availability"), QStringLiteral("rooms"),
        QStringLiteral("account") };
    // The five runs go at once: most of a run is the sanitized program's start and end and its pause to draw, and
    // one after another they take minutes on a busy machine.
    const auto started = [](QStringList options) {
        return std::async(std::launch::async, [options = std::move(options)] { return snapshotOf(options); });
    };
    std::vector<std::future<QImage>> runs;
    for (const QString& tab : tabs) {
        runs.push_back(started({ QStringLiteral("--settings-tab"), tab }));
    }
    // "--settings" alone opens the general tab.
    std::future<QImage> settingsAlone = started({ QStringLiteral("--settings") });
    QList<QImage> pictures;
    for (auto& run : runs) {
        pictures.append(run.get());
    }
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const QImage& picture = pictures[i];
        ASSERT_EQ(picture.size(), QSize(1440, 900)) << tabs[i].toStdString();
        // The 520-point view sits in the middle of the larger picture: its left and right quarters are background.
        EXPECT_TRUE(plain(picture, { 0, 0, 360, 900 }) && plain(picture, { 1080, 0, 360, 900 }))
            << tabs[i].toStdString();
        // The tabs stay where they are, at the top, whatever the height of the tab shown under them.
        EXPECT_EQ(firstDrawnRow(picture), firstDrawnRow(pictures.first())) << tabs[i].toStdString();
        EXPECT_LT(firstDrawnRow(picture), 40) << tabs[i].toStdString();
    }
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        for (qsizetype j = i + 1; j < pictures.size(); ++j) {
            EXPECT_NE(pictures[i], pictures[j]) << tabs[i].toStdString() << " and " << tabs[j].toStdString();
        }
    }
    EXPECT_EQ(settingsAlone.get(), pictures.first());
}

TEST(ProgramSnapshotLink, APictureGoesThroughALinkToTheFileItNames)
{
    const QTemporaryDir home;
    const QString target = home.filePath(QStringLiteral("t.png"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("x\n");
    old.close();
    const QString link = home.filePath(QStringLiteral("l.png"));
    ASSERT_TRUE(QFile::link(QStringLiteral("t.png"), link));

    const ProgramRun run = runProgram(demoAt() + QStringList { QStringLiteral("--snapshot"), link }, home);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QImage(target).size(), QSize(1440, 900));
}

TEST(ProgramSnapshotFailure, AFolderThatDoesNotExistOrAFifoEndsWithCode3)
{
    const QTemporaryDir home;
    const QString fifo = home.filePath(QStringLiteral("fifo.png"));
    ASSERT_TRUE(makeFifo(fifo));
    struct Case {
        QString path;
        QString said;
    };
    const Case cases[] = {
        { home.filePath(QStringLiteral("missing/shot.png")), QStringLiteral("write failed: ") },
        { fifo, QStringLiteral("write failed: not a regular file\n") },
    };
    for (const auto& c : cases) {
        // Killed at the deadline if it waits for a reader of the FIFO.
        const ProgramRun run = runProgram(demoAt() + QStringList { QStringLiteral("--snapshot"), c.path }, home, 30000);
        EXPECT_EQ(run.exitCode, 3) << c.path.toStdString();
        EXPECT_TRUE(run.errors.contains(c.said)) << run.errors.toStdString();
    }
}
