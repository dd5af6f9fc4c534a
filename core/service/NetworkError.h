#pragma once

#include "core/model/base/NivletError.h"

#include <QNetworkReply>
#include <QString>

namespace nivlet {

// A request that got no complete HTTP answer: no connection, a timeout, a cut-off transfer, an abort.
// Carries the HTTP client's own error code and text unchanged.
class NetworkError : public NivletError {
public:
    NetworkError(QNetworkReply::NetworkError code, QString text)
        : m_code(code)
        , m_text(std::move(text))
    {
    }

    QNetworkReply::NetworkError code() const { return m_code; }
    QString localizedDescription() const override { return m_text; }

private:
    QNetworkReply::NetworkError m_code;
    QString m_text;
};

} // namespace nivlet
