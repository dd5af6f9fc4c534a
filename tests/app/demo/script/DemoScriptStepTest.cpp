/*
 * Checks how readSteps turns a script's JSON text into a list of Step values, or refuses the text
 * as a whole. The result is all or nothing: one bad member in the last step leaves no steps at
 * all. One test compares a step with its members set and one with members set to null, the next
 * sorts texts into readable and not, and the last looks at numbers around the edges of a 64-bit
 * integer. Whether a step can be carried out is not judged here, so an op that nothing knows still
 * reads.
 */
#include "app/demo/script/DemoScriptStep.h"

#include <gtest/gtest.h>

#include <limits>
#include <string_view>

using namespace nivlet;
using DemoScript::readSteps;
using DemoScript::Step;

TEST(DemoScriptSteps, ReadsEveryMemberAndTreatsNullAsAbsent)
{
    // The first step sets each member compared below, among them false and a negative day, which
    // must stay apart from an absent member. The member "unknown" is skipped with all that is
    // nested in it.
    const auto steps = readSteps(R"([
        {"op": "create", "names": ["a", "b"], "path": "/x.png", "width": 1200, "height": 700.5,
         "settingsTab": "rooms", "calendar": "cal", "title": "t", "day": -3, "time": "9:30", "minutes": 45,
         "on": false, "seconds": 0.5, "unknown": {"any": [1, "kind"]}},
        {"op": "wait", "seconds": null, "names": null, "day": null}
    ])");
    ASSERT_TRUE(steps);
    ASSERT_EQ(steps->size(), 2);
    const Step full {
        .op = QStringLiteral("create"),
        .names = QList<QString> { QStringLiteral("a"), QStringLiteral("b") },
        .path = QStringLiteral("/x.png"),
        .width = 1200,
        .height = 700.5,
        .settingsTab = QStringLiteral("rooms"),
        .calendar = QStringLiteral("cal"),
        .title = QStringLiteral("t"),
        .day = -3,
        .time = QStringLiteral("9:30"),
        .minutes = 45,
        .on = false,
        .seconds = 0.5,
    };
    EXPECT_EQ(steps->at(0), full);
    // Only op is set on the expected side, so null has to leave a member unset, not turn it into
    // zero or an empty list.
    EXPECT_EQ(steps->at(1), Step { .op = QStringLiteral("wait") });
}

TEST(DemoScriptSteps, AcceptsAndRefusesWholeScripts)
{
    struct Case {
        const char* text;
        bool readable;
    };
    // Wrong types are refused, not converted: "30" is no number and 1 is no boolean. A width may
    // be any double, so 1e300 reads, while minutes must be a whole number within 64 bits.
    const Case cases[] = {
        { "[]", true },
        { R"([{"op": ""}])", true }, // an empty op is only unknown, found when the run reaches it
        { R"([{"op": "Reload"}])", true },
        { R"([{"op": "move"}])", true }, // no title: fails in the run, not while reading
        { R"([{"op": "move", "minutes": -9223372036854775808}])", true },
        { R"([{"op": "shot", "width": 1e300}])", true },
        { "", false },
        { "not json", false },
        { R"({"op": "reload"})", false }, // an object, not an array
        { R"([{"op": "reload"}, 3])", false },
        { R"([{"op": "reload"}, {"title": "no op"}])", false }, // even as the last step
        { R"([{"op": 1}])", false },
        { R"([{"op": null}])", false },
        { R"([{"op": "move", "minutes": 30.5}])", false },
        { R"([{"op": "move", "minutes": "30"}])", false },
        { R"([{"op": "move", "minutes": 9223372036854775808}])", false }, // 2^63
        { R"([{"op": "move", "minutes": -9223372036854775809}])", false }, // a double would round it into range
        { R"([{"op": "create", "day": 1e19}])", false },
        { R"([{"op": "wait", "seconds": "1"}])", false },
        { R"([{"op": "wait", "seconds": 1e400}])", false }, // beyond a double: not readable JSON
        { R"([{"op": "availability", "on": 1}])", false },
        { R"([{"op": "only", "names": "a"}])", false },
        { R"([{"op": "only", "names": ["a", 1]}])", false },
        { R"([{"op": "only", "names": [null]}])", false },
        { R"([{"op": "shot", "path": 3}])", false },
        { R"([{"op": "shot", "width": "wide"}])", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readSteps(QByteArrayView(c.text)).has_value(), c.readable) << c.text;
    }
}

TEST(DemoScriptSteps, ReadsDaysAndMinutesAsExactIntegers)
{
    struct Case {
        const char* number;
        std::optional<qint64> value; // absent: the script is refused
    };
    // The value counts, not its spelling: 1.5E1 is 15, and 92233720368547758.07e2 moves the point
    // two places to 9223372036854775807, the largest value there is. 1e-400 is refused, though a
    // double would make it 0.
    const Case cases[] = {
        { "9223372036854775807", std::numeric_limits<qint64>::max() }, // a double would round it out of range
        { "-9223372036854775808", std::numeric_limits<qint64>::min() },
        { "9007199254740993", 9007199254740993 }, // 2^53 + 1, which no double holds
        { "-0", 0 }, { "0.0e5", 0 }, { "1.0", 1 }, { "2e3", 2000 }, { "1.5E1", 15 },
        { "92233720368547758.07e2", std::numeric_limits<qint64>::max() }, { "123000e-3", 123 },
        { "1.00000000000000001", std::nullopt }, // a double would read 1
        { "0.5", std::nullopt }, { "1e-400", std::nullopt }, { "9223372036854775808", std::nullopt },
        { "-9223372036854775809", std::nullopt }, { "1e19", std::nullopt },
        { "100000000000000000000e-2", 1000000000000000000 }, // twenty-one digits, ten to the eighteenth
    };
    for (const auto& c : cases) {
        for (const char* key : { "day", "minutes" }) {
            // The number goes in without quotes, so the reader meets the very digits of the table.
            const QByteArray text = QStringLiteral(R"([{"op": "editor", "%1": %2}])")
                                        .arg(QLatin1String(key), QLatin1String(c.number))
                                        .toUtf8();
            const auto steps = readSteps(text);
            ASSERT_EQ(steps.has_value(), c.value.has_value()) << text.constData();
            if (steps) {
                // key is a char pointer, so one side is a string_view: == between two pointers
                // would compare addresses, not text.
                EXPECT_EQ(key == std::string_view("day") ? steps->at(0).day : steps->at(0).minutes, c.value)
                    << text.constData();
            }
        }
    }
}
