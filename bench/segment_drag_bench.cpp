// Drag steps of the segment tools as the host delivers them, on a path of 32,767 anchors (the host's limit)
// less the anchors a drag step adds (Stretch 3, the others none): each step is one "AI Mouse Drag" through
// PluginMain (cursor, revert to the press's state, hit test, the edit, feedback), timed one by one.
//
// Segment Direct Edit, Segment Edit and Symmetric Edit drag the first curve of the path. Numeric Edit has
// no drag edit (its work is done at mouse-down, and a drag only keeps the hit anchor selected), so its row
// times a click instead: mouse-down on a handle plus mouse-up, which shows every handle of the path (each
// also timed alone). Each click is undone, untimed, so that every click does the same work.
//
// Arc Edit drags the smooth anchor 1, rebuilding its two curves as arcs. Stretch drags from the middle of the
// first curve, pulling a bump of the default width 20 out of it: the path of 32,764 anchors gets 3 more.
// The Horizontal Straightener moves the first curve, made a horizontal line, up with the pointer; the
// Vertical Straightener the second curve (the first one's anchors share their y), made a vertical line,
// right. Convert-to-Arc fits the first curve into the corner (0, 200) where its neighbours' tangents meet.
// Parallelogram Ovalization needs parallel tangents: its path has anchor 1 at (100, 160) with vertical
// handles, parallel to the vertical side that leads into anchor 0. Semi Ovalization makes the first curve a
// half ellipse whose apex, a new anchor, follows the pointer: the path of 32,766 anchors gets 1 more.
//
// The floor is one copy of the path's segments out of the host (GetPathSegments of all anchors), measured
// in the same run. Times are the thread's CPU time, so that other work on a shared machine does not count;
// the wall-clock median is given beside them.
#include "Document.h"
#include "Host.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kAnchors = 32767;

double threadMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// CPU and wall time of one call, in microseconds.
template <class F> std::pair<double, double> timed(F&& f)
{
    const double c0 = threadMicroseconds();
    const auto w0 = Clock::now();
    f();
    const double wall = std::chrono::duration<double, std::micro>(Clock::now() - w0).count();
    return {threadMicroseconds() - c0, wall};
}

double percentile(std::vector<double> samples, double q)
{
    std::sort(samples.begin(), samples.end());
    const auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(samples.size()))) - 1;
    return samples[std::min(i, samples.size() - 1)];
}

struct ToolFigures {
    double median = 0, p99 = 0, wallMedian = 0, floor = 0; // microseconds
    bool edited = false;                                    // the path changed as the tool changes it
};

// In the order of the tools' table.
const char* const kTools[] = {"Segment Direct Edit tool", "Segment Edit tool", "Symmetric Edit tool",
                              "Numeric Edit tool", "Arc Edit tool", "Stretch tool", "Horizontal Straightener tool",
                              "Vertical Straightener tool", "Convert-to-Arc tool", "Parallelogram Ovalization tool",
                              "Semi Ovalization tool"};
std::map<int, ToolFigures> gResults;

// The grabbed curve runs from anchor 0 (0, 100) to the smooth anchor 1 (100, 100), bulging up to y = 122.5
// at t = 0.5; anchor 1's out handle is at (130, 70). Then a zigzag row of anchors below y = 0 back to
// x = 0, anchors in all. Closed and wholly selected.
constexpr CCPathSegment kFirst{{0, 100}, {0, 100}, {30, 130}, 1};
constexpr CCPathSegment kSecond{{100, 100}, {70, 130}, {130, 70}, 0};

minihost::ObjectId addPath(minihost::Document& doc, int anchors, const CCPathSegment& first = kFirst,
                           const CCPathSegment& second = kSecond)
{
    const minihost::ObjectId id = doc.create(kCCPathArt, kCCPlaceInsideOnTop, 0);
    minihost::Art* art = doc.edit(id);
    art->segments.push_back(first);
    art->segments.push_back(second);
    const int row = anchors - 2;
    for (int i = 0; i < row; ++i) {
        const double x = 150 - 150.0 * i / (row - 1), y = (i % 2 == 0) ? -10 : -20;
        art->segments.push_back(CCPathSegment{{x, y}, {x, y}, {x, y}, 1});
    }
    art->selection.assign(art->segments.size(), kCCSegmentNotSelected);
    art->closed = true;
    doc.selectWhole(id); // as a click with the selection tool: every anchor selected, its handles shown
    return id;
}

