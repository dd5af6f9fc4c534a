#pragma once

#include "core/service/AsyncLatch.h"
#include "core/service/secrets/SecretStore.h"

#include <chrono>

namespace nivlet {

// Secrets as items of the desktop's Secret Service (through libsecret), each found by the attributes "service" and
// "account" (the key) and labelled "Nivlet (<key>)". Every call is asynchronous and ends by the time limit at the
// latest: a locked keyring may open a prompt that nobody answers. Calls run one after another in the order made, so
// a delete issued after a write is never overtaken by it.
class KeychainStore : public SecretStore {
public:
    explicit KeychainStore(QString service, std::chrono::milliseconds timeLimit = std::chrono::seconds(60));

    const QString& service() const { return m_service; }

    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<> write(QString key, QByteArray bytes) override;
    QCoro::Task<> delete_(QString key) override;

private:
    // The latch of the call started just before, to wait for, and this call's own, opened when it ends.
    struct Turn {
        AsyncLatch previous;
        AsyncLatch done;
    };
    Turn takeTurn();

    QString m_service;
    std::chrono::milliseconds m_timeLimit;
    AsyncLatch m_lastCall; // opens when the most recently started call has ended
};

} // namespace nivlet
