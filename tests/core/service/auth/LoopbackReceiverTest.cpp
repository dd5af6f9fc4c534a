/*
 * Drives the loopback receiver of an OAuth redirect over real TCP sockets and checks both of its
 * ends: the bytes a client reads back, and the parameters or the OAuthError with which the waiting
 * coroutine finishes. A test starts a receiver, obtains a wait, sends raw requests through Peer or
 * get, and then awaits the wait. The first accepted callback, a timeout or a cancellation settles
 * the outcome and closes the listener, so a connection that is to speak after that point has to be
 * opened before it. The other requests tried here are answered with an error status and leave the
 * wait running.
 */
#include "core/service/auth/LoopbackReceiver.h"

#include "tests/support/Await.h"

#include <QTcpSocket>
#include <QTest>

#include <QCoroAbstractSocket>

#include <gtest/gtest.h>

using namespace nivlet;
using namespace std::chrono_literals;
using nivlet::test::await;

namespace {

// Consists of letters and digits, so the tests can splice it into a query without
// percent-encoding. It is longer than ten characters, which makes state.left(10) a true prefix.
const QString state = QStringLiteral("Zm9vYmFyYmF6cXV4LXN0YXRlLXZhbHVlLTMyYnl0ZXMx");

// Takes the closing of the connection as the end of the answer, so it needs no parsing of
// Content-Length. If nothing closes the socket within ten seconds, it returns whatever has arrived
// by then.
QCoro::Task<QByteArray> readToEnd(QTcpSocket* socket)
{
    // A socket that is already closed has no disconnect left to wait for, but the bytes it
    // received stay buffered for readAll.
    if (socket->state() != QAbstractSocket::UnconnectedState) {
        co_await qCoro(socket).waitForDisconnected(10s);
    }
    co_return socket->readAll();
}

// One connection to the receiver, driven by hand so that it can send anything, or nothing.
class Peer {
public:
    // The operating system completes the handshake from the listen queue, so this blocking wait
    // does not depend on the receiver having accepted yet; settle is there for that. A failed
    // connection is not reported here, and isConnected tells the two apart.
    explicit Peer(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.waitForConnected(5000);
    }
    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    // Gives the receiver's event loop a moment to take the connection, before the outcome closes the listener.
    void settle() { QTest::qWait(100); }
    // Reads until the other side closes, so a peer is good for a single exchange.
    QByteArray exchange(const QByteArray& request)
    {
        m_socket.write(request);
        return await(readToEnd(&m_socket));
    }

private:
    QTcpSocket m_socket;
};

QByteArray get(quint16 port, const QString& target)
{
    // The temporary Peer lives until the end of the full expression, which keeps the socket open
    // until the whole answer has been read.
    return Peer(port).exchange("GET " + target.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\n\r\n");
}

QByteArray statusLine(const QByteArray& answer)
{
    // An empty answer, as from a connection closed without a reply, gives an empty line and so
    // fails the comparison with an expected status.
    return answer.left(answer.indexOf("\r\n"));
}

QByteArray body(const QByteArray& answer)
{
    // The 4 is the length of the blank-line separator. The answer is expected to hold a complete
    // header block; an empty answer gives an empty body, so the status line has to be checked as
    // well.
    return answer.mid(answer.indexOf("\r\n\r\n") + 4);
}

// Takes over the task and turns its OAuthError into a code that can be compared. Exceptions of
// other types pass through to the test framework.
OAuthError::Code errorCode(QCoro::Task<LoopbackReceiver::Parameters> wait)
{
    try {
        await(std::move(wait));
    } catch (const OAuthError& error) {
        return error.code();
    }
    ADD_FAILURE() << "the wait ended without an error";
    // Reached when the wait succeeded. The failure is already recorded, and this value differs
    // from the timedOut and cancelled codes the callers expect.
    return OAuthError::Code::server;
}

} // namespace

TEST(LoopbackReceiver, AcceptedCallbackGetsThePageAndEndsTheWait)
{
    const auto receiver = LoopbackReceiver::start(state);
    EXPECT_EQ(receiver->listeningAddress(), QHostAddress(QHostAddress::LocalHost));
    ASSERT_NE(receiver->port(), 0);
    auto wait = receiver->waitForCallback(30s);
    Peer silent(receiver->port()); // a browser's spare connection that never sends must not hold anything up
    silent.settle();

    // QString::arg fills the lowest-numbered marker, here %1, so %2F and %20 reach the receiver as
    // written. A second arg call would replace the %2 of %2F.
    const QByteArray answer = get(receiver->port(),
        QStringLiteral("/oauth2callback?state=%1&code=4%2F0Ab%20c&scope=a+b&flag&dup=first&dup=second").arg(state));
    EXPECT_EQ(statusLine(answer), "HTTP/1.1 200 OK");
    EXPECT_TRUE(answer.contains("\r\nContent-Type: text/html; charset=utf-8\r\n"));
    // The length has to count bytes, not characters: the page contains Japanese text, whose
    // characters take several bytes each in UTF-8.
    EXPECT_TRUE(answer.contains("\r\nContent-Length: " + QByteArray::number(body(answer).size()) + "\r\n"));
    EXPECT_TRUE(answer.contains("\r\nConnection: close\r\n"));
    EXPECT_TRUE(body(answer).contains("<h2>Nivlet にログインしました</h2>"));
    EXPECT_EQ(body(answer).count('\n'), 3);

    const LoopbackReceiver::Parameters parameters = await(std::move(wait));
    const LoopbackReceiver::Parameters expected = {
        { QStringLiteral("state"), state },
        { QStringLiteral("code"), QStringLiteral("4/0Ab c") }, // percent-decoded
        { QStringLiteral("scope"), QStringLiteral("a+b") }, // "+" is not a space here
        { QStringLiteral("flag"), QString() },
        { QStringLiteral("dup"), QStringLiteral("second") },
    };
    // QString compares null and empty as equal, so for "flag" this proves an entry without text,
    // not a null string.
    EXPECT_EQ(parameters, expected);
    EXPECT_FALSE(receiver->isListening());
    EXPECT_FALSE(Peer(receiver->port()).isConnected());
}

TEST(LoopbackReceiver, OtherRequestsAreAnsweredAndTheWaitGoesOn)
{
    const auto receiver = LoopbackReceiver::start(state);
    // One wait spans the whole table. A case that wrongly ended it would show up in the
    // isListening check below and in the parameters awaited last.
    auto wait = receiver->waitForCallback(30s);
    struct Case {
        QByteArray request;
        QByteArray status;
        const char* why;
    };
    // Path and state are right and the request line has no end, so its size alone must bring the
    // refusal. The receiver has to answer without waiting for a line break that never comes.
    const QByteArray oversized = "GET /oauth2callback?state=" + state.toUtf8() + "&code=" + QByteArray(20000, 'a');
    // A target that cannot be read or has another path gives 404; the right path with a wrong
    // state gives 400. The state with one character added and its ten-character prefix show that
    // the whole value is compared.
    const Case cases[] = {
        { "GET /favicon.ico HTTP/1.1\r\nHost: x\r\n\r\n", "404 Not Found", "another path" },
        { "GET /oauth2callback/ HTTP/1.1\r\n\r\n", "404 Not Found", "not exactly the path" },
        { "GET /oauth2callback?code=c HTTP/1.1\r\n\r\n", "400 Bad Request", "no state" },
        { "GET /oauth2callback?state=&code=c HTTP/1.1\r\n\r\n", "400 Bad Request", "empty state" },
        { "GET /oauth2callback?state=" + state.toUtf8() + "x&code=c HTTP/1.1\r\n\r\n", "400 Bad Request",
            "one character longer" },
        { "GET /oauth2callback?state=" + state.toUtf8() + "&state=wrong&code=c HTTP/1.1\r\n\r\n", "400 Bad Request",
            "repeated, the last one wrong" },
        { "GET /oauth2callback?state=" + state.left(10).toUtf8() + "&code=c HTTP/1.1\r\n\r\n", "400 Bad Request",
            "a prefix" },
        { "\xff\xfe\xfd /oauth2callback?state=x HTTP/1.1\r\n\r\n", "404 Not Found", "not UTF-8" },
        { "GARBAGE\r\n\r\n", "404 Not Found", "one word" },
        { "GET /oauth2callback?%zz HTTP/1.1\r\n\r\n", "404 Not Found", "a target that is no URL" },
        { oversized, "404 Not Found", "a request line cut off at the size limit" },
    };
    for (const auto& c : cases) {
        const QByteArray answer = Peer(receiver->port()).exchange(c.request);
        EXPECT_EQ(statusLine(answer), "HTTP/1.1 " + c.status) << c.why;
        if (c.status != "200 OK") {
            EXPECT_TRUE(answer.contains("\r\nContent-Length: 0\r\n")) << c.why;
            EXPECT_TRUE(body(answer).isEmpty()) << c.why;
        }
    }
    // A connection that closes without a word can get no answer; it must not end the wait either.
    {
        QTcpSocket quiet;
        quiet.connectToHost(QHostAddress::LocalHost, receiver->port());
        quiet.waitForConnected(5000);
        // Gives the receiver time to accept the connection while it is open; leaving the block
        // then destroys the socket and closes it.
        QTest::qWait(50);
    }
    EXPECT_TRUE(receiver->isListening());

    // A refusal by the user carries the right state, so it does end the wait. It arrives as
    // ordinary parameters with an "error" entry, not as an exception, and the browser gets the
    // failure page.
    const QByteArray answer
        = get(receiver->port(), QStringLiteral("/oauth2callback?state=%1&error=access_denied").arg(state));
    EXPECT_TRUE(body(answer).contains("<h2>ログインに失敗しました</h2>"));
    const auto parameters = await(std::move(wait));
    EXPECT_EQ(parameters.value(QStringLiteral("error")), QStringLiteral("access_denied"));
}

TEST(LoopbackReceiver, WithoutExpectedStateAnyCallbackCounts)
{
    // Without an expected state there is nothing to compare, so even the bare path with no query
    // is accepted and yields an empty parameter set.
    const auto receiver = LoopbackReceiver::start(std::nullopt);
    auto wait = receiver->waitForCallback(30s);
    EXPECT_EQ(statusLine(get(receiver->port(), QStringLiteral("/oauth2callback"))), "HTTP/1.1 200 OK");
    EXPECT_TRUE(await(std::move(wait)).isEmpty());
}

TEST(LoopbackReceiver, TimeOutAndCancellation)
{
    {
        const auto receiver = LoopbackReceiver::start(state);
        EXPECT_EQ(errorCode(receiver->waitForCallback(100ms)), OAuthError::Code::timedOut);
        EXPECT_FALSE(receiver->isListening());
    }
    {
        // A connection accepted before the cancellation is still answered, but changes nothing.
        const auto receiver = LoopbackReceiver::start(state);
        auto wait = receiver->waitForCallback(30s);
        // Has to connect before cancelWaiting, which closes the listener to new connections.
        Peer early(receiver->port());
        early.settle();
        receiver->cancelWaiting();
        EXPECT_EQ(errorCode(std::move(wait)), OAuthError::Code::cancelled);
        const QByteArray answer
            = early.exchange("GET /oauth2callback?state=" + state.toUtf8() + "&code=late HTTP/1.1\r\n\r\n");
        EXPECT_EQ(statusLine(answer), "HTTP/1.1 200 OK");
        // Cancelling again after the wait has ended must be harmless.
        receiver->cancelWaiting();
    }
}

TEST(LoopbackReceiver, OutcomeBeforeTheWaitIsKept)
{
    {
        // With a five-minute limit, a cancellation that was dropped would leave this test hanging.
        const auto receiver = LoopbackReceiver::start(state);
        receiver->cancelWaiting();
        EXPECT_FALSE(receiver->isListening());
        EXPECT_EQ(errorCode(receiver->waitForCallback(300s)), OAuthError::Code::cancelled);
    }
    {
        const auto receiver = LoopbackReceiver::start(state);
        // Connected ahead of the first callback, because that callback closes the listener and a
        // later connection would be turned away.
        Peer second(receiver->port());
        second.settle();
        get(receiver->port(), QStringLiteral("/oauth2callback?state=%1&code=first").arg(state));
        // The outcome is already settled by code=first, so neither this cancellation nor the
        // second callback may replace it, though the second browser still gets its page.
        receiver->cancelWaiting();
        const QByteArray answer
            = second.exchange("GET /oauth2callback?state=" + state.toUtf8() + "&code=second HTTP/1.1\r\n\r\n");
        EXPECT_EQ(statusLine(answer), "HTTP/1.1 200 OK");
        EXPECT_EQ(await(receiver->waitForCallback(300s)).value(QStringLiteral("code")), QStringLiteral("first"));
    }
}
