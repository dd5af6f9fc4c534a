/*
 * Swaps PATH for a temporary directory, with or without a script in it, and reads back the file
 * that the script leaves there.
 */
#include "tests/support/FakeDesktopOpener.h"

#include <QFile>

namespace nivlet::test {

FakeDesktopOpener::FakeDesktopOpener(std::optional<int> exitStatus)
    : m_path(qgetenv("PATH"))
{
    if (!exitStatus) {
        qputenv("PATH", QFile::encodeName(m_dir.path()));
        return;
    }
    QFile script(m_dir.filePath(QStringLiteral("xdg-open")));
    script.open(QIODevice::WriteOnly);
    // The address goes to a temporary name and is then renamed, so a reader polling for "opened"
    // finds no half-written file.
    script.write(QStringLiteral("#!/bin/sh\nprintf %s \"$1\" > '%1.tmp' && mv '%1.tmp' '%1'\nexit %2\n")
            .arg(m_dir.filePath(QStringLiteral("opened")))
            .arg(*exitStatus)
            .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_path);
}

FakeDesktopOpener::~FakeDesktopOpener()
{
    qputenv("PATH", m_path);
}

QByteArray FakeDesktopOpener::openedAddress() const
{
    QFile opened(m_dir.filePath(QStringLiteral("opened")));
    return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray();
}

} // namespace nivlet::test
