/*
 * Turns opening at login on and off through one desktop entry file, which is itself the only
 * record of the state: isEnabled reads it afresh on each call and nothing is cached. setEnabled
 * either deletes the file or replaces it with entryText, whose Exec value comes from execArgument.
 * Failures to write or delete are thrown, while an entry that cannot be read counts as off.
 */
#include "app/settings/LoginItem.h"

#include "app/settings/LoginItemError.h"
#include "core/model/base/Localized.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace nivlet {

QString LoginItem::defaultEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/nivlet.desktop");
}

LoginItem::LoginItem(QString entryPath, QString executable)
    : m_entryPath(std::move(entryPath))
    , m_executable(executable.isEmpty() ? QCoreApplication::applicationFilePath() : std::move(executable))
{
}

bool LoginItem::isEnabled() const
{
    QFile file(m_entryPath);
    if (!QFileInfo(m_entryPath).isFile() || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // Entries are small; a huge file is not one of ours and reads as whatever its start says.
    const QString text = QString::fromUtf8(file.read(qint64(64) * 1024));
    for (const QStringView line : QStringView(text).split(u'\n')) {
        if (line.trimmed() == u"Hidden=true") {
            return false;
        }
    }
    return true;
}

void LoginItem::setEnabled(bool on) const
{
    if (!on) {
        // exists() follows links and is false for a dangling one, so isSymLink() is asked too;
        // remove() then deletes the link, not its target. With no entry at all, turning off
        // succeeds without doing anything.
        if (QFileInfo::exists(m_entryPath) || QFileInfo(m_entryPath).isSymLink()) {
            QFile file(m_entryPath);
            if (!file.remove()) {
                throw LoginItemError(
                    localized("ログイン時に開く設定を取り消せませんでした: %1").arg(file.errorString()));
            }
        }
        return;
    }
    const QString folder = QFileInfo(m_entryPath).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw LoginItemError(localized("自動起動のフォルダー %1 を作れませんでした").arg(folder));
    }
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure leaves the
    // old entry intact. It also remembers a failed write and makes commit() return false, which is
    // why the result of write() is not tested.
    QSaveFile file(m_entryPath);
    if (!file.open(QIODevice::WriteOnly)) {
        throw LoginItemError(localized("ログイン時に開く設定を保存できませんでした: %1").arg(file.errorString()));
    }
    file.write(entryText(m_executable).toUtf8());
    if (!file.commit()) {
        throw LoginItemError(localized("ログイン時に開く設定を保存できませんでした: %1").arg(file.errorString()));
    }
}

QString LoginItem::entryText(const QString& executable)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Nivlet\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execArgument(executable));
}

QString LoginItem::execArgument(const QString& path)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString argument = path;
    argument.replace(u'%', QStringLiteral("%%")); // a field code otherwise
    const bool quoted = std::any_of(argument.begin(), argument.end(), [](QChar c) { return reserved.contains(c); });
    // Inside double quotes these four characters still need a backslash; the other reserved ones
    // are covered by the quotes alone.
    if (quoted) {
        QString inner;
        for (const QChar c : argument) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
                inner += u'\\';
            }
            inner += c;
        }
        argument = u'"' + inner + u'"';
    }
    // The value is a string of the entry format, which has escapes of its own.
    QString escaped;
    // This pass must come after the quoting, because it also doubles the backslashes added there:
    // /opt/a$b becomes "/opt/a\$b" and then "/opt/a\\$b". A backslash in the path itself ends up
    // as four.
    for (const QChar c : argument) {
        if (c == u'\\') {
            escaped += QStringLiteral("\\\\");
        } else if (c == u'\n') {
            escaped += QStringLiteral("\\n");
        } else if (c == u'\t') {
            escaped += QStringLiteral("\\t");
        } else if (c == u'\r') {
            escaped += QStringLiteral("\\r");
        } else {
            escaped += c;
        }
    }
    return escaped;
}

} // namespace nivlet
