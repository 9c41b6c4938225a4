/*
 * Checks how lines of an automation script become typed commands. ParseLine is run over tables of
 * single lines: a good line must give a command with its operands, a blank or comment line gives
 * neither command nor error text, and a malformed one gives no command but a message. Parse is
 * then run on whole scripts, where line numbers count and one bad line voids everything. Opts
 * builds the options most of these calls share.
 */
#include <gtest/gtest.h>

#include "engine/automation/ScriptParser.h"

using Engine::ScriptCommand;
using Engine::ScriptParser;
using Kind = ScriptCommand::Kind;

namespace {

// One flag switches both spawn and option, so Opts(false) refuses the two together. The order of
// the states matters too, because the message for an unknown state lists them as "Enter, Playing,
// Win, Lose".
ScriptParser::Options Opts(bool spawn = true) {
    ScriptParser::Options o;
    o.allowSpawn = spawn;
    o.allowOption = spawn;
    o.states = {"Enter", "Playing", "Win", "Lose"};
    return o;
}

}  // namespace

TEST(ScriptParser, GoodLinesBecomeCommands) {
    struct Case {
        const char* line;
        Kind kind;
        double a, b;
        int64_t count;
        const char* text;
    };
    // The rows fix which field carries which operand. "spawn 4 0 -500" puts the ball value 4 in
    // count and X and Y in a and b. "until Playing" names no timeout and gets 30 in a. For option,
    // count tells whether a value was given: "option Sound false" has a 0 and count 1, a bare
    // "option DebugGameWin" has count 0. A # starts a comment after wait, but inside a host
    // message it belongs to the text.
    const Case cases[] = {
        {"wait 1.5", Kind::Wait, 1.5, 0, 0, ""},
        {"  wait 0   # settle", Kind::Wait, 0, 0, 0, ""},
        {"frames 12", Kind::Frames, 0, 0, 12, ""},
        {"touch down 10 20.5", Kind::TouchDown, 10, 20.5, 0, ""},
        {"touch move -3 4", Kind::TouchMove, -3, 4, 0, ""},
        {"touch up 0 0", Kind::TouchUp, 0, 0, 0, ""},
        {"drop -120.5", Kind::Drop, -120.5, 0, 0, ""},
        {"tapboard -150 420.5", Kind::TapBoard, -150, 420.5, 0, ""},
        {"tap UIRoot/root_node/btn_close", Kind::Tap, 0, 0, 0, "UIRoot/root_node/btn_close"},
        {"dump", Kind::Dump, 0, 0, 0, ""},
        {"inspect UIRoot", Kind::Inspect, 0, 0, 0, "UIRoot"},
        {"host {\"action\":\"sync_amount\", \"jsonData\":\"#1 \"}  ", Kind::Host, 0, 0, 0,
         "{\"action\":\"sync_amount\", \"jsonData\":\"#1 \"}"},
        {"spawn 4 0 -500", Kind::Spawn, 0, -500, 4, ""},
        {"screenshot out/shot.png", Kind::Screenshot, 0, 0, 0, "out/shot.png"},
        {"until Playing", Kind::Until, 30, 0, 0, "Playing"},
        {"until Win 5", Kind::Until, 5, 0, 0, "Win"},
        {"quit\r", Kind::Quit, 0, 0, 0, ""},
        {"option DebugGameWin", Kind::Option, 0, 0, 0, "DebugGameWin"},
        {"option GravityScale 9.5", Kind::Option, 9.5, 0, 1, "GravityScale"},
        {"option Sound false", Kind::Option, 0, 0, 1, "Sound"},
        {"option Sound true", Kind::Option, 1, 0, 1, "Sound"},
        {"key F1", Kind::Key, 0, 0, 0, "F1"},
        {"key `", Kind::Key, 0, 0, 0, "`"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto cmd = ScriptParser::ParseLine(c.line, 7, Opts(), &error);
        // This has to be an ASSERT, because the checks below dereference cmd, which is empty when
        // the line did not parse.
        ASSERT_TRUE(cmd) << c.line << ": " << error;
        EXPECT_EQ(cmd->kind, c.kind) << c.line;
        EXPECT_EQ(cmd->line, 7);
        EXPECT_DOUBLE_EQ(cmd->a, c.a) << c.line;
        if (c.kind != Kind::Drop) {
            EXPECT_DOUBLE_EQ(cmd->b, c.b) << c.line;
        }
        EXPECT_EQ(cmd->count, c.count) << c.line;
        EXPECT_EQ(cmd->text, c.text) << c.line;
    }
    // Blank and comment lines are no commands and no errors.
    for (const char* line : {"", "   ", "# a comment", "   #dump", "\t\r"}) {
        // The string starts out non-empty so that the check below proves ParseLine clears it.
        // Callers need that: an empty result with an empty error means "nothing on this line", not
        // "bad line".
        std::string error = "x";
        EXPECT_FALSE(ScriptParser::ParseLine(line, 1, Opts(), &error)) << line;
        EXPECT_TRUE(error.empty()) << line;
    }
}

TEST(ScriptParser, MalformedLinesAreNamed) {
    // Each message is a fragment that the error must contain, not the full text. Some values are
    // refused for their size although they are well-formed: 1e300 fits a double and 99999999999999
    // fits 64 bits, yet wait and frames reject them.
    const std::pair<const char*, const char*> cases[] = {
        {"jump 3", "unknown command 'jump'"},
        {"wait", "wait needs SECONDS, got 0 values"},
        {"wait soon", "wait needs a number for SECONDS, got 'soon'"},
        {"wait -1", "wait needs 0 or more seconds"},
        {"wait nan", "wait needs a number"},
        {"wait 1e300", "wait needs a number"},
        {"touch down 1e10 0", "touch down needs a number for X"},
        {"frames 99999999999999", "frames needs a whole number of frames"},
        {"wait 1 2", "wait needs SECONDS, got 2 values"},
        {"frames 1.5", "frames needs a whole number of frames"},
        {"frames -2", "frames needs a whole number of frames"},
        {"touch", "touch needs a phase"},
        {"touch press 1 2", "touch needs a phase down, move or up, got 'press'"},
        {"touch down 1", "touch down needs X Y, got 1 value"},
        {"touch up 1 y", "touch up needs a number for Y, got 'y'"},
        {"drop left", "drop needs a number for X"},
        {"tapboard 10", "tapboard needs X Y, got 1 value"},
        {"tapboard 10 high", "tapboard needs a number for Y, got 'high'"},
        {"tap", "tap needs PATH"},
        {"tap a b", "tap needs PATH, got 2 values"},
        {"dump now", "dump takes no values"},
        {"host", "host needs the message"},
        {"host    ", "host needs the message"},
        {"spawn 0 1 2", "spawn needs a ball value"},
        {"spawn two 1 2", "spawn needs a ball value"},
        {"spawn 2 1", "spawn needs VALUE X Y"},
        {"until Paused", "until needs a state (Enter, Playing, Win, Lose), got 'Paused'"},
        {"until Win 0", "until needs a timeout above 0"},
        {"until Win soon", "until needs a number for TIMEOUT_SECONDS"},
        {"quit 0", "quit takes no values"},
        {"screenshot", "screenshot needs FILE"},
        {"option", "option needs NAME [VALUE], got 0 values"},
        {"option GravityScale 1 2", "option needs NAME [VALUE], got 3 values"},
        {"option GravityScale nan", "option needs a number (or true or false) for VALUE, got 'nan'"},
        {"option GravityScale inf", "option needs a number (or true or false) for VALUE, got 'inf'"},
        {"option GravityScale on", "option needs a number (or true or false) for VALUE, got 'on'"},
        {"key", "key needs NAME"},
    };
    for (const auto& [line, message] : cases) {
        std::string error;
        EXPECT_FALSE(ScriptParser::ParseLine(line, 1, Opts(), &error)) << line;
        EXPECT_NE(error.find(message), std::string::npos) << line << " -> " << error;
    }
}

TEST(ScriptParser, SpawnAndOptionNeedADebugBuild) {
    std::string error;
    EXPECT_FALSE(ScriptParser::ParseLine("option DebugGameWin", 1, Opts(false), &error));
    EXPECT_NE(error.find("option is only available in debug builds"), std::string::npos) << error;
    EXPECT_FALSE(ScriptParser::ParseLine("spawn 2 0 0", 1, Opts(false), &error));
    EXPECT_NE(error.find("only available in debug builds"), std::string::npos) << error;
    // The same line passes once the flag is on, which shows that the refusal above came from the
    // option and not from the syntax.
    EXPECT_TRUE(ScriptParser::ParseLine("spawn 2 0 0", 1, Opts(true), &error)) << error;
}

TEST(ScriptParser, TheWholeScriptIsCheckedAndTheFirstBadLineNamed) {
    const auto good = ScriptParser::Parse("# setup\nwait 1\n\ndump\nquit", Opts());
    ASSERT_TRUE(good.Ok()) << good.error;
    ASSERT_EQ(good.commands.size(), 3u);
    EXPECT_EQ(good.commands[0].line, 2);
    EXPECT_EQ(good.commands[1].line, 4);
    EXPECT_EQ(good.commands[2].line, 5);

    const auto bad = ScriptParser::Parse("wait 1\r\ndump\r\nwiat 2\r\nfly\r\n", Opts());
    EXPECT_FALSE(bad.Ok());
    EXPECT_EQ(bad.errorLine, 3);
    EXPECT_NE(bad.error.find("'wiat'"), std::string::npos) << bad.error;
    EXPECT_TRUE(bad.commands.empty()) << "nothing of a bad script is kept";

    EXPECT_TRUE(ScriptParser::Parse("", Opts()).Ok());
    // Without a list of states any word will do.
    EXPECT_TRUE(ScriptParser::Parse("until Whatever", ScriptParser::Options{}).Ok());
}
