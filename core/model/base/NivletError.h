#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace nivlet {

// The base of every error the program throws on purpose. The description is what a toast shows,
// so it must never carry a token, code or secret.
class NivletError : public std::exception {
public:
    virtual QString localizedDescription() const = 0;
    const char* what() const noexcept override;

private:
    mutable QByteArray m_what;
};

// The text of any error for the user: a NivletError's description, else a text of the program's own.
QString errorText(const std::exception& error);

} // namespace nivlet
