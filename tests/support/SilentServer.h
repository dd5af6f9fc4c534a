#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QUrl>

namespace nivlet::test {

// A loopback HTTP server that reads each request whole and never answers it: it closes the connection, as a
// server does that fails after taking a request in, or holds it open, as a server does that hangs. It runs on the
// test's own event loop.
class SilentServer {
public:
    enum class After { close, holdOpen };

    explicit SilentServer(After after = After::close);
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    // "http://127.0.0.1:<port>"
    QUrl origin() const;
    // The request line of every request read whole, in order of arrival.
    QList<QByteArray> requests() const { return m_requests; }

private:
    void serve(QTcpSocket* connection);

    After m_after;
    QTcpServer m_listener;
    QList<QByteArray> m_requests;
};

} // namespace nivlet::test
