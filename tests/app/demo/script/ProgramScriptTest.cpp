// A demo script played by the real program: it creates, moves and deletes an event and takes a shot after each.
#include "tests/app/demo/ProgramRun.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nivlet::test;

namespace {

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
    const QByteArray shot = R"({"op": "shot", "path": "%1/%2.png", "width": 1440, "height": 900})";
    const auto shotTo
        = [&](const char* name) { return QString::fromUtf8(shot).arg(home.path(), QString::fromUtf8(name)).toUtf8(); };
    const QByteArray script = "[" + shotTo("before") + ","
        + R"({"op": "create", "title": "台本の会議", "day": 1, "time": "16:00", "minutes": 60},)" + shotTo("created")
        + "," + R"({"op": "move", "title": "台本の会議", "minutes": 120},)" + shotTo("moved") + ","
        + R"({"op": "delete", "title": "台本の会議"},)" + shotTo("deleted") + "]";

    const ProgramRun run
        = runProgram(demoAt() + QStringList { QStringLiteral("--script"), writeScript(home, script) }, home);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("[script] step 2: create")));
    EXPECT_TRUE(run.errors.contains(QStringLiteral("[script] step 7: shot")));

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
    const QRect afterMove = changedArea(before, moved);
    ASSERT_FALSE(afterCreate.isEmpty());
    ASSERT_FALSE(afterMove.isEmpty());
    EXPECT_NEAR(afterMove.bottom() - afterCreate.bottom(), 2 * 48, 2);
    EXPECT_TRUE(afterCreate.intersects(afterMove.translated(0, -2 * 48)));
    EXPECT_EQ(deleted, before);
}

TEST(ProgramScript, AScriptThatIsNotJSONRunsNothingAndEndsWithCode4)
{
    const QTemporaryDir home;
    const ProgramRun run = runProgram(
        demoAt() + QStringList { QStringLiteral("--script"), writeScript(home, "[{\"op\": \"reload\"},") }, home);
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("[script] "))) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains(QStringLiteral("step 1"))) << run.errors.toStdString();
}
