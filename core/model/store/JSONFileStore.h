#pragma once

#include "core/model/json/JSONValue.h"
#include "core/model/store/FileStoreIO.h"
#include "core/model/store/NivletJSON.h"

#include <QString>

#include <concepts>
#include <optional>
#include <type_traits>

namespace nivlet {

// A record kept in a file: written by its toJSON and read by a fromJSON overload tagged with its type,
// both found beside the record.
template <typename T>
concept JSONFileRecord = requires(const T& record, const JSONValue& json) {
    { toJSON(record) } -> std::same_as<JSONValue>;
    { fromJSON(json, std::type_identity<T> {}) } -> std::same_as<T>;
};

// Keeps one value as one JSON file, written with the shared coder settings through a temporary file of the save's
// own that replaces the file in one step; with keepBackup the previous file stays as url + ".bak". A link at the url
// is followed: the file it leads to is read and replaced, and the link stays. Holds no state beyond its two fields;
// a save holds the file's StoreLock, which a caller that reads, merges and saves takes around all three.
template <JSONFileRecord T> class JSONFileStore {
public:
    // Touches nothing on disk. `url` is the local path of the file.
    JSONFileStore(QString url, bool keepBackup)
        : m_url(std::move(url))
        , m_keepBackup(keepBackup)
    {
    }

    const QString& url() const { return m_url; }
    bool keepBackup() const { return m_keepBackup; }

    // Nothing when no file exists; throws FileStoreError when the file cannot be read and JSONError when it
    // does not decode. A damaged file is left exactly as it is.
    std::optional<T> load() const
    {
        const auto bytes = FileStoreIO::read(m_url);
        if (!bytes) {
            return std::nullopt;
        }
        return fromJSON(NivletJSON::decode(*bytes), std::type_identity<T> {});
    }

    // Throws JSONError or FileStoreError at the first failing step; the file never holds a partial value.
    void save(const T& value) const { FileStoreIO::write(m_url, NivletJSON::encode(toJSON(value)), m_keepBackup); }

private:
    QString m_url;
    bool m_keepBackup = false;
};

} // namespace nivlet
