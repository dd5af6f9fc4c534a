#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The file a scripted sign-in writes its authorization address to. The address carries the anti-forgery state and
// the loopback port, so only the user may read it.
namespace nivlet::AuthURLFile {

// $XDG_RUNTIME_DIR/nivlet-auth-url.txt when that folder is set and exists, else the file in a new private
// (owner-only) temporary folder. Empty when no such folder can be made.
QString defaultPath();

// Replaces the file at `path` with the bytes, atomically, mode 0600: the bytes go to a new owner-only file beside
// it, which is then renamed over the path. A link at the path is replaced, never written through. Gives the error's
// description on failure.
std::optional<QString> write(const QString& path, const QByteArray& bytes);

} // namespace nivlet::AuthURLFile
