#pragma once

#include "core/model/json/JSONObject.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <concepts>
#include <initializer_list>
#include <optional>
#include <utility>
#include <variant>

namespace nivlet {

struct JSONEncodeOptions {
    bool pretty = false; // indented, one member per line
};

// One JSON document or fragment held in memory: the form of every API answer and request body.
// Numbers are 64-bit floating point; objects keep no member order.
class JSONValue {
public:
    // In declaration order; hashing feeds the position.
    enum class Kind { string, number, bool_, null, array, object };

    using Array = QList<JSONValue>;
    using Object = JSONObject<JSONValue>;

    JSONValue() = default; // null
    JSONValue(std::nullptr_t) { }
    JSONValue(bool value)
        : m_value(value)
    {
    }
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    JSONValue(T value)
        : m_value(static_cast<double>(value))
    {
    }
    template <std::floating_point T>
    JSONValue(T value)
        : m_value(static_cast<double>(value))
    {
    }
    JSONValue(const char* utf8)
        : m_value(QString::fromUtf8(utf8))
    {
    }
    JSONValue(QString value)
        : m_value(std::move(value))
    {
    }
    JSONValue(Array value)
        : m_value(std::move(value))
    {
    }
    JSONValue(Object value)
        : m_value(std::move(value))
    {
    }
    template <typename T> JSONValue(T*) = delete; // a pointer would silently become a flag

    // Literals of the two container kinds. A key given twice keeps its last value.
    static JSONValue array(std::initializer_list<JSONValue> elements);
    static JSONValue object(std::initializer_list<std::pair<QString, JSONValue>> members);

    // Reads exactly one JSON value (a top-level scalar included); throws JSONError saying where it failed.
    static JSONValue decode(QByteArrayView utf8);
    // Writes the value; throws JSONError for a number that is not finite.
    QByteArray encode(JSONEncodeOptions options = {}) const;

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isNull() const { return kind() == Kind::null; }

    std::optional<QString> stringValue() const;
    std::optional<Array> arrayValue() const;
    std::optional<Object> objectValue() const;
    // The number of a `number`, absent for every other kind; no kind is converted.
    std::optional<double> numberValue() const;
    // True only for the flag true: any other kind, or false, counts as false.
    bool isTrue() const { return m_value.index() == 2 && std::get<bool>(m_value); }

    // The member's value when this is an object holding the key; a null member gives null.
    std::optional<JSONValue> operator[](const QString& key) const;
    // The same without a copy: nullptr when absent.
    const JSONValue* member(const QString& key) const;

    // Lax reading, as the calendar API's answers are read: a member that is missing or of another kind, or any
    // member of a value that is no object, reads as absent (or false).
    std::optional<QString> stringMember(const QString& key) const;
    // True only when the member is the flag true.
    bool isTrueMember(const QString& key) const;
    // nullptr unless the member is an array.
    const Array* arrayMember(const QString& key) const;
    // Borrowed payloads: nullptr when the value is of another kind.
    const QString* ifString() const { return std::get_if<QString>(&m_value); }
    const Array* ifArray() const { return std::get_if<Array>(&m_value); }
    const Object* ifObject() const { return std::get_if<Object>(&m_value); }

    // An object without its null members (top level only); any other value unchanged.
    JSONValue compacted() const;

    friend bool operator==(const JSONValue& a, const JSONValue& b);

private:
    std::variant<QString, double, bool, std::nullptr_t, Array, Object> m_value { nullptr };
};

size_t qHash(const JSONValue& value, size_t seed = 0);

} // namespace nivlet
