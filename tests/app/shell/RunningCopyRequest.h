// Talks to the running copy of the program as a later start does, for the tests of keeping to one copy.
#pragma once

#include <QByteArray>
#include <QLocalSocket>
#include <QString>
#include <QTest>

namespace nivlet::test {

// What the copy listening at `path` answers to `request`; it closes the connection once it has answered or refused.
// A marker in angle brackets when there was no connection, or it stayed open.
inline QByteArray askRunningCopy(const QString& path, const QByteArray& request = "show\n")
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(5000)) {
        return "<no connection>";
    }
    socket.write(request);
    QByteArray answer;
    const bool closed = QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            return socket.state() == QLocalSocket::UnconnectedState;
        },
        10000);
    return closed ? answer + socket.readAll() : "<still open>";
}

} // namespace nivlet::test
