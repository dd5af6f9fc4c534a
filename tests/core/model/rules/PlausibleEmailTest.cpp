#include "core/model/rules/PlausibleEmail.h"

#include <gtest/gtest.h>

using namespace nivlet;

TEST(IsPlausibleEmail, AcceptsAndRejects)
{
    struct Case {
        const char* text;
        bool plausible;
    };
    const Case cases[] = {
        { "alice@example.com", true },
        { "  alice@example.com\n", true }, // trimmed before the checks
        { "\talice@example.com ", true },
        { "alice.@example..com", true }, // dots are only checked at the domain's ends
        { "a+b@x.jp", true },
        { "alice@example", false },
        { "@example.com", false },
        { "a@b@example.com", false },
        { "alice@.example.com", false },
        { "alice@example.com.", false },
        { "ali ce@example.com", false },
        { "alice@exam\u00A0ple.com", false }, // a no-break space is white space too
        { "alice,bob@example.com", false },
        { "alice@example.com;", false },
        { "Alice <alice@example.com>", false },
        { "<alice@example.com", false },
        { "", false },
        { "   ", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isPlausibleEmail(QString::fromUtf8(c.text)), c.plausible) << c.text;
    }
}

TEST(IsPlausibleEmail, LengthCountsUserPerceivedCharacters)
{
    const QString domain = QStringLiteral("@example.com"); // 12 characters
    EXPECT_TRUE(isPlausibleEmail(QString(242, u'a') + domain));
    EXPECT_FALSE(isPlausibleEmail(QString(243, u'a') + domain));
    // 242 accented letters, each a letter and a combining mark: 484 UTF-16 units, 254 characters.
    QString accented;
    for (int i = 0; i < 242; ++i) {
        accented += QStringLiteral("e\u0301");
    }
    EXPECT_TRUE(isPlausibleEmail(accented + domain));
    EXPECT_FALSE(isPlausibleEmail(accented + QStringLiteral("e") + domain));
    // Surrounding spaces do not count.
    EXPECT_TRUE(isPlausibleEmail(QStringLiteral("   ") + QString(242, u'a') + domain + QStringLiteral("  ")));
}
