// The JSON reader behind JSONValue::decode: strict RFC 8259 text, read straight from UTF-8 into QString, QList and
// JSONObject.
#include "core/model/json/JSONError.h"
#include "core/model/json/JSONNumberText.h"
#include "core/model/json/JSONSyntax.h"
#include "core/model/json/JSONValue.h"

#include <QString>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <vector>

namespace nivlet {

namespace {

using JSONSyntax::plainStringBytes;

// Deep enough for any real document, shallow enough that the recursive reader cannot exhaust the stack.
constexpr int maxNestingDepth = 512;

int hexDigitValue(unsigned char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Short texts of one document are cut from shared blocks of memory: one allocation and one release for many strings
// instead of one each. Each string holds the block as a copy of a QString would, so one that is changed while others
// share the block copies itself out first; a string kept after its document is gone keeps its block (4 KiB) alive.
class TextBlocks {
public:
    static constexpr qsizetype maxLength = 256; // longer texts get memory of their own

    // Room for `units` code units and a closing zero, valid until the next commit; `wanted` suggests the size of a
    // new block, so that a short document takes a short block.
    char16_t* room(qsizetype units, qsizetype wanted)
    {
        if (m_end - m_next < units + 1) {
            m_block = QString(std::clamp(wanted, units, blockSize), Qt::Uninitialized);
            m_next = m_block.data_ptr().data();
            m_end = m_next + m_block.size() + 1;
        }
        return m_next;
    }

    // The first `units` of the room, as a string that shares the block.
    QString commit(qsizetype units)
    {
        auto& block = m_block.data_ptr();
        m_next[units] = u'\0';
        block->ref();
        QString text(QString::DataPointer(block.d_ptr(), m_next, units));
        m_next += units + 1;
        return text;
    }

private:
    static constexpr qsizetype blockSize = 2047; // with QString's closing zero, 4 KiB after the header

    QString m_block;
    char16_t* m_next = nullptr;
    char16_t* m_end = nullptr;
};

class Reader {
public:
    explicit Reader(QByteArrayView input, bool numbersAsText = false)
        : m_begin(reinterpret_cast<const unsigned char*>(input.data()))
        , m_text(m_begin)
        , m_p(m_begin)
        , m_end(m_begin + input.size())
        , m_numbersAsText(numbersAsText)
    {
        // Sharing pays only where a document is long enough to repeat itself.
        if (input.size() >= qsizetype { 8 } * 1024) {
            m_shared = std::make_unique<Shared>();
        }
    }

    JSONValue readDocument()
    {
        // A byte order mark carries no meaning in UTF-8; editors still write one now and then.
        if (m_end - m_p >= 3 && m_p[0] == 0xEF && m_p[1] == 0xBB && m_p[2] == 0xBF) {
            m_p += 3;
            m_text = m_p;
        }
        skipSpace();
        if (m_p == m_end) {
            fail(m_p, "no JSON value in the input");
        }
        JSONValue value = readValue();
        skipSpace();
        if (m_p != m_end) {
            fail(m_p, "unexpected text after the JSON value");
        }
        return value;
    }

private:
    // Names the place by line, column (in characters) and byte offset, so a broken file can be found and mended.
    [[noreturn]] void fail(const unsigned char* at, const char* problem) const
    {
        qsizetype line = 1;
        qsizetype column = 1;
        for (const unsigned char* p = m_text; p < at; ++p) {
            if (*p == '\n') {
                ++line;
                column = 1;
            } else if ((*p & 0xC0) != 0x80) {
                ++column;
            }
        }
        throw JSONError(QStringLiteral("Invalid JSON at line %1, column %2 (byte %3): %4")
                .arg(line)
                .arg(column)
                .arg(at - m_begin)
                .arg(QLatin1String(problem)));
    }

    void skipSpace()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) {
            ++m_p;
        }
    }

