#pragma once

#include "core/model/base/NivletError.h"

#include <QString>

namespace nivlet {

// A file store could not read or write one of its files.
class FileStoreError : public NivletError {
public:
    // The file system refused with the errno value `systemError`.
    FileStoreError(QString path, int systemError)
        : m_path(std::move(path))
        , m_systemError(systemError)
    {
    }

    // The temporary file of a save could not be written. Like the platform's generic write error it states no
    // reason, only the file; the errno value behind it (`cause`) is kept for the log.
    static FileStoreError writeFailed(QString path, int cause = 0)
    {
        FileStoreError error(std::move(path), 0);
        error.m_cause = cause;
        return error;
    }

    const QString& path() const { return m_path; }
    int systemError() const { return m_systemError; } // 0 for the generic write error
    bool isGenericWriteFailure() const { return m_systemError == 0; }
    // The system's words for what went wrong, also behind the generic write error, for the log.
    QString reason() const;

    QString localizedDescription() const override;

private:
    QString m_path;
    int m_systemError = 0;
    int m_cause = 0;
};

} // namespace nivlet
