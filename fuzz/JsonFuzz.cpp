// Reads arbitrary bytes as JSON. Whatever reads must write, read back equal, and write the same bytes again.
#include "core/model/json/JSONError.h"
#include "core/model/json/JSONValue.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using nivlet::JSONValue;
    JSONValue value;
    try {
        value = JSONValue::decode(QByteArrayView(data, static_cast<qsizetype>(size)));
    } catch (const nivlet::JSONError&) {
        return 0;
    }
    // The reader refuses numbers out of range, so everything it gives can be written.
    for (const bool pretty : { false, true }) {
        const QByteArray written = value.encode({ .pretty = pretty });
        const JSONValue again = JSONValue::decode(written);
        if (!(again == value) || again.encode({ .pretty = pretty }) != written) {
            std::abort();
        }
    }
    return 0;
}
