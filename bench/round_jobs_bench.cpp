// `curvicraft round -j N` against -j 1: the same 400 logos of the corpus rounded as a dry run (reading,
// rounding through the plug-in and writing the text, without the file system's writes), once per worker
// count. Each worker is a process with its own host and plug-in.
//
//   RoundJobs/N   the time of one run (the benchmark's time), files_per_s, and speedup: the time of -j 1
//                 over this one's (goal: near the number of cores while N does not pass it)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 400;

// The logos, copied once into a folder of their own.
const fs::path& logos()
{
    static const fs::path dir = [] {
        const fs::path corpus = fs::path(CURVICRAFT_SOURCE_DIR) / "../shared/corpus/simple-icons";
        fs::path out = fs::temp_directory_path() / "curvicraft-round-jobs-bench";
        fs::remove_all(out);
        fs::create_directories(out);
        int n = 0;
        if (fs::exists(corpus))
            for (const auto& e : fs::directory_iterator(corpus))
                if (e.path().extension() == ".svg" && n < kFiles) {
                    fs::copy_file(e.path(), out / e.path().filename());
                    ++n;
                }
        return out;
    }();
    return dir;
}

double runSeconds(int jobs)
{
    const std::string command = std::string(CURVICRAFT_CLI_PATH) + " round '" + logos().string() +
                                "' --dry-run -q -j " + std::to_string(jobs);
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0)
        std::abort();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RoundJobs(benchmark::State& state)
{
    const int jobs = static_cast<int>(state.range(0));
    if (fs::is_empty(logos())) {
        state.SkipWithError("no logo corpus on this machine");
        return;
    }
    static const double single = runSeconds(1);
    double total = 0;
    for (auto _ : state) {
        const double seconds = runSeconds(jobs);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double each = total / static_cast<double>(state.iterations());
    const auto files = std::distance(fs::directory_iterator(logos()), fs::directory_iterator());
    state.counters["files_per_s"] = static_cast<double>(files) / each;
    state.counters["speedup"] = single / each;
}

BENCHMARK(RoundJobs)->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