    JSONValue readValue()
    {
        if (m_p == m_end) {
            fail(m_p, "the input ends where a value should start");
        }
        switch (*m_p) {
        case '{':
            return readObject();
        case '[':
            return readArray();
        case '"':
            return readString(false);
        case 't':
            readWord("true");
            return true;
        case 'f':
            readWord("false");
            return false;
        case 'n':
            readWord("null");
            return nullptr;
        default:
            if (*m_p == '-' || isDigit(*m_p)) {
                const unsigned char* start = m_p;
                JSONValue number = readNumber();
                if (m_numbersAsText) {
                    return QString::fromLatin1(reinterpret_cast<const char*>(start), m_p - start);
                }
                return number;
            }
            fail(m_p, "a value was expected");
        }
    }

    void readWord(const char* word)
    {
        const auto length = static_cast<qsizetype>(std::strlen(word));
        if (m_end - m_p < length || std::memcmp(m_p, word, length) != 0) {
            fail(m_p, "a value was expected");
        }
        m_p += length;
    }

    void enter(const unsigned char* at)
    {
        if (++m_depth > maxNestingDepth) {
            fail(at, "nesting deeper than 512 levels");
        }
    }

    JSONValue readArray()
    {
        enter(m_p);
        ++m_p;
        skipSpace();
        if (m_p != m_end && *m_p == ']') {
            ++m_p;
            --m_depth;
            return JSONValue::Array();
        }
        // Collected apart first, so the list is allocated once at its final size.
        const size_t first = m_elements.size();
        for (;;) {
            skipSpace();
            m_elements.push_back(readValue());
            skipSpace();
            if (m_p == m_end) {
                fail(m_p, "the input ends inside an array");
            }
            if (*m_p == ',') {
                ++m_p;
            } else if (*m_p == ']') {
                ++m_p;
                break;
            } else {
                fail(m_p, "',' or ']' was expected");
            }
        }
        --m_depth;
        JSONValue::Array elements;
        elements.reserve(static_cast<qsizetype>(m_elements.size() - first));
        for (auto it = m_elements.begin() + static_cast<std::ptrdiff_t>(first); it != m_elements.end(); ++it) {
            elements.append(std::move(*it));
        }
        m_elements.resize(first);
        return elements;
    }

    JSONValue readObject()
    {
        enter(m_p);
        const unsigned char* start = m_p++;
        skipSpace();
        if (m_p != m_end && *m_p == '}') {
            ++m_p;
            --m_depth;
            return JSONValue::Object();
        }
        // Collected apart first, then sorted into one block of the final size.
        const size_t first = m_members.size();
        for (;;) {
            skipSpace();
            if (m_p == m_end) {
                fail(m_p, "the input ends inside an object");
            }
            if (*m_p != '"') {
                fail(m_p, "a member name in quotes was expected");
            }
            QString key = readString(true);
            skipSpace();
            if (m_p == m_end || *m_p != ':') {
                fail(m_p, "':' was expected after the member name");
            }
            ++m_p;
            skipSpace();
            // A name given twice keeps its last value.
            m_members.push_back({ std::move(key), readValue() });
            skipSpace();
            if (m_p == m_end) {
                fail(m_p, "the input ends inside an object");
            }
            if (*m_p == ',') {
                ++m_p;
            } else if (*m_p == '}') {
                ++m_p;
                break;
            } else {
                fail(m_p, "',' or '}' was expected");
            }
        }
        --m_depth;
        // Small objects recur word for word throughout an answer (reminders, creators, organizers, the times of a
        // series): the same text gives the value read before, shared, instead of another block.
        SharedObject* entry = nullptr;
        if (const auto length = m_p - start; m_shared && length <= SharedObject::maxLength) {
            const uint64_t hash = hashBytes(start, length);
            entry = &m_shared->objects[hash % m_shared->objects.size()];
            if (entry->hash == hash && entry->length == length && std::memcmp(entry->text, start, length) == 0) {
                if (!entry->object.isEmpty()) {
                    m_members.resize(first);
                    return entry->object;
                }
            } else {
                // Kept only once it comes again, so that objects seen once never take a place in the table.
                *entry = { start, length, hash, {} };
                entry = nullptr;
            }
        }
        auto* members = m_members.data();
        JSONValue::Object object = JSONValue::Object::fromMembers(members + first, members + m_members.size());
        m_members.resize(first);
        if (entry) {
            entry->object = object;
        }
        return object;
    }

