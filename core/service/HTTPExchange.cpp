#include "core/service/HTTPExchange.h"

#include "core/model/base/Localized.h"
#include "core/service/NetworkError.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <QCoroNetworkReply>

#include <algorithm>
#include <cstring>
#include <memory>

namespace nivlet::HTTPExchange {

namespace {

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// A request body that can be read only once. Qt rewinds the body before it resends a request on its own; the
// refusal ends that resend with QNetworkReply::ContentReSendError instead.
class OneShotBody final : public QIODevice {
public:
    explicit OneShotBody(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_offset + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_offset >= m_bytes.size()) {
            return -1;
        }
        const qint64 count = std::min(maxSize, m_bytes.size() - m_offset);
        std::memcpy(data, m_bytes.constData() + m_offset, static_cast<size_t>(count));
        m_offset += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_offset = 0;
};

// The transfer itself failed: an error below the content range (connection, TLS, time limit), or any error under no
// status or under a success status, i.e. an answer cut off after its status line or a success whose body could not
// be decoded. Over HTTP/2 a stream reset is reported as a server or protocol error. Other errors restate an error
// status, or come with a redirect that is not followed (Qt cannot rewind the body for it, ContentReSendError).
// Outside a redirect, ContentReSendError is the one-shot body refusing Qt's own resend of a request whose answer
// the connection cut off: whether Qt tries that or reports RemoteHostClosedError depends on where its reading stood
// when the connection ended, and the status line it had read belongs to the cut-off answer.
bool isTransportFailure(QNetworkReply::NetworkError error, const QVariant& status)
{
    if (error == QNetworkReply::NoError) {
        return false;
    }
    const int code = status.isValid() ? status.toInt() : 0;
    if (error == QNetworkReply::ContentReSendError) {
        return code < 300 || code >= 400;
    }
    return error < QNetworkReply::ContentAccessDenied || code < 300;
}

void abortLater(QNetworkReply* reply)
{
    // Aborting finishes the reply inside the signal being handled; from the event loop the awaiting coroutine
    // resumes outside Qt's own code.
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

} // namespace

QCoro::Task<Answer> send(QNetworkAccessManager* session, QNetworkRequest request, QByteArray method, QByteArray body,
    qint64 maximumBodyBytes, std::stop_token stop)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    auto* device = new OneShotBody(std::move(body));
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(session->sendCustomRequest(request, method, device));
    device->setParent(reply.get());
    // Held in the reply's buffer until the bound is passed: a larger body stalls the transfer instead of filling
    // memory, and the check below then ends it.
    reply->setReadBufferSize(maximumBodyBytes + 1);

    auto tooLarge = std::make_shared<bool>(false);
    const auto checkSize = [target = reply.get(), tooLarge, maximumBodyBytes](qint64 size) {
        if (size > maximumBodyBytes && !*tooLarge) {
            *tooLarge = true;
            abortLater(target);
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [target = reply.get(), checkSize] {
        const QVariant announced = target->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid()) {
            checkSize(announced.toLongLong());
        }
    });
    // Counted as it is held, after any decompression: a compressed answer is announced and sent far smaller.
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
        [target = reply.get(), checkSize] { checkSize(target->bytesAvailable()); });
    const std::stop_callback abortOnStop(stop, [target = reply.get()] { abortLater(target); });
    co_await reply.get();

    if (*tooLarge) {
        throw NetworkError(QNetworkReply::UnknownContentError,
            localized("応答が大きすぎるため読み込みを中止しました（上限 %1 バイト）").arg(maximumBodyBytes));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    auto error = reply->error();
    // Qt ends a transfer that outlived its time limit by aborting it, as a stop request does. The program aborts
    // only on a stop request (and for a body past the bound, above), so any other abort is the time limit.
    const bool timeLimited = request.transferTimeout() > 0 || session->transferTimeout() > 0;
    if (error == QNetworkReply::OperationCanceledError && timeLimited && !stop.stop_requested()) {
        error = QNetworkReply::TimeoutError;
    }
    // A cut-off answer's body cannot be trusted.
    if (isTransportFailure(error, status)) {
        throw NetworkError(error);
    }
    co_return Answer { status.isValid() ? status.toInt() : 0, reply->readAll() };
}

} // namespace nivlet::HTTPExchange
