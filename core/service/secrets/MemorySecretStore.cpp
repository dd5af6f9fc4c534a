/*
 * Coroutines over one map: writes and deletes change it directly, and reads go through the plain
 * lookup `item`.
 */
#include "core/service/secrets/MemorySecretStore.h"

namespace nivlet {

QCoro::Task<std::optional<QByteArray>> MemorySecretStore::read(QString key)
{
    co_return item(key);
}

QCoro::Task<> MemorySecretStore::write(QString key, QByteArray bytes)
{
    m_items.insert(key, bytes);
    co_return;
}

QCoro::Task<> MemorySecretStore::delete_(QString key)
{
    m_items.remove(key);
    co_return;
}

std::optional<QByteArray> MemorySecretStore::item(const QString& key) const
{
    const auto found = m_items.constFind(key);
    // Only a missing key gives nothing; one stored with empty bytes is returned.
    if (found == m_items.cend()) {
        return std::nullopt;
    }
    return *found;
}

} // namespace nivlet