    static uint64_t hashBytes(const unsigned char* bytes, qsizetype length)
    {
        uint64_t hash = static_cast<uint64_t>(length) * 0x9E3779B97F4A7C15u;
        qsizetype i = 0;
        for (; i + 8 <= length; i += 8) {
            uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            hash = (hash ^ word) * 0xFF51AFD7ED558CCDu;
            hash ^= hash >> 32;
        }
        uint64_t tail = 0;
        std::memcpy(&tail, bytes + i, static_cast<size_t>(length - i));
        hash = (hash ^ tail) * 0xFF51AFD7ED558CCDu;
        return hash ^ (hash >> 29);
    }

    // Member names and many values (kinds, states, addresses, names) repeat throughout a document: short texts are
    // shared rather than decoded and stored again. Names and values have tables of their own, so that the few names
    // stay while the many values come and go.
    QString readString(bool name)
    {
        const unsigned char* start = m_p + 1;
        const unsigned char* plainEnd = start;
        while (plainEnd != m_end && plainStringBytes[*plainEnd]) {
            ++plainEnd;
        }
        const bool plain = plainEnd != m_end && *plainEnd == '"';
        const unsigned char* close = plain ? plainEnd : findClosingQuote(plainEnd);
        const auto length = close - start;
        QString text;
        if (m_shared && length <= SharedText::capacity) {
            uint32_t hash = 2166136261u;
            for (const unsigned char* q = start; q != close; ++q) {
                hash = (hash ^ *q) * 16777619u;
            }
            auto& entry = name ? m_shared->names[hash % m_shared->names.size()]
                               : m_shared->texts[hash % m_shared->texts.size()];
            if (entry.length == length && std::memcmp(entry.bytes, start, length) == 0) {
                if (entry.text.isNull()) {
                    entry.text = plain ? plainText(start, close) : escapedText(start, plainEnd, close);
                }
                text = entry.text;
            } else {
                // Decoded first: a string that fails must not take the place. Kept only once it comes again.
                text = plain ? plainText(start, close) : escapedText(start, plainEnd, close);
                entry.length = static_cast<unsigned char>(length);
                std::memcpy(entry.bytes, start, length);
                entry.text = QString();
            }
        } else {
            text = plain ? plainText(start, close) : escapedText(start, plainEnd, close);
        }
        m_p = close + 1;
        return text;
    }

    // The quote that ends the string being read, looked for from p, the first byte that needs more than copying.
    const unsigned char* findClosingQuote(const unsigned char* p) const
    {
        for (;;) {
            if (p == m_end) {
                fail(m_p, "the string is not terminated");
            }
            const unsigned char c = *p;
            if (c == '"') {
                return p;
            }
            if (c == '\\') {
                if (++p == m_end) {
                    fail(m_p, "the string is not terminated");
                }
            } else if (c < 0x20) {
                fail(p, "a control character must be escaped inside a string");
            }
            ++p;
        }
    }

    // Text of printable ASCII only, every byte one code unit.
    QString plainText(const unsigned char* start, const unsigned char* close)
    {
        const auto length = close - start;
        if (length == 0 || length > TextBlocks::maxLength) {
            return QString::fromLatin1(reinterpret_cast<const char*>(start), length);
        }
        char16_t* out = m_texts.room(length, m_end - start);
        for (qsizetype i = 0; i < length; ++i) {
            out[i] = start[i];
        }
        return m_texts.commit(length);
    }

    // Text with escapes or UTF-8 sequences, the first of them at p. Every byte becomes at most one UTF-16 unit: a
    // four-byte sequence gives a surrogate pair.
    QString escapedText(const unsigned char* start, const unsigned char* p, const unsigned char* close)
    {
        const auto capacity = close - start;
        const bool ownMemory = capacity > TextBlocks::maxLength;
        QString own;
        char16_t* begin = nullptr;
        if (ownMemory) {
            own = QString(capacity, Qt::Uninitialized);
            begin = reinterpret_cast<char16_t*>(own.data());
        } else {
            begin = m_texts.room(capacity, m_end - start);
        }
        char16_t* out = begin;
        for (const unsigned char* q = start; q != p; ++q) {
            *out++ = *q;
        }
        while (p != close) {
            const unsigned char c = *p;
            if (c == '\\') {
                out = readEscape(p, close, out);
            } else if (c < 0x80) {
                *out++ = c;
                ++p;
            } else {
                out = readUtf8Sequence(p, close, out);
            }
        }
        if (ownMemory) {
            own.truncate(out - begin);
            return own;
        }
        return m_texts.commit(out - begin);
    }

