#pragma once

#include "core/model/json/JSONValue.h"

#include <QByteArrayView>

namespace nivlet::test {

// A JSON text written as a literal, decoded.
inline JSONValue parsed(const char* json)
{
    return JSONValue::decode(QByteArrayView(json));
}

} // namespace nivlet::test
