#pragma once

#include "core/service/AsyncLatch.h"
#include "core/service/OAuthError.h"

#include <QMap>
#include <QString>
#include <QTcpServer>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <variant>

class QTcpSocket;

namespace nivlet {

// The one-shot HTTP endpoint on 127.0.0.1 to which the browser is redirected after the user has approved or
// refused access. Each sign-in opens its own receiver; it stops listening as soon as the outcome is decided.
// It answers every connection exactly once: the page for an accepted callback, "400 Bad Request" for a wrong
// state (the wait goes on), "404 Not Found" for anything else.
class LoopbackReceiver {
public:
    using Parameters = QMap<QString, QString>;

    static constexpr qsizetype maximumRequestBytes = 16384;
    // A connection that has not sent its request by then is answered and closed; browsers open spare connections
    // that never send anything.
    static constexpr std::chrono::seconds requestTimeLimit { 10 };

    // Listens on 127.0.0.1 on a port the system chooses; throws OAuthError (`server`) when it cannot.
    // With an expected state, only callbacks carrying exactly that "state" are accepted.
    static std::unique_ptr<LoopbackReceiver> start(std::optional<QString> expectedState);
    ~LoopbackReceiver();
    LoopbackReceiver(const LoopbackReceiver&) = delete;
    LoopbackReceiver& operator=(const LoopbackReceiver&) = delete;

    quint16 port() const { return m_port; }
    bool isListening() const { return m_listener.isListening(); }
    QHostAddress listeningAddress() const { return m_listener.serverAddress(); }

    // The accepted callback's query parameters; throws OAuthError `timedOut` or `cancelled`. A callback or a
    // cancellation that arrived before the wait began is delivered at once.
    QCoro::Task<Parameters> waitForCallback(std::chrono::milliseconds timeout);
    // Ends the wait with `cancelled`, now or as soon as it begins; does nothing once the outcome is decided.
    void cancelWaiting();

private:
    using Outcome = std::variant<Parameters, OAuthError>;

    explicit LoopbackReceiver(std::optional<QString> expectedState);
    void acceptConnections();
    void serve(QTcpSocket* connection);
    void handleRequest(const QByteArray& request, QTcpSocket* connection);
    void finishWaiting(Outcome outcome);

    QTcpServer m_listener;
    quint16 m_port = 0;
    std::optional<QString> m_expectedState;
    QTimer m_timeout;
    std::optional<Outcome> m_outcome; // set once; the listener closes then
    AsyncLatch m_decided;
};

} // namespace nivlet
