// Talks to the running copy of the program as a later start does, and watches later starts reach it, for the tests of
// keeping to one copy.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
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

// Whether a connection to a socket in the folder waits to be taken: the kernel lists it under the listener's path,
// without the listener's flag.
inline bool someoneWaitsIn(const QString& folder)
{
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly)) {
        return false;
    }
    constexpr unsigned listening = 0x10000;
    table.readLine(); // the heading
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() == 8 && (fields[3].toUInt(nullptr, 16) & listening) == 0
            && QFile::decodeName(fields[7]).startsWith(folder + u'/')) {
            return true;
        }
    }
    return false;
}

} // namespace nivlet::test
