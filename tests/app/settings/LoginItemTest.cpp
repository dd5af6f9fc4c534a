/*
 * Runs LoginItem against throwaway folders to pin down where the autostart entry goes, what
 * switching it on and off does to the disk, and how the program path is quoted. The tests that
 * write an entry pass its path to the constructor, so the user's own autostart folder stays
 * untouched. The same const item is asked again after each switch, so isEnabled() has to follow
 * the file.
 */
#include "app/settings/LoginItem.h"

#include "app/settings/LoginItemError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using namespace Qt::StringLiterals;

// A file that can't be opened reads as an empty string, so a missing entry shows up as a failed
// comparison.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(LoginItem, EntryUnderTheConfigFolder)
{
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // defaultEntryPath() takes no folder, so the test steers it through the environment, which the
    // whole process shares.
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    EXPECT_EQ(LoginItem::defaultEntryPath(), dir.path() + u"/autostart/nivlet.desktop"_s);
    qputenv("XDG_CONFIG_HOME", saved);
}

TEST(LoginItem, EnableWritesTheEntryAndDisableRemovesIt)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/config/autostart/nivlet.desktop"_s;
    const LoginItem item(path, u"/opt/nivlet/bin/nivlet"_s);
    EXPECT_FALSE(item.isEnabled());

    item.setEnabled(true); // makes the missing folders
    EXPECT_TRUE(item.isEnabled());
    EXPECT_EQ(readAll(path),
        u"[Desktop Entry]\nType=Application\nName=Nivlet\nExec=/opt/nivlet/bin/nivlet\nTerminal=false\n"
        "X-GNOME-Autostart-enabled=true\n");
    // A visible file left beside the entry after writing would fail this.
    EXPECT_EQ(QDir(dir.path() + u"/config/autostart"_s).entryList(QDir::Files), QList<QString> { u"nivlet.desktop"_s });

    item.setEnabled(false);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(item.isEnabled());
    EXPECT_NO_THROW(item.setEnabled(false)); // nothing to remove
}

TEST(LoginItem, HiddenEntryIsOff)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/nivlet.desktop"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nExec=nivlet\nHidden=true\n");
    // Closing flushes QFile's buffer, so isEnabled() finds the whole text on disk.
    file.close();
    EXPECT_FALSE(LoginItem(path, u"nivlet"_s).isEnabled());
}

TEST(LoginItem, UnwritableLocationsThrowWithAMessage)
{
    QTemporaryDir dir;
    // The autostart folder is a file.
    QFile blocker(dir.path() + u"/autostart"_s);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const LoginItem underFile(dir.path() + u"/autostart/nivlet.desktop"_s, u"nivlet"_s);
    try {
        underFile.setEnabled(true);
        // FAIL() returns from the test instead of throwing, so the catch below sees only what
        // setEnabled() throws.
        FAIL() << "no error";
    } catch (const LoginItemError& error) {
        EXPECT_TRUE(error.localizedDescription().contains(dir.path() + u"/autostart"_s))
            << error.localizedDescription().toStdString();
    }
    EXPECT_FALSE(underFile.isEnabled());

    // The entry's own path is a folder.
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"other/nivlet.desktop"_s));
    const LoginItem onFolder(dir.path() + u"/other/nivlet.desktop"_s, u"nivlet"_s);
    EXPECT_THROW(onFolder.setEnabled(true), LoginItemError);
    EXPECT_FALSE(onFolder.isEnabled());
}

TEST(LoginItem, ExecArgumentQuotesAndEscapes)
{
    struct Case {
        const char* path;
        const char* argument;
    };
    // One backslash in a path becomes two by quoting and four by doubling, written as eight in the
    // C++ literal. A percent sign is doubled too, but needs no quotes.
    const Case cases[] = {
        { "/usr/bin/nivlet", "/usr/bin/nivlet" },
        { "/home/a b/nivlet", "\"/home/a b/nivlet\"" },
        { "/opt/100%/nivlet", "/opt/100%%/nivlet" },
        // Inside quotes `"`, "`", "$" and "\" take a backslash; the entry format then doubles every backslash.
        { "/x/$HOME/\"q\"", "\"/x/\\\\$HOME/\\\\\"q\\\\\"\"" },
        { "/x/back\\slash", "\"/x/back\\\\\\\\slash\"" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoginItem::execArgument(QString::fromUtf8(c.path)), QString::fromUtf8(c.argument)) << c.path;
    }
}

} // namespace
} // namespace nivlet
