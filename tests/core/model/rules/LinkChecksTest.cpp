#include "core/model/rules/CalendarIdCheck.h"
#include "core/model/rules/SafeLink.h"

#include <gtest/gtest.h>

using namespace nivlet;

TEST(IsValidCalendarId, AcceptsAndRejects)
{
    struct Case {
        const char* id;
        bool valid;
    };
    const Case cases[] = {
        { "alice@example.com", true },
        { "ja.japanese#holiday@group.v.calendar.google.com", true },
        { "c_188@resource.calendar.google.com", true },
        { "a.b", true },
        { "..a", true },
        { "%2F", true }, // percent signs are encoded where the id is placed
        { "会議室@example.com", true },
        { "", false },
        { ".", false },
        { "..", false },
        { "...", false },
        { "a b", false },
        { "a\tb", false },
        { "a\nb", false },
        { "a\r\n", false },
        { "\u3000a", false }, // ideographic space
        { "a\u00a0", false },
        { "a\u0085", false },
        { "a\u2028b", false },
        { "a\x01"
          "b",
            false },
        { "a\x7f", false },
        { "a\u200bb", false }, // format characters hide in plain sight
        { "a\ufeffb", false }, // mid-text: QString::fromUtf8 drops a leading one
        { "a\u202eb", false },
        { "a/b", false },
        { "../x", false },
        { "a?b", false },
        { "a?", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidCalendarId(QString::fromUtf8(c.id)), c.valid) << c.id;
    }
    EXPECT_FALSE(isValidCalendarId(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
    // Half of a surrogate pair stands for no character and could not be encoded.
    EXPECT_FALSE(isValidCalendarId(QStringLiteral("a") + QChar(0xd800) + QStringLiteral("b")));
    EXPECT_FALSE(isValidCalendarId(QStringLiteral("a") + QChar(0xdc00)));
    EXPECT_TRUE(isValidCalendarId(QString::fromUtf8("a\U0001F600b")));
}

TEST(IsValidCalendarId, LengthCountsUserPerceivedCharacters)
{
    EXPECT_TRUE(isValidCalendarId(QString(1024, u'a')));
    EXPECT_FALSE(isValidCalendarId(QString(1025, u'a')));
    // "é" written as e and a combining accent: two code units, one character.
    const QString accented = QString::fromUtf8("e\u0301");
    EXPECT_TRUE(isValidCalendarId(accented.repeated(1024)));
    EXPECT_FALSE(isValidCalendarId(accented.repeated(1025)));
    // A family emoji is one character of eleven code units.
    const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    EXPECT_FALSE(isValidCalendarId(family)); // its joiners are format characters
    const QString flag = QString::fromUtf8("\U0001F1EF\U0001F1F5"); // one character of four code units
    EXPECT_TRUE(isValidCalendarId(flag.repeated(1024)));
    EXPECT_FALSE(isValidCalendarId(flag.repeated(1024) + u'a'));
}

TEST(SafeLink, OpensOnlyHTTPSLinksToTheProvidersDomains)
{
    struct Case {
        const char* text;
        const char* opened; // nullptr: refused
    };
    const Case cases[] = {
        { "https://www.google.com/calendar/event?eid=abc", "https://www.google.com/calendar/event?eid=abc" },
        { "https://google.com", "https://google.com" },
        { "https://meet.google.com/abc-defg-hij", "https://meet.google.com/abc-defg-hij" },
        { "https://lh3.googleusercontent.com/a/b", "https://lh3.googleusercontent.com/a/b" },
        { "https://googleusercontent.com/", "https://googleusercontent.com/" },
        { " \n https://meet.google.com/abc \r\n", "https://meet.google.com/abc" },
        { "\u3000https://meet.google.com/abc\u2028", "https://meet.google.com/abc" },
        { "HTTPS://MEET.GOOGLE.COM/abc", "https://meet.google.com/abc" },
        { "https://ｍｅｅｔ.google.com/x", "https://meet.google.com/x" }, // full-width letters name the same host
        { "https://meet.google.com:8443/x", "https://meet.google.com:8443/x" },
        // The host that was checked is the host that opens, whatever stands before an "@".
        { "https://evil.example@www.google.com/", "https://evil.example@www.google.com/" },
        { "https://www.google.com@evil.example/", nullptr },
        { "https://www.google.com:443@evil.example/", nullptr },
        { "https://evil.example\\@www.google.com/", nullptr }, // browsers read the backslash as a slash
        { "https://evil.example#@www.google.com/", nullptr },
        { "https://evil.example?@www.google.com/", nullptr },
        // Other schemes, and no host.
        { "http://meet.google.com/abc", nullptr },
        { "ftp://google.com/", nullptr },
        { "javascript://google.com/%0Aalert(1)", nullptr },
        { "data:text/html,google.com", nullptr },
        { "//meet.google.com/abc", nullptr },
        { "meet.google.com/abc", nullptr },
        { "https:meet.google.com", nullptr },
        { "https:///google.com", nullptr },
        { "https://", nullptr },
        { "https://:443/", nullptr },
        // Hosts that only look like the provider's.
        { "https://evilgoogle.com/", nullptr },
        { "https://notgoogleusercontent.com/", nullptr },
        { "https://google.com.evil.example/", nullptr },
        { "https://google.com./", nullptr }, // a trailing dot names no allowed domain
        { "https://www.g\u043e\u043egle.com/", nullptr }, // Cyrillic o
        { "https://xn--ggle-55da.com/", nullptr },
        { "https://www%2Egoogle.com/", nullptr },
        { "https://google.com%00.evil.example/", nullptr },
        { "https://google.com\t.evil.example/", nullptr },
        // Texts that are no URL at all.
        { "https://meet.google.com/abc def", nullptr },
        { "", nullptr },
        { " \n ", nullptr },
    };
    for (const auto& c : cases) {
        const auto link = SafeLink::url(QString::fromUtf8(c.text), false);
        if (!c.opened) {
            EXPECT_FALSE(link) << c.text << " gave " << link->toEncoded().constData();
            continue;
        }
        ASSERT_TRUE(link) << c.text;
        EXPECT_EQ(link->toEncoded(), QByteArray(c.opened)) << c.text;
    }
    EXPECT_FALSE(SafeLink::url(std::nullopt, false));
    EXPECT_FALSE(SafeLink::url(std::nullopt, true));
}

TEST(SafeLink, AnyHTTPSHostPassesWhenAllowed)
{
    struct Case {
        const char* text;
        bool opened;
    };
    const Case cases[] = {
        { "https://example.com/x", true },
        { "https://user@example.org/", true },
        { "https://[::1]/", true },
        { " https://EXAMPLE.com ", true },
        { "http://example.com/", false },
        { "file:///etc/passwd", false },
        { "https:///x", false },
        { "example.com", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SafeLink::url(QString::fromUtf8(c.text), true).has_value(), c.opened) << c.text;
    }
}