    // p is at the backslash; the escape must end before close.
    char16_t* readEscape(const unsigned char*& p, const unsigned char* close, char16_t* out) const
    {
        const unsigned char* at = p;
        switch (p[1]) {
        case '"':
            *out++ = u'"';
            break;
        case '\\':
            *out++ = u'\\';
            break;
        case '/':
            *out++ = u'/';
            break;
        case 'b':
            *out++ = u'\b';
            break;
        case 'f':
            *out++ = u'\f';
            break;
        case 'n':
            *out++ = u'\n';
            break;
        case 'r':
            *out++ = u'\r';
            break;
        case 't':
            *out++ = u'\t';
            break;
        case 'u': {
            const int unit = readHex4(at, close);
            p += 6;
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                fail(at, "a low surrogate escape without a high surrogate before it");
            }
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                if (close - p < 6 || p[0] != '\\' || p[1] != 'u') {
                    fail(at, "a high surrogate escape without a low surrogate after it");
                }
                const int low = readHex4(p, close);
                if (low < 0xDC00 || low > 0xDFFF) {
                    fail(at, "a high surrogate escape without a low surrogate after it");
                }
                p += 6;
                *out++ = static_cast<char16_t>(unit);
                *out++ = static_cast<char16_t>(low);
                return out;
            }
            *out++ = static_cast<char16_t>(unit);
            return out;
        }
        default:
            fail(at, "an unknown escape sequence");
        }
        p += 2;
        return out;
    }

    // The four hex digits after the "\u" at `at`.
    int readHex4(const unsigned char* at, const unsigned char* close) const
    {
        if (close - at < 6) {
            fail(at, "\\u must be followed by four hexadecimal digits");
        }
        int unit = 0;
        for (int i = 2; i < 6; ++i) {
            const int digit = hexDigitValue(at[i]);
            if (digit < 0) {
                fail(at, "\\u must be followed by four hexadecimal digits");
            }
            unit = unit * 16 + digit;
        }
        return unit;
    }

    // p is at a byte of 0x80 or more. Overlong forms, encoded surrogates and values past U+10FFFF are refused.
    char16_t* readUtf8Sequence(const unsigned char*& p, const unsigned char* close, char16_t* out) const
    {
        const unsigned char lead = *p;
        int length = 0;
        char32_t scalar = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            scalar = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            scalar = lead & 0x0F;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            scalar = lead & 0x07;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            fail(p, "invalid UTF-8");
        }
        if (close - p < length) {
            fail(p, "invalid UTF-8");
        }
        for (int i = 1; i < length; ++i) {
            const unsigned char c = p[i];
            if (c < low || c > high) {
                fail(p, "invalid UTF-8");
            }
            low = 0x80;
            high = 0xBF;
            scalar = (scalar << 6) | (c & 0x3F);
        }
        p += length;
        if (scalar < 0x10000) {
            *out++ = static_cast<char16_t>(scalar);
        } else {
            *out++ = static_cast<char16_t>(0xD800 + ((scalar - 0x10000) >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + ((scalar - 0x10000) & 0x3FF));
        }
        return out;
    }

    JSONValue readNumber()
    {
        const unsigned char* start = m_p;
        const unsigned char* p = m_p;
        const bool negative = *p == '-';
        if (negative) {
            ++p;
        }
        if (p == m_end || !isDigit(*p)) {
            fail(p, "a digit was expected");
        }
        const unsigned char* integerStart = p;
        if (*p == '0') {
            ++p;
        } else {
            while (p != m_end && isDigit(*p)) {
                ++p;
            }
        }
        const unsigned char* integerEnd = p;
        bool integral = true;
        if (p != m_end && *p == '.') {
            integral = false;
            ++p;
            if (p == m_end || !isDigit(*p)) {
                fail(p, "a digit was expected after the decimal point");
            }
            while (p != m_end && isDigit(*p)) {
                ++p;
            }
        }
        if (p != m_end && (*p == 'e' || *p == 'E')) {
            integral = false;
            ++p;
            if (p != m_end && (*p == '+' || *p == '-')) {
                ++p;
            }
            if (p == m_end || !isDigit(*p)) {
                fail(p, "a digit was expected in the exponent");
            }
            while (p != m_end && isDigit(*p)) {
                ++p;
            }
        }
        if (p != m_end && isDigit(*p)) {
            fail(p, "a number must not start with 0");
        }
        m_p = p;

        // Up to fifteen digits are exact in a double and need no general conversion.
        if (integral && integerEnd - integerStart <= 15) {
            int64_t whole = 0;
            for (const unsigned char* q = integerStart; q != integerEnd; ++q) {
                whole = whole * 10 + (*q - '0');
            }
            return negative ? -static_cast<double>(whole) : static_cast<double>(whole);
        }
        double number = 0;
        const auto result
            = std::from_chars(reinterpret_cast<const char*>(start), reinterpret_cast<const char*>(p), number);
        if (result.ec == std::errc::result_out_of_range) {
            if (!isUnderflow(integerStart, p)) {
                fail(start, "the number is too large for a 64-bit floating-point number");
            }
            number = negative ? -0.0 : 0.0;
        } else if (result.ec != std::errc() || result.ptr != reinterpret_cast<const char*>(p)) {
            fail(start, "the number cannot be read");
        }
        return number;
    }

    // Whether an out-of-range number is too small rather than too large: its first significant digit lies after
    // the decimal point once the exponent is applied.
    static bool isUnderflow(const unsigned char* digits, const unsigned char* end)
    {
        int64_t magnitude = 0; // position of the first significant digit relative to the decimal point
        bool seenSignificant = false;
        bool afterPoint = false;
        const unsigned char* p = digits;
        for (; p != end && *p != 'e' && *p != 'E'; ++p) {
            if (*p == '.') {
                afterPoint = true;
                continue;
            }
            if (!seenSignificant) {
                if (*p == '0') {
                    if (afterPoint) {
                        --magnitude;
                    }
                    continue;
                }
                seenSignificant = true;
            }
            if (!afterPoint) {
                ++magnitude;
            }
        }
        if (p == end) {
            return magnitude <= 0;
        }
        ++p;
        const bool negativeExponent = *p == '-';
        if (*p == '+' || *p == '-') {
            ++p;
        }
        int64_t exponent = 0;
        for (; p != end; ++p) {
            exponent = std::min<int64_t>(exponent * 10 + (*p - '0'), int64_t { 1 } << 40);
        }
        return magnitude + (negativeExponent ? -exponent : exponent) <= 0;
    }

    // A cache line each, so that a look-up reads one line. Text and length come from the input; an entry without
    // text has been seen once.
    struct alignas(64) SharedText {
        static constexpr qsizetype capacity = 32;
        unsigned char length = 0xFF;
        unsigned char bytes[capacity];
        QString text;
    };

    struct alignas(32) SharedObject {
        static constexpr qsizetype maxLength = 512;
        const unsigned char* text = nullptr;
        qsizetype length = 0;
        uint64_t hash = 0;
        JSONValue::Object object;
    };

    struct Shared {
        std::array<SharedText, 128> names;
        std::array<SharedText, 512> texts;
        std::array<SharedObject, 512> objects;
    };

    TextBlocks m_texts;
    const unsigned char* m_begin;
    const unsigned char* m_text; // after a byte order mark, where columns start counting
    const unsigned char* m_p;
    const unsigned char* m_end;
    int m_depth = 0;
    bool m_numbersAsText = false;
    std::unique_ptr<Shared> m_shared;
    std::vector<JSONValue> m_elements; // the elements of the arrays being read, innermost last
    std::vector<JSONValue::Object::Member> m_members; // the same for objects
};

} // namespace

JSONValue JSONValue::decode(QByteArrayView utf8)
{
    return Reader(utf8).readDocument();
}

JSONValue JSONNumberText::decode(QByteArrayView utf8)
{
    return Reader(utf8, true).readDocument();
}

} // namespace nivlet
