#pragma once

#include <QByteArray>
#include <QProcess>
#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

namespace nivlet::test {

// HTTP/2 over TLS on 127.0.0.1 in front of a loopback HTTP/1.1 server (the fake of the calendar API), as the real API
// is reached: a node process running Http2Proxy.mjs, with a certificate for 127.0.0.1 that openssl makes for it in a
// temporary folder. It adds no delay of its own; a client trusts it through tlsConfiguration().
class Http2Proxy {
public:
    // Starts the proxy in front of `backend` (an http://127.0.0.1:<port>/... base) and waits until it listens.
    explicit Http2Proxy(QUrl backend);
    ~Http2Proxy();
    Http2Proxy(const Http2Proxy&) = delete;
    Http2Proxy& operator=(const Http2Proxy&) = delete;

    // Empty once the proxy listens; otherwise why it does not.
    QString failure() const { return m_failure; }
    // The backend's base, reached through the proxy: https://127.0.0.1:<proxy port>/...
    QUrl baseUrl() const { return m_base; }
    // The system's TLS settings, trusting only the proxy's certificate.
    QSslConfiguration tlsConfiguration() const { return m_tls; }
    // TCP connections the proxy has accepted so far.
    int connectionCount();

private:
    bool makeCertificate();
    void readOutput();

    QTemporaryDir m_folder;
    QProcess m_node;
    QByteArray m_output;
    QUrl m_base;
    QSslConfiguration m_tls;
    QString m_failure;
};

} // namespace nivlet::test
