// The JSON writer behind JSONValue::encode: compact or indented text, objects written in key order.
#include "core/model/json/JSONError.h"
#include "core/model/json/JSONSyntax.h"
#include "core/model/json/JSONValue.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace nivlet {

namespace {

using JSONSyntax::plainStringBytes;

// Appends to a byte array through a raw pointer, growing it in large steps.
class Writer {
public:
    explicit Writer(bool pretty)
        : m_pretty(pretty)
    {
    }

    // Recurses into containers, with depth counting those already open. Indented, {"a": [1]} puts
    // "a" after two spaces at depth 1 and the 1 after four at depth 2, and each closing bracket
    // returns to the depth of its own container.
    void write(const JSONValue& value, int depth)
    {
        switch (value.kind()) {
        case JSONValue::Kind::string:
            writeString(*value.ifString());
            return;
        case JSONValue::Kind::number:
            writeNumber(*value.numberValue());
            return;
        case JSONValue::Kind::bool_:
            value.isTrue() ? writeRaw("true", 4) : writeRaw("false", 5);
            return;
        case JSONValue::Kind::null:
            writeRaw("null", 4);
            return;
        case JSONValue::Kind::array: {
            const auto& elements = *value.ifArray();
            writeByte('[');
            bool first = true;
            for (const auto& element : elements) {
                if (!first) {
                    writeByte(',');
                }
                first = false;
                newLine(depth + 1);
                write(element, depth + 1);
            }
            // An empty array skips the line break, so it stays [] in indented output too; empty
            // objects do likewise.
            if (!elements.isEmpty()) {
                newLine(depth);
            }
            writeByte(']');
            return;
        }
        case JSONValue::Kind::object: {
            const auto& members = *value.ifObject();
            writeByte('{');
            for (auto it = members.cbegin(); it != members.cend(); ++it) {
                if (it != members.cbegin()) {
                    writeByte(',');
                }
                newLine(depth + 1);
                // Keys take the same path as string values, so they get the same escaping and
                // UTF-8 form.
                writeString(it.key());
                m_pretty ? writeRaw(": ", 2) : writeByte(':');
                write(it.value(), depth + 1);
            }
            if (!members.isEmpty()) {
                newLine(depth);
            }
            writeByte('}');
            return;
        }
        }
    }

    // Cuts off the reserved but unwritten tail before handing the buffer over. The used count is
    // not reset, so this is the writer's last call.
    QByteArray take()
    {
        m_out.truncate(m_used);
        return std::move(m_out);
    }

private:
    // Returns room for count bytes at the end of the text without advancing m_used; the caller
    // adds what it really wrote. Growing may move the buffer, so the pointer holds only until the
    // next reserve.
    char* reserve(qsizetype count)
    {
        if (m_out.size() - m_used < count) {
            // Doubling keeps the copying small over many short writes, while the last term covers
            // one request larger than that. A full buffer of 256 bytes asked for 10 more grows to
            // 512.
            m_out.resize(std::max<qsizetype>({ 256, m_out.size() * 2, m_used + count }));
        }
        return m_out.data() + m_used;
    }

    void writeByte(char c)
    {
        *reserve(1) = c;
        ++m_used;
    }

    void writeRaw(const char* bytes, qsizetype count)
    {
        std::memcpy(reserve(count), bytes, count);
        m_used += count;
    }

    // Does nothing in compact mode, so callers need not test for it. At depth 2 it writes one line
    // feed and four spaces, five bytes.
    void newLine(int depth)
    {
        if (!m_pretty) {
            return;
        }
        const qsizetype count = 1 + 2 * qsizetype { depth };
        char* out = reserve(count);
        out[0] = '\n';
        std::memset(out + 1, ' ', count - 1);
        m_used += count;
    }

    void writeNumber(double number)
    {
        // JSON has no form for NaN or infinity. The exception leaves encode, and the text written
        // so far is dropped with the writer.
        if (!std::isfinite(number)) {
            throw JSONError(QStringLiteral("Cannot write %1 as JSON: a number must be finite").arg(number));
        }
        // The longest shortest-form double, such as -2.2250738585072014e-308, takes 24 characters,
        // so 32 always suffice and the error code of to_chars needs no check.
        char* out = reserve(32);
        std::to_chars_result result;
        // Whole numbers below 10^15 are written as integers, every other number in its shortest exact form.
        if (number == std::round(number) && std::fabs(number) < 1e15) {
            // The shortest form alone would turn 100000 into 1e+05; the integer path writes
            // 100000. Below the limit the cast is exact, and negative zero comes out as 0.
            result = std::to_chars(out, out + 32, static_cast<int64_t>(number));
        } else {
            result = std::to_chars(out, out + 32, number);
        }
        m_used += result.ptr - out;
    }

