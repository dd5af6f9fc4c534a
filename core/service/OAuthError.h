#pragma once

#include "core/model/base/NivletError.h"

#include <QString>

namespace nivlet {

// The sign-in errors. Every description is fixed except that of `server`, which carries the provider's text
// or one of the program's own.
class OAuthError : public NivletError {
public:
    enum class Code { server, notConfigured, notSignedIn, cancelled, timedOut, stateMismatch, sessionExpired };

    explicit OAuthError(Code code)
        : m_code(code)
    {
    }
    static OAuthError server(QString message)
    {
        OAuthError error(Code::server);
        error.m_message = std::move(message);
        return error;
    }

    Code code() const { return m_code; }
    QString message() const { return m_message; } // empty unless `server`
    // No sign-in is left to use: there was none, or it has expired.
    bool endsSignIn() const { return m_code == Code::notSignedIn || m_code == Code::sessionExpired; }
    QString localizedDescription() const override;

    friend bool operator==(const OAuthError& a, const OAuthError& b)
    {
        return a.m_code == b.m_code && (a.m_code != Code::server || a.m_message == b.m_message);
    }

private:
    Code m_code;
    QString m_message;
};

} // namespace nivlet
