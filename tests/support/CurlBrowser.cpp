/*
 * Starts one curl process per opened URL and keeps them all, so the newest page can be awaited and
 * every process ended on destruction.
 */
#include "tests/support/CurlBrowser.h"

namespace nivlet::test {

CurlBrowser::~CurlBrowser()
{
    for (const auto& fetch : m_fetches) {
        fetch->kill();
        fetch->waitForFinished(5000);
    }
}

void CurlBrowser::open(const QUrl& url)
{
    auto fetch = std::make_unique<QProcess>();
    fetch->setProgram(QStringLiteral("curl"));
    // The "*" after --noproxy bypasses any proxy set in the environment, and --max-time ends a
    // stuck fetch after 30 seconds.
    fetch->setArguments({ QStringLiteral("--silent"), QStringLiteral("--include"), QStringLiteral("--location"),
        QStringLiteral("--noproxy"), QStringLiteral("*"), QStringLiteral("--max-time"), QStringLiteral("30"),
        url.toString(QUrl::FullyEncoded) });
    fetch->start();
    m_fetches.push_back(std::move(fetch));
}

QByteArray CurlBrowser::waitForLastPage()
{
    if (m_fetches.empty()) {
        return {};
    }
    QProcess& fetch = *m_fetches.back();
    fetch.waitForFinished(30000);
    return fetch.readAllStandardOutput();
}

} // namespace nivlet::test
