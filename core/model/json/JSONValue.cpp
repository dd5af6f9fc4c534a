/*
 * Gives JSON values their lookups by kind and key, equality and hashing. The member readers all go
 * through member(), which yields a borrowed pointer or nullptr, so a wrong kind and a missing key
 * end the same way. Equality and hashing recurse through arrays and objects and must stay in step:
 * whatever operator== treats as equal has to hash alike. That is why both bring text to the same
 * normal form and why hashing folds the two zeros into one.
 */
#include "core/model/json/JSONValue.h"

#include <QHashFunctions>

#include <algorithm>
#include <map>

namespace nivlet {

namespace {

// Pure ASCII is already in normal form C, so this test lets callers skip the costly normalization.
bool isAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// Texts compare by canonical equivalence: "é" written precomposed equals "e" with a combining accent.
bool textsEqual(const QString& a, const QString& b)
{
    if (a == b) {
        return true;
    }
    // Two ASCII texts that differ stay different after normalizing. One ASCII side is not enough:
    // the Kelvin sign U+212A normalizes to the plain letter K.
    if (isAscii(a) && isAscii(b)) {
        return false;
    }
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

// Hashes the form textsEqual compares, so "é" gives one hash whether it is stored as one unit or
// two.
size_t hashText(const QString& text, size_t seed)
{
    return isAscii(text) ? ::qHash(text, seed) : ::qHash(text.normalized(QString::NormalizationForm_C), seed);
}

// The pointers borrow from members, so the map must not outlive it. Keys that normalize to the
// same text share one entry, and the last one visited wins.
std::map<QString, const JSONValue*> byCanonicalKey(const JSONValue::Object& members)
{
    std::map<QString, const JSONValue*> result;
    for (auto it = members.cbegin(); it != members.cend(); ++it) {
        result.insert_or_assign(it.key().normalized(QString::NormalizationForm_C), &it.value());
    }
    return result;
}

// Objects are equal as maps: the same key set, with equal values per key.
bool objectsEqual(const JSONValue::Object& x, const JSONValue::Object& y)
{
    if (x.size() != y.size()) {
        return false;
    }
    // Both objects are sorted by key, so the usual case of identical keys is one walk.
    bool sameKeys = true;
    // Only a is tested for the end; the size check above keeps b in range.
    for (auto a = x.cbegin(), b = y.cbegin(); sameKeys && a != x.cend(); ++a, ++b) {
        sameKeys = JSONValue::Object::keysEqual(a.key(), b.key());
    }
    if (sameKeys) {
        return std::equal(x.cbegin(), x.cend(), y.cbegin());
    }
    // Keys that differ only in how their accents are composed name the same member.
    const auto canonicalX = byCanonicalKey(x);
    const auto canonicalY = byCanonicalKey(y);
    // The sizes are compared again because folding keys may have shrunk one map and not the other,
    // and std::equal would then read past the end of the second.
    return canonicalX.size() == canonicalY.size()
        && std::equal(canonicalX.cbegin(), canonicalX.cend(), canonicalY.cbegin(),
            [](const auto& a, const auto& b) { return a.first == b.first && *a.second == *b.second; });
}

} // namespace

JSONValue JSONValue::array(std::initializer_list<JSONValue> elements)
{
    return Array(elements);
}

JSONValue JSONValue::object(std::initializer_list<std::pair<QString, JSONValue>> members)
{
    return Object(members);
}

std::optional<QString> JSONValue::stringValue() const
{
    if (const auto* text = ifString()) {
        return *text;
    }
    return std::nullopt;
}

std::optional<JSONValue::Array> JSONValue::arrayValue() const
{
    if (const auto* elements = ifArray()) {
        return *elements;
    }
    return std::nullopt;
}

std::optional<JSONValue::Object> JSONValue::objectValue() const
{
    if (const auto* members = ifObject()) {
        return *members;
    }
    return std::nullopt;
}

std::optional<double> JSONValue::numberValue() const
{
    if (const auto* number = std::get_if<double>(&m_value)) {
        return *number;
    }
    return std::nullopt;
}

// The result points into this value's own storage, so it must not be used after the value is
// changed or destroyed.
const JSONValue* JSONValue::member(const QString& key) const
{
    const auto* members = ifObject();
    if (!members) {
        return nullptr;
    }
    auto it = members->constFind(key);
    return it == members->cend() ? nullptr : &*it;
}

std::optional<QString> JSONValue::stringMember(const QString& key) const
{
    const JSONValue* value = member(key);
    const QString* text = value ? value->ifString() : nullptr;
    return text ? std::optional(*text) : std::nullopt;
}

bool JSONValue::isTrueMember(const QString& key) const
{
    const JSONValue* value = member(key);
    return value && value->isTrue();
}

const JSONValue::Array* JSONValue::arrayMember(const QString& key) const
{
    const JSONValue* value = member(key);
    return value ? value->ifArray() : nullptr;
}

std::optional<JSONValue> JSONValue::operator[](const QString& key) const
{
    // A key holding null yields a filled optional with a null value; only an absent key yields
    // nullopt.
    if (const auto* value = member(key)) {
        return *value;
    }
    return std::nullopt;
}

JSONValue JSONValue::compacted() const
{
    const auto* members = ifObject();
    if (!members) {
        return *this;
    }
    // With {"a": null, "b": {"c": null}} the result is {"b": {"c": null}}. An object with nothing
    // but null members becomes an empty object, not null.
    Object result;
    for (auto it = members->cbegin(); it != members->cend(); ++it) {
        if (!it->isNull()) {
            result.insert(it.key(), it.value());
        }
    }
    return result;
}

bool operator==(const JSONValue& a, const JSONValue& b)
{
    // Once the kinds match, the payload pointers dereferenced below cannot be null.
    if (a.kind() != b.kind()) {
        return false;
    }
    switch (a.kind()) {
    case JSONValue::Kind::string:
        return textsEqual(*a.ifString(), *b.ifString());
    case JSONValue::Kind::number:
        return *a.numberValue() == *b.numberValue();
    case JSONValue::Kind::bool_:
        return a.isTrue() == b.isTrue();
    case JSONValue::Kind::null:
        return true;
    case JSONValue::Kind::array: {
        // Element by element even for shared lists: a NaN element keeps a list unequal to itself.
        const auto& x = *a.ifArray();
        const auto& y = *b.ifArray();
        return x.size() == y.size() && std::equal(x.cbegin(), x.cend(), y.cbegin());
    }
    case JSONValue::Kind::object:
        return objectsEqual(*a.ifObject(), *b.ifObject());
    }
    return false;
}

size_t qHash(const JSONValue& value, size_t seed)
{
    // Mixing in the kind first keeps values such as 0, false and null from starting with the same
    // seed.
    seed = ::qHash(static_cast<int>(value.kind()), seed);
    switch (value.kind()) {
    case JSONValue::Kind::string:
        return hashText(*value.ifString(), seed);
    case JSONValue::Kind::number: {
        const double number = *value.numberValue();
        // 0.0 and -0.0 compare equal but differ in their bits, so both are hashed as 0.0.
        return ::qHash(number == 0 ? 0.0 : number, seed);
    }
    case JSONValue::Kind::bool_:
        return ::qHash(value.isTrue(), seed);
    case JSONValue::Kind::null:
        return seed;
    case JSONValue::Kind::array: {
        const auto& elements = *value.ifArray();
        seed = ::qHash(elements.size(), seed);
        for (const auto& element : elements) {
            // Each hash seeds the next, so the order of elements counts: [1, 2] and [2, 1] take
            // different paths.
            seed = qHash(element, seed);
        }
        return seed;
    }
    case JSONValue::Kind::object: {
        // Independent of member order: each member is hashed on its own and the results are combined by xor.
        size_t combined = 0;
        const auto& members = *value.ifObject();
        for (auto it = members.cbegin(); it != members.cend(); ++it) {
            // The key's hash seeds the value's, which ties the two together. Xor of separate key
            // and value hashes could not tell {"a": 1, "b": 2} from {"a": 2, "b": 1}.
            combined ^= qHash(it.value(), hashText(it.key(), seed));
        }
        return ::qHash(combined, seed);
    }
    }
    return seed;
}

} // namespace nivlet
