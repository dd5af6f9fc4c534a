#include "core/service/auth/LoopbackReceiver.h"

#include "core/model/base/Localized.h"

#include <QStringDecoder>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

namespace nivlet {

namespace {

const QString callbackPath = QStringLiteral("/oauth2callback");
constexpr int answerFlushLimitMilliseconds = 1000;

// Compares without stopping early, so the time taken says nothing about where a guessed state goes wrong.
bool constantTimeEquals(const QString& a, const QString& b)
{
    const QByteArray left = a.toUtf8();
    const QByteArray right = b.toUtf8();
    const qsizetype length = std::max(left.size(), right.size());
    unsigned difference = left.size() != right.size() ? 1 : 0;
    for (qsizetype i = 0; i < length; ++i) {
        const auto x = static_cast<unsigned char>(i < left.size() ? left[i] : 0);
        const auto y = static_cast<unsigned char>(i < right.size() ? right[i] : 0);
        difference |= static_cast<unsigned>(x ^ y);
    }
    return difference == 0;
}

QString decodedUTF8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

QString page(const QString& title)
{
    return QStringLiteral("<!doctype html><html lang=\"ja\"><meta charset=\"utf-8\"><title>Nivlet</title>\n"
                          "<body style=\"font-family:-apple-system,sans-serif;display:grid;place-items:center;"
                          "height:90vh;color:#3c4043\">\n"
                          "<div style=\"text-align:center\"><h2>%1</h2><p>このタブを閉じて Nivlet に戻ってください。"
                          "<br>You can close this tab and return to Nivlet.</p></div>\n"
                          "</body></html>")
        .arg(title);
}

void sendResponse(QTcpSocket* connection, const char* status, const QString& body = {})
{
    const QByteArray bodyBytes = body.toUtf8();
    const QByteArray head = QByteArray("HTTP/1.1 ") + status
        + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + QByteArray::number(bodyBytes.size())
        + "\r\nConnection: close\r\n\r\n";
    connection->write(head + bodyBytes);
    // Handed to the system at once: the sign-in may end and drop the receiver as soon as the wait is finished, and
    // an answer still in the socket's buffer would go with it, leaving the browser an empty page.
    connection->flush();
    // Closes once everything is written; a connection the peer already closed just goes away.
    connection->disconnectFromHost();
    if (connection->state() == QAbstractSocket::UnconnectedState) {
        connection->deleteLater();
    }
}

} // namespace

std::unique_ptr<LoopbackReceiver> LoopbackReceiver::start(std::optional<QString> expectedState)
{
    std::unique_ptr<LoopbackReceiver> receiver(new LoopbackReceiver(std::move(expectedState)));
    // 127.0.0.1 only, so nothing off this machine can reach it.
    if (!receiver->m_listener.listen(QHostAddress::LocalHost, 0)) {
        throw OAuthError::server(localized("ログインの応答を受け取る準備ができませんでした"));
    }
    receiver->m_port = receiver->m_listener.serverPort();
    return receiver;
}

LoopbackReceiver::LoopbackReceiver(std::optional<QString> expectedState)
    : m_expectedState(std::move(expectedState))
{
    m_timeout.setSingleShot(true);
    QObject::connect(&m_timeout, &QTimer::timeout, [this] { finishWaiting(OAuthError(OAuthError::Code::timedOut)); });
    QObject::connect(&m_listener, &QTcpServer::newConnection, [this] { acceptConnections(); });
}

LoopbackReceiver::~LoopbackReceiver()
{
    // Open connections go away with the listener; their handlers must not reach back into this receiver. An answer
    // the system has not taken yet is given a moment to leave first.
    for (QTcpSocket* connection : m_listener.findChildren<QTcpSocket*>()) {
        QObject::disconnect(connection, nullptr, nullptr, nullptr);
        while (connection->bytesToWrite() > 0 && connection->waitForBytesWritten(answerFlushLimitMilliseconds)) { }
    }
}

QCoro::Task<LoopbackReceiver::Parameters> LoopbackReceiver::waitForCallback(std::chrono::milliseconds timeout)
{
    if (!m_outcome) {
        m_timeout.start(timeout);
        co_await m_decided.wait();
    }
    if (const auto* error = std::get_if<OAuthError>(&*m_outcome)) {
        throw *error;
    }
    co_return Parameters(std::get<Parameters>(*m_outcome)); // a copy: QCoro moves from a returned lvalue
}

void LoopbackReceiver::cancelWaiting()
{
    finishWaiting(OAuthError(OAuthError::Code::cancelled));
}

void LoopbackReceiver::finishWaiting(Outcome outcome)
{
    if (m_outcome) {
        return;
    }
    m_outcome = std::move(outcome);
    m_timeout.stop();
    m_listener.close();
    m_decided.open();
}

void LoopbackReceiver::acceptConnections()
{
    while (QTcpSocket* connection = m_listener.nextPendingConnection()) {
        if (!connection->peerAddress().isLoopback()) {
            connection->abort();
            connection->deleteLater();
            continue;
        }
        serve(connection);
    }
}

void LoopbackReceiver::serve(QTcpSocket* connection)
{
    // The request is taken as complete at the end of its head, when the peer closes, at the size limit or when
    // the time limit passes, whichever comes first; it is answered once.
    auto request = std::make_shared<QByteArray>();
    auto answered = std::make_shared<bool>(false);
    auto answer = [this, connection, request, answered] {
        if (*answered) {
            return;
        }
        *answered = true;
        // A request line cut off by the size limit is not read as a shorter one.
        if (request->size() >= maximumRequestBytes && !request->contains("\r\n")) {
            request->clear();
        }
        handleRequest(*request, connection);
    };
    QObject::connect(connection, &QTcpSocket::readyRead, connection, [connection, request, answer] {
        *request += connection->read(maximumRequestBytes - request->size());
        if (request->contains("\r\n\r\n") || request->size() >= maximumRequestBytes) {
            answer();
        }
    });
    QObject::connect(connection, &QTcpSocket::disconnected, connection, [connection, answer] {
        answer();
        connection->deleteLater();
    });
    QTimer::singleShot(requestTimeLimit, connection, answer);
}

void LoopbackReceiver::handleRequest(const QByteArray& request, QTcpSocket* connection)
{
    const QString text = decodedUTF8(request);
    const QList<QStringView> lines = QStringView(text).split(u"\r\n", Qt::SkipEmptyParts);
    const QStringView requestLine = lines.isEmpty() ? QStringView() : lines.first();
    const QList<QStringView> words = requestLine.split(u' ', Qt::SkipEmptyParts);
    const QString target = words.size() < 2 ? QStringLiteral("/") : words[1].toString();

    const QUrl url(QStringLiteral("http://127.0.0.1") + target, QUrl::StrictMode);
    if (!url.isValid() || url.path() != callbackPath) {
        sendResponse(connection, "404 Not Found");
        return;
    }

    Parameters parameters;
    for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        parameters.insert(name, value);
    }
    if (m_expectedState && !constantTimeEquals(parameters.value(QStringLiteral("state")), *m_expectedState)) {
        sendResponse(connection, "400 Bad Request");
        return;
    }
    const bool succeeded = parameters.contains(QStringLiteral("code")) && !parameters.contains(QStringLiteral("error"));
    sendResponse(connection, "200 OK",
        page(succeeded ? QStringLiteral("Nivlet にログインしました") : QStringLiteral("ログインに失敗しました")));
    finishWaiting(std::move(parameters));
}

} // namespace nivlet
