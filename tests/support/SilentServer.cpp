/*
 * Accepts loopback connections on a port the system picks and gathers what arrives on each in a
 * buffer of its own until head and body are complete. Only then is the request line recorded and
 * the connection closed or left open, with no byte written back. Reading goes on only while Qt's
 * event loop runs.
 */
#include "tests/support/SilentServer.h"

#include <QTcpSocket>

#include <memory>

namespace nivlet::test {

SilentServer::SilentServer(After after)
    : m_after(after)
{
    QObject::connect(&m_listener, &QTcpServer::newConnection, [this] {
        while (QTcpSocket* connection = m_listener.nextPendingConnection()) {
            serve(connection);
        }
    });
    m_listener.listen(QHostAddress::LocalHost, 0);
}

QUrl SilentServer::origin() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_listener.serverPort()));
}

void SilentServer::serve(QTcpSocket* connection)
{
    auto received = std::make_shared<QByteArray>();
    QObject::connect(connection, &QTcpSocket::readyRead, connection, [this, connection, received] {
        *received += connection->readAll();
        const qsizetype headEnd = received->indexOf("\r\n\r\n");
        if (headEnd < 0) {
            return;
        }
        qsizetype bodySize = 0;
        for (const QByteArray& line : received->left(headEnd).split('\n')) {
            if (line.trimmed().toLower().startsWith("content-length:")) {
                bodySize = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            }
        }
        // The 4 is the blank line's "\r\n\r\n": with headEnd 60 and a Content-Length of 5, the
        // request is whole at 69 bytes.
        if (received->size() < headEnd + 4 + bodySize) {
            return;
        }
        m_requests.append(received->left(received->indexOf("\r\n")));
        received->clear();
        if (m_after == After::close) {
            connection->disconnectFromHost();
        }
    });
    QObject::connect(connection, &QTcpSocket::disconnected, connection, &QObject::deleteLater);
}

} // namespace nivlet::test
