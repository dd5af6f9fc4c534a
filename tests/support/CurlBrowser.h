#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QUrl>

#include <memory>

namespace nivlet::test {

// Stands in for the user's browser: each URL is fetched by a real curl that follows redirects.
class CurlBrowser {
public:
    ~CurlBrowser();

    // Starts the fetch and returns at once, as opening a browser does.
    void open(const QUrl& url);
    // What the last page said (status line, headers and body of every hop), once curl has ended.
    QByteArray waitForLastPage();
    int openedCount() const { return static_cast<int>(m_fetches.size()); }

private:
    std::vector<std::unique_ptr<QProcess>> m_fetches;
};

} // namespace nivlet::test
