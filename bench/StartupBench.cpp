// From process start to the first playable frame: the release executable started headless on a
// script that waits for play and dumps once. The time runs from the spawn to the moment the dump
// line arrives on the pipe (the frame the game entered play); the quit that follows is not timed.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path BenchDir() { return fs::temp_directory_path() / ("plumory-startup-bench-" + std::to_string(::getpid())); }

// Starts plumory on `script` and returns the seconds until the first JSON line, or a negative
// number when it never came.
double TimeToFirstLine(const fs::path& data, const fs::path& script) {
    int out[2];
    if (::pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string bin = PLUMORY_BIN, dataArg = data.string(), scriptArg = script.string();
    std::vector<char*> argv = {const_cast<char*>(bin.c_str()), const_cast<char*>("--headless"),
                               const_cast<char*>("--data-dir"), const_cast<char*>(dataArg.c_str()),
                               const_cast<char*>("--script"), const_cast<char*>(scriptArg.c_str()), nullptr};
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

// The part of start-up before the frame loop: the process, the window-less app, the UI root.
void BM_StartupToFirstFrame(benchmark::State& state) { TimeFreshRuns(state, "dump\nquit\n"); }
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A first start: no settings, no save file.
void BM_StartupToPlayingFirstRun(benchmark::State& state) { TimeFreshRuns(state, "until Playing\ndump\nquit\n"); }
BENCHMARK(BM_StartupToPlayingFirstRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A later start: the record and a board of dropped balls come back from the save file.
void BM_StartupToPlayingSavedBoard(benchmark::State& state) {
    const fs::path dir = BenchDir(), data = dir / "data", script = dir / "script.txt";
    fs::create_directories(dir);
    fs::remove_all(data);
    std::ofstream(script) << "until Playing\ndrop -300\ndrop -100\ndrop 100\ndrop 300\ndrop 0\nwait 2\ndump\nquit\n";
    if (TimeToFirstLine(data, script) < 0) state.SkipWithError("plumory could not set the board up");
    std::ofstream(script) << "until Playing\ndump\nquit\n";
    TimeRuns(state, data, script, false);
    fs::remove_all(dir);
}
BENCHMARK(BM_StartupToPlayingSavedBoard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
