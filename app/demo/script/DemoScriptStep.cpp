#include "app/demo/script/DemoScriptStep.h"

#include "core/model/json/JSONError.h"
#include "core/model/json/JSONFields.h"
#include "core/model/json/JSONValue.h"

#include <cmath>

namespace nivlet::DemoScript {

namespace {

constexpr const char* record = "step";

// A whole number within the signed 64-bit range; 2^63 itself is a double just outside it.
std::optional<qint64> optionalInteger(const JSONValue::Object& object, const char* key)
{
    const auto number = JSONFields::optionalNumber(object, key, record);
    if (!number) {
        return std::nullopt;
    }
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (std::trunc(*number) != *number || *number < -limit || *number >= limit) {
        throw JSONError(QStringLiteral("step: member \"%1\" is not a 64-bit integer").arg(QLatin1String(key)));
    }
    return static_cast<qint64>(*number);
}

Step stepFromJSON(const JSONValue& value)
{
    const auto& object = JSONFields::object(value, record);
    return Step {
        .op = JSONFields::requiredString(object, "op", record),
        .names = JSONFields::optionalStringArray(object, "names", record),
        .path = JSONFields::optionalString(object, "path", record),
        .width = JSONFields::optionalNumber(object, "width", record),
        .height = JSONFields::optionalNumber(object, "height", record),
        .settingsTab = JSONFields::optionalString(object, "settingsTab", record),
        .calendar = JSONFields::optionalString(object, "calendar", record),
        .title = JSONFields::optionalString(object, "title", record),
        .day = optionalInteger(object, "day"),
        .time = JSONFields::optionalString(object, "time", record),
        .minutes = optionalInteger(object, "minutes"),
        .on = JSONFields::optionalBool(object, "on", record),
        .seconds = JSONFields::optionalNumber(object, "seconds", record),
    };
}

} // namespace

std::optional<QList<Step>> readSteps(QByteArrayView utf8)
{
    try {
        const auto document = JSONValue::decode(utf8);
        const auto* elements = document.ifArray();
        if (!elements) {
            return std::nullopt;
        }
        QList<Step> steps;
        steps.reserve(elements->size());
        for (const auto& element : *elements) {
            steps.append(stepFromJSON(element));
        }
        return steps;
    } catch (const JSONError&) {
        return std::nullopt;
    }
}

} // namespace nivlet::DemoScript
