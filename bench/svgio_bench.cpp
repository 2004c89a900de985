// Reading and writing SVG files as the command line does, in memory (no disk in the timing).
//
//   Read/Drawing        a ~50 MB file of ordinary drawings (the shared logos, or made-up curves), MB/s
//   WriteUnchanged      writing it back with nothing edited (the kept text), MB/s of output
//   WriteAllChanged     writing it back with every path edited (new data for every element), MB/s of output
//   ReadTiny/N          N tiny squares, one element each: time per object must not grow with N
//
// After the runs it prints the rates and ratios it is judged by, and the peak memory of reading and
// writing the 50 MB file (measured in a child process, so other runs do not count) against its size.
#include "Document.h"
#include "io/SvgFormat.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace minihost;

constexpr std::size_t kDrawingBytes = 50u << 20;

// Path data of real logos when the shared corpus is there, else of made-up curves.
std::vector<std::string> pathData()
{
    std::vector<std::string> out;
    fs::path corpus = fs::path(CURVICRAFT_SOURCE_DIR) / "../shared/corpus/simple-icons";
    if (fs::exists(corpus)) {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(corpus))
            if (e.path().extension() == ".svg")
                files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) {
            std::ifstream in(f);
            std::stringstream s;
            s << in.rdbuf();
            std::string text = s.str();
            for (std::size_t at = text.find(" d=\""); at != std::string::npos; at = text.find(" d=\"", at)) {
                std::size_t end = text.find('"', at + 4);
                if (end == std::string::npos)
                    break;
                out.push_back(text.substr(at + 4, end - at - 4));
                at = end;
            }
        }
    }
    if (out.empty())
        for (int i = 0; i < 1000; ++i)
            out.push_back(std::string("M") // appended: g++ -O3 warns on "M" + temporary
                              .append(std::to_string(i % 7))
                              .append(".25 3.5c1.5-2 4.125 2 6-1.75s2.5 6 0 8.5l-3.25 1.5h-2z"));
    return out;
}

const std::string& drawing()
{
    static const std::string text = [] {
        std::vector<std::string> data = pathData();
        std::string t = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2400\" height=\"2400\" viewBox=\"0 0 2400 "
                        "2400\">\n";
        for (std::size_t i = 0; t.size() < kDrawingBytes; ++i)
            t += "<g transform=\"translate(" + std::to_string(i % 100 * 24) + " " + std::to_string(i / 100 % 100 * 24) +
                 ")\"><path d=\"" + data[i % data.size()] + "\" fill=\"#345678\"/></g>\n";
        return t + "</svg>\n";
    }();
    return text;
}

std::string tiny(std::size_t n)
{
    std::string t = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\">\n";
    for (std::size_t i = 0; i < n; ++i)
        t += "<path d=\"M" + std::to_string(i % 1000) + " " + std::to_string(i / 1000 % 1000) + "h1v1h-1z\"/>\n";
    return t + "</svg>\n";
}

void editEveryPath(Document& doc)
{
    std::vector<ObjectId> paths;
    doc.walk([&](const Art& a) {
        if (a.type == kCCPathArt && !a.segments.empty())
            paths.push_back(a.id);
        return true;
    });
    for (ObjectId id : paths)
        doc.edit(id)->segments[0].anchor.x += 0.125;
}

void Read_Drawing(benchmark::State& state)
{
    const std::string& text = drawing();
    for (auto _ : state)
        benchmark::DoNotOptimize(SvgFormat::read(text, "drawing.svg"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void WriteUnchanged_Drawing(benchmark::State& state)
{
    auto doc = SvgFormat::read(drawing(), "drawing.svg");
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = SvgFormat::write(*doc, "drawing.svg");
        bytes += out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void WriteAllChanged_Drawing(benchmark::State& state)
{
    auto doc = SvgFormat::read(drawing(), "drawing.svg");
    editEveryPath(*doc);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = SvgFormat::write(*doc, "drawing.svg");
        bytes += out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void ReadTiny(benchmark::State& state)
{
    const std::string text = tiny(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SvgFormat::read(text, "tiny.svg"));
    state.counters["per_object"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

BENCHMARK(Read_Drawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WriteUnchanged_Drawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WriteAllChanged_Drawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadTiny)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Peak memory of reading the drawing and writing it back (as it was, or with every path edited), in a child
// process.
long peakKilobytes(bool editAll)
{
    const std::string& text = drawing();
    int pipeFd[2];
    if (::pipe(pipeFd) != 0)
        return -1;
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFd[0]);
        struct rusage before {};
        ::getrusage(RUSAGE_SELF, &before);
        {
            auto doc = SvgFormat::read(text, "drawing.svg");
            if (editAll)
                editEveryPath(*doc);
            std::string out = SvgFormat::write(*doc, "drawing.svg");
            benchmark::DoNotOptimize(out);
        }
        struct rusage after {};
        ::getrusage(RUSAGE_SELF, &after);
        long grew = after.ru_maxrss - before.ru_maxrss;
        (void)!::write(pipeFd[1], &grew, sizeof grew);
        ::_exit(0);
    }
    ::close(pipeFd[1]);
    long kb = -1;
    (void)!::read(pipeFd[0], &kb, sizeof kb);
    ::close(pipeFd[0]);
    ::waitpid(child, nullptr, 0);
    return kb;
}

long peakKb = 0, peakAllKb = 0;

class Summary : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            double seconds = r.GetAdjustedCPUTime() / 1e3; // ms per iteration
            std::string name = r.benchmark_name();
            if (name.rfind("ReadTiny", 0) == 0)
                perObject_[name] = seconds;
            else
                mbps_[name] = double(drawing().size()) / 1e6 / seconds;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nSVG reading and writing (goal: at least 20 MB/s each way, peak memory at most 10x the file)\n");
        for (const auto& [name, v] : mbps_)
            std::printf("  %-32s %8.1f MB/s\n", name.c_str(), v);
        auto small = perObject_.find("ReadTiny/100000/iterations:2"),
             large = perObject_.find("ReadTiny/1000000/iterations:2");
        if (small != perObject_.end() && large != perObject_.end())
            std::printf("  tiny paths: 10x the objects take %.2fx the time (linear: 10)\n",
                        large->second / small->second);
        const double size = double(drawing().size());
        std::printf("  peak memory reading and writing %.1f MB: %.1f MB, %.2fx the file\n", size / 1e6,
                    double(peakKb) / 1024, double(peakKb) * 1024 / size);
        std::printf("  the same with every path edited (new text for all): %.1f MB, %.2fx the file\n",
                    double(peakAllKb) / 1024, double(peakAllKb) * 1024 / size);
    }

  private:
    std::map<std::string, double> mbps_, perObject_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // First, while nothing else has grown the process.
    peakKb = peakKilobytes(false);
    peakAllKb = peakKilobytes(true);
    Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    benchmark::Shutdown();
}
