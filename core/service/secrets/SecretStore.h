#pragma once

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace nivlet {

// Named blocks of bytes kept outside the program's files: the signed-in account's tokens and the OAuth client that
// the user entered. Operations on one store take effect in the order in which they were called.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The stored bytes, or nothing; every failure (a locked or missing keyring included) reads as nothing.
    virtual QCoro::Task<std::optional<QByteArray>> read(QString key) = 0;
    // Replaces or creates the item; throws KeychainError when it cannot be written.
    virtual QCoro::Task<> write(QString key, QByteArray bytes) = 0;
    // Removes the item; a missing item or any failure is ignored.
    virtual QCoro::Task<> delete_(QString key) = 0;
};

} // namespace nivlet
