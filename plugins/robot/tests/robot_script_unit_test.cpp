// The robot's script parser, button names and frame statistics.
#include "robot_script.h"
#include "robot_stats.h"

#include "h_button_names.h"
#include "hatch.h"

#include <gtest/gtest.h>

namespace {

// Checks the parser, the button names and the frame statistics by feeding in literal inputs and
// comparing exact results. Single valid commands go through one helper that parses a line and
// hands back its command; tests that need several lines, line numbers or error texts call the
// parser directly. Button indices are spelled out as numbers, while a separate test compares the
// names with the platform's table. No state passes from one test to the next.
RobotCommand parse_one(const std::string &line) {
    RobotScript script;
    std::string error;
    EXPECT_TRUE(robot_script_parse(line + "\n", &script, &error)) << line << ": " << error;
    EXPECT_EQ(script.commands.size(), 1u) << line;
    // The checks above are non-fatal, so a failed parse still gets here; the default command
    // avoids indexing an empty vector.
    return script.commands.empty() ? RobotCommand{} : script.commands[0];
}

TEST(RobotScript, CommandsAndTheirArguments) {
    RobotCommand c = parse_one("wait 12");
    EXPECT_EQ(c.op, RobotOp::wait);
    EXPECT_EQ(c.count, 12u);

    c = parse_one("  move -0.5 0.25  ");
    EXPECT_EQ(c.op, RobotOp::move);
    EXPECT_FLOAT_EQ(c.x, -0.5f);
    EXPECT_FLOAT_EQ(c.y, 0.25f);
    // Without a third argument the move takes one frame.
    EXPECT_EQ(c.count, 1u);
    EXPECT_EQ(parse_one("move 1 0 30").count, 30u);

    EXPECT_EQ(parse_one("press").button, 0u);
    EXPECT_EQ(parse_one("release 2").button, 2u);
    EXPECT_EQ(parse_one("click 1").op, RobotOp::click);

    c = parse_one("key Num Pad 3");
    EXPECT_EQ(c.op, RobotOp::key);
    // The name is the whole rest of the line, spaces included: Num Pad 0 is entry 64, so Num Pad 3
    // is 67.
    EXPECT_EQ(c.button_index, 67u);
    EXPECT_EQ(parse_one("keydown shift").button_index, 5u);
    EXPECT_EQ(parse_one("keyup Scroll up").button_index, 132u);

    // The text is taken as written, inner and trailing spaces included.
    c = parse_one("type Hi  there ");
    EXPECT_EQ(c.op, RobotOp::type);
    EXPECT_EQ(c.text, (std::vector<uint32_t>{'H', 'i', ' ', ' ', 't', 'h', 'e', 'r', 'e', ' '}));
    // The two UTF-8 bytes decode to one character: 3 * 64 + 0x29 = 0xE9.
    EXPECT_EQ(parse_one("type \xC3\xA9").text, std::vector<uint32_t>{0xE9});
    // The first of the three spaces ends the command word, so two remain as text.
    EXPECT_EQ(parse_one("type   ").text, (std::vector<uint32_t>{' ', ' '}));  // spaces only
    EXPECT_EQ(parse_one("char 200").text, std::vector<uint32_t>{200});

    EXPECT_EQ(parse_one("screenshot shot_1.png").file, "shot_1.png");
    EXPECT_EQ(parse_one("report bench.json").op, RobotOp::report);
    EXPECT_EQ(parse_one("measure").op, RobotOp::measure);
}

TEST(RobotScript, CommentsBlankLinesAndPointerUse) {
    RobotScript script;
    std::string error;
    ASSERT_TRUE(robot_script_parse("# a comment\r\n\n   \nkey A\r\nwait 2\n", &script, &error));
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[0].line, 4u);
    EXPECT_EQ(script.commands[1].line, 5u);
    EXPECT_FALSE(script.uses_pointer);
    // Reuses the script, which held two commands without pointer use, and the click alone must set
    // the flag.
    ASSERT_TRUE(robot_script_parse("wait 1\nclick\n", &script, &error));
    EXPECT_TRUE(script.uses_pointer);
}

