// A demo script played by the real program: it creates, moves and deletes an event and takes a shot after each.
#include "tests/app/demo/FifoPartner.h"
#include "tests/app/demo/ProgramRun.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nivlet::test;

namespace {

// The file is closed when QFile goes out of scope on return, so the bytes are on disk before the
// program that reads them is started. The name is fixed: a second call with the same folder
// replaces the first script. A file that can't be opened marks the test as failed but doesn't stop
// it.
QString writeScript(const QTemporaryDir& home, const QByteArray& text)
{
    const QString path = home.filePath(QStringLiteral("script.json"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

} // namespace

TEST(ProgramScript, CreatesMovesAndDeletesAnEventAndShowsEachStep)
{
    const QTemporaryDir home;
    // %1 takes the folder and %2 the picture's name. Both are filled in by one arg() call, so a
    // percent sign in the folder's path can't be taken for a second placeholder.
    const QByteArray shot = R"({"op": "shot", "path": "%1/%2.png", "width": 1440, "height": 900})";
    const auto shotTo
        = [&](const char* name) { return QString::fromUtf8(shot).arg(home.path(), QString::fromUtf8(name)).toUtf8(); };
    // Seven steps, counted from 1: shot, create, shot, move, shot, delete, shot. That is why the
    // messages looked for below name step 2 as a create and step 7 as a shot. In the create step
    // "minutes" is the event's length, in the move step the distance it is shifted.
    const QByteArray script = "[" + shotTo("before") + ","
        + R"({"op": "create", "title": "台本の会議", "day": 1, "time": "16:00", "minutes": 60},)" + shotTo("created")
        + "," + R"({"op": "move", "title": "台本の会議", "minutes": 120},)" + shotTo("moved") + ","
        + R"({"op": "delete", "title": "台本の会議"},)" + shotTo("deleted") + "]";

    const ProgramRun run
        = runProgram(demoAt() + QStringList { QStringLiteral("--script"), writeScript(home, script) }, home);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("[script] step 2: create")));
    EXPECT_TRUE(run.errors.contains(QStringLiteral("[script] step 7: shot")));

    // A picture that was not written loads as a null image of size 0 × 0 instead of stopping the
    // test here.
    const auto picture
        = [&](const char* name) { return QImage(home.filePath(QString::fromUtf8(name) + QStringLiteral(".png"))); };
    const QImage before = picture("before");
    const QImage created = picture("created");
    const QImage moved = picture("moved");
    const QImage deleted = picture("deleted");
    ASSERT_EQ(before.size(), QSize(1440, 900));

    // The new event (Tuesday 16:00–17:00) changes the picture; its move by two hours shifts the change's lower
    // edge from 17:00 to 19:00, two hours of 48 points each; after the deletion the week is drawn as before.
    const QRect afterCreate = changedArea(before, created);
    // Measured against the picture before the creation, not the one after it; otherwise the area
    // would also take in the place the event has left.
    const QRect afterMove = changedArea(before, moved);
    ASSERT_FALSE(afterCreate.isEmpty());
    ASSERT_FALSE(afterMove.isEmpty());
    EXPECT_NEAR(afterMove.bottom() - afterCreate.bottom(), 2 * 48, 2);
    // Moved back up by 96 points, the later area must meet the earlier one, so the event has kept
    // its column.
    EXPECT_TRUE(afterCreate.intersects(afterMove.translated(0, -2 * 48)));
    EXPECT_EQ(deleted, before);
}

TEST(ProgramScript, AScriptThatIsNotJSONRunsNothingAndEndsWithCode4)
{
    const QTemporaryDir home;
    // The array is cut off after a complete first step. The absence of "step 1" in the output
    // shows that the text is parsed as a whole before a step is played.
    const ProgramRun run = runProgram(
        demoAt() + QStringList { QStringLiteral("--script"), writeScript(home, "[{\"op\": \"reload\"},") }, home);
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("[script] "))) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains(QStringLiteral("step 1"))) << run.errors.toStdString();
}

TEST(ProgramScript, LoginShowsTheSignInScreen)
{
    const QTemporaryDir home;
    const QString week = home.filePath(QStringLiteral("week.png"));
    const QString signIn = home.filePath(QStringLiteral("sign-in.png"));
    const QByteArray script = QStringLiteral(R"([{"op": "shot", "path": "%1", "width": 1440, "height": 900},
        {"op": "login"}, {"op": "shot", "path": "%2", "width": 1440, "height": 900}])")
                                  .arg(week, signIn)
                                  .toUtf8();
    const ProgramRun run
        = runProgram(demoAt() + QStringList { QStringLiteral("--script"), writeScript(home, script) }, home);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    // The week's title bar begins with a red window button; the sign-in screen is plain around its centred
    // column, whose button is drawn in the accent colour.
    const auto reddish = [](const QImage& image, int x, int y) {
        const QColor color = image.pixelColor(x, y);
        return color.red() > 200 && color.green() < 130 && color.blue() < 130;
    };
    // One pixel whose blue exceeds its red by more than 60 is enough. The loops use <= because
    // QRect's bottom() and right() are the last row and column inside the area.
    const auto bluishIn = [](const QImage& image, const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor color = image.pixelColor(x, y);
                if (color.blue() > color.red() + 60) {
                    return true;
                }
            }
        }
        return false;
    };
    const QImage before(week);
    const QImage after(signIn);
    ASSERT_EQ(after.size(), QSize(1440, 900));
    // The same point is read in both pictures: the first check proves that it hits the red button,
    // without which the second would say nothing.
    EXPECT_TRUE(reddish(before, 20, 26));
    EXPECT_FALSE(reddish(after, 20, 26));
    // The area is centred across the picture: 600 + 240 / 2 = 720, half of 1440.
    EXPECT_TRUE(bluishIn(after, { 600, 470, 240, 50 })) << "the sign-in button";
    EXPECT_FALSE(bluishIn(after, { 0, 0, 1440, 250 })) << "nothing of the week";
}

TEST(ProgramScript, AScriptThatIsNoRegularFileEndsWithCode4)
{
    const QTemporaryDir home;
    const QString fifo = home.filePath(QStringLiteral("fifo.json"));
    ASSERT_TRUE(makeFifo(fifo));
    for (const QString& path : { fifo, QStringLiteral("/dev/zero") }) {
        // Killed at the deadline if it waits on the FIFO or reads on without end.
        const ProgramRun run = runProgram(demoAt() + QStringList { QStringLiteral("--script"), path }, home, 30000);
        EXPECT_EQ(run.exitCode, 4) << path.toStdString();
        // The message must also name the path, so each of the two runs is checked for its own
        // file.
        EXPECT_TRUE(run.errors.contains(QStringLiteral("[script] 台本を読めません: ") + path))
            << run.errors.toStdString();
    }
}
