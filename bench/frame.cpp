// The cost of a frame of the whole program as a player meets it: kelvos_driver (the real start-up,
// the splash, then the main menu, GameFrame; or on to the world map, WorldMapFrame; or a played
// mission, MissionFrame; or the heaviest mission played by the computer, HeavyMissionFrame) beside
// the bare program (kelvos_driver --bare: one opaque textured quad over the window each frame,
// BareFrame), at the window sizes of common desktops (960 x 600, 1280 x 720, 1920 x 1080): the game
// runs full screen, so its fill grows with the screen. Each iteration starts the program once with
// --overdraw and reads its per-frame lines back; the game's iterations also start the bare program
// at the same size right after, so that the ratio between the two is taken on the same machine
// state (a shared machine's load moves both alike).
// Counters, medians over the measured frames:
//   cpu_us      main-thread CPU per frame (game and engine, and the GL work done on that thread)
//   proc_us     CPU of the whole process per frame, every thread: with a software GL, its
//               rasterizer threads shade the fragments
//   bare_us     the same figure of the bare program at the same size
//   vs_bare     proc_us over bare_us, the median of the iterations' ratios
//   windows     fragments per frame as a multiple of the window's area
//   wall_us     frame period (the driver runs frames back to back)
//   fps         measured frames over their wall time
//   cores       CPUs the process may run on
// The main menu is measured over frames 331-420 (the splash hands over at about frame 300, 60 steps
// a second), the world map over frames 401-500, the mission M01a over frames 262-1161: the game
// model, turns, camera, views and environment while the kelvos are pulled, fly and hit a crab,
// and the crabs wind up and charge. Pin to two cores, with the software rasterizer's threads to
// match, and compare displays, e.g.
//   LP_NUM_THREADS=2 taskset -c 2,3 bench_frame --benchmark_repetitions=5
//       --benchmark_enable_random_interleaving=true --benchmark_filter=1920
// The Xvfb variants need xvfb-run; without it they report an error instead of figures.
// KELVOS_FRAME_DRIVER names another driver to run instead of the one built beside the bench (a
// copy of an earlier build, to measure a change against it in the same run).
#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct FrameLine {
    long long fragments = 0;
    double windows = 0;
    long long cpu = 0;
    long long wall = 0;
    long long process = 0;
};

// A scripted input, in the pixels of a 960 x 600 window; scaled to the window run.
struct Event {
    int frame;
    const char* kind; // "down", "up", "drag-pawn" (x, y: the pull) or "skip-turn"
    int x;
    int y;
};

struct Program {
    const char* mode;          // driver arguments before the common ones
    std::vector<Event> events; // scripted input
    int frames;                // frames run
    int firstMeasured;         // first frame counted
};

std::vector<Event> clicks(std::initializer_list<int> frames, int x, int y) {
    std::vector<Event> events;
    for (int frame : frames) {
        events.push_back({frame, "down", x, y});
        events.push_back({frame + 1, "up", x, y});
    }
    return events;
}

const Program kGame{"", {}, 420, 331};
// The world map of the Prologue: a first click reveals the main menu, a second presses Play (at
// 960 x 600, 95 pixels left of the right edge, 541 from the top); the map runs from frame 342.
const Program kWorldMap{"", clicks({330, 340}, 865, 541), 500, 401};

// M01a from the driver (seed 1): the opening dialogue tapped through (eight taps, as
// tests/support/MissionPlays.h does; play starts on frame 260), then the first kelvo once, the
// second four times until it hits a crab, both turns skipped as the HUD's button would, then the
// crabs' turn.
std::vector<Event> missionEvents() {
    std::vector<Event> events = clicks({170, 180, 190, 200, 210, 220, 230, 240}, 480, 300);
    for (int frame : {261, 461, 581, 701, 821})
        events.push_back({frame, "drag-pawn", -140, 0});
    events.push_back({361, "skip-turn", 0, 0});
    events.push_back({961, "skip-turn", 0, 0});
    return events;
}
const Program kMission{"--mission M01a --seed 1", missionEvents(), 1161, 262};
// The heaviest mission, C0M13 (64 x 24 tiles, the most level objects, enemies and reef, six scenery
// layers), played by the computer (seed 1) over the same frames as M01a: its opening dialogue
// tapped through, then the kelvos' and the enemies' first moves across the wide level.
const Program kHeavyMission{"--autoplay --mission C0M13 --seed 1", {}, 1161, 262};
const Program kBare{"--bare", {}, 150, 31};

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

bool haveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// The driver's --event options of `program` for a window of width x height: the design keeps its
// 960 x 600 units and stretches them over the window.
std::string eventOptions(const Program& program, int width, int height) {
    std::string options;
    for (const Event& event : program.events) {
        options += " --event " + std::to_string(event.frame) + ":" + event.kind;
        if (std::string(event.kind) == "skip-turn") continue;
        options += ":" + std::to_string(event.x * width / 960) + ":" + std::to_string(event.y * height / 600);
    }
    return options;
}