    // Converts UTF-16 to UTF-8 while escaping, in one pass and straight into the buffer, with no
    // temporary array.
    void writeString(const QString& text)
    {
        const auto* units = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype size = text.size();
        writeByte('"');
        // In blocks, so that the worst case of six bytes per unit never asks for a huge buffer at once.
        constexpr qsizetype block = 4096;
        qsizetype i = 0;
        while (i < size) {
            // The end is counted from i, which may already be one past the previous block's end if
            // a surrogate pair straddled it. A full block reserves 6 * 4096 + 4 = 24580 bytes.
            const qsizetype to = std::min(size, i + block);
            // Four spare bytes hold a surrogate pair that straddles the end of the block.
            char* const start = reserve(6 * (to - i) + 4);
            char* out = start;
            for (; i < to; ++i) {
                const char16_t unit = units[i];
                // The unit's range decides the byte count. For example, U+00E9 falls in the
                // two-byte range: 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives 0xA9.
                if (unit < 0x80) {
                    if (plainStringBytes[unit]) {
                        *out++ = static_cast<char>(unit);
                    } else {
                        out = writeEscape(unit, out);
                    }
                } else if (unit < 0x800) {
                    *out++ = static_cast<char>(0xC0 | (unit >> 6));
                    *out++ = static_cast<char>(0x80 | (unit & 0x3F));
                } else if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
                    const char32_t scalar = QChar::surrogateToUcs4(unit, units[i + 1]);
                    // Consumes the low half, which would otherwise be taken for a lone surrogate
                    // in the next round.
                    ++i;
                    *out++ = static_cast<char>(0xF0 | (scalar >> 18));
                    *out++ = static_cast<char>(0x80 | ((scalar >> 12) & 0x3F));
                    *out++ = static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
                    *out++ = static_cast<char>(0x80 | (scalar & 0x3F));
                } else {
                    // A lone surrogate has no UTF-8 form; it is written as U+FFFD, as QString::toUtf8 does.
                    const char16_t written = QChar::isSurrogate(unit) ? char16_t { 0xFFFD } : unit;
                    *out++ = static_cast<char>(0xE0 | (written >> 12));
                    *out++ = static_cast<char>(0x80 | ((written >> 6) & 0x3F));
                    *out++ = static_cast<char>(0x80 | (written & 0x3F));
                }
            }
            // The count moves once per block, so nothing inside the loop may call reserve or the
            // other write methods: they would write over this block's bytes.
            m_used += out - start;
        }
        writeByte('"');
    }

    // Writes into room the caller has reserved and returns the new end. It is reached only for
    // units that plainStringBytes rejects below 0x80: control characters, the quote and the
    // backslash.
    static char* writeEscape(char16_t unit, char* out)
    {
        *out++ = '\\';
        switch (unit) {
        case u'"':
            *out++ = '"';
            break;
        case u'\\':
            *out++ = '\\';
            break;
        case u'\b':
            *out++ = 'b';
            break;
        case u'\f':
            *out++ = 'f';
            break;
        case u'\n':
            *out++ = 'n';
            break;
        case u'\r':
            *out++ = 'r';
            break;
        case u'\t':
            *out++ = 't';
            break;
        default:
            *out++ = 'u';
            *out++ = '0';
            *out++ = '0';
            *out++ = "0123456789abcdef"[unit >> 4];
            *out++ = "0123456789abcdef"[unit & 0xF];
        }
        return out;
    }

    // Its size is the room available, not the length of the text; bytes from m_used on are not yet
    // meaningful.
    QByteArray m_out;
    qsizetype m_used = 0;
    bool m_pretty;
};

} // namespace

// Each call uses a fresh writer starting at depth 0, and no line feed follows the last byte, even
// when indented.
QByteArray JSONValue::encode(JSONEncodeOptions options) const
{
    Writer writer(options.pretty);
    writer.write(*this, 0);
    return writer.take();
}

} // namespace nivlet
