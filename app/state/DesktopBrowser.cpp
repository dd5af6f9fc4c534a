#include "app/state/DesktopBrowser.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace nivlet {

DesktopBrowser::DesktopBrowser(QObject* parent)
    : QObject(parent)
{
}

DesktopBrowser::~DesktopBrowser()
{
    // An opener still waiting on the browser it started ends with the program; the browser stays.
    for (QProcess* process : findChildren<QProcess*>()) {
        process->disconnect(this);
        process->kill();
        process->waitForFinished();
    }
}

bool DesktopBrowser::open(const QUrl& url)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        return QDesktopServices::openUrl(url);
    }
    // The opener may stay until the browser it started ends; its status then is the browser's.
    auto* process = new QProcess(this);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::finished, this, [this, process, url](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status != QProcess::NormalExit || code != 0) {
            Q_EMIT failed(url);
        }
    });
    connect(process, &QProcess::errorOccurred, this, [this, process, url](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            process->deleteLater();
            Q_EMIT failed(url);
        }
    });
    process->start(opener, { url.toString(QUrl::FullyEncoded) });
    return true;
}

} // namespace nivlet
