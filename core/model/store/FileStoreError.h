#pragma once

#include "core/model/base/NivletError.h"

#include <QString>

#include <cerrno>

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

    // Something other than a regular file (a folder, a FIFO, a device) is at the path; the errno value is EISDIR for
    // a folder and EINVAL otherwise.
    static FileStoreError notRegularFile(QString path, bool isFolder)
    {
        FileStoreError error(std::move(path), isFolder ? EISDIR : EINVAL);
        error.m_notRegularFile = true;
        return error;
    }

    const QString& path() const { return m_path; }
    int systemError() const { return m_systemError; } // 0 for the generic write error
    bool isGenericWriteFailure() const { return m_systemError == 0; }
    bool isNotRegularFile() const { return m_notRegularFile; }
    // The system's words for what went wrong, also behind the generic write error, for the log.
    QString reason() const;

    QString localizedDescription() const override;

private:
    QString m_path;
    int m_systemError = 0;
    int m_cause = 0;
    bool m_notRegularFile = false;
};

} // namespace nivlet
