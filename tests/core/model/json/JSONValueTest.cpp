/*
 * Checks reading and writing of JSON through JSONValue: what text decodes to, which error a bad
 * text gives and where, and what text a value encodes to. Most tests walk a table of cases and
 * stream the case's text into the failure message. Valid input goes through decoded and encoded,
 * which let a JSONError escape and fail the test, while decodeError catches it and returns its
 * message for comparison. The later tests cover the value itself: accessors, equality and hashing.
 */
#include "core/model/json/JSONValue.h"

#include "core/model/json/JSONError.h"

#include <QHashFunctions>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

using namespace nivlet;
using namespace std::string_view_literals;
using namespace Qt::StringLiterals;

namespace {

// The compact text, or a note for a value that has none.
std::string describe(const JSONValue& value)
{
    // The equality tests print values holding NaN, which encode refuses. Without the catch,
    // composing the message of a failed check would throw and hide the check.
    try {
        return value.encode().toStdString();
    } catch (const JSONError&) {
        return "(holds a number that is not finite)";
    }
}

JSONValue decoded(const char* utf8)
{
    // The view's length is taken up to the terminating NUL, so a text with a NUL byte inside would
    // be cut there.
    return JSONValue::decode(QByteArrayView(utf8));
}

std::string encoded(const JSONValue& value, JSONEncodeOptions options = {})
{
    return value.encode(options).toStdString();
}

// The message of the JSONError that decoding throws, or "" when it decodes.
std::string decodeError(QByteArrayView utf8)
{
    try {
        JSONValue::decode(utf8);
    } catch (const JSONError& error) {
        // Other exception types are not caught, so they reach GoogleTest as a failure and cannot
        // pass for a decoding error.
        return error.localizedDescription().toStdString();
    }
    return {};
}

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

namespace nivlet {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// JSONValue and not in the unnamed one above.
void PrintTo(const JSONValue& value, std::ostream* os);
void PrintTo(const JSONValue& value, std::ostream* os)
{
    *os << describe(value);
}
} // namespace nivlet

TEST(JSONValueDecode, GivesEachKindItsOwnCase)
{
    // The kind is checked apart from equality because expected is itself made by implicit
    // conversion: true becomes a bool, 1 a number, "1" a string and nullptr a null. A conversion
    // and a decoder that went wrong in the same way would otherwise agree.
    struct Case {
        const char* json;
        JSONValue expected;
        JSONValue::Kind kind;
    };
    const Case cases[] = {
        { "true", true, JSONValue::Kind::bool_ },
        { "false", false, JSONValue::Kind::bool_ },
        { "1", 1, JSONValue::Kind::number },
        { "\"1\"", "1", JSONValue::Kind::string },
        { "\"true\"", "true", JSONValue::Kind::string },
        { "null", nullptr, JSONValue::Kind::null },
        { "[]", JSONValue::Array {}, JSONValue::Kind::array },
        { "{}", JSONValue::Object {}, JSONValue::Kind::object },
        { " \t\r\n 7 \n", 7, JSONValue::Kind::number },
        { "-0", -0.0, JSONValue::Kind::number },
        { "-12.5e-1", -1.25, JSONValue::Kind::number },
        { "1E2", 100, JSONValue::Kind::number },
        { "0.1", 0.1, JSONValue::Kind::number },
        { "123456789012345", 123456789012345.0, JSONValue::Kind::number },
        { "1e-400", 0, JSONValue::Kind::number }, // too small for a double: zero, not an error
        { "5e-324", 5e-324, JSONValue::Kind::number },
        { "1.7976931348623157e308", 1.7976931348623157e308, JSONValue::Kind::number },
        { "\xEF\xBB\xBF{}", JSONValue::Object {}, JSONValue::Kind::object }, // byte order mark
        { "[1, \"a\", [true, null], {\"k\": {}}]",
            JSONValue::array({ 1, "a", JSONValue::array({ true, nullptr }),
                JSONValue::object({ { u"k"_s, JSONValue::Object {} } }) }),
            JSONValue::Kind::array },
        { "{\"b\": 2, \"a\": 1}", JSONValue::object({ { u"a"_s, 1 }, { u"b"_s, 2 } }), JSONValue::Kind::object },
        { "{\"a\": 1, \"a\": 2}", JSONValue::object({ { u"a"_s, 2 } }), JSONValue::Kind::object }, // the last one wins
        { "{\"a\\u0062\": 1}", JSONValue::object({ { u"ab"_s, 1 } }), JSONValue::Kind::object },
    };
    for (const auto& c : cases) {
        const JSONValue value = decoded(c.json);
        EXPECT_EQ(value.kind(), c.kind) << c.json;
        EXPECT_EQ(value, c.expected) << c.json;
    }
}

// Long documents share repeated texts and small objects while reading; each element must still be its own.
TEST(JSONValueDecode, ManySmallTextsAndObjectsKeepTheirOwnValues)
{
    QByteArray json = "[";
    JSONValue::Array expected;
    for (int i = 0; i < 5000; ++i) {
        // The remainder makes element 1500 repeat k0 and v0 of element 0, so 5000 elements hold
        // 1500 distinct pairs and each comes three or four times. A mix-up between a shared text
        // and its neighbour then shows in the whole-array comparison.
        const QByteArray number = QByteArray::number(i % 1500);
        json += (i ? ",{\"k" : "{\"k") + number + "\": \"v" + number + "\"}";
        expected.append(
            JSONValue::object({ { u"k"_s + QString::number(i % 1500), u"v"_s + QString::number(i % 1500) } }));
    }
    json += "]";
    EXPECT_EQ(JSONValue::decode(json), JSONValue(expected));
}

// Short strings of a document share blocks of memory; each must outlive the document and change on its own.
TEST(JSONValueDecode, StringsOutliveTheirDocumentAndChangeAlone)
{
    QByteArray json = "[";
    QList<QString> expected;
    for (int i = 0; i < 2000; ++i) {
        const QByteArray number = QByteArray::number(i);
        // Each round adds two strings, a plain ASCII one and one with non-ASCII text and an
        // escaped line feed, so round i fills positions 2i and 2i + 1.
        json += (i ? ",\"text" : "\"text") + number + "\",\"日本" + number + "\\n\"";
        expected.append(u"text"_s + QString::number(i));
        expected.append(u"日本"_s + QString::number(i) + u"\n"_s);
    }
    // Around the length where strings get memory of their own.
    json += ",\"" + QByteArray(256, 'x') + "\",\"" + QByteArray(257, 'y') + "\",\"\"]";
    expected.append(QString(256, u'x'));
    expected.append(QString(257, u'y'));
    expected.append(u""_s);

    // The copies leave the inner block after the document is destroyed. A string that merely
    // pointed into the document's memory would be left dangling.
    QList<QString> kept;
    {
        const JSONValue document = JSONValue::decode(json);
        ASSERT_TRUE(document.ifArray());
        for (const auto& element : *document.ifArray()) {
            ASSERT_TRUE(element.ifString());
            kept.append(*element.ifString());
        }
    }
    // Both lists get the same edits on neighbouring strings: text5 grows at its end, 日本5 at its
    // front and is then squeezed, and text6 shrinks to one character. An edit that spilled into a
    // neighbour in shared memory would make the lists differ.
    for (QList<QString>* texts : { &kept, &expected }) {
        (*texts)[10].append(u'!');
        (*texts)[11].prepend(u'?');
        (*texts)[11].squeeze();
        (*texts)[12].resize(1);
    }
    EXPECT_EQ(kept, expected);
    // QString treats a null and an empty string as equal, so the comparison above cannot tell them
    // apart. An empty JSON string must decode to an empty text that is not null.
    EXPECT_FALSE(kept.last().isNull());

    // The last string left in its block may change in place and grow past it.
    QString last = kept[0];
    // Clearing the list drops the other decoded strings, which leaves last as the one still using
    // its memory.
    kept.clear();
    last.append(u'z');
    EXPECT_EQ(last, u"text0z"_s);
    last.append(QString(5000, u'z'));
    EXPECT_EQ(last, u"text0z"_s + QString(5000, u'z'));
}

// An object of any size keeps the last value of a name given more than once, wherever the repeats stand.
TEST(JSONValueDecode, RepeatedNamesKeepTheLastValueInObjectsOfAnySize)
{
    for (const int size : { 2, 33, 300 }) {
        // The repeated name stands first, in the middle or last among the numbers. It is written
        // three times in total: before the loop, in its turn within it, and at the end.
        for (const int repeated : { 0, size / 2, size - 1 }) {
            const QByteArray name = "\"k" + QByteArray::number(repeated) + "\"";
            QByteArray json = "{" + name + ": \"first\"";
            JSONValue::Object expected;
            for (int j = 0; j < size; ++j) {
                // The step of 7 shares no factor with 2, 33 or 300, so k takes each value below
                // size once. For 33 it starts 32, 6, 13, 20.
                const int k = (size - 1 + j * 7) % size; // every name once, out of order
                json += ", \"k" + QByteArray::number(k) + "\": " + QByteArray::number(k);
                expected.insert(u"k"_s + QString::number(k), k);
            }
            json += ", " + name + ": \"last\"}";
            expected.insert(u"k"_s + QString::number(repeated), "last");
            const JSONValue value = JSONValue::decode(json);
            EXPECT_EQ(value, JSONValue(expected)) << json.toStdString();
            // The three spellings of the repeated name must end up as one member, or the count
            // would exceed size.
            EXPECT_EQ(value.ifObject()->size(), size);
        }
    }
}

TEST(JSONValueDecode, ReadsStringsExactly)
{
    struct Case {
        const char* json;
        // The sv literals carry their length, so the U+0000 row expects a string of one unit
        // instead of an empty one.
        std::u16string_view expected;
    };
    // The long row of bytes takes U+0080 and U+07FF, the ends of the two-byte range, then U+0800,
    // U+FFFF and U+10FFFF at the edges of the longer forms. U+007F is accepted unescaped, since
    // JSON demands escapes just below U+0020.
    const Case cases[] = {
        { R"("")", u""sv },
        { R"("\"\\\/\b\f\n\r\t")", u"\"\\/\b\f\n\r\t"sv },
        { R"("\u00e9\u00C9\u65e5")", u"éÉ日"sv },
        { R"("\ud83d\ude00")", u"😀"sv }, // a surrogate pair makes one character
        { R"("\u0000")", u"\0"sv },
        { "\"日本語 and ASCII\"", u"日本語 and ASCII"sv },
        { "\"\xF0\x9F\x98\x80\"", u"😀"sv },
        { "\"\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF\"", u"\u0080\u07FF\u0800\uFFFF\U0010FFFF"sv },
        { "\"caf\xC3\xA9\\n\"", u"café\n"sv },
        { "\"\x7F\"", u"\x7F"sv },
    };
    for (const auto& c : cases) {
        const JSONValue value = JSONValue::decode(QByteArrayView(c.json, qsizetype(std::strlen(c.json))));
        const QString expected = QString::fromUtf16(c.expected.data(), qsizetype(c.expected.size()));
        ASSERT_TRUE(value.ifString()) << c.json;
        EXPECT_EQ(*value.ifString(), expected) << c.json;
    }
}