constexpr CCRealPoint kOnCurve{50, 122.5}; // t = 0.5 of the grabbed curve
constexpr CCRealPoint kOnHandle{130, 70};  // anchor 1's out handle
constexpr CCRealPoint kOnAnchor{100, 100}; // anchor 1
constexpr CCRealPoint kOnSecondCurve{136.25, 33.75}; // t = 0.5 of the curve from anchor 1 to (150, -10)
// Parallelogram Ovalization's anchor 1, and the middle of its first curve.
constexpr CCPathSegment kParallelSecond{{100, 160}, {100, 190}, {100, 130}, 0};
constexpr CCRealPoint kOnParallelCurve{61.25, 152.5};

// A host with the plug-in started, the path in its document and the tool selected.
struct Setup {
    minihost::Host host;
    minihost::Document* doc = nullptr;
    minihost::ObjectId path{};
    double floor = 0; // median microseconds of one copy of the path's segments

    bool start(const char* tool, int anchors = kAnchors, const CCPathSegment& first = kFirst,
               const CCPathSegment& second = kSecond)
    {
        host.setOutput([](const std::string&) {});
        auto document = std::make_unique<minihost::Document>();
        document->addLayer("Layer 1");
        doc = document.get();
        path = addPath(*doc, anchors, first, second);
        host.setDocument(std::move(document));
        if (host.loadPlugin() != kCCNoErr || host.startup() != kCCNoErr ||
            host.selectTool(host.findTool(tool)) != kCCNoErr)
            return false;

        // The floor: one copy of the path's segments through the host's path suite.
        const CCPathSuite* paths = nullptr;
        host.basicSuite()->AcquireSuite(kCCPathSuite, kCCPathSuiteVersion, reinterpret_cast<const void**>(&paths));
        std::vector<CCPathSegment> copy(static_cast<std::size_t>(anchors));
        const CCArtHandle handle = minihost::toHandle(path);
        std::vector<double> samples;
        for (int i = 0; i < 200; ++i) {
            samples.push_back(timed([&] {
                                  paths->GetPathSegments(handle, 0, static_cast<std::int16_t>(anchors), copy.data());
                                  benchmark::DoNotOptimize(copy.data());
                              }).first);
        }
        host.basicSuite()->ReleaseSuite(kCCPathSuite, kCCPathSuiteVersion);
        floor = percentile(samples, 0.5);
        return true;
    }
};

void report(benchmark::State& state, int tool, const std::vector<double>& samples,
            const std::vector<double>& wallSamples, double floor, bool edited)
{
    ToolFigures& figures = gResults[tool];
    figures.median = percentile(samples, 0.5);
    figures.p99 = percentile(samples, 0.99);
    figures.wallMedian = percentile(wallSamples, 0.5);
    figures.floor = floor;
    figures.edited = edited;
    state.counters["median_us"] = figures.median;
    state.counters["p99_us"] = figures.p99;
    state.counters["floor_us"] = figures.floor;
    state.counters["wall_us"] = figures.wallMedian;
    state.counters["ratio"] = figures.median / figures.floor;
    state.counters["edited"] = edited ? 1 : 0;
}

