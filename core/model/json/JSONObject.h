#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

namespace nivlet {

// The members of a JSON object: each key once, in key order (UTF-16 code units, as QString's operator< orders),
// held in one block of memory that copies share until one of them changes. A document of many small objects is
// built and released a block at a time instead of a node per member.
// A template only so that the value type, which holds objects itself, may still be incomplete where it names this.
template <typename Value> class JSONObject {
public:
    struct Member {
        QString key;
        Value value;
    };

    // Reads the members; they change only through the object's own functions, as copies share them.
    class const_iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Value;
        using difference_type = std::ptrdiff_t;
        using pointer = const Value*;
        using reference = const Value&;

        const_iterator() = default;
        explicit const_iterator(const Member* member)
            : m_member(member)
        {
        }

        const QString& key() const { return m_member->key; }
        const Value& value() const { return m_member->value; }
        const Value& operator*() const { return m_member->value; }
        const Value* operator->() const { return &m_member->value; }
        const_iterator& operator++()
        {
            ++m_member;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_member;
            return before;
        }
        const_iterator& operator--()
        {
            --m_member;
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator before = *this;
            --m_member;
            return before;
        }
        friend bool operator==(const_iterator a, const_iterator b) { return a.m_member == b.m_member; }
        friend difference_type operator-(const_iterator a, const_iterator b) { return a.m_member - b.m_member; }

    private:
        const Member* m_member = nullptr;
    };
    using iterator = const_iterator;
    using key_type = QString;
    using mapped_type = Value;
    using size_type = qsizetype;

    JSONObject() = default;
    // A key given twice keeps its last value.
    JSONObject(std::initializer_list<std::pair<QString, Value>> members)
    {
        QVarLengthArray<Member, 16> list;
        list.reserve(qsizetype(members.size()));
        for (const auto& [key, value] : members) {
            list.append(Member { key, value });
        }
        *this = fromMembers(list.begin(), list.end());
    }
    JSONObject(const JSONObject& other) noexcept
        : m_data(other.m_data)
    {
        if (m_data) {
            m_data->ref.fetch_add(1, std::memory_order_relaxed);
        }
    }
    JSONObject(JSONObject&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr))
    {
    }
    JSONObject& operator=(const JSONObject& other) noexcept
    {
        if (this != &other) {
            JSONObject(other).swap(*this);
        }
        return *this;
    }
    JSONObject& operator=(JSONObject&& other) noexcept
    {
        JSONObject(std::move(other)).swap(*this);
        return *this;
    }
    ~JSONObject() { release(m_data); }
    void swap(JSONObject& other) noexcept { std::swap(m_data, other.m_data); }

    // Takes the members out of [first, last), in any order; of equal keys the last one wins.
    static JSONObject fromMembers(Member* first, Member* last)
    {
        const auto count = qsizetype(last - first);
        JSONObject result;
        if (count == 0) {
            return result;
        }
        // Sorting positions rather than members moves four bytes at a time instead of a whole member.
        QVarLengthArray<uint32_t, 64> order(count);
        for (qsizetype i = 0; i < count; ++i) {
            order[i] = uint32_t(i);
        }
        const auto byKey = [first](uint32_t a, uint32_t b) { return keyLess(first[a].key, first[b].key); };
        if (count <= 32) {
            // Small objects are the rule; insertion sort is stable and cheapest there.
            for (qsizetype i = 1; i < count; ++i) {
                const uint32_t moving = order[i];
                qsizetype j = i;
                for (; j > 0 && byKey(moving, order[j - 1]); --j) {
                    order[j] = order[j - 1];
                }
                order[j] = moving;
            }
        } else {
            std::stable_sort(order.begin(), order.end(), byKey);
        }
        result.m_data = allocate(count);
        Member* out = result.m_data->members();
        for (qsizetype i = 0; i < count; ++i) {
            Member& member = first[order[i]];
            // Equal keys sit together in their given order: only the last of a run is kept.
            if (i + 1 < count && keysEqual(member.key, first[order[i + 1]].key)) {
                continue;
            }
            std::construct_at(out++, std::move(member));
            ++result.m_data->size;
        }
        return result;
    }

    qsizetype size() const { return m_data ? m_data->size : 0; }
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    bool empty() const { return isEmpty(); }

    const_iterator begin() const { return const_iterator(m_data ? m_data->members() : nullptr); }
    const_iterator end() const { return const_iterator(m_data ? m_data->members() + m_data->size : nullptr); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_iterator constBegin() const { return begin(); }
    const_iterator constEnd() const { return end(); }

    // Keys are looked up as UTF-16 or as Latin-1 text, without building a QString.
    const_iterator find(QStringView key) const { return findIn(key); }
    const_iterator find(QLatin1StringView key) const { return findIn(key); }
    const_iterator constFind(QStringView key) const { return findIn(key); }
    const_iterator constFind(QLatin1StringView key) const { return findIn(key); }
    bool contains(QStringView key) const { return indexOf(key) >= 0; }
    bool contains(QLatin1StringView key) const { return indexOf(key) >= 0; }
    // A copy of the member's value, or `fallback` when the key is missing.
    Value value(QStringView key, const Value& fallback = Value()) const { return valueOf(key, fallback); }
    Value value(QLatin1StringView key, const Value& fallback = Value()) const { return valueOf(key, fallback); }
    Value operator[](const QString& key) const { return valueOf(QStringView(key), Value()); }
    // The member's value to change in place; a missing key is added with a default value first.
    Value& operator[](const QString& key)
    {
        qsizetype at = indexOf(QStringView(key));
        if (at < 0) {
            const const_iterator added = insert(key, Value());
            at = added - begin();
        }
        detach(0);
        return m_data->members()[at].value;
    }
    QList<QString> keys() const
    {
        QList<QString> result;
        result.reserve(size());
        for (auto it = begin(); it != end(); ++it) {
            result.append(it.key());
        }
        return result;
    }

    // Sets the member, replacing the value of a key already present.
    const_iterator insert(QString key, Value value)
    {
        qsizetype at = lowerBound(QStringView(key));
        if (at < size() && keysEqual(m_data->members()[at].key, key)) {
            detach(0);
            m_data->members()[at].value = std::move(value);
        } else {
            detach(1);
            Member* members = m_data->members();
            // Moves the members from `at` on one place up, the last into fresh storage first.
            if (at == m_data->size) {
                std::construct_at(members + at, Member { std::move(key), std::move(value) });
            } else {
                std::construct_at(members + m_data->size, std::move(members[m_data->size - 1]));
                std::move_backward(members + at, members + m_data->size - 1, members + m_data->size);
                members[at] = Member { std::move(key), std::move(value) };
            }
            ++m_data->size;
        }
        return const_iterator(m_data->members() + at);
    }
    // Removes the member; gives how many were removed (0 or 1).
    qsizetype remove(QStringView key) { return removeAt(indexOf(key)); }
    qsizetype remove(QLatin1StringView key) { return removeAt(indexOf(key)); }
    // Removes the member and gives its value, or a default value when the key is missing.
    Value take(QStringView key) { return takeAt(indexOf(key)); }
    Value take(QLatin1StringView key) { return takeAt(indexOf(key)); }
    void clear() { JSONObject().swap(*this); }

    // Key by key and value by value, as a map compares: no key is read in a canonical form.
    friend bool operator==(const JSONObject& a, const JSONObject& b)
    {
        if (a.m_data == b.m_data) {
            return true;
        }
        if (a.size() != b.size()) {
            return false;
        }
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
            if (!keysEqual(x.key(), y.key()) || !(x.value() == y.value())) {
                return false;
            }
        }
        return true;
    }

    // The order of keys; QString's operator< gives the same.
    static bool keyLess(QStringView a, QStringView b) { return units(a) < units(b); }
    static bool keysEqual(QStringView a, QStringView b) { return units(a) == units(b); }

