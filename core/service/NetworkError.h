#pragma once

#include "core/model/base/NivletError.h"

#include <QNetworkReply>
#include <QString>

namespace nivlet {

// A request that got no complete HTTP answer: no connection, a timeout, a cut-off transfer, an abort.
// Carries the HTTP client's own error code; the user reads the program's own text for it, never the client's.
class NetworkError : public NivletError {
public:
    explicit NetworkError(QNetworkReply::NetworkError code)
        : m_code(code)
        , m_text(describe(code))
    {
    }
    // A failure the program found itself, with its own text.
    NetworkError(QNetworkReply::NetworkError code, QString text)
        : m_code(code)
        , m_text(std::move(text))
    {
    }

    QNetworkReply::NetworkError code() const { return m_code; }
    QString localizedDescription() const override { return m_text; }

    // The text for the user of a transport failure of this kind.
    static QString describe(QNetworkReply::NetworkError code);

private:
    QNetworkReply::NetworkError m_code;
    QString m_text;
};

} // namespace nivlet
