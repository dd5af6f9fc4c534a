/*
 * Checks how a list of command-line arguments becomes a LaunchOptions value. Arguments pass
 * through a small helper that puts a program path in front and calls LaunchOptions::parse, so the
 * tests state only what a user would type. One test pins the defaults. The other runs a table of
 * argument lists, each paired with a predicate on the parsed result, and many rows fix what
 * malformed, repeated or missing values leave behind. Rows share no state, since each is parsed
 * from scratch.
 */
#include "app/shell/LaunchOptions.h"

#include "core/model/time/ISO8601.h"

#include <gtest/gtest.h>

#include <functional>

namespace nivlet {
namespace {

using namespace Qt::Literals::StringLiterals;

// Takes the arguments without the program path, which it supplies itself as the first entry, as in
// a real argument list.
LaunchOptions parsed(std::initializer_list<const char*> arguments)
{
    QStringList list { QStringLiteral("/usr/bin/nivlet") };
    for (const char* argument : arguments) {
        // Decoded as UTF-8 because a row of the table passes full-width digits; Latin-1 would turn
        // each into several unrelated characters.
        list.append(QString::fromUtf8(argument));
    }
    return LaunchOptions::parse(list);
}

TEST(LaunchOptions, DefaultsWithOnlyTheProgramPath)
{
    const LaunchOptions options = parsed({});
    // This comparison alone would still hold if a default changed, as both sides would change
    // together. The literal values below are what pin the defaults, and the table relies on them
    // wherever a bad value must leave the old one.
    EXPECT_EQ(options, LaunchOptions());
    EXPECT_EQ(options.snapshotSize, QSizeF(1440, 900));
    EXPECT_EQ(options.editorDay, 2);
    // Minutes from midnight: 14 × 60 = 840, so 14:00.
    EXPECT_EQ(options.editorMinutes, 840);
    EXPECT_EQ(options.settingsTab, u"general");
    // A list without even a program path must parse too, and give the defaults.
    EXPECT_EQ(LaunchOptions::parse({}), LaunchOptions());
}

// An option given last without its value does not act alike everywhere: --group, --snapshot,
// --only and --now drop an earlier value, --settings-tab goes back to general, and --size keeps
// the size already read. For --only, an empty value differs from a missing one: the first gives a
// list with no entries, the second no list.
TEST(LaunchOptions, ReadsEachOptionByItsRules)
{
    using Check = std::function<bool(const LaunchOptions&)>;
    struct Case {
        // Refers to an array that lives as long as the Case initialized in place from the braces.
        // Copying a Case into a longer-lived container would copy the reference but not the
        // strings' array, leaving it dangling.
        std::initializer_list<const char*> arguments;
        Check check;
    };
    // Lets a row compare moments, not text: 09:00 at +09:00 equals 00:00Z. Declared before the
    // table because a check captures it by reference.
    const auto now = [](const char* text) { return ISO8601::parse(QString::fromLatin1(text)); };
    // A size is taken whole or not at all: x1600xx900x yields 1600 and 900 since empty parts drop
    // out, while 0x10x600 has three numbers and changes nothing. For --editor-at, day and time
    // stand or fall separately: 3,10:00:00 sets day 3 but leaves 840. The hour has no upper limit
    // of 24, so 25:30 gives 25 × 60 + 30 = 1530. At the int limit, 35791394 × 60 = 2147483640
    // still fits, and adding 2147483647 is what overflows.
    const Case cases[] = {
        { { "--foo", "bar", "--demo" }, [](auto& o) { return o.demo; } },
        // A value option consumes whatever follows it.
        { { "--group", "--demo" }, [](auto& o) { return o.group == u"--demo" && !o.demo; } },
        { { "--dark", "--light" }, [](auto& o) { return o.appearance == u"light"; } },
        { { "--group", "A", "--group", "B" }, [](auto& o) { return o.group == u"B"; } },
        { { "--group", "A", "--group" }, [](auto& o) { return !o.group; } },
        { { "--DEMO" }, [](auto& o) { return !o.demo; } },
        { { "--availability", "--editor", "--settings" },
            [](auto& o) { return o.availability && o.editor && o.settings; } },
        { { "--snapshot", "out.png", "--script", "s.json" },
            [](auto& o) { return o.snapshot == u"out.png" && o.script == u"s.json"; } },
        { { "--snapshot", "out.png", "--snapshot" }, [](auto& o) { return !o.snapshot; } },
        { { "--settings-tab", "rooms" }, [](auto& o) { return o.settings && o.settingsTab == u"rooms"; } },
        { { "--settings-tab", "rooms", "--settings-tab" },
            [](auto& o) { return o.settings && o.settingsTab == u"general"; } },
        // Size.
        { { "--size", "1600x1000" }, [](auto& o) { return o.snapshotSize == QSizeF(1600, 1000); } },
        { { "--size", "800x600", "--size" }, [](auto& o) { return o.snapshotSize == QSizeF(800, 600); } },
        { { "--size", "1600X1000" }, [](auto& o) { return o.snapshotSize == QSizeF(1440, 900); } },
        { { "--size", "1600x" }, [](auto& o) { return o.snapshotSize == QSizeF(1440, 900); } },
        { { "--size", "axb" }, [](auto& o) { return o.snapshotSize == QSizeF(1440, 900); } },
        { { "--size", "1600.5x900" }, [](auto& o) { return o.snapshotSize == QSizeF(1600.5, 900); } },
        { { "--size", "x1600xx900x" }, [](auto& o) { return o.snapshotSize == QSizeF(1600, 900); } },
        { { "--size", "-800x600" }, [](auto& o) { return o.snapshotSize == QSizeF(-800, 600); } },
        { { "--size", "nanx600" }, [](auto& o) { return o.snapshotSize == QSizeF(1440, 900); } },
        { { "--size", "infx600" }, [](auto& o) { return o.snapshotSize == QSizeF(1440, 900); } },
        { { "--size", "0x10x600" }, [](auto& o) { return o.snapshotSize == QSizeF(1440, 900); } },
        { { "--size", "1e999x600" }, [](auto& o) { return o.snapshotSize == QSizeF(1440, 900); } },
        { { "--size", "1600x900x3" }, [](auto& o) { return o.snapshotSize == QSizeF(1440, 900); } },
        // A final line feed is not part of a number.
        { { "--size", "1600x1000\n" }, [](auto& o) { return o.snapshotSize == QSizeF(1440, 900); } },
        { { "--size", "1600\nx1000" }, [](auto& o) { return o.snapshotSize == QSizeF(1440, 900); } },
        // Editor time.
        { { "--editor-at", "3,9:30" }, [](auto& o) { return o.editor && o.editorDay == 3 && o.editorMinutes == 570; } },
        { { "--editor-at", "9:30" }, [](auto& o) { return o.editorDay == 2 && o.editorMinutes == 570; } },
        { { "--editor-at", "3" }, [](auto& o) { return o.editor && o.editorDay == 2 && o.editorMinutes == 840; } },
        { { "--editor-at", "1,2,10:00" }, [](auto& o) { return o.editorDay == 2 && o.editorMinutes == 600; } },
        { { "--editor-at", "3,10:00:00" }, [](auto& o) { return o.editorDay == 3 && o.editorMinutes == 840; } },
        { { "--editor-at", "3,x:10:30" }, [](auto& o) { return o.editorDay == 3 && o.editorMinutes == 630; } },
        { { "--editor-at", "3,25:30" }, [](auto& o) { return o.editorMinutes == 1530; } },
        { { "--editor-at", "-1,-1:+30" }, [](auto& o) { return o.editorDay == -1 && o.editorMinutes == -30; } },
        { { "--editor-at" }, [](auto& o) { return o.editor && o.editorDay == 2 && o.editorMinutes == 840; } },
        { { "--editor-at", "0x3,0x9:0x30" }, [](auto& o) { return o.editorDay == 2 && o.editorMinutes == 840; } },
        { { "--editor-at", "3.5,9.5:30" }, [](auto& o) { return o.editorDay == 2 && o.editorMinutes == 840; } },
        // Too large for a day count, or hours × 60 + minutes beyond an int: the old values stay.
        { { "--editor-at", "99999999999,1:00" }, [](auto& o) { return o.editorDay == 2 && o.editorMinutes == 60; } },
        { { "--editor-at", "1,40000000:0" }, [](auto& o) { return o.editorDay == 1 && o.editorMinutes == 840; } },
        { { "--editor-at", "1,35791394:2147483647" }, [](auto& o) { return o.editorMinutes == 840; } },
        { { "--editor-at", "1,-35791395:-8" }, [](auto& o) { return o.editorMinutes == 840; } },
        { { "--editor-at", "１,９:３０" }, [](auto& o) { return o.editorDay == 2 && o.editorMinutes == 840; } },
        { { "--editor-at", "3,9:30\n" }, [](auto& o) { return o.editorDay == 3 && o.editorMinutes == 840; } },
        { { "--editor-at", "3\n,9:30" }, [](auto& o) { return o.editorDay == 2 && o.editorMinutes == 570; } },
        // Calendar list.
        { { "--only", "a,,b," }, [](auto& o) { return o.only == QList<QString> { u"a"_s, u"b"_s }; } },
        { { "--only", "" }, [](auto& o) { return o.only && o.only->isEmpty(); } },
        { { "--only", ",," }, [](auto& o) { return o.only && o.only->isEmpty(); } },
        { { "--only", " a , b" }, [](auto& o) { return o.only == QList<QString> { u" a "_s, u" b"_s }; } },
        { { "--only", "a", "--only" }, [](auto& o) { return !o.only; } },
        // Current time.
        { { "--now", "2026-01-05T09:00:00+09:00" },
            [&](auto& o) { return o.now && o.now == now("2026-01-05T00:00:00Z"); } },
        { { "--now", "2026-01-05T00:00:00.250Z" }, [](auto& o) { return o.now.has_value(); } },
        { { "--now", "2026-01-05" }, [](auto& o) { return !o.now; } },
        { { "--now", "tomorrow" }, [](auto& o) { return !o.now; } },
        { { "--now", "2026-01-05T09:00:00Z\n" }, [](auto& o) { return !o.now; } },
        { { "--now", "2026-01-05T09:00:00Z", "--now", "nonsense" }, [](auto& o) { return !o.now; } },
        { { "--now", "2026-01-05T09:00:00Z", "--now" }, [](auto& o) { return !o.now; } },
    };
    for (const auto& c : cases) {
        // The rows have no names, so the arguments joined by spaces identify a failing one.
        QStringList shown;
        for (const char* argument : c.arguments) {
            shown.append(QString::fromUtf8(argument));
        }
        // EXPECT, not ASSERT, so one failing row does not hide the results of those after it.
        EXPECT_TRUE(c.check(parsed(c.arguments))) << qPrintable(shown.join(u' '));
    }
}

} // namespace
} // namespace nivlet
