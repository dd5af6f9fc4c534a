#pragma once

#include <QByteArray>
#include <QNetworkRequest>

#include <QCoroTask>

#include <stop_token>

class QNetworkAccessManager;

namespace nivlet::HTTPExchange {

// One HTTP answer: its status (0 when it was no HTTP answer) and its whole body.
struct Answer {
    int status = 0;
    QByteArray body;
};

// Sends one request and waits for its whole answer; every request of the calendar client and of the sign-in goes
// through here.
// - The request reaches the server at most once. Qt's HTTP layer sends a request again by itself when the
//   connection closes before an answer; the body (empty or not) goes out through a device that cannot be read a
//   second time, so such a lost answer fails instead of resending a change the server may already have made.
// - Redirects are never followed: they come back as answers, so credentials never go to another address.
// - A body past `maximumBodyBytes` (announced or as it arrives) ends the transfer without reading the rest.
// - A transfer past its time limit fails as a time-out (TimeoutError), a stop request as a cancellation
//   (OperationCanceledError).
// Throws NetworkError for a transport failure, a cut-off or lost answer, a body past the bound and a stop request.
QCoro::Task<Answer> send(QNetworkAccessManager* session, QNetworkRequest request, QByteArray method, QByteArray body,
    qint64 maximumBodyBytes, std::stop_token stop = {});

} // namespace nivlet::HTTPExchange
