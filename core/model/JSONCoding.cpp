// Placeholder until the reader and writer land.
#include "core/model/JSONError.h"
#include "core/model/JSONValue.h"

namespace nivlet {

JSONValue JSONValue::decode(QByteArrayView)
{
    throw JSONError(QStringLiteral("JSON reader not built yet"));
}

QByteArray JSONValue::encode(JSONEncodeOptions) const
{
    throw JSONError(QStringLiteral("JSON writer not built yet"));
}

} // namespace nivlet
