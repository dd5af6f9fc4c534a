#include "app/settings/ListField.h"

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using namespace Qt::StringLiterals;

using namespace ListField;

TEST(ListField, ListFromText)
{
    struct Case {
        const char* text;
        QList<QString> list;
    };
    const Case cases[] = {
        // Spaces around, two commas in a row, an ideographic comma, a line feed.
        { " 移動 ,, 有給 、\n 不在 ", { u"移動"_s, u"有給"_s, u"不在"_s } }, { " , 、\n ,", {} }, { "", {} },
        { "daily stand-up, 1on1", { u"daily stand-up"_s, u"1on1"_s } }, // inner spaces stay
        { "\u3000外出\t,\u3000", { u"外出"_s } }, // ideographic space and tabs are trimmed
        { "a，b;c", { u"a，b;c"_s } }, // a full-width comma and ";" do not separate
        { "Room,room,Room", { u"Room"_s, u"room"_s, u"Room"_s } }, // case and duplicates kept
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listFromText(QString::fromUtf8(c.text)), c.list) << c.text;
    }
}

TEST(ListField, SplitKeepsPiecesAsTheyAre)
{
    EXPECT_EQ(splitListText(u",, a ,b、\n"), (QList<QString> { u" a "_s, u"b"_s }));
    EXPECT_EQ(splitListText(u" "), QList<QString> { u" "_s });
}

TEST(ListField, TextFromList)
{
    EXPECT_EQ(textFromList({ u"a"_s, u"b"_s }), u"a, b");
    EXPECT_EQ(textFromList({}), u"");
    EXPECT_EQ(listFromText(textFromList({ u"x y"_s, u"z"_s })), (QList<QString> { u"x y"_s, u"z"_s }));
}

} // namespace
} // namespace nivlet
