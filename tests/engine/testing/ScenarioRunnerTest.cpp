/*
 * Checks how ScenarioRunner reads line-based scripts and steps through them frame by frame.
 * Tokenize and Compare are called as static functions, while the other tests hand a whole script
 * to Parse or a path to Load, which return false and fill an error string when they refuse it. A
 * successful Parse leaves the pref commands readable through prefs(). The last test then drives
 * the runner the way a game loop would, with one BeforeFrame call per frame until it reports a
 * quit or the end.
 */
#include "engine/core/Value.h"
#include "engine/testing/ScenarioRunner.h"

#include <gtest/gtest.h>

using engine::ScenarioRunner;
using engine::Value;

namespace {

TEST(ScenarioRunnerTest, TokenizeKeepsQuotedTextAsOneWord) {
    // The quotes are dropped, the space between them is kept, and the trailing blanks add no empty
    // word.
    EXPECT_EQ(ScenarioRunner::Tokenize(R"(expect log "LEVEL LOADED"  )"),
              (std::vector<std::string>{"expect", "log", "LEVEL LOADED"}));
    // An empty pair of quotes still counts as a word, so a script can set a pref to the empty
    // string without failing the argument count.
    EXPECT_EQ(ScenarioRunner::Tokenize(R"(pref string k "")"), (std::vector<std::string>{"pref", "string", "k", ""}));
}

TEST(ScenarioRunnerTest, CompareTable) {
    struct Case {
        Value found;
        const char* op;
        const char* expected;
        bool result;
    };
    // Numbers are compared with a small tolerance: 8.00005 equals 8, while 8.001 does not. The
    // tolerance also decides the ordering, so 8 >= 8.00001 holds. The expected side is always
    // script text, and bools are matched against the word true.
    const Case cases[] = {
        {Value::Number(8.00005), "==", "8", true},   {Value::Number(8.001), "==", "8", false},
        {Value::Number(8.001), "!=", "8", true},     {Value::Number(7.9), "<", "8", true},
        {Value::Number(8.00001), "<", "8", false},   {Value::Number(8), "<=", "8", true},
        {Value::Number(9), ">", "8", true},          {Value::Number(8), ">=", "8.00001", true},
        {Value::Bool(true), "==", "true", true},     {Value::Bool(false), "==", "true", false},
        {Value::Text("Player"), "==", "Player", true}, {Value::Text("none"), "==", "none", true},
        {Value::Text("a"), "!=", "b", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScenarioRunner::Compare(c.found, c.op, c.expected), c.result)
            << c.found.ToString() << " " << c.op << " " << c.expected;
}

TEST(ScenarioRunnerTest, ParseErrorsNameTheLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    // Lines are counted from 1, and a script without commands gets a message with no line number.
    // A number must fit its target: 3000000000 exceeds a 32-bit int, 1e39 exceeds the largest
    // float of about 3.4e38, and 1e-50 is so small that a float would turn it into 0.
    const Case cases[] = {
        {"wait 1\nfly away\n", "line 2: unknown command"},
        {"wait 1\npref int money 5\n", "line 2: pref only before the first wait"},
        {"expect scene\n", "line 1: wrong number of arguments"},
        {"wait soon\n", "line 1: expects one number"},
        {"pref int money lots\n", "line 1: not a number"},
        {"pref int money nan\n", "line 1: not a whole number"},
        {"pref int money .5\n", "line 1: not a whole number"},
        {"pref int money 1e3\n", "line 1: not a whole number"},
        {"pref int money 3000000000\n", "line 1: not a whole number from -2147483648 to 2147483647"},
        {"pref int money 99999999999999999999999\n", "line 1: not a whole number"},
        {"pref float speed nan\n", "line 1: not a finite number in the range of a float"},
        {"pref float speed inf\n", "line 1: not a finite number"},
        {"pref float speed 1e999\n", "line 1: not a finite number"},
        {"pref float speed 1e39\n", "line 1: not a finite number"},
        {"pref float speed 1e-50\n", "line 1: not a finite number"},
        {"wait inf\n", "line 1: expects a wait of at most"},
        {"wait nan\n", "line 1: expects one number that is not negative"},
        {"wait -1\n", "line 1: expects one number that is not negative"},
        {"wait 1e30\n", "line 1: expects a wait of at most"},
        {"frames 1e30\n", "line 1: expects a whole number of frames"},
        {"frames 2.5\n", "line 1: expects a whole number of frames"},
        {"frames 3000000000\n", "line 1: expects a whole number of frames"},
        {"key down Jump\n", "line 1: unknown key Jump"},
        {"expect log-count \"x\" =< 2\n", "line 1: unknown operator =<"},
        {"expect log-count \"x\" == many\n", "line 1: not a finite number: many"},
        {"expect position Player w == 1\n", "line 1: axis must be x, y or z"},
        {"expect field Player T f ~ 1\n", "line 1: unknown operator ~"},
        {"expect timescale nan\n", "line 1: not a finite number"},
        {"", "the script has no commands"},
        {"# only a comment\n\n", "the script has no commands"},
    };
    for (const auto& c : cases) {
        ScenarioRunner r;
        std::string error;
        EXPECT_FALSE(r.Parse(c.script, error)) << c.script;
        // Searches for a part of the text, so a row may give just the beginning of a longer
        // message.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(ScenarioRunnerTest, NumbersThatFitParseToTheirValues) {
    ScenarioRunner r;
    std::string error;
    // The accepted edge cases: the lowest 32-bit int, a leading plus sign, and a float without a
    // leading digit, a form that is refused for ints. Zero frames is valid too.
    ASSERT_TRUE(r.Parse("pref int a -2147483648\npref int b +7\npref float c .5\npref float d 1e-30\nframes 0\nwait 0.05\n", error))
        << error;
    ASSERT_EQ(r.prefs().size(), 4u);
    EXPECT_EQ(r.prefs()[0].intValue, -2147483648);
    EXPECT_EQ(r.prefs()[1].intValue, 7);
    EXPECT_FLOAT_EQ(r.prefs()[2].floatValue, 0.5f);
    EXPECT_FLOAT_EQ(r.prefs()[3].floatValue, 1e-30f);
}

TEST(ScenarioRunnerTest, ADirectoryOrAMissingFileIsNotAScript) {
    // On Linux, opening a directory for reading can succeed and only the read fails, so a check
    // that the file opened would not be enough. The error must name the path.
    for (const char* path : {"/tmp", "/no/such/script.scn"}) {
        ScenarioRunner r;
        std::string error;
        EXPECT_FALSE(r.Load(path, error)) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

TEST(ScenarioRunnerTest, PrefsAndCommentsParse) {
    ScenarioRunner r;
    std::string error;
    // A # starts a comment after a command as well as on a line of its own, but not inside quotes.
    ASSERT_TRUE(r.Parse("# a comment\npref int money 5 # trailing\npref string name \"A # B\"\nwait 0.5\n", error))
        << error;
    ASSERT_EQ(r.prefs().size(), 2u);
    EXPECT_EQ(r.prefs()[1].value, "A # B");
}

// A command just before the end or a quit (a screenshot, say) still gets its frame drawn.
TEST(ScenarioRunnerTest, TheLastCommandGetsOneMoreFrame) {
    // Ending with quit and simply running out of commands must give the same number of frames.
    for (const char* script : {"frames 2\nexpect timescale 1\nquit\n", "frames 2\nexpect timescale 1\n"}) {
        ScenarioRunner r;
        std::string error;
        ASSERT_TRUE(r.Parse(script, error)) << error;
        // Two calls serve the wait of two frames. The third runs the expect and still gets its
        // frame, and the fourth reports the end before the counter moves, which leaves 3.
        int frames = 0;
        while (true) {
            ASSERT_TRUE(r.BeforeFrame()) << r.failure();
            if (r.quitRequested() || r.finished()) break;
            ++frames;
            // Stops the loop if the runner never reports an end.
            ASSERT_LT(frames, 10);
        }
        EXPECT_EQ(frames, 3) << script;
    }
}

}  // namespace