// Segment Direct Edit, Segment Edit and Symmetric Edit: drag steps of one press on the first curve.
void BM_SegmentToolDragStep(benchmark::State& state)
{
    const int tool = static_cast<int>(state.range(0));
    Setup setup;
    if (!setup.start(kTools[tool])) {
        state.SkipWithError("the plug-in did not start");
        return;
    }
    const double before = setup.doc->get(setup.path)->segments[0].out.y;
    setup.host.mouseDown(kOnCurve);
    std::vector<double> samples, wallSamples;
    int step = 0;
    for (auto _ : state) {
        // Alternate between two pointer positions so that every step changes the curve.
        const CCRealPoint cursor{50, (step++ % 2 == 0) ? 140.0 : 150.0};
        const auto [cpu, wall] = timed([&] { setup.host.mouseDrag(cursor); });
        samples.push_back(cpu);
        wallSamples.push_back(wall);
    }
    const std::vector<CCPathSegment>& after = setup.doc->get(setup.path)->segments;
    const bool edited = after.size() == static_cast<std::size_t>(kAnchors) && after[0].out.y != before;
    setup.host.mouseUp(CCRealPoint{50, 150});
    report(state, tool, samples, wallSamples, setup.floor, edited);
}

BENCHMARK(BM_SegmentToolDragStep)->DenseRange(0, 2)->ArgName("tool")->Iterations(400)->Unit(benchmark::kMicrosecond);

// Numeric Edit: a click on anchor 1's out handle. Fixed length 0 and direction 0 (the tool's defaults)
// retract it at mouse-down; mouse-up shows every handle of the path. Mouse-down and mouse-up are also
// timed apart.
double gClickDown = 0, gClickUp = 0;

void BM_NumericEditClick(benchmark::State& state)
{
    constexpr int tool = 3;
    Setup setup;
    if (!setup.start(kTools[tool])) {
        state.SkipWithError("the plug-in did not start");
        return;
    }
    std::vector<double> samples, wallSamples, down, up;
    bool edited = true;
    for (auto _ : state) {
        double downCpu = 0, upCpu = 0;
        const auto [cpu, wall] = timed([&] {
            downCpu = timed([&] { setup.host.mouseDown(kOnHandle); }).first;
            upCpu = timed([&] { setup.host.mouseUp(kOnHandle); }).first;
        });
        samples.push_back(cpu);
        wallSamples.push_back(wall);
        down.push_back(downCpu);
        up.push_back(upCpu);
        const CCPathSegment& s = setup.doc->get(setup.path)->segments[1];
        edited = edited && s.out.x == s.anchor.x && s.out.y == s.anchor.y;
        state.PauseTiming();
        setup.host.undo();
        state.ResumeTiming();
    }
    gClickDown = percentile(down, 0.5);
    gClickUp = percentile(up, 0.5);
    state.counters["down_us"] = gClickDown;
    state.counters["up_us"] = gClickUp;
    report(state, tool, samples, wallSamples, setup.floor, edited);
}

// A click costs about a second here: fewer samples.
BENCHMARK(BM_NumericEditClick)->Iterations(30)->Unit(benchmark::kMicrosecond);

// The later segment tools: a press on an anchor or a curve of a path that the tool's drag step brings to
// kAnchors anchors, then drag steps alternating between two pointer positions, each rebuilding from the
// press's state.
struct DragCase {
    int tool;                        // index in kTools
    int added;                       // anchors a drag step adds to the path
    CCPathSegment first, second;     // the path's first two anchors
    CCRealPoint press, at[2];        // pointer at the press and at alternate drag steps
    bool (*edited)(const std::vector<CCPathSegment>&); // the path after the last step, as the tool leaves it
};

