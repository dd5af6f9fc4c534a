/*
 * Gives each sign-in error code its text for the user; only `server` passes on the message stored
 * in the error.
 */
#include "core/service/OAuthError.h"

#include "core/model/base/Localized.h"

namespace nivlet {

QString OAuthError::localizedDescription() const
{
    switch (m_code) {
    case Code::server:
        return m_message;
    case Code::notConfigured:
        return localized("Google の接続設定がありません");
    case Code::notSignedIn:
        return localized("ログインしていません");
    case Code::cancelled:
        return localized("ログインを中止しました");
    case Code::timedOut:
        return localized("ログインがタイムアウトしました（5分）。もう一度試してください");
    case Code::stateMismatch:
        return localized("ログインの確認に失敗しました。もう一度試してください");
    case Code::sessionExpired:
        return localized("Google のログインが切れました。もう一度ログインしてください");
    }
    // Reached only if `m_code` holds a value outside the enumeration. Without a `default` in the
    // switch, compilers can warn when a new code has no text.
    return {};
}

} // namespace nivlet
