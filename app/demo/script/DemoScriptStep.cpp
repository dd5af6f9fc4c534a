#include "app/demo/script/DemoScriptStep.h"

#include "core/model/json/JSONError.h"
#include "core/model/json/JSONFields.h"
#include "core/model/json/JSONNumberText.h"
#include "core/model/json/JSONValue.h"

namespace nivlet::DemoScript {

namespace {

constexpr const char* record = "step";

// A whole number within the signed 64-bit range, read from its text: a double would round the numbers near the
// ends of the range into or out of it. `written` is the step with every number kept as its text.
std::optional<qint64> optionalInteger(const JSONValue::Object& object, const JSONValue& written, const char* key)
{
    if (!JSONFields::optionalNumber(object, key, record)) {
        return std::nullopt;
    }
    const JSONValue* text = written.member(QString::fromLatin1(key));
    const auto whole = text && text->ifString() ? JSONNumberText::wholeNumber(*text->ifString()) : std::nullopt;
    if (!whole) {
        throw JSONError(QStringLiteral("step: member \"%1\" is not a 64-bit integer").arg(QLatin1String(key)));
    }
    return whole;
}

Step stepFromJSON(const JSONValue& value, const JSONValue& written)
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
        .day = optionalInteger(object, written, "day"),
        .time = JSONFields::optionalString(object, "time", record),
        .minutes = optionalInteger(object, written, "minutes"),
        .on = JSONFields::optionalBool(object, "on", record),
        .seconds = JSONFields::optionalNumber(object, "seconds", record),
    };
}

} // namespace

std::optional<QList<Step>> readSteps(QByteArrayView utf8)
{
    try {
        const auto document = JSONValue::decode(utf8);
        // The same document once more, with the numbers as written, for the members that are integers.
        const auto written = JSONNumberText::decode(utf8);
        const auto* elements = document.ifArray();
        const auto* writtenElements = written.ifArray();
        if (!elements || !writtenElements) {
            return std::nullopt;
        }
        QList<Step> steps;
        steps.reserve(elements->size());
        for (qsizetype index = 0; index < elements->size(); ++index) {
            steps.append(stepFromJSON(elements->at(index), writtenElements->at(index)));
        }
        return steps;
    } catch (const JSONError&) {
        return std::nullopt;
    }
}

} // namespace nivlet::DemoScript