TEST(JSONValueDecode, TwentyDigitIntegerLosesPrecision)
{
    const JSONValue value = decoded("12345678901234567890");
    ASSERT_EQ(value.kind(), JSONValue::Kind::number);
    // The literal rounds to the same double as the decoder's result. Doubles of this size lie 2048
    // apart, so the nearest is 12345678901234567168 and the original digits cannot come back from
    // encode.
    EXPECT_EQ(*value.numberValue(), 12345678901234567890.0);
    EXPECT_NE(value.encode(), "12345678901234567890");
}

TEST(JSONValueDecode, RefusesBadInputSayingWhere)
{
    struct Case {
        const char* json;
        const char* message; // a part of the error's text
    };
    const Case cases[] = {
        { "", "line 1, column 1 (byte 0): no JSON value" }, { "  \n ", "line 2, column 2 (byte 4): no JSON value" },
        { "[1, 2", "(byte 5): the input ends inside an array" },
        { "{\"a\": 1", "(byte 7): the input ends inside an object" },
        { "{\"a\": ", "the input ends where a value should start" }, { "[1,]", "(byte 3): a value was expected" },
        { "[1 2]", "(byte 3): ',' or ']' was expected" }, { "{\"a\" 1}", "':' was expected" },
        { "{a: 1}", "a member name in quotes was expected" }, { "{\"a\": 1,}", "a member name in quotes was expected" },
        { "{\"a\": 1 \"b\": 2}", "',' or '}' was expected" },
        { "1 2", "(byte 2): unexpected text after the JSON value" }, { "{} x", "unexpected text after the JSON value" },
        { "tru", "a value was expected" }, { "True", "a value was expected" }, { "nul", "a value was expected" },
        { "NaN", "a value was expected" }, { "Infinity", "a value was expected" }, { "'a'", "a value was expected" },
        { "01", "a number must not start with 0" }, { "-", "a digit was expected" }, { "-a", "a digit was expected" },
        { "+1", "a value was expected" }, { ".5", "a value was expected" },
        { "1.", "a digit was expected after the decimal point" },
        { "1.e5", "a digit was expected after the decimal point" }, { "1e", "a digit was expected in the exponent" },
        { "1e+", "a digit was expected in the exponent" }, { "1e400", "the number is too large" },
        { "-1e400", "the number is too large" }, { "\"abc", "(byte 0): the string is not terminated" },
        { "\"abc\\", "the string is not terminated" }, { "\"abc\\\"", "the string is not terminated" },
        { "\"a\tb\"", "(byte 2): a control character must be escaped" },
        { "\"a\nb\"", "a control character must be escaped" }, { "\"\\x\"", "an unknown escape sequence" },
        { "\"\\u12\"", "four hexadecimal digits" }, { "\"\\u12G4\"", "four hexadecimal digits" },
        { "\"\\ud800\"", "a high surrogate escape without a low surrogate" },
        { "\"\\ud800x\"", "a high surrogate escape without a low surrogate" },
        { "\"\\ud800\\u0041\"", "a high surrogate escape without a low surrogate" },
        { "\"\\ud800\\ud800\"", "a high surrogate escape without a low surrogate" },
        { "\"\\udc00\"", "a low surrogate escape without a high surrogate" }, { "\"\xFF\"", "(byte 1): invalid UTF-8" },
        { "\"\x80\"", "invalid UTF-8" }, // a continuation byte with no lead
        { "\"\xC3\"", "invalid UTF-8" }, // a sequence cut short by the quote
        { "\"\xC3", "the string is not terminated" }, { "\"\xE6\x97\"", "invalid UTF-8" },
        { "\"\xC0\xAF\"", "invalid UTF-8" }, // overlong
        { "\"\xE0\x80\xAF\"", "invalid UTF-8" }, // overlong
        { "\"\xF0\x80\x80\xAF\"", "invalid UTF-8" }, // overlong
        { "\"\xED\xA0\x80\"", "invalid UTF-8" }, // an encoded surrogate
        { "\"\xF4\x90\x80\x80\"", "invalid UTF-8" }, // beyond U+10FFFF
        { "\"\xF5\x80\x80\x80\"", "invalid UTF-8" }, { "\xFF", "a value was expected" },
        { "{\n  \"a\": tru\n}", "line 2, column 8 (byte 9)" },
        { "[\"日本\", x]", "line 1, column 8 (byte 11)" }, // columns count characters, not bytes
        { "\xEF\xBB\xBF[x]", "line 1, column 2 (byte 4)" }, // a byte order mark is no column
    };
    for (const auto& c : cases) {
        const std::string message = decodeError(QByteArrayView(c.json, qsizetype(std::strlen(c.json))));
        // The expected text is sought as a part of the message, so rows that leave out the
        // position check the wording alone.
        EXPECT_NE(message.find(c.message), std::string::npos) << c.json << " gave: " << message;
    }
}

