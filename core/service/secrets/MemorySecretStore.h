#pragma once

#include "core/service/secrets/SecretStore.h"

#include <QMap>

namespace nivlet {

// A secret store that keeps its items in memory only, for tests; every operation completes at once.
class MemorySecretStore : public SecretStore {
public:
    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<> write(QString key, QByteArray bytes) override;
    QCoro::Task<> delete_(QString key) override;

    // The same reads without a coroutine, for checking what a test left behind.
    std::optional<QByteArray> item(const QString& key) const;

private:
    QMap<QString, QByteArray> m_items;
};

} // namespace nivlet
