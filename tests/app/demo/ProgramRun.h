// Runs the real program to its end, off-screen, as a user's script or screenshot run would, and reads its pictures.
#pragma once

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace nivlet::test {

struct ProgramRun {
    int exitCode = -1; // -1: it did not end by itself
    QString errors; // what it wrote to standard error
};

// The demo at a fixed moment: Wednesday 16 December 2026, 14:20 in Tokyo.
inline QStringList demoAt()
{
    return { QStringLiteral("--demo"), QStringLiteral("--now"), QStringLiteral("2026-12-16T14:20:00+09:00") };
}

// Its own settings, data and runtime folders under `home`, so runs neither share nor leave state. A run still going
// at the deadline is killed.
inline ProgramRun runProgram(const QStringList& arguments, const QTemporaryDir& home, int deadlineMs = 100000)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.remove(QStringLiteral("DISPLAY"));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QString::fromUtf8(NIVLET_EXECUTABLE), arguments);
    ProgramRun run;
    if (!program.waitForFinished(deadlineMs)) {
        program.kill();
        program.waitForFinished();
    } else if (program.exitStatus() == QProcess::NormalExit) {
        run.exitCode = program.exitCode();
    }
    run.errors = QString::fromUtf8(program.readAllStandardError());
    return run;
}

// The bounding box of the pixels in which two pictures of one size differ; empty when they are the same.
inline QRect changedArea(const QImage& before, const QImage& after)
{
    QRect area;
    const QImage a = before.convertToFormat(QImage::Format_RGB32);
    const QImage b = after.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (rowA[x] != rowB[x]) {
                area |= QRect(x, y, 1, 1);
            }
        }
    }
    return area;
}

} // namespace nivlet::test
