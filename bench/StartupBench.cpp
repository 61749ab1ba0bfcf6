#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Start of the `jetstride` process to an interactive title screen (its first button takes
// clicks): a fresh data folder, a script that waits for the buttons to switch on and quits.
// Headless, and in a window (under Xvfb when DISPLAY is set, else SDL's offscreen driver).
// Wall time from the fork to the game's "quit" line, logged in the frame whose check found the
// title taking clicks; beside it the whole process, exit included, and the child's peak memory.

namespace {

namespace fs = std::filesystem;

// The game beside this program in the build folder.
fs::path Executable() {
    const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
    return fs::exists(here / "jetstride") ? here / "jetstride" : here.parent_path() / "jetstride";
}

struct Launch {
    double ms = 0.0;  // to the interactive title
    double withExitMs = 0.0;
    bool interactive = false;
    double peakMb = 0.0;
    int status = -1;
};

Launch Start(bool headless) {
    const fs::path dir = fs::temp_directory_path() / ("jetstride-startup-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path script = dir / "title.scn";
    std::ofstream(script) << "wait 0.12\nexpect interactable AcceptConsent_TitleScreen\nquit\n";
    std::vector<std::string> args{Executable().string(), "--data-dir", (dir / "data").string(), "--script", script.string()};
    if (headless) args.push_back("--headless");

    Launch r;
    int log[2];
    if (pipe(log) != 0) return r;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(log[0]);
        dup2(log[1], STDERR_FILENO);
        close(log[1]);
        if (!headless) {
            const char* display = std::getenv("DISPLAY");
            if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        freopen("/dev/null", "w", stdout);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(log[1]);
    const auto since = [&start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    // The log arrives line by line (flushed at info); read it to the end so the child never blocks.
    FILE* lines = fdopen(log[0], "r");
    char line[4096];
    bool interactive = false;
    while (lines && std::fgets(line, sizeof line, lines)) {
        if (!interactive && std::strstr(line, "] quit")) {
            interactive = true;
            r.ms = since();
        }
    }
    if (lines) std::fclose(lines);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.withExitMs = since();
    r.interactive = interactive;
    r.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    fs::remove_all(dir);
    return r;
}

void Run(benchmark::State& state, bool headless) {
    Launch last;
    double withExit = 0.0;
    for (auto _ : state) {
        last = Start(headless);
        state.SetIterationTime(last.ms / 1e3);
        withExit += last.withExitMs;
        if (last.status != 0) state.SkipWithError("the title screen did not take clicks (see the game's log)");
        else if (!last.interactive) state.SkipWithError("the game never logged its \"quit\" line");
    }
    state.counters["peak_rss_mb"] = last.peakMb;
    state.counters["with_exit_ms"] = benchmark::Counter(withExit, benchmark::Counter::kAvgIterations);
}

void BM_StartToInteractiveTitleHeadless(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_StartToInteractiveTitleHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

void BM_StartToInteractiveTitleWindowed(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_StartToInteractiveTitleWindowed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
