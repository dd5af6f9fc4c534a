/*
 * Maps Qt's transport error codes to localized sentences, giving one sentence to codes that call
 * for the same reaction from the user; the one-argument constructor stores the result when the
 * error is made.
 */
#include "core/service/NetworkError.h"

#include "core/model/base/Localized.h"

namespace nivlet {

QString NetworkError::describe(QNetworkReply::NetworkError code)
{
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
        return localized("サーバーに接続できませんでした");
    case QNetworkReply::HostNotFoundError:
        return localized("サーバーが見つかりませんでした。ネットワークの接続を確かめてください");
    case QNetworkReply::TimeoutError:
        return localized("サーバーの応答がないまま時間切れになりました");
    case QNetworkReply::OperationCanceledError:
        return localized("通信を中止しました");
    case QNetworkReply::SslHandshakeFailedError:
        return localized("サーバーと安全に接続できませんでした");
    // Three different codes share one text because the remedy is the same: the user's own
    // connection needs attention, not the server.
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return localized("ネットワークに接続できません。接続を確かめてください");
    // Proxy failures have their own text so that the user looks at the proxy settings rather than
    // at the server.
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return localized("プロキシサーバーを通して接続できませんでした");
    // The request went out and the connection ended before its answer came whole: the server may have acted on it.
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError:
    case QNetworkReply::UnknownNetworkError:
        return localized("接続が切れたため、サーバーの応答を受け取れませんでした");
    // Takes every code without a case above, so a code that a newer Qt adds still gets a general
    // text.
    default:
        return localized("サーバーとの通信に失敗しました");
    }
}

} // namespace nivlet
