/*
 * Builds the same JSON objects in two ways, by inserting members one at a time and by decoding
 * text, and checks that both routes give the same members, order, equality and encoded bytes. The
 * expected results come from sorting QStrings, from literal text or from the loop that built the
 * input. The small helpers turn a value or an object into something GoogleTest can compare and
 * print. Copies, look-ups by QString and look-ups by Latin-1 view are checked on the same objects,
 * so a difference between those paths shows up here.
 */
#include "core/model/json/JSONObject.h"

#include "core/model/json/JSONValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace nivlet;
using namespace Qt::StringLiterals;

namespace {

using Object = JSONValue::Object;

// An Object converts to JSONValue by itself, so callers pass either one. A value holding a number
// that is not finite would make encode throw here.
std::string compactText(const JSONValue& value)
{
    return value.encode().toStdString();
}

// Walks the iterators instead of calling keys(), so the order under test is the one a plain loop
// over the object sees.
QList<QString> keysOf(const Object& object)
{
    QList<QString> keys;
    for (auto it = object.cbegin(); it != object.cend(); ++it) {
        keys.append(it.key());
    }
    return keys;
}

// 0, 1, ... count - 1 in a scattered order.
QList<int> scattered(int count)
{
    QList<int> order;
    for (int i = 0; i < count; ++i) {
        // Gives each number once only because 7919 is prime and does not divide count: for 1000
        // the order starts 0, 919, 838, 757. The long long factor keeps the product from
        // overflowing int for large counts.
        order.append(int((i * 7919LL) % count));
    }
    return order;
}

} // namespace

TEST(JSONObject, KeepsKeysInCodeUnitOrderHoweverBuilt)
{
    // UTF-16 code unit order: a surrogate pair (U+D83D...) before U+FF5A, though its code point is larger.
    const QList<QString> given = { u"b"_s, u"a"_s, u""_s, u"Z"_s, u"\u00E9"_s, u"e\u0301"_s, u"\U0001F600"_s,
        u"\uFF5A"_s, u"aa"_s, u"a"_s + QChar(0) };
    QList<QString> expected = given;
    std::sort(expected.begin(), expected.end());

    Object inserted;
    // Inserting from the back gives the two objects different arrival orders, neither of them
    // sorted, so an order that merely follows insertion would fail.
    for (auto it = given.crbegin(); it != given.crend(); ++it) {
        inserted.insert(*it, *it);
    }
    QByteArray json = "{";
    for (const auto& key : given) {
        // The size is 1 while only the brace is there, which is how the first member goes without
        // a comma. Keys pass through encode because one of them ends in U+0000, which JSON text
        // must hold as an escape.
        json += (json.size() > 1 ? "," : "") + JSONValue(key).encode() + ":" + JSONValue(key).encode();
    }
    json += "}";
    const JSONValue decoded = JSONValue::decode(json);
    ASSERT_TRUE(decoded.ifObject());

    EXPECT_EQ(keysOf(inserted), expected);
    EXPECT_EQ(keysOf(*decoded.ifObject()), expected);
    EXPECT_TRUE(JSONValue(inserted) == decoded) << compactText(inserted) << " vs " << compactText(decoded);
    EXPECT_EQ(compactText(inserted), compactText(decoded));
    EXPECT_EQ(qHash(JSONValue(inserted), 3), qHash(decoded, 3));
    const QString written = uR"({"":"","Z":"Z","a":"a","a\u0000":"a\u0000","aa":"aa","b":"b",)"_s
        + u"\"e\u0301\":\"e\u0301\",\"\u00E9\":\"\u00E9\",\"\U0001F600\":\"\U0001F600\",\"\uFF5A\":\"\uFF5A\"}"_s;
    EXPECT_EQ(compactText(inserted), written.toStdString());
}

TEST(JSONObject, ManyMembersFindEveryKeyAndNoOther)
{
    constexpr int count = 1000;
    const auto key = [](int i) { return u"k"_s + QString::number(i * 2); }; // only even numbers: gaps between keys
    Object built;
    QByteArray json = "{";
    for (int round = 0; round < 2; ++round) {
        for (const int i : scattered(count)) {
            // The second round writes each key again with a value larger by count: k10 gets 5 and
            // then 1005. The size must stay 1000 and the look-ups must find 1005.
            built.insert(key(i), round * count + i);
            json += (json.size() > 1 ? "," : "") + JSONValue(key(i)).encode() + ":"
                + QByteArray::number(round * count + i);
        }
    }
    json += "}";
    const JSONValue decoded = JSONValue::decode(json);
    ASSERT_TRUE(decoded.ifObject());
    const Object& read = *decoded.ifObject();

    // The cast gives both list elements the same pointer type, without which the type of the
    // braced list could not be deduced.
    for (const Object* object : { static_cast<const Object*>(&built), &read }) {
        ASSERT_EQ(object->size(), count);
        for (int i = 0; i < count; ++i) {
            const auto found = object->constFind(key(i));
            ASSERT_NE(found, object->cend()) << i;
            EXPECT_EQ(found->numberValue(), count + i) << "the later of a repeated key wins";
            EXPECT_EQ(object->constFind(QLatin1StringView(key(i).toLatin1())), found);
        }
        // These fall before the first key, after the last and into gaps between: k1 sorts between
        // k0 and k10, and k2000 between k200 and k202. K0 differs from a present key in case
        // alone.
        for (const QString& missing :
            { u"a"_s, u"k"_s, u"k1"_s, u"k01"_s, u"k20x"_s, u"k1999"_s, u"k2000"_s, u"l"_s, u"K0"_s, u""_s }) {
            EXPECT_EQ(object->constFind(missing), object->cend()) << missing.toStdString();
            EXPECT_FALSE(object->contains(QLatin1StringView(missing.toLatin1()))) << missing.toStdString();
            EXPECT_EQ(decoded.member(missing), nullptr);
        }
    }
    EXPECT_TRUE(JSONValue(built) == decoded);
    EXPECT_EQ(JSONValue(built).encode(), decoded.encode());
}