const DragCase kDragCases[] = {
    // Arc Edit: anchor 1 moved up to y = 150 (the last step) with its curves rebuilt.
    {4, 0, kFirst, kSecond, kOnAnchor, {{100, 140}, {100, 150}},
     [](const std::vector<CCPathSegment>& s) {
         return s.size() == kAnchors && s[1].anchor.y == 150 && s[0].out.x != kFirst.out.x;
     }},
    // Stretch: feet 10 along the curve on either side of its middle, the apex at the pointer.
    {5, 3, kFirst, kSecond, kOnCurve, {{50, 140}, {50, 150}},
     [](const std::vector<CCPathSegment>& s) {
         return s.size() == kAnchors && s[2].anchor.x == 50 && s[2].anchor.y == 150;
     }},
    // Horizontal Straightener: anchors 0 and 1 at the pointer's y, the curve's handles retracted.
    {6, 0, kFirst, kSecond, kOnCurve, {{50, 140}, {50, 150}},
     [](const std::vector<CCPathSegment>& s) {
         return s.size() == kAnchors && s[0].anchor.y == 150 && s[1].anchor.y == 150 && s[0].out.y == 150;
     }},
    // Vertical Straightener: anchors 1 and 2 at the pointer's x.
    {7, 0, kFirst, kSecond, kOnSecondCurve, {{160, 33.75}, {170, 33.75}},
     [](const std::vector<CCPathSegment>& s) {
         return s.size() == kAnchors && s[1].anchor.x == 170 && s[2].anchor.x == 170 && s[1].out.x == 170;
     }},
    // Convert-to-Arc: anchor 0's out handle goes up the vertical tangent towards (0, 200).
    {8, 0, kFirst, kSecond, kOnCurve, {{50, 140}, {50, 150}},
     [](const std::vector<CCPathSegment>& s) {
         return s.size() == kAnchors && s[0].out.x == 0 && s[0].out.y > 100;
     }},
    // Parallelogram Ovalization: the arc into the corner (0, 160); anchor 1's in handle turns horizontal.
    {9, 0, kFirst, kParallelSecond, kOnParallelCurve, {{55, 150}, {60, 145}},
     [](const std::vector<CCPathSegment>& s) {
         return s.size() == kAnchors && s[0].out.x == 0 && s[1].in.y == 160;
     }},
    // Semi Ovalization: the new anchor 1 at (50, 127.5), the drag's height over the chord.
    {10, 1, kFirst, kSecond, kOnCurve, {{50, 140}, {50, 150}},
     [](const std::vector<CCPathSegment>& s) {
         return s.size() == kAnchors && std::abs(s[1].anchor.x - 50) < 1e-9 &&
                std::abs(s[1].anchor.y - 127.5) < 1e-9;
     }},
};

void BM_SegmentToolDragStepLater(benchmark::State& state)
{
    const DragCase& c = kDragCases[state.range(0)];
    Setup setup;
    if (!setup.start(kTools[c.tool], kAnchors - c.added, c.first, c.second)) {
        state.SkipWithError("the plug-in did not start");
        return;
    }
    setup.host.mouseDown(c.press);
    std::vector<double> samples, wallSamples;
    int step = 0;
    CCRealPoint cursor = c.press;
    for (auto _ : state) {
        cursor = c.at[step++ % 2];
        const auto [cpu, wall] = timed([&] { setup.host.mouseDrag(cursor); });
        samples.push_back(cpu);
        wallSamples.push_back(wall);
    }
    const bool edited = c.edited(setup.doc->get(setup.path)->segments);
    setup.host.mouseUp(cursor);
    report(state, c.tool, samples, wallSamples, setup.floor, edited);
}

BENCHMARK(BM_SegmentToolDragStepLater)
    ->DenseRange(0, static_cast<int>(std::size(kDragCases)) - 1)
    ->ArgName("case")
    ->Iterations(400)
    ->Unit(benchmark::kMicrosecond);

void printSummary()
{
    std::printf("\nSegment tools on a path of %d anchors after the step (microseconds of CPU time; wall = wall-clock\n"
                "median; floor = one copy of the path out of the host before the step; ratio = median / floor)\n",
                kAnchors);
    std::printf("%-30s %-18s %11s %11s %11s %9s %9s\n", "tool", "timed", "median", "p99", "wall", "floor", "ratio");
    for (const auto& [tool, f] : gResults)
        std::printf("%-30s %-18s %11.1f %11.1f %11.1f %9.2f %9.1f%s\n", kTools[tool],
                    tool == 3 ? "click (down + up)" : "drag step", f.median, f.p99, f.wallMedian, f.floor,
                    f.median / f.floor, f.edited ? "" : "  (the path did not change!)");
    if (gResults.count(3) != 0)
        std::printf("Numeric Edit click: mouse-down %.1f, mouse-up %.1f (ratios %.1f and %.1f)\n", gClickDown,
                    gClickUp, gClickDown / gResults[3].floor, gClickUp / gResults[3].floor);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printSummary();
    return 0;
}