TEST(JSONValueDecode, LimitsNesting)
{
    // Puts a single 0 inside depth repetitions of the opening text and closes them again, so the
    // result is valid JSON apart from its depth.
    const auto nested = [](const char* open, const char* close, int depth) {
        QByteArray json;
        for (int i = 0; i < depth; ++i) {
            json += open;
        }
        json += "0";
        for (int i = 0; i < depth; ++i) {
            json += close;
        }
        return json;
    };
    EXPECT_EQ(decodeError(nested("[", "]", 512)), "");
    EXPECT_EQ(decodeError(nested("{\"a\":", "}", 512)), "");
    // The 513th bracket has byte offset 512, so the error points at the first bracket beyond the
    // limit.
    EXPECT_NE(decodeError(nested("[", "]", 513)).find("(byte 512): nesting deeper than 512 levels"), std::string::npos);
    EXPECT_NE(decodeError(nested("{\"a\":", "}", 513)).find("nesting deeper than 512 levels"), std::string::npos);
    // These brackets are not closed either, so the limit must be noticed on the way in, before the
    // end of the input is reached.
    EXPECT_NE(decodeError(QByteArray(100'000, '[')).find("nesting deeper than 512 levels"), std::string::npos);
    // One repetition opens two levels, so the array of the 257th is level 513. Arrays and objects
    // must count towards one common limit.
    EXPECT_NE(decodeError(nested("[{\"a\":", "}]", 50'000)).find("nesting deeper than 512 levels"), std::string::npos);
}

// Members of objects still open wait beside each other while the inner ones are read: each level must get its own,
// those before the inner object and those after it, and a failure deep inside must let all of them go.
TEST(JSONValueDecode, NestedObjectsKeepTheirOwnMembers)
{
    // The 255 pairs make 510 levels and the empty object in the middle one more, 511 of the
    // permitted 512.
    constexpr int depth = 255; // an object and an array a level, below the limit
    QByteArray json;
    for (int i = 0; i < depth; ++i) {
        json += "{\"b\": " + QByteArray::number(i) + ", \"name\": \"level " + QByteArray::number(i) + "\", \"n\": [";
    }
    json += "{}";
    for (int i = depth - 1; i >= 0; --i) {
        // The closing half runs from the innermost level outwards and gives each object an "a" and
        // a second "b" after its nested array. Members read before and after the inner object must
        // therefore meet again in the right one.
        json += "], \"a\": \"after " + QByteArray::number(i) + "\", \"b\": -" + QByteArray::number(i) + "}";
    }

    const JSONValue document = JSONValue::decode(json);
    const JSONValue* level = &document;
    for (int i = 0; i < depth; ++i) {
        ASSERT_TRUE(level->ifObject()) << i;
        EXPECT_EQ(level->ifObject()->keys(), (QList<QString> { u"a"_s, u"b"_s, u"n"_s, u"name"_s })) << i;
        EXPECT_EQ(level->stringMember(u"a"_s), u"after "_s + QString::number(i));
        EXPECT_EQ(level->member(u"b"_s)->numberValue(), -i) << "the later of a repeated name wins";
        EXPECT_EQ(level->stringMember(u"name"_s), u"level "_s + QString::number(i));
        const JSONValue::Array* inner = level->arrayMember(u"n"_s);
        ASSERT_TRUE(inner && inner->size() == 1) << i;
        // The pointer leads into document, which stays unchanged and alive for the whole walk.
        level = &inner->front();
    }
    EXPECT_EQ(*level, JSONValue::Object {});
    EXPECT_EQ(JSONValue::decode(document.encode()), document);

    // Each text goes in at the deepest point, while 255 objects are still open. For the last one
    // 510 levels are open already, so its third bracket is the one that goes too deep.
    const std::pair<QByteArray, std::string> failures[] = {
        { "{\"x\": tru", "a value was expected" },
        { R"({"x": "\ud800"})", "a high surrogate escape without a low surrogate" },
        { "{\"x\" 1}", "':' was expected" },
        { QByteArray(64, '['), "nesting deeper than 512 levels" },
    };
    for (const auto& [innermost, message] : failures) {
        QByteArray bad = json;
        // The pattern occurs once, in the middle: the other arrays are followed by an object that
        // has members.
        bad.replace("[{}]", "[" + innermost + "]");
        EXPECT_NE(decodeError(bad).find(message), std::string::npos) << innermost.toStdString();
    }
}

TEST(JSONValueDecode, ReadsAHugeStringAndFailsCleanlyOnAnUnterminatedOne)
{
    constexpr qsizetype size = qsizetype(50) * 1024 * 1024;
    // Two bytes more than the string's length leave room for the quotes, which replace the first
    // and last x.
    QByteArray json(size + 2, 'x');
    json[0] = '"';
    json[size + 1] = '"';
    // The pointer from ifString belongs to the temporary value, which lives long enough for size
    // to be read.
    EXPECT_EQ(JSONValue::decode(json).ifString()->size(), size);

    // Non-ASCII text and an escape take the slower path through the whole string.
    json[1] = '\\';
    json[2] = 'n';
    json[3] = '\xC3';
    json[4] = '\xA9';
    const JSONValue escaped = JSONValue::decode(json);
    ASSERT_TRUE(escaped.ifString());
    // The four bytes overwritten above decode to two characters: the escape becomes one line feed
    // and the two UTF-8 bytes one é.
    EXPECT_EQ(escaped.ifString()->size(), size - 2);
    EXPECT_EQ(escaped.ifString()->left(2), text("\né"));
    EXPECT_EQ(JSONValue::decode(escaped.encode()), escaped);

    json.chop(1);
    EXPECT_NE(decodeError(json).find("(byte 0): the string is not terminated"), std::string::npos);
}

TEST(JSONValueEncode, WritesWholeNumbersBelowOneQuadrillionAsIntegers)
{
    struct Case {
        double number;
        const char* json;
    };
    // A whole number of up to 15 digits is written out in full, while 1e15 and above take an
    // exponent. 999999999999999.5 has a fraction, so it keeps its decimal form.
    const Case cases[] = {
        { 3, "3" },
        { 3.5, "3.5" },
        { -2, "-2" },
        { -0.0, "0" },
        { 0, "0" },
        { 999999999999999, "999999999999999" },
        { -999999999999999, "-999999999999999" },
        { 1e15, "1e+15" },
        { -1e15, "-1e+15" },
        { 1e16, "1e+16" },
        { 999999999999999.5, "999999999999999.5" },
        { 0.1, "0.1" },
        { 0.1 + 0.2, "0.30000000000000004" }, // the shortest text that reads back to the same number
        { 1e-7, "1e-07" },
        { 5e-324, "5e-324" },
        { 1.7976931348623157e308, "1.7976931348623157e+308" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encoded(c.number), c.json) << c.number;
        // Negative zero is written as 0 and still passes here, because 0 == -0.0 for doubles.
        EXPECT_EQ(*JSONValue::decode(QByteArrayView(c.json)).numberValue(), c.number) << c.json;
    }
}

TEST(JSONValueEncode, RefusesNumbersThatAreNotFinite)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // The last two rows hide the number inside an array and two objects deep, so a check of the
    // outermost value would not be enough.
    for (const JSONValue& value :
        { JSONValue(nan), JSONValue(infinity), JSONValue(-infinity), JSONValue::array({ 1, nan }),
            JSONValue::object({ { u"a"_s, JSONValue::object({ { u"b"_s, infinity } }) } }) }) {
        EXPECT_THROW(value.encode(), JSONError);
        EXPECT_THROW(value.encode({ .pretty = true }), JSONError);
    }
}

TEST(JSONValueEncode, EscapesQuotesBackslashesAndControlCharacters)
{
    struct Case {
        QString text;
        const char* json;
    };
    const Case cases[] = {
        { text("plain"), "\"plain\"" }, { text("a\"b\\c"), R"("a\"b\\c")" }, { text("\b\f\n\r\t"), R"("\b\f\n\r\t")" },
        { QString(QChar(0)) + text("\x01\x1F"), R"("\u0000\u0001\u001f")" }, { text("a/b \x7F"), "\"a/b \x7F\"" },
        { text("日本語 é 😀"), "\"日本語 é 😀\"" },
        { QString(QChar(0xD800)) + text("x"), "\"\xEF\xBF\xBDx\"" }, // a lone surrogate cannot be written as UTF-8
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encoded(c.text), c.json) << c.json;
    }
}

TEST(JSONValueEncode, WritesMembersInKeyOrderCompactOrIndented)
{
    // The members are given out of order, and both forms must write Z first, since capital letters
    // come before small ones in code units.
    const JSONValue value = JSONValue::object({
        { u"b"_s, JSONValue::object({ { u"c"_s, "x" } }) },
        { u"a"_s, JSONValue::array({ 1, true, nullptr }) },
        { u"f"_s, JSONValue::Array {} },
        { u"e"_s, JSONValue::Object {} },
        { u"Z"_s, 2.5 },
    });
    EXPECT_EQ(encoded(value), R"({"Z":2.5,"a":[1,true,null],"b":{"c":"x"},"e":{},"f":[]})");
    // Each level indents by two spaces and the text has no line feed at its end. Empty arrays and
    // objects stay closed up on one line in the indented form too.
    EXPECT_EQ(encoded(value, { .pretty = true }), R"({
  "Z": 2.5,
  "a": [
    1,
    true,
    null
  ],
  "b": {
    "c": "x"
  },
  "e": {},
  "f": []
})");
    EXPECT_EQ(encoded(JSONValue::array({})), "[]");
    EXPECT_EQ(encoded("top"), "\"top\"");
    EXPECT_EQ(encoded(nullptr), "null");
    EXPECT_EQ(encoded(false), "false");
}

TEST(JSONValueEncode, RoundTripsThroughBothForms)
{
    QString longText;
    for (int i = 0; i < 3000; ++i) {
        // One repetition is seven UTF-16 units, mixing three-byte characters, a surrogate pair and
        // three characters that need an escape, so the 21,000 units switch constantly between
        // copying and escaping.
        longText += text("予定😀\"\\\n");
    }
    const JSONValue value = JSONValue::object({
        { u"summary"_s, "定例会議 weekly" },
        { u"attendees"_s,
            JSONValue::array({ JSONValue::object({ { u"email"_s, "a@example.com" }, { u"optional"_s, true } }),
                JSONValue::object({ { u"email"_s, "会議室@example.com" }, { u"self"_s, nullptr } }) }) },
        { u"sequence"_s, 3 },
        { u"fraction"_s, -0.125 },
        { u"huge"_s, 1.5e300 },
        { u"long"_s, longText },
        { u""_s, "empty key" },
    });
    EXPECT_EQ(JSONValue::decode(value.encode()), value);
    EXPECT_EQ(JSONValue::decode(value.encode({ .pretty = true })), value);
}

TEST(JSONValue, CompactedDropsNullMembersAtTheTopOnly)
{
    const JSONValue nested = JSONValue::object({ { u"c"_s, nullptr } });
    const JSONValue withNulls = JSONValue::array({ nullptr });
    const JSONValue value = JSONValue::object({ { u"a"_s, nullptr }, { u"b"_s, nested }, { u"d"_s, withNulls } });
    const JSONValue compacted = value.compacted();
    // The null inside "b" and the null element inside "d" stay: dropping an array element would
    // shift the ones after it.
    EXPECT_EQ(compacted, JSONValue::object({ { u"b"_s, nested }, { u"d"_s, withNulls } }));
    EXPECT_EQ(compacted.ifObject()->size(), 2);
    // Values other than objects, a plain null among them, come back unchanged.
    EXPECT_EQ(JSONValue().compacted(), JSONValue());
    EXPECT_EQ(withNulls.compacted(), withNulls);
    EXPECT_EQ(JSONValue("x").compacted(), JSONValue("x"));
}

TEST(JSONValue, AccessorsConvertNoKind)
{
    const JSONValue object = JSONValue::object({ { u"a"_s, nullptr } });
    for (const JSONValue& notObject : { JSONValue::array({ "a" }), JSONValue("a"), JSONValue() }) {
        EXPECT_FALSE(notObject[QStringLiteral("a")].has_value());
        EXPECT_EQ(notObject.member(QStringLiteral("a")), nullptr);
    }
    // A member holding null and a member that is absent are different answers: the first is a
    // filled optional containing JSON null, the second an empty optional.
    ASSERT_TRUE(object[QStringLiteral("a")].has_value());
    EXPECT_TRUE(object[QStringLiteral("a")]->isNull());
    EXPECT_FALSE(object[QStringLiteral("b")].has_value());

    EXPECT_FALSE(JSONValue(5).stringValue().has_value());
    EXPECT_FALSE(JSONValue("null").isNull());
    EXPECT_FALSE(JSONValue("5").numberValue().has_value());
    EXPECT_FALSE(JSONValue(true).numberValue().has_value());
    EXPECT_FALSE(JSONValue(1).isTrue());
    EXPECT_FALSE(JSONValue("true").isTrue());
    EXPECT_TRUE(JSONValue(true).isTrue());
    EXPECT_FALSE(JSONValue(JSONValue::Object {}).arrayValue().has_value());
    EXPECT_FALSE(JSONValue(JSONValue::Array {}).objectValue().has_value());
}

TEST(JSONValue, LiteralKeepsTheLastValueOfARepeatedKey)
{
    const JSONValue value = JSONValue::object({ { u"a"_s, 1 }, { u"a"_s, 2 } });
    EXPECT_EQ(value, JSONValue::object({ { u"a"_s, 2 } }));
    EXPECT_EQ(value.ifObject()->size(), 1);
}

TEST(JSONValue, EqualityAndHashing)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Both spell café, one with a single é and one with e followed by a combining accent. Equality
    // takes them as the same text, as string values and as keys, although look-ups inside one
    // object go by code units.
    const QString composed = text("caf\u00E9");
    const QString decomposed = text("cafe\u0301");
    struct Case {
        JSONValue a;
        JSONValue b;
        bool equal;
    };
    const Case cases[] = {
        { JSONValue::object({ { u"a"_s, 1 }, { u"b"_s, 2 } }), decoded(R"({"b": 2, "a": 1})"), true },
        { JSONValue::array({ 1, 2 }), JSONValue::array({ 2, 1 }), false },
        { JSONValue::array({ 1, 2 }), JSONValue::array({ 1, 2, 3 }), false },
        { 1, true, false },
        { "1", 1, false },
        { 0, -0.0, true },
        { nan, nan, false },
        { JSONValue::array({ nan }), JSONValue::array({ nan }), false },
        { composed, decomposed, true },
        { JSONValue::array({ composed }), JSONValue::array({ decomposed }), true },
        { JSONValue::object({ { composed, 1 } }), JSONValue::object({ { decomposed, 1 } }), true },
        { JSONValue::object({ { composed, 1 } }), JSONValue::object({ { decomposed, 2 } }), false },
        { JSONValue::object({ { composed, 1 } }), JSONValue::object({ { u"cafe"_s, 1 } }), false },
        { nullptr, nullptr, true },
        { nullptr, JSONValue::Object {}, false },
        { JSONValue::Object {}, JSONValue::Array {}, false },
        { JSONValue::object({ { u"a"_s, nullptr } }), JSONValue::Object {}, false },
        { JSONValue::object({ { u"a"_s, 1 } }), JSONValue::object({ { u"b"_s, 1 } }), false },
        { "", nullptr, false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << describe(c.a) << " vs " << describe(c.b);
        // The reversed comparison catches an equality that checks just one side, such as members
        // of the left object sought in the right one.
        EXPECT_EQ(c.b == c.a, c.equal) << describe(c.b) << " vs " << describe(c.a);
        if (c.equal) {
            // Equal values must share a hash or a QHash would miss them, which binds 0 to -0.0 and
            // the composed spelling to the decomposed one. Unequal values may collide, so nothing
            // is asked of them.
            EXPECT_EQ(qHash(c.a, 7), qHash(c.b, 7)) << describe(c.a);
        }
    }
    // Sharing the list must not make a NaN element equal to itself.
    const JSONValue shared = JSONValue::array({ nan });
    EXPECT_FALSE(shared == JSONValue(shared));
}