TEST(JSONObject, CopiesChangeAlone)
{
    const Object original { { u"a"_s, 1 }, { u"b"_s, JSONValue::object({ { u"c"_s, 2 } }) }, { u"d"_s, nullptr } };
    const std::string before = compactText(original);

    Object changed = original;
    changed.insert(u"a"_s, 10);
    changed.insert(u"0"_s, "new");
    EXPECT_EQ(changed.remove(u"d"_s), 1);
    EXPECT_EQ(changed.remove(u"missing"_s), 0);
    EXPECT_TRUE(changed.take(QLatin1StringView("b")) == JSONValue::object({ { u"c"_s, 2 } }));
    // The line before has already taken "b", and taking an absent key gives JSON null instead of
    // failing.
    EXPECT_TRUE(changed.take(u"b"_s).isNull());
    // Indexing adds the missing "e", while the next line overwrites the 10 inserted earlier under
    // "a".
    changed[u"e"_s] = JSONValue::array({ 1 });
    changed[u"a"_s] = 11;

    EXPECT_EQ(compactText(original), before);
    EXPECT_EQ(compactText(changed), R"({"0":"new","a":11,"e":[1]})");
    EXPECT_FALSE(original == changed);

    Object emptied = original;
    emptied.clear();
    EXPECT_TRUE(emptied.isEmpty());
    EXPECT_TRUE(emptied == Object());
    EXPECT_EQ(original.size(), 3);
    EXPECT_TRUE(original.value(u"a"_s) == JSONValue(1));
    EXPECT_TRUE(original.value(u"x"_s, "fallback") == JSONValue("fallback"));
    EXPECT_EQ(original.keys(), (QList<QString> { u"a"_s, u"b"_s, u"d"_s }));
}

// Keys beyond Latin-1 sort among Latin-1 ones by code unit; a look-up by Latin-1 text must take its bytes as
// unsigned, or "é" (0xE9) would be sought below "a". A key written twice, once escaped, is one member.
TEST(JSONObject, FindsEveryKindOfKeyByItsOwnCodeUnits)
{
    const QString longKey = QString(300, u'鍵');
    const QList<QString> keys = { u""_s, u"a"_s, u"z"_s, u"\u00E9"_s, u"\u00FF"_s, u"e\u0301"_s, u"日本"_s, u"日本語"_s,
        u"\U0001F600"_s, u"\uFF5A"_s, longKey };
    QByteArray json = "{";
    for (int i = 0; i < keys.size(); ++i) {
        json += JSONValue(keys[i]).encode() + ":" + QByteArray::number(i) + ",";
    }
    // The escapes spell 日本, already written with value 6, so this repeat must replace that value
    // and leave the member count at 11. The loop ends each member with a comma because this one
    // follows.
    json += R"("\u65e5\u672c": "last"})";
    const JSONValue decoded = JSONValue::decode(json);
    ASSERT_TRUE(decoded.ifObject());
    Object built;
    for (int i = 0; i < keys.size(); ++i) {
        built.insert(keys[i], i);
    }
    built.insert(u"日本"_s, "last");

    for (const Object* object : { static_cast<const Object*>(&built), decoded.ifObject() }) {
        ASSERT_EQ(object->size(), keys.size());
        for (int i = 0; i < keys.size(); ++i) {
            const JSONValue expected = keys[i] == u"日本"_s ? JSONValue("last") : JSONValue(i);
            const auto found = object->constFind(keys[i]);
            ASSERT_NE(found, object->cend()) << i;
            EXPECT_EQ(found.key(), keys[i]);
            EXPECT_TRUE(*found == expected) << i;
            // Converting to Latin-1 loses characters outside it, so the way back tells which keys
            // can be sought by Latin-1 view: the empty one, a, z, é and ÿ.
            if (const QByteArray latin1 = keys[i].toLatin1(); QString::fromLatin1(latin1) == keys[i]) {
                EXPECT_EQ(object->constFind(QLatin1StringView(latin1)), found) << i;
            }
        }
        // Canonically equal to a key present, or next to one in code unit order: no member.
        for (const QString& missing : { u"\u00E8"_s, u"e"_s, u"\u00FE"_s, u"\u0100"_s, u"e\u0300"_s, u"日"_s,
                 u"日本語語"_s, u"\U0001F601"_s, longKey.left(299), longKey + u'鍵' }) {
            EXPECT_EQ(object->constFind(missing), object->cend()) << missing.toStdString();
        }
        for (const char* missing : { "\xE8", "\xEA", "\xFE", "e", "{" }) {
            EXPECT_FALSE(object->contains(QLatin1StringView(missing))) << missing;
        }
    }
    EXPECT_EQ(decoded.stringMember(u"日本"_s), u"last"_s);
    EXPECT_TRUE(decoded.member(u"e\u0301"_s) && *decoded.member(u"e\u0301"_s) == JSONValue(5));
    EXPECT_TRUE(JSONValue(built) == decoded);
    EXPECT_EQ(JSONValue(built).encode(), decoded.encode());
}