// Runs the program once on `display` ("offscreen" or "xvfb") at width x height; the measured
// frames' lines, or none when the run failed.
std::vector<FrameLine> runOnce(const Program& program, const std::string& display, int width, int height) {
    std::vector<FrameLine> lines;
#ifdef KELVOS_DRIVER
    char folder[] = "/tmp/kelvos-frame-XXXXXX";
    if (mkdtemp(folder) == nullptr) return lines;
    const std::string home = folder;
    const std::string out = home + "/frames.txt";
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::string prefix = "SDL_VIDEODRIVER=offscreen ";
    if (display == "xvfb") prefix = "xvfb-run -a -s '-screen 0 " + size + "x24' env SDL_VIDEODRIVER=x11 ";
    const char* other = std::getenv("KELVOS_FRAME_DRIVER");
    const std::string driver = other != nullptr && *other != '\0' ? other : KELVOS_DRIVER;
    const std::string command = "XDG_DATA_HOME='" + home + "' SDL_AUDIODRIVER=dummy " + prefix + "'" +
                                driver + "' " + program.mode + eventOptions(program, width, height) +
                                " --size " + size + " --frames " + std::to_string(program.frames) +
                                " --overdraw '" + out + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        if (std::FILE* file = std::fopen(out.c_str(), "r")) {
            char text[256];
            while (std::fgets(text, sizeof text, file) != nullptr) {
                int frame = 0;
                FrameLine line;
                if (std::sscanf(
                        text,
                        "frame %d: %lld fragments (%lf windows), cpu %lld us, wall %lld us, process %lld us",
                        &frame, &line.fragments, &line.windows, &line.cpu, &line.wall, &line.process) == 6 &&
                    frame >= program.firstMeasured)
                    lines.push_back(line);
            }
            std::fclose(file);
        }
    }
    std::system(("rm -rf '" + home + "'").c_str());
#else
    (void)program;
    (void)display;
    (void)width;
    (void)height;
#endif
    return lines;
}

double medianProcess(const std::vector<FrameLine>& lines) {
    std::vector<double> values;
    for (const FrameLine& line : lines)
        values.push_back(double(line.process));
    return median(values);
}

void measure(benchmark::State& state, const Program& program, const char* display) {
    const char* other = std::getenv("KELVOS_FRAME_DRIVER");
    if (other != nullptr && *other != '\0' && access(other, X_OK) != 0) {
        std::fprintf(stderr, "bench_frame: KELVOS_FRAME_DRIVER=%s is not a program that can run\n", other);
        return state.SkipWithError("KELVOS_FRAME_DRIVER names no program that can run");
    }
    if (std::string(display) == "xvfb" && !haveXvfb()) return state.SkipWithError("xvfb-run is missing");
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const bool bare = &program == &kBare;
    std::vector<double> cpu, windows, wall, process, bareProcess, ratios;
    double frames = 0, wallSum = 0;
    for (auto _ : state) {
        const std::vector<FrameLine> lines = runOnce(program, display, width, height);
        if (lines.empty()) return state.SkipWithError("the driver failed or measured no frame");
        double runWall = 0;
        for (const FrameLine& line : lines) {
            cpu.push_back(double(line.cpu));
            windows.push_back(line.windows);
            wall.push_back(double(line.wall));
            process.push_back(double(line.process));
            runWall += double(line.wall);
        }
        frames += double(lines.size());
        wallSum += runWall;
        state.SetIterationTime(runWall / 1e6 / double(lines.size()));
        if (bare) continue;
        // The reference, right after, at the same size (outside the timed figure).
        const std::vector<FrameLine> reference = runOnce(kBare, display, width, height);
        if (reference.empty()) return state.SkipWithError("the bare program failed or measured no frame");
        const double referenceProcess = medianProcess(reference);
        bareProcess.push_back(referenceProcess);
        if (referenceProcess > 0) ratios.push_back(medianProcess(lines) / referenceProcess);
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
    state.counters["cpu_us"] = median(cpu);
    state.counters["proc_us"] = median(process);
    if (!bare) {
        state.counters["bare_us"] = median(bareProcess);
        state.counters["vs_bare"] = median(ratios);
    }
    state.counters["windows"] = median(windows);
    state.counters["wall_us"] = median(wall);
    state.counters["fps"] = wallSum > 0 ? frames / (wallSum / 1e6) : 0;
    state.counters["cores"] = cores;
}

void GameFrame(benchmark::State& state, const char* display) {
    measure(state, kGame, display);
}
void WorldMapFrame(benchmark::State& state, const char* display) {
    measure(state, kWorldMap, display);
}
void MissionFrame(benchmark::State& state, const char* display) {
    measure(state, kMission, display);
}
void HeavyMissionFrame(benchmark::State& state, const char* display) {
    measure(state, kHeavyMission, display);
}
void BareFrame(benchmark::State& state, const char* display) {
    measure(state, kBare, display);
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"w", "h"});
    for (const auto& size : {std::pair<int, int>{960, 600}, {1280, 720}, {1920, 1080}})
        benchmark->Args({size.first, size.second});
    benchmark->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

} // namespace

BENCHMARK_CAPTURE(GameFrame, offscreen, "offscreen")->Apply(sizes);
BENCHMARK_CAPTURE(WorldMapFrame, offscreen, "offscreen")->Apply(sizes);
BENCHMARK_CAPTURE(MissionFrame, offscreen, "offscreen")->Apply(sizes);
BENCHMARK_CAPTURE(HeavyMissionFrame, offscreen, "offscreen")->Apply(sizes);
BENCHMARK_CAPTURE(BareFrame, offscreen, "offscreen")->Apply(sizes);
BENCHMARK_CAPTURE(GameFrame, xvfb, "xvfb")->Apply(sizes);
BENCHMARK_CAPTURE(WorldMapFrame, xvfb, "xvfb")->Apply(sizes);
BENCHMARK_CAPTURE(MissionFrame, xvfb, "xvfb")->Apply(sizes);
BENCHMARK_CAPTURE(HeavyMissionFrame, xvfb, "xvfb")->Apply(sizes);
BENCHMARK_CAPTURE(BareFrame, xvfb, "xvfb")->Apply(sizes);
