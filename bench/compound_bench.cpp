// Smart Rounding of compound paths costs what the same subpaths cost as separate paths: the real plug-in in
// minihost plays "Orvo_SmartRound_Action" on N squares, once as one compound path of N subpaths and once as
// N separate paths, both wholly selected. Documents are rebuilt outside the timing.
//
//   CompoundVsSeparate/N   the time of the compound (the benchmark's time), separate_ms the time of the
//                          separate paths, and ratio the compound's time over theirs (goal: within 2)
#include "Commands.h"
#include "Host.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace minihost;

constexpr std::int32_t key(const char (&s)[5])
{
    return static_cast<std::int32_t>((std::uint32_t(std::uint8_t(s[0])) << 24) |
                                     (std::uint32_t(std::uint8_t(s[1])) << 16) |
                                     (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3])));
}

Host& pluginHost()
{
    static std::unique_ptr<Host> host = [] {
        auto h = std::make_unique<Host>();
        h->setOutput([](const std::string&) {});
        if (h->loadPlugin() != kCCNoErr || h->startup() != kCCNoErr)
            std::abort();
        return h;
    }();
    return *host;
}

// Squares of side 20 on a grid, every other one turning the other way, so that the compound's largest
// child decides the orientation of half of them.
std::vector<CCPathSegment> square(int i)
{
    const double x = (i % 200) * 30.0, y = (i / 200) * 30.0;
    std::vector<CCRealPoint> p = {{x, y}, {x + 20, y}, {x + 20, y + 20}, {x, y + 20}};
    if (i % 2)
        std::swap(p[1], p[3]);
    std::vector<CCPathSegment> s;
    for (const CCRealPoint& q : p)
        s.push_back(CCPathSegment{q, q, q, 1});
    return s;
}

void load(Host& host, int n, bool compound)
{
    auto doc = std::make_unique<Document>();
    doc->addLayer("Layer 1");
    ObjectId parent = compound ? doc->create(kCCCompoundPathArt, kCCPlaceAboveAll, 0) : 0;
    for (int i = 0; i < n; ++i) {
        ObjectId id = compound ? doc->create(kCCPathArt, kCCPlaceInsideOnTop, parent)
                               : doc->create(kCCPathArt, kCCPlaceAboveAll, 0);
        Art* a = doc->edit(id);
        a->segments = square(i);
        a->selection.assign(a->segments.size(), kCCSegmentNotSelected);
        a->closed = true;
        if (!compound)
            doc->selectWhole(id);
    }
    if (compound)
        doc->selectWhole(parent);
    host.setDocument(std::move(doc));
}

double roundSeconds(Host& host)
{
    const ActionParams params = {{key("selP"), {kCCActionTypeBool, 0, false, 0}},
                                 {key("nLen"), {kCCActionTypeReal, kCCActionUnitPixels, false, 4}},
                                 {key("uLen"), {kCCActionTypeReal, kCCActionUnitPixels, false, 2}},
                                 {key("eAgl"), {kCCActionTypeReal, kCCActionUnitAngle, false, 180}}};
    const auto start = std::chrono::steady_clock::now();
    playAction(host, "Orvo_SmartRound_Action", params, false);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void CompoundVsSeparate(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Host& host = pluginHost();
    double compound = 0, separate = 0;
    for (auto _ : state) {
        load(host, n, false);
        separate += roundSeconds(host);
        load(host, n, true);
        const double t = roundSeconds(host);
        compound += t;
        state.SetIterationTime(t);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["separate_ms"] = separate / iterations * 1e3;
    state.counters["ratio"] = compound / separate;
    host.setDocument(nullptr);
}
BENCHMARK(CompoundVsSeparate)->Arg(1000)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
