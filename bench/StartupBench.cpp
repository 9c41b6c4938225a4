// From process start to the first playable frame: the release executable started headless on a
// script that waits for play and dumps once. The time runs from the spawn to the moment the dump
// line arrives on the pipe (the frame the game entered play); the quit that follows is not timed.
// `BM_Version` times the same executable's `--version` (the process and its shared libraries,
// nothing of the game), the floor the start-up is measured against in the same run.
//
// PLUMORY_STARTUP_BIN names another executable to time (an older build, side by side).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string Binary() {
    const char* other = std::getenv("PLUMORY_STARTUP_BIN");
    return other && *other ? other : PLUMORY_BIN;
}

fs::path BenchDir() { return fs::temp_directory_path() / ("plumory-startup-bench-" + std::to_string(::getpid())); }

// Starts plumory with `args` and returns the seconds until the first line of its output, or a
// negative number when it never came or the process failed.
double TimeToFirstLine(const std::vector<std::string>& args) {
    int out[2];
    if (::pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string bin = Binary();
    std::vector<char*> argv = {const_cast<char*>(bin.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    double seconds = -1;
    if (spawned == 0) {
        char c = 0;
        while (::read(out[0], &c, 1) == 1)
            if (c == '\n') {
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                break;
            }
        // The rest of the output and the quit path, untimed.
        while (::read(out[0], &c, 1) == 1) {
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) seconds = -1;
    }
    ::close(out[0]);
    return seconds;
}

double TimeToFirstLine(const fs::path& data, const fs::path& script) {
    return TimeToFirstLine({"--headless", "--data-dir", data.string(), "--script", script.string()});
}

// Times each iteration's run of `script` on `data`; a fresh data directory each time when `fresh`.
void TimeRuns(benchmark::State& state, const fs::path& data, const fs::path& script, bool fresh) {
    for (auto _ : state) {
        if (fresh) fs::remove_all(data);
        const double s = TimeToFirstLine(data, script);
        if (s < 0) {
            state.SkipWithError("plumory did not reach play");
            break;
        }
        state.SetIterationTime(s);
    }
}

// Runs `text` from a fresh data directory every iteration.
void TimeFreshRuns(benchmark::State& state, const char* text) {
    const fs::path dir = BenchDir(), data = dir / "data", script = dir / "script.txt";
    fs::create_directories(dir);
    std::ofstream(script) << text;
    TimeRuns(state, data, script, true);
    fs::remove_all(dir);
}

// The process alone: the dynamic linker, the libraries' constructors, the version line.
void BM_Version(benchmark::State& state) {
    for (auto _ : state) {
        const double s = TimeToFirstLine({"--version"});
        if (s < 0) {
            state.SkipWithError("plumory --version failed");
            break;
        }
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_Version)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The part of start-up before the frame loop: the process, the window-less app, the UI root.
void BM_StartupToFirstFrame(benchmark::State& state) { TimeFreshRuns(state, "dump\nquit\n"); }
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A first start: no settings, no save file.
void BM_StartupToPlayingFirstRun(benchmark::State& state) { TimeFreshRuns(state, "until Playing\ndump\nquit\n"); }
BENCHMARK(BM_StartupToPlayingFirstRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A first start and `--version` one after the other in each iteration, so that the load on the
// machine weighs on both alike: the time is the start-up's, "version_ms" the version's and
// "over_version" their ratio over the run.
void BM_PlayingOverVersion(benchmark::State& state) {
    const fs::path dir = BenchDir(), data = dir / "data", script = dir / "script.txt";
    fs::create_directories(dir);
    std::ofstream(script) << "until Playing\ndump\nquit\n";
    double playing = 0, version = 0;
    for (auto _ : state) {
        fs::remove_all(data);
        const double v = TimeToFirstLine({"--version"});
        const double p = TimeToFirstLine(data, script);
        if (v < 0 || p < 0) {
            state.SkipWithError("plumory did not reach play");
            break;
        }
        version += v;
        playing += p;
        state.SetIterationTime(p);
    }
    if (version > 0) {
        state.counters["version_ms"] = benchmark::Counter(version * 1000, benchmark::Counter::kAvgIterations);
        state.counters["over_version"] = playing / version;
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_PlayingOverVersion)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A later start: the record and a board of dropped balls come back from the save file.
void BM_StartupToPlayingSavedBoard(benchmark::State& state) {
    const fs::path dir = BenchDir(), data = dir / "data", script = dir / "script.txt";
    fs::remove_all(data);
    fs::create_directories(data);
    // A player past the first-run guides, whose popups would otherwise cover the board.
    std::ofstream(data / "settings.json")
        << R"({"ints": {"guide_hand_finished": 1, "guide_ball_finished": 1}, "floats": {}, "strings": {}})";
    std::ofstream(script) << "until Playing\ndrop -300\ndrop -100\ndrop 100\ndrop 300\ndrop 0\nwait 2\ndump\nquit\n";
    if (TimeToFirstLine(data, script) < 0) state.SkipWithError("plumory could not set the board up");
    std::ofstream(script) << "until Playing\ndump\nquit\n";
    TimeRuns(state, data, script, false);
    fs::remove_all(dir);
}
BENCHMARK(BM_StartupToPlayingSavedBoard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
