#include "app/demo/script/DemoScriptStep.h"

#include <gtest/gtest.h>

using namespace nivlet;
using DemoScript::readSteps;
using DemoScript::Step;

TEST(DemoScriptSteps, ReadsEveryMemberAndTreatsNullAsAbsent)
{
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
    EXPECT_EQ(steps->at(1), Step { .op = QStringLiteral("wait") });
}

TEST(DemoScriptSteps, AcceptsAndRefusesWholeScripts)
{
    struct Case {
        const char* text;
        bool readable;
    };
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
