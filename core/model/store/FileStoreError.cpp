/*
 * Words a failed file operation twice: a message naming the file without its folders, and a reason
 * for the log.
 */
#include "core/model/store/FileStoreError.h"

#include "core/model/base/Localized.h"

#include <QFileInfo>

namespace nivlet {

QString FileStoreError::localizedDescription() const
{
    const QString name = QFileInfo(m_path).fileName();
    if (isGenericWriteFailure()) {
        return localized("ファイル“%1”を保存できませんでした。").arg(name);
    }
    return QStringLiteral("%1: %2").arg(name, qt_error_string(m_systemError));
}

QString FileStoreError::reason() const
{
    // After writeFailed(path, ENOSPC) the first value is 0, so the cause supplies the text.
    const int error = m_systemError != 0 ? m_systemError : m_cause;
    return error != 0 ? qt_error_string(error) : QStringLiteral("the file could not be written");
}

} // namespace nivlet
