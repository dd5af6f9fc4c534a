#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <optional>

namespace nivlet {

// The raw texts of an enumeration, in case order. One table per enumeration is the only listing of its cases:
// the raw value of a case, the case of a raw text and the list of all cases all read it.
template <typename Enum> class RawValueTable {
public:
    struct Entry {
        Enum value;
        QString text;
    };

    RawValueTable(std::initializer_list<Entry> entries)
        : m_entries(entries)
    {
    }

    QString rawValue(Enum value) const
    {
        for (const auto& entry : m_entries) {
            if (entry.value == value) {
                return entry.text;
            }
        }
        return {};
    }

    // Exact and case-sensitive; nothing for any other text.
    std::optional<Enum> fromRawValue(QStringView text) const
    {
        for (const auto& entry : m_entries) {
            if (entry.text == text) {
                return entry.value;
            }
        }
        return std::nullopt;
    }

    QList<Enum> allCases() const
    {
        QList<Enum> cases;
        cases.reserve(m_entries.size());
        for (const auto& entry : m_entries) {
            cases.append(entry.value);
        }
        return cases;
    }

private:
    QList<Entry> m_entries;
};

} // namespace nivlet