TEST(RobotScript, BadLinesNameTheirLineAndKeepNothing) {
    struct Case {
        const char *text;
        const char *error;
    } cases[] = {
        {"jump 3\n", "line 1: unknown command 'jump'"},
        {"wait 1\n\nwait 0\n", "line 3: frame count must be a whole number from 1"},
        {"wait -2\n", "line 1: frame count must be a whole number from 1"},
        {"wait 99999999999999999999\n", "line 1: frame count must be a whole number from 1"},
        {"wait\n", "line 1: 'wait' takes 1 argument"},
        {"move 1\n", "line 1: 'move' takes 2 to 3 arguments"},
        {"move 1 nan\n", "line 1: position must be two numbers"},
        {"move 1 2x\n", "line 1: position must be two numbers"},
        {"press 3\n", "line 1: pointer button must be 0, 1 or 2"},
        {"key Unnamed\n", "line 1: no button is named 'Unnamed'"},
        {"key\n", "line 1: no button is named ''"},
        {"type\n", "line 1: text must be one or more Latin-1 characters"},
        {"type \xE2\x82\xAC\n", "line 1: text must be one or more Latin-1 characters"},
        {"char 0\n", "line 1: character code must be 1 to 255"},
        {"screenshot ../x.png\n", "line 1: file must be a plain name ending in .png"},
        {"screenshot shot.jpg\n", "line 1: file must be a plain name ending in .png"},
        {"report /tmp/r.json\n", "line 1: file must be a plain name ending in .json"},
        {"measure now\n", "line 1: 'measure' takes 0 arguments"},
    };
    for (const Case &c : cases) {
        RobotScript script;
        std::string error;
        EXPECT_FALSE(robot_script_parse(c.text, &script, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(script.commands.empty()) << c.text;
    }
}

TEST(RobotScript, ButtonNamesMapToTableIndices) {
    struct Case {
        const char *name;
        int index;
    } cases[] = {
        {"Cancel", 0},    {"Back", 1},
        {"Return", 4},    {"return", 4},
        {"Help", 27},     {"0", 28},
        {"9", 37},        {"A", 38},
        {"z", 63},        {"Num Pad 0", 64},
        {"Divide", 77},   {"F1", 78},
        {"F24", 101},     {"Play/Pause", 107},
        {"Previous", 12}, {"Previous track", 105},
        {"Paste", 122},   {"Inventory Previus", 137},
        {"Unnamed", -1},  {"F25", -1},
        {"", -1},
    };
    for (const Case &c : cases) EXPECT_EQ(robot_button_index(c.name), c.index) << c.name;
    // Letters run from A at 38, so Q, 16 places on, is 54 in either case; digits run from 28, so 7
    // is 35.
    EXPECT_EQ(robot_character_key('q'), 54);
    EXPECT_EQ(robot_character_key('Q'), 54);
    EXPECT_EQ(robot_character_key('7'), 35);
    EXPECT_EQ(robot_character_key(' '), 11);
    EXPECT_EQ(robot_character_key('!'), -1);
}

// The robot keeps its own copy of the names (it sees only hatch.h); every
// entry must match the platform's table, entry 26 being the unnamed one.
TEST(RobotScript, ButtonNamesMatchThePlatformTable) {
    HButtonSpec platform[H_PREDEFINED_BUTTON_COUNT];
    h_predefined_buttons_fill(platform);
    // Fatal on a mismatch, because the loop below uses the platform's count to index both tables.
    ASSERT_EQ(H_PREDEFINED_BUTTON_COUNT, uint32_t(HATCH_BUTTON_FIRST_FREE));
    for (int i = 0; i < int(H_PREDEFINED_BUTTON_COUNT); i++) {
        std::string expected = i == HATCH_BUTTON_UNNAMED ? "" : platform[i].name;
        EXPECT_EQ(robot_button_name(i), expected) << "entry " << i;
    }
}

TEST(RobotStats, NearestRankSummaryAndReport) {
    std::vector<double> samples;
    // Pushed in descending order, so the results are right only if the summary sorts.
    for (int i = 20; i >= 1; i--) samples.push_back(i);
    RobotSummary s = robot_summarize(samples);
    EXPECT_DOUBLE_EQ(s.mean, 10.5);
    // An even count averages the middle pair: (10 + 11) / 2.
    EXPECT_DOUBLE_EQ(s.median, 10.5);
    EXPECT_DOUBLE_EQ(s.p95, 19);
    EXPECT_DOUBLE_EQ(s.min, 1);
    EXPECT_DOUBLE_EQ(s.max, 20);
    EXPECT_DOUBLE_EQ(robot_summarize({3, 1, 2}).median, 2);
    EXPECT_DOUBLE_EQ(robot_summarize({}).p95, 0);

    std::string json = robot_report_json({1, 2, 3}, {4, 5, 6});
    // Position 0 makes this a prefix check, which fixes the key order and the four decimals.
    EXPECT_EQ(json.find("{\"frames\": 3, \"cpu_ms\": {\"mean\": 2.0000, \"median\": 2.0000"), 0u)
        << json;
    EXPECT_NE(json.find("\"wall_ms\": {\"mean\": 5.0000"), std::string::npos) << json;
}

}  // namespace
