/*
 * Runs automation scripts through an AutomationDriver on a runtime without a window and checks
 * what comes out: JSON lines on one stream, error messages on another, the exit code, and the
 * touches and calls that reached the game. The fixture builds a small UI and a FakeState; a hook
 * in the Update phase copies the frame number and the touches into that state, and the driver asks
 * the state when a command has to wait or needs a point. Run parses a whole script first, while
 * RunStream lets the driver pull lines as it goes. A finished script exits with 0, a failing line
 * with 2.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/automation/AutomationDriver.h"
#include "engine/automation/AutomationState.h"
#include "engine/automation/ScriptParser.h"
#include "engine/automation/ScriptStream.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/CanvasScaler.h"
#include "engine/input/Input.h"
#include "engine/input/PointerHandler.h"
#include "engine/input/RaycastTarget.h"

using namespace Engine;

namespace {

class Clicks : public PointerHandler {
public:
    int clicks = 0;
    void OnPointerClick(const PointerEvent&) override { ++clicks; }
};

// A game stand-in: a state that turns "Playing" at a given frame, one ball waiting that goes
// when a touch ends, and a log of what the driver asked for.
class FakeState : public AutomationState {
public:
    int playingFrom = 0;
    int uid = 1;
    std::vector<std::string> calls;

    void FillDump(nlohmann::ordered_json& dump) override {
        dump["state"] = StateName();
        dump["touchEvents"] = touchEvents;
        if (!text.empty()) dump["text"] = text;
    }
    std::string text;  // shown in dumps when set
    // The frame is the one last copied in by the fixture's Update hook, and playingFrom itself
    // counts: with 20, frame 20 is the first to answer "Playing".
    std::string StateName() const override {
        return Runtime::Current() && frame >= playingFrom ? "Playing" : "Enter";
    }
    // No ball before "Playing" is what makes a drop wait. The hook raises uid when a touch ends,
    // so a new number tells that the last ball has gone.
    std::optional<int> WaitingBall() const override {
        if (StateName() != "Playing") return std::nullopt;
        return uid;
    }
    std::optional<Vec2> DropPoint(float x, std::string*) const override { return Vec2{540 + x, 960}; }
    // Board positions count from the canvas centre at (540, 960), so (-40, 100) becomes (500,
    // 1060). An x above 1000 stands for a place the game refuses, with a reason the driver is
    // expected to print.
    std::optional<Vec2> BoardPoint(Vec2 at, std::string* error) const override {
        if (at.x > 1000) {
            *error = "off the board";
            return std::nullopt;
        }
        return Vec2{540 + at.x, 960 + at.y};
    }
    bool Spawn(int value, Vec2 at, std::string*) override {
        // Only the value and x are logged; a wrong y would not show in calls.
        calls.push_back("spawn " + std::to_string(value) + " " + std::to_string(static_cast<int>(at.x)));
        return true;
    }
    bool DeliverHostMessage(const std::string& text, std::string* error) override {
        if (text == "refuse") {
            *error = "refused";
            return false;
        }
        calls.push_back("host " + text);
        return true;
    }
    int frame = 0;
    int touchEvents = 0;  // touch phases the game has seen
};

// A runtime with a 1080 × 1920 canvas (one pixel a unit) holding a 200 × 200 button at the
// centre, the fake game, and a driver reading a script.
struct DriverFixture : ::testing::Test {
    // The order of the members matters: nodes are created once the runtime exists, each one under
    // an earlier one, and the driver, declared after the state and the streams it points to, is
    // destroyed before them.
    Runtime runtime;
    Node* root = Node::Create("UIRoot");
    CanvasScaler* scaler = root->AddComponent<CanvasScaler>();
    Node* button = Box("button", root, {0, 0}, {200, 200});
    Clicks* clicks = button->AddComponent<Clicks>();
    FakeState state;
    std::ostringstream out, err;
    std::unique_ptr<AutomationDriver> driver;
    std::vector<std::string> touches;  // phase@x,y as the game saw them

    void SetUp() override {
        scaler->SetScreenSize({1080, 1920});
        runtime.AddHook(FramePhase::Update, [this] {
            state.frame = static_cast<int>(Time::FrameCount());
            for (const Touch& t : Input::Touches()) {
                // A finger that rests sends a touch every frame; skipping those leaves one entry
                // for each real change, so the counts do not depend on how long it is held.
                if (t.phase == TouchPhase::Stationary) continue;
                ++state.touchEvents;
                // The phase is written as its enum number: in the expected lists 0 is a touch
                // down, 1 a move and 3 a lift, so "touch down 100 200" gives "0@100,200".
                touches.push_back(std::to_string(static_cast<int>(t.phase)) + "@" +
                                  std::to_string(static_cast<int>(t.position.x)) + "," +
                                  std::to_string(static_cast<int>(t.position.y)));
                if (t.phase == TouchPhase::Ended) ++state.uid;  // the waiting ball goes
            }
        });
    }

    static Node* Box(const char* name, Node* parent, Vec2 at, Vec2 size) {
        Node* n = Node::Create(name, parent);
        n->SetAnchoredPosition(at);
        n->SetSize(size);
        n->AddComponent<RaycastTarget>();
        return n;
    }

    // Runs the script to its end (or a frame limit); returns the exit code.
    int Run(const std::string& script, int maxFrames = 2000) {
        ScriptParser::Options options;
        // Spawn lines have to be allowed explicitly; RunStream keeps the parser's default options.
        options.allowSpawn = true;
        auto parsed = ScriptParser::Parse(script, options);
        EXPECT_TRUE(parsed.Ok()) << parsed.error;
        AutomationDriver::Options o;
        o.out = &out;
        o.err = &err;
        o.errorPrefix = "test: ";
        driver = std::make_unique<AutomationDriver>(runtime, parsed.commands, &state, o);
        // The driver ends the loop by asking the runtime to quit. The frame limit keeps a script
        // that never finishes from hanging the test, which then fails at the Finished check.
        for (int i = 0; i < maxFrames && !runtime.QuitRequested(); ++i) runtime.Frame(1.0 / 60);
        EXPECT_TRUE(driver->Finished());
        return runtime.ExitCode();
    }
    // Runs on commands read from `in` as the driver asks for them.
    int RunStream(std::istream& in, int maxFrames = 2000) {
        ScriptStream stream(in, ScriptParser::Options{});
        AutomationDriver::Options o;
        o.out = &out;
        o.err = &err;
        o.errorPrefix = "test: ";
        o.stream = &stream;
        // The command list is empty because each command comes from the stream, so a malformed
        // line is found only when it is reached, after the lines before it have run.
        driver = std::make_unique<AutomationDriver>(runtime, std::vector<ScriptCommand>{}, &state, o);
        for (int i = 0; i < maxFrames && !runtime.QuitRequested(); ++i) runtime.Frame(1.0 / 60);
        EXPECT_TRUE(driver->Finished());
        return runtime.ExitCode();
    }
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> lines;
        std::istringstream in(out.str());
        // Each line has to be complete JSON by itself; parse throws on anything else, which fails
        // the test.
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
};

// Hands out one line at a time and notes, at each read, how much the driver had printed: a
// program on the other side of a pipe sees the answer to a line before it writes the next.
class LineByLine : public std::streambuf {
public:
    LineByLine(std::vector<std::string> lines, const std::ostringstream& out) : _lines(std::move(lines)), _out(out) {}
    std::vector<size_t> printedAtRead;

protected:
    // The stream calls this when its current line is used up, so the size noted is what was
    // printed before the next line was handed over. Blank lines and comments count as reads, the
    // end of input does not.
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (_next >= _lines.size()) return traits_type::eof();
        printedAtRead.push_back(_out.str().size());
        // The read pointers set below point into this string, so it is a member and changes only
        // once the previous line has been read to its end.
        _current = _lines[_next++] + "\n";
        setg(_current.data(), _current.data(), _current.data() + _current.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    std::vector<std::string> _lines;
    const std::ostringstream& _out;
    size_t _next = 0;
    std::string _current;
};

}  // namespace

TEST_F(DriverFixture, AStreamRunsEachLineBeforeTheNextIsRead) {
    LineByLine lines({"dump", "", "# a comment", "frames 2", "dump", "host hello"}, out);
    std::istream in(&lines);
    EXPECT_EQ(RunStream(in), 0) << err.str();
    const auto dumps = Lines();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["frame"], 0);
    EXPECT_EQ(dumps[1]["frame"], 2);
    ASSERT_EQ(lines.printedAtRead.size(), 6u);
    EXPECT_EQ(lines.printedAtRead[0], 0u);
    EXPECT_GT(lines.printedAtRead[1], 0u) << "the first dump was out before the second line was read";
    EXPECT_GT(lines.printedAtRead[5], lines.printedAtRead[4]) << "and the second before the last line";
    EXPECT_EQ(state.calls, std::vector<std::string>{"host hello"});
    EXPECT_TRUE(err.str().empty());
}

TEST_F(DriverFixture, AStreamsMalformedLineFailsTheRunWithItsNumber) {
    LineByLine lines({"dump", "wait -1", "dump"}, out);
    std::istream in(&lines);
    EXPECT_EQ(RunStream(in), 2);
    EXPECT_EQ(err.str(), "test: script line 2: wait needs 0 or more seconds, got '-1'\n");
    EXPECT_EQ(Lines().size(), 1u) << "nothing after the bad line runs";
}

TEST_F(DriverFixture, WaitsAndFramesSpanFramesWithoutBlocking) {
    EXPECT_EQ(Run("dump\nframes 3\ndump\nwait 0.5\ndump\nwait 0\nframes 0\ndump"), 0);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["frame"], 0);
    EXPECT_EQ(lines[1]["frame"], 3);
    EXPECT_EQ(lines[2]["frame"], 33) << "half a second is 30 fixed frames";
    // Frame 33 at 60 frames a second is 33 / 60 = 0.55 s: 3 frames from the first command and 30
    // from the wait.
    EXPECT_DOUBLE_EQ(lines[2]["time"].get<double>(), 0.55);
    EXPECT_EQ(lines[3]["frame"], 33) << "zero waits take no frame";
    EXPECT_EQ(lines[0].begin().key(), "frame") << "keys keep their order";
    EXPECT_TRUE(lines[0]["sounds"].is_array());
    // The script ran out: the run quits by itself, on the frame of the last command.
    EXPECT_EQ(Time::FrameCount(), 34);
}

TEST_F(DriverFixture, TouchesReachInputInOrderAFrameEach) {
    EXPECT_EQ(Run("touch down 100 200\ntouch move 150 250\ntouch move 180 250\ntouch up 190 250\ndump\nframes 1"), 0);
    // Down, two moves and up take frames 0 to 3, one each, which puts the dump on frame 4.
    EXPECT_EQ(touches, (std::vector<std::string>{"0@100,200", "1@150,250", "1@180,250", "3@190,250"}));
    EXPECT_EQ(Lines().at(0)["frame"], 4) << "each touch lets one frame pass";
}

TEST_F(DriverFixture, TapClicksTheNodeThroughTheNormalInputPath) {
    EXPECT_EQ(Run("tap UIRoot/button\ndump"), 0);
    EXPECT_EQ(clicks->clicks, 1);
    // A tap aims at the node's centre. The button sits in the middle of the 1080 × 1920 canvas,
    // hence (540, 960).
    EXPECT_EQ(touches.front(), "0@540,960");
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0]["touchEvents"], 2) << "the dump follows the finished tap";
}

// Each case on a fresh runtime: a missing, an inactive, a covered node, and one that takes no touches.
class TapErrors : public DriverFixture, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(TapErrors, NameTheLineAndStopTheRun) {
    Box("hidden", root, {300, 300}, {100, 100})->SetActive(false);
    Box("under", root, {-300, -300}, {100, 100});
    Box("cover", root, {-300, -300}, {300, 300});  // drawn later, so over "under"
    // Made without Box, so it has no RaycastTarget and no touch can land on it, although it is
    // active and uncovered.
    Node* plain = Node::Create("plain", root);
    plain->SetAnchoredPosition({300, -600});
    plain->SetSize({50, 50});
    const auto [path, message] = GetParam();
    EXPECT_EQ(Run(std::string("frames 1\ntap ") + path + "\ndump"), 2);
    // Finding the message at position 0 means that err starts with it; what follows is not
    // compared.
    EXPECT_EQ(err.str().rfind(message, 0), 0u) << err.str();
    EXPECT_TRUE(out.str().empty()) << "nothing after the failing line runs";
    EXPECT_EQ(clicks->clicks, 0);
    EXPECT_TRUE(touches.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Driver, TapErrors,
    ::testing::Values(
        std::make_pair("UIRoot/nothing", "test: script line 2: tap no node at 'UIRoot/nothing'"),
        std::make_pair("UIRoot/hidden", "test: script line 2: tap 'UIRoot/hidden' is inactive"),
        std::make_pair("UIRoot/under",
                       "test: script line 2: tap 'UIRoot/under' is covered: a touch at its centre lands on 'UIRoot/cover'"),
        std::make_pair("UIRoot/plain", "test: script line 2: tap 'UIRoot/plain' takes no touches")));

TEST_F(DriverFixture, UntilWaitsForTheStateOrFailsAfterItsTimeout) {
    state.playingFrom = 20;
    EXPECT_EQ(Run("until Playing\ndump"), 0);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0]["frame"], 20);
    EXPECT_EQ(Lines()[0]["state"], "Playing");
}

TEST_F(DriverFixture, UntilTimesOut) {
    state.playingFrom = 1000;
    EXPECT_EQ(Run("until Playing 0.5\ndump"), 2);
    EXPECT_EQ(err.str(), "test: script line 1: until Playing: the state is still 'Enter' after 0.5 s\n");
    // The wait starts on frame 0 and 0.5 s is 30 frames, so it gives up on frame 30, the 31st to
    // run.
    EXPECT_EQ(Time::FrameCount(), 31);
}

TEST_F(DriverFixture, DropWaitsForABallThenTouchesAndLifts) {
    state.playingFrom = 10;
    // The button covers x 440 to 640 and y 860 to 1060. The drop at (500, 960) would land on it
    // and fail, as the next test shows.
    button->SetActive(false);  // the board is clear
    EXPECT_EQ(Run("drop -40\ndump"), 0);
    EXPECT_EQ(touches, (std::vector<std::string>{"0@500,960", "3@500,960"}));
    EXPECT_EQ(state.uid, 2);
    EXPECT_EQ(Lines().at(0)["touchEvents"], 2) << "the drop is over before the next command";
}

TEST_F(DriverFixture, DropOverTheUIFailsWithoutTouching) {
    EXPECT_EQ(Run("drop 0"), 2);
    EXPECT_EQ(err.str(), "test: script line 1: drop 0: the board is covered there by 'UIRoot/button'\n");
    EXPECT_TRUE(touches.empty());
}

TEST_F(DriverFixture, TapBoardTouchesAndLiftsAtTheBoardPositionAndFinishesOnceBothArrived) {
    // The target (500, 1060) lies on the button's lower edge, so the button is switched off to
    // keep it from covering the point.
    button->SetActive(false);
    EXPECT_EQ(Run("tapboard -40 100\ndump"), 0);
    EXPECT_EQ(touches, (std::vector<std::string>{"0@500,1060", "3@500,1060"}));
    EXPECT_EQ(Lines().at(0)["touchEvents"], 2) << "the tap is over before the next command";
}

TEST_F(DriverFixture, TapBoardOverTheUIFailsWithoutTouching) {
    EXPECT_EQ(Run("tapboard 0 0\ndump"), 2);
    EXPECT_EQ(err.str(), "test: script line 1: tapboard 0 0: the board is covered there by 'UIRoot/button'\n");
    EXPECT_TRUE(touches.empty());
}

TEST_F(DriverFixture, TapBoardWhereTheGameFindsNoPointFailsWithItsReason) {
    // 2000 is past the limit in BoardPoint, and its reason appears after the command in the
    // message. Nothing is touched, since the point is looked up first.
    EXPECT_EQ(Run("tapboard 2000 0"), 2);
    EXPECT_EQ(err.str(), "test: script line 1: tapboard 2000 0: off the board\n");
    EXPECT_TRUE(touches.empty());
}

TEST_F(DriverFixture, HostSpawnAndQuitGoToTheGameInOrder) {
    // None of these commands takes a frame, so all of them run in frame 0 and the count ends at 1.
    // Quit stops the script there, and the last host message never reaches the game.
    EXPECT_EQ(Run("host {\"action\":\"x\"}\nspawn 8 -100 0\nquit\nhost never"), 0);
    EXPECT_EQ(state.calls, (std::vector<std::string>{"host {\"action\":\"x\"}", "spawn 8 -100"}));
    EXPECT_EQ(Time::FrameCount(), 1);
}

TEST_F(DriverFixture, ARefusedHostMessageAndAHeadlessScreenshotFail) {
    EXPECT_EQ(Run("frames 2\nhost refuse"), 2);
    EXPECT_EQ(err.str(), "test: script line 2: host: refused\n");
}

TEST_F(DriverFixture, AScreenshotWithoutAWindowFails) {
    EXPECT_EQ(Run("screenshot shot.png"), 2);
    EXPECT_EQ(err.str(), "test: script line 1: screenshot needs the window; this run is headless\n");
}

TEST_F(DriverFixture, InspectPrintsTheSubtree) {
    Node::Create("label", button)->SetSize({10, 20});
    // The second path fails on purpose: the run exits with 2, yet what the first inspect printed
    // stays and can be checked.
    EXPECT_EQ(Run("inspect UIRoot/button\ninspect UIRoot/none"), 2);
    const auto j = Lines().at(0);
    EXPECT_EQ(j["name"], "button");
    EXPECT_EQ(j["active"], true);
    EXPECT_EQ(j["size"], nlohmann::json::array({200.0, 200.0}));
    EXPECT_EQ(j["children"][0]["name"], "label");
    EXPECT_EQ(j["children"][0]["size"], nlohmann::json::array({10.0, 20.0}));
    EXPECT_EQ(err.str(), "test: script line 2: inspect: no node at 'UIRoot/none'\n");
}

TEST_F(DriverFixture, TextThatIsNotUTF8PrintsReplacedInsteadOfStoppingTheRun) {
    // Neither byte can occur in UTF-8, and each becomes one U+FFFD, the bytes EF BF BD. The JSON
    // library throws on such text by default; the second dump shows that the run went on.
    state.text = "ok \xff\xfe end";
    EXPECT_EQ(Run("dump\ndump"), 0);
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0]["text"], "ok \xEF\xBF\xBD\xEF\xBF\xBD end");
}
