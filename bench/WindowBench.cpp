// The windowed game's CPU cost per frame: the release executable in a window on the display
// (Xvfb: `xvfb-run -a -s "-screen 0 1080x2340x24" ./build/release/bench/WindowBench`), Mesa's
// software GL on one thread (LP_NUM_THREADS=1), a 1080 x 2340 screen. The script waits for play,
// prints a dump (the start mark), runs the measured part, prints a dump (the end mark) and quits;
// the CPU time of the whole process (every thread) between the two marks, read from /proc, over
// the frames between them is the figure. The peak resident set of the run is reported beside it.
//
// PLUMORY_BENCH_BIN runs another build of the executable (to compare with an older one).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// User and system time of the process and all its threads, in seconds.
double ProcessCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i < 14; ++i) fields >> f;
    long long utime = 0, stime = 0;
    fields >> utime >> stime;
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The peak resident set so far, in megabytes.
double PeakRssMb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

struct Measured {
    double cpuMsPerFrame = -1, wallMsPerFrame = -1, peakRssMb = -1;
    long frames = 0;
    std::string error;
};

Measured RunWindowed(const std::string& measuredPart) {
    Measured m;
    const fs::path dir = fs::temp_directory_path() / ("plumory-window-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    // A player past the first-run guides, whose popups would cover the board.
    std::ofstream(dir / "data" / "settings.json")
        << R"({"ints": {"guide_hand_finished": 1, "guide_ball_finished": 1}, "floats": {}, "strings": {}})";
    std::ofstream(dir / "script.txt") << "until Playing\nwait 1\ndump\n" << measuredPart << "dump\nquit\n";

    const char* override = std::getenv("PLUMORY_BENCH_BIN");
    const std::string bin = override && *override ? override : PLUMORY_BIN;
    const std::string data = (dir / "data").string(), script = (dir / "script.txt").string();
    std::vector<std::string> args = {bin, "--data-dir", data, "--script", script, "--seed", "7",
                                     "--now", "2026-12-23T10:00:00", "--screen", "1080x2340"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("LP_NUM_THREADS=", 0) != 0) env.emplace_back(*e);
    env.emplace_back("LP_NUM_THREADS=1");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0) return m.error = "no pipe", m;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return m.error = "cannot start " + bin, m;
    }
    FILE* lines = ::fdopen(out[0], "r");
    double cpu[2] = {-1, -1};
    long frame[2] = {0, 0};
    std::chrono::steady_clock::time_point wall[2];
    int marks = 0;
    char* line = nullptr;
    size_t size = 0;
    while (marks < 2 && ::getline(&line, &size, lines) > 0) {
        cpu[marks] = ProcessCpuSeconds(pid);
        wall[marks] = std::chrono::steady_clock::now();
        const auto dump = nlohmann::json::parse(line, nullptr, false);
        if (dump.is_discarded() || !dump.contains("frame")) continue;
        frame[marks] = dump["frame"].get<long>();
        if (++marks == 2) m.peakRssMb = PeakRssMb(pid);
    }
    std::free(line);
    while (std::fgetc(lines) != EOF) {
    }
    std::fclose(lines);
    int status = 0;
    ::waitpid(pid, &status, 0);
    fs::remove_all(dir);
    if (marks < 2 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return m.error = "the scripted run failed", m;
    m.frames = frame[1] - frame[0];
    if (m.frames <= 0) return m.error = "no frames between the marks", m;
    m.cpuMsPerFrame = (cpu[1] - cpu[0]) * 1000.0 / m.frames;
    m.wallMsPerFrame = std::chrono::duration<double, std::milli>(wall[1] - wall[0]).count() / m.frames;
    return m;
}

void Report(benchmark::State& state, const std::string& measuredPart) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("skipped: needs a display (run it under xvfb-run -a -s \"-screen 0 1080x2340x24\")");
        return;
    }
    for (auto _ : state) {
        const Measured m = RunWindowed(measuredPart);
        if (!m.error.empty()) {
            state.SkipWithError(m.error.c_str());
            return;
        }
        state.SetIterationTime(m.cpuMsPerFrame / 1000.0);
        state.counters["cpu_ms_per_frame"] = m.cpuMsPerFrame;
        state.counters["wall_ms_per_frame"] = m.wallMsPerFrame;
        state.counters["frames"] = static_cast<double>(m.frames);
        state.counters["peak_rss_mb"] = m.peakRssMb;
    }
}

// The board at rest: nothing moves but the hand hint.
void BM_WindowIdleBoard(benchmark::State& state) { Report(state, "wait 8\n"); }
BENCHMARK(BM_WindowIdleBoard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Play: a drop every half second across the board, merges and their effects.
void BM_WindowPlay(benchmark::State& state) {
    std::string part;
    const int xs[] = {-300, 150, -150, 300, 0, -220, 220, 60};
    for (int i = 0; i < 16; ++i) part += "drop " + std::to_string(xs[i % 8]) + "\nwait 0.5\n";
    Report(state, part);
}
BENCHMARK(BM_WindowPlay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