private:
    struct Data {
        std::atomic<int> ref;
        qsizetype size;
        qsizetype capacity;
        Member* members() { return reinterpret_cast<Member*>(this + 1); }
    };

    static std::u16string_view units(QStringView text) { return { text.utf16(), size_t(text.size()) }; }

    static Data* allocate(qsizetype capacity)
    {
        static_assert(sizeof(Data) % alignof(Member) == 0, "members follow the header without a gap");
        void* memory = ::operator new(sizeof(Data) + size_t(capacity) * sizeof(Member));
        return new (memory) Data { { 1 }, 0, capacity };
    }

    static void release(Data* data) noexcept
    {
        if (data && data->ref.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::destroy_n(data->members(), data->size);
            data->~Data();
            ::operator delete(data);
        }
    }

    // Makes the block this object's own, with room for `extra` more members.
    void detach(qsizetype extra)
    {
        const qsizetype count = size();
        if (m_data && m_data->ref.load(std::memory_order_acquire) == 1 && count + extra <= m_data->capacity) {
            return;
        }
        const qsizetype capacity = std::max(count + extra, extra ? std::max<qsizetype>(4, count * 2) : count);
        Data* fresh = allocate(capacity);
        if (m_data) {
            Member* from = m_data->members();
            Member* to = fresh->members();
            if (m_data->ref.load(std::memory_order_acquire) == 1) {
                for (qsizetype i = 0; i < count; ++i) {
                    std::construct_at(to + i, std::move(from[i]));
                }
            } else {
                std::uninitialized_copy_n(from, count, to);
            }
            fresh->size = count;
        }
        release(std::exchange(m_data, fresh));
    }

    static int compareKeys(QStringView a, QStringView b) { return units(a).compare(units(b)); }
    static int compareKeys(QStringView a, QLatin1StringView b) { return a.compare(b); }

    // The position of the first member whose key is not less than `key`.
    template <typename Key> qsizetype lowerBound(Key key) const
    {
        if (!m_data) {
            return 0;
        }
        const Member* members = m_data->members();
        const Member* at = std::partition_point(
            members, members + m_data->size, [key](const Member& member) { return compareKeys(member.key, key) < 0; });
        return at - members;
    }

    template <typename Key> qsizetype indexOf(Key key) const
    {
        const qsizetype at = lowerBound(key);
        return at < size() && compareKeys(m_data->members()[at].key, key) == 0 ? at : -1;
    }

    template <typename Key> const_iterator findIn(Key key) const
    {
        const qsizetype at = indexOf(key);
        return at < 0 ? end() : const_iterator(m_data->members() + at);
    }

    template <typename Key> Value valueOf(Key key, const Value& fallback) const
    {
        const qsizetype at = indexOf(key);
        return at < 0 ? fallback : m_data->members()[at].value;
    }

    qsizetype removeAt(qsizetype at)
    {
        if (at < 0) {
            return 0;
        }
        detach(0);
        Member* members = m_data->members();
        std::move(members + at + 1, members + m_data->size, members + at);
        std::destroy_at(members + m_data->size - 1);
        --m_data->size;
        return 1;
    }

    Value takeAt(qsizetype at)
    {
        if (at < 0) {
            return Value();
        }
        detach(0);
        Value taken = std::move(m_data->members()[at].value);
        removeAt(at);
        return taken;
    }

    Data* m_data = nullptr;
};

} // namespace nivlet
