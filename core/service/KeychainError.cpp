/*
 * Builds the text a user reads for a failed keyring write, using the numeric status when the
 * keyring supplied no message.
 */
#include "core/service/KeychainError.h"

#include "core/model/base/Localized.h"

namespace nivlet {

QString KeychainError::localizedDescription() const
{
    const QString reason = message.isEmpty() ? QString::number(status) : message;
    return localized("キーリングに保存できませんでした: %1").arg(reason);
}

} // namespace nivlet
