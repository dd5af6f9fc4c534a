#pragma once

#include <QString>

namespace nivlet {

// Opening the program at login: an XDG autostart entry, $XDG_CONFIG_HOME/autostart/nivlet.desktop.
class LoginItem {
public:
    static QString defaultEntryPath();

    // The entry at a path (the standard one by default) that starts a program (this one by default).
    explicit LoginItem(QString entryPath = defaultEntryPath(), QString executable = {});

    const QString& entryPath() const { return m_entryPath; }
    // The entry exists and is not marked hidden (the desktop's way of turning an entry off).
    bool isEnabled() const;
    // Writes the entry atomically, or removes it. Throws LoginItemError when the folder or file cannot be written
    // or the entry cannot be removed.
    void setEnabled(bool on) const;

    // The entry's text for a program.
    static QString entryText(const QString& executable);
    // A path as one argument of an entry's Exec line: quoted where it holds a reserved character, with the
    // escapes of the entry format.
    static QString execArgument(const QString& path);

private:
    QString m_entryPath;
    QString m_executable;
};

} // namespace nivlet
