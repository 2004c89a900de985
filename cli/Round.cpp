/*
 * Rounds the corners of whole documents from the command line. runRound checks the lengths and
 * angle, and plan turns the inputs, folders and output options into one RoundJob per document,
 * refusing clashing destinations. The jobs then run in this process or in forked workers; each
 * worker starts its own host, claims files from a counter in shared memory and sends results back
 * as JSON lines over a pipe. Results land in RunState::results by job index, in any order, and
 * sayReady prints them in input order. The totals, JSON report, compare sheet and exit status are
 * derived once every slot is filled.
 */
#include "Round.h"

#include "Command.h"
#include "MemoryReserve.h"
#include "RoundFile.h"
#include "RoundSheet.h"
#include "io/FileBytes.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cli {

namespace fs = std::filesystem;

namespace {

// A mistake in the command line found before any work: exit 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ------------------------------------------------------------------ the plan: which file goes where

// A path compared as the file system would name it: absolute, without . and .., symbolic links resolved
// as far as they exist.
fs::path canonicalName(const std::string& file)
{
    // If the file system cannot resolve the name, falls back to the absolute path with . and ..
    // removed lexically.
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(file), ec);
    return ec ? fs::absolute(file).lexically_normal() : p;
}

// Files that exist are compared by identity, so a link to an input counts as that input. An output
// not yet written is compared by canonical name instead.
bool sameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec))
        return true;
    return canonicalName(a) == canonicalName(b);
}

bool isDocumentName(const fs::path& p)
{
    // Case-insensitive, since hasExtension lowercases, so X.SVG counts.
    return hasExtension(p.string(), ".svg") || hasExtension(p.string(), ".json");
}

// The .svg and .json files under a folder, in name order, with their paths relative to it.
std::vector<std::pair<std::string, fs::path>> documentsUnder(const std::string& folder)
{
    std::vector<std::pair<std::string, fs::path>> out;
    std::error_code ec;
    // Folders that cannot be entered are skipped. Any other read error becomes a usage error, so
    // nothing has run yet.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
    if (ec)
        throw UsageError("cannot read the folder " + folder + ": " + ec.message());
    for (; it != end; it.increment(ec)) {
        if (ec)
            throw UsageError("cannot read the folder " + folder + ": " + ec.message());
        // A separate error code, so an entry whose type cannot be read is passed over instead of
        // ending the walk.
        std::error_code typeEc;
        if (it->is_regular_file(typeEc) && isDocumentName(it->path()))
            out.emplace_back(it->path().string(), it->path().lexically_relative(folder));
    }
    // Pairs sort by full path first, so jobs run and are reported in name order whatever order the
    // directory lists them in.
    std::sort(out.begin(), out.end());
    return out;
}

// Builds the jobs and checks every combination of options before any file is read; each refusal is
// a UsageError (exit 2). Example: a.svg plus folder d holding d/x/b.json with --out-dir out gives
// a.svg -> out/a.svg and d/x/b.json -> out/x/b.json.
std::vector<RoundJob> plan(const RoundOptions& o)
{
    const bool toFile = !o.output.empty(), toDir = !o.outputDir.empty();
    if (toFile && toDir)
        throw UsageError("give -o OUT or --out-dir DIR, not both");
    if (!toFile && !toDir && !o.inPlace && !o.dryRun)
        throw UsageError("say where the results go: -o OUT (or -o - for standard output), --out-dir DIR, "
                         "or --in-place to replace the inputs (--dry-run writes nothing)");
    if (!o.ids.empty() && o.selectedOnly)
        throw UsageError("--id and --selected-only both choose what to round; give one of them");

    std::vector<RoundJob> jobs;
    bool stdinSeen = false;
    for (const std::string& input : o.inputs) {
        // Standard input becomes a job named "-" with no output yet; -o fills it in below.
        if (input == "-") {
            if (stdinSeen)
                throw UsageError("standard input (-) can be read only once");
            stdinSeen = true;
            jobs.push_back({"-", ""});
            continue;
        }
        std::error_code ec;
        if (fs::is_directory(input, ec)) {
            const auto found = documentsUnder(input);
            if (found.empty())
                throw UsageError("the folder " + input + " holds no .svg or .json files");
            for (const auto& [file, relative] : found)
                jobs.push_back({file, toDir ? (fs::path(o.outputDir) / relative).string() : std::string()});
            // -o with a folder is refused even when the folder holds a single document.
            if (toFile)
                throw UsageError("-o takes one document, and " + input + " is a folder; use --out-dir DIR");
            continue;
        }
        // A single file lands under --out-dir by file name alone. Two inputs with the same name
        // from different folders therefore collide, and the duplicate check below refuses them.
        jobs.push_back({input, toDir ? (fs::path(o.outputDir) / fs::path(input).filename()).string() : std::string()});
    }
    // Standard input must be the only job, since its text is read once and held for that job.
    if (stdinSeen && jobs.size() > 1)
        throw UsageError("standard input (-) is rounded alone; give it as the only input, with -o");
    if (stdinSeen && !toFile && !o.dryRun)
        throw UsageError("standard input (-) needs -o OUT, or -o - for standard output");
    // -o is applied after all inputs are expanded, so the count covers files found in folders too.
    if (toFile) {
        if (jobs.size() != 1)
            throw UsageError("-o takes one input; use --out-dir DIR for several");
        jobs.front().output = o.output;
    }
    // --in-place alone writes each input over itself; with -o or --out-dir it lets them name inputs.
    if (o.inPlace && !toDir && !toFile)
        for (RoundJob& j : jobs)
            j.output = j.input;
    // A dry run with nowhere to write leaves every output empty, which the checks below and the
    // writers read as nothing to write.
    if (o.dryRun && !toFile && !toDir && !o.inPlace)
        for (RoundJob& j : jobs)
            j.output.clear();

    // Every output a document, none written twice, none over an input unless asked.
    std::set<fs::path> outputs;
    for (const RoundJob& j : jobs) {
        if (j.output.empty() || j.output == "-")
            continue;
        if (!isDocumentName(j.output))
            throw UsageError(j.output + ": the output must be a .svg or .json file");
        // Names are made canonical first, so out/./a.svg and out/a.svg count as the same output.
        if (!outputs.insert(canonicalName(j.output)).second)
            throw UsageError("two inputs would be written to " + j.output + "; give them different names or "
                             "round them into different folders");
    }
    // Every output is checked against every input, not only its own. Without --in-place, any
    // overlap is refused.
    if (!o.inPlace)
        for (const RoundJob& j : jobs)
            for (const RoundJob& k : jobs)
                if (!j.output.empty() && j.output != "-" && k.input != "-" && sameFile(j.output, k.input))
                    throw UsageError(j.output + " is an input: writing it would replace the original; give "
                                     "another output, or --in-place to replace the inputs");
    // The report and the compare sheet may not name any input or output, whatever the other
    // options.
    for (const std::string* extra : {&o.report, &o.compareSheet})
        if (!extra->empty() && *extra != "-")
            for (const RoundJob& j : jobs)
                if ((j.input != "-" && sameFile(*extra, j.input)) ||
                    (!j.output.empty() && j.output != "-" && sameFile(*extra, j.output)))
                    throw UsageError(*extra + " is one of the documents; give the " +
                                     (extra == &o.report ? "report" : "sheet") + " another name");
    if (o.report == "-" && o.output == "-")
        throw UsageError("the document and the report cannot both go to standard output (-o - and --report -)");
    return jobs;
}

// ------------------------------------------------------------------ running the jobs

struct RunState {
    // Filled by plan. An index into jobs is the same index used in results, in worker messages and
    // in progress calls.
    std::vector<RoundJob> jobs;
    RoundSettings settings;
    // The whole of standard input, read once before any job runs when the input is -.
    std::string stdinText;
    // One slot per job, empty until that file's result arrives.
    std::vector<std::optional<FileResult>> results;
    std::string fatal; // the plug-in did not start
};


// A host with the plug-in started, or the reason it could not start.
std::unique_ptr<minihost::Host> startHost(const minihost::HostOptions& options, std::string& failure)
{
    auto host = std::make_unique<minihost::Host>(options);
    // The host's output through this callback is dropped.
    host->setOutput([](const std::string&) {});
    // Loading and starting are separate steps. Running out of memory is told apart from other load
    // errors, and only those get the hint about --plugins.
    if (const CCErr err = host->loadPlugin()) {
        failure = err == kCCOutOfMemoryErr
                      ? "out of memory loading the plug-in (" + minihost::describeError(err) + ")"
                      : "cannot load the plug-in (" + minihost::describeError(err) +
                            "); give the folder that holds it with --plugins DIR";
        return nullptr;
    }
    if (const CCErr err = host->startup()) {
        failure = "the plug-in did not start (" + minihost::describeError(err) + ")";
        return nullptr;
    }
    return host;
}

// Called as each file's result arrives (in any order), for the progress bar.
using Progress = std::function<void(std::size_t index)>;

// Rounds the jobs one after another on one host, in input order. If the host does not start,
// s.fatal says why and no slot is filled.
void runInProcess(RunState& s, const minihost::HostOptions& options, const Progress& progress)
{
    auto host = startHost(options, s.fatal);
    if (!host)
        return;
    for (std::size_t i = 0; i < s.jobs.size(); ++i) {
        s.results[i] = roundFile(*host, s.jobs[i], s.settings, s.stdinText);
        progress(i);
    }
    host->shutdown();
}

// Loops because write may take only part of the text, and retries when a signal interrupts it
// (EINTR). Any other error, or a write of nothing, returns false; a worker takes that as the
// parent being gone.
bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A worker process: its own host and plug-in (the plug-in keeps its state in globals of its own), taking
// the next file from a counter shared by every worker, sending one JSON line when it starts a file and
// one with the result.
[[noreturn]] void worker(RunState& s, const minihost::HostOptions& options, std::atomic<std::size_t>& next, int fd)
{
    {
        // The inner block destroys the host before _exit, which runs no destructors.
        std::string failure;
        auto host = startHost(options, failure);
        if (!host) {
            // The worker still ends with status 0; the parent learns of the failure from this
            // line, not from the status.
            writeAll(fd, nlohmann::json{{"fatal", failure}}.dump() + "\n");
            ::_exit(0);
        }
        // fetch_add on the counter in shared memory gives each index to one worker only, across
        // all processes. An index at or past the job count ends the loop.
        for (std::size_t i; (i = next.fetch_add(1)) < s.jobs.size();) {
            // Sent before the work, so that if this process dies during the file the parent knows
            // which file was under way.
            if (!writeAll(fd, nlohmann::json{{"start", i}}.dump() + "\n"))
                break;
            const FileResult r = roundFile(*host, s.jobs[i], s.settings, s.stdinText);
            // The replace handler turns invalid UTF-8 in the result's text into replacement
            // characters instead of throwing while dumping.
            if (!writeAll(fd, nlohmann::json{{"index", i}, {"result", toJson(r)}}.dump(-1, ' ', false,
                                                                                       nlohmann::json::error_handler_t::replace) +
                                  "\n"))
                break;
        }
        host->shutdown();
    }
    ::_exit(0);
}

// Forks up to count workers that draw from one shared counter, then reads their JSON lines with
// poll until every pipe is closed. If the shared memory cannot be mapped or no fork succeeds, it
// falls back to runInProcess.
void runWorkers(RunState& s, const minihost::HostOptions& options, unsigned count, const Progress& progress)
{
    // A plug-in that cannot start is said once, not by every worker.
    {
        // The probe host is shut down before forking; each worker starts its own.
        auto probe = startHost(options, s.fatal);
        if (!probe)
            return;
        probe->shutdown();
    }
    // Anonymous shared memory, so the counter is the same object in every forked worker rather
    // than a private copy.
    void* shared = ::mmap(nullptr, sizeof(std::atomic<std::size_t>), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        runInProcess(s, options, progress);
        return;
    }
    // Placement new builds the atomic inside the mapping. Its destructor is called by hand before
    // munmap.
    auto* next = new (shared) std::atomic<std::size_t>(0);
    // Flushed before fork, so the children start with empty stream buffers.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);

    struct Worker {
        pid_t pid = -1;
        int fd = -1;
        std::string buffer;
        std::optional<std::size_t> current; // the file it has started and not finished
    };
    // Entries whose pipe or fork never happened keep pid -1 and are dropped below.
    std::vector<Worker> workers(count);
    for (Worker& w : workers) {
        int fds[2];
        if (::pipe(fds) != 0)
            break;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            for (const Worker& other : workers)
                if (other.fd >= 0)
                    ::close(other.fd);
            worker(s, options, *next, fds[1]);
        }
        ::close(fds[1]);
        // A failed fork stops starting more workers; those already running share all the files.
        if (pid < 0) {
            ::close(fds[0]);
            break;
        }
        w.pid = pid;
        w.fd = fds[0];
    }
    workers.erase(std::remove_if(workers.begin(), workers.end(), [](const Worker& w) { return w.pid < 0; }),
                  workers.end());
    if (workers.empty()) {
        next->~atomic();
        ::munmap(shared, sizeof(std::atomic<std::size_t>));
        runInProcess(s, options, progress);
        return;
    }

    // Parsed without exceptions, so a malformed line is ignored. A start line records the file
    // under way; a result line stores the result, reports progress and clears the record.
    auto handleLine = [&](Worker& w, const std::string& line) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded())
            return;
        if (j.contains("fatal")) {
            s.fatal = j["fatal"].get<std::string>();
        } else if (j.contains("start")) {
            w.current = j["start"].get<std::size_t>();
        } else if (j.contains("index")) {
            const std::size_t i = j["index"].get<std::size_t>();
            if (i < s.results.size()) {
                s.results[i] = fileResultFromJson(j["result"]);
                progress(i);
            }
            w.current.reset();
        }
    };

    std::vector<pollfd> polls;
    // open counts pipes not yet at end of file. The loop ends when every worker has closed its
    // pipe, by finishing or dying.
    for (std::size_t open = workers.size(); open > 0;) {
        polls.clear();
        for (const Worker& w : workers)
            if (w.fd >= 0)
                polls.push_back({w.fd, POLLIN, 0});
        // No timeout. An interrupted poll is retried; any other failure leaves the loop, and files
        // left without a result are failed below.
        if (::poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (Worker& w : workers) {
            if (w.fd < 0)
                continue;
            const auto p = std::find_if(polls.begin(), polls.end(), [&](const pollfd& q) { return q.fd == w.fd; });
            // POLLHUP and POLLERR are handled by reading too, so the read returns 0 or an error
            // and the pipe is closed.
            if (p == polls.end() || !(p->revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char chunk[65536];
            const ssize_t n = ::read(w.fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ::close(w.fd);
                w.fd = -1;
                --open;
                continue;
            }
            w.buffer.append(chunk, static_cast<std::size_t>(n));
            // Lines are handled as they complete. A line split across reads stays in the buffer
            // until its newline arrives.
            for (std::size_t eol; (eol = w.buffer.find('\n')) != std::string::npos;) {
                handleLine(w, w.buffer.substr(0, eol));
                w.buffer.erase(0, eol + 1);
            }
        }
    }
    for (Worker& w : workers) {
        int status = 0;
        // Every worker is reaped, retrying on EINTR, so its exit status can explain a file it left
        // half done.
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A worker that ended in the middle of a file (killed, or out of memory where no error can be
        // raised): that file failed; the others it did stand.
        if (w.current && !s.results[*w.current]) {
            FileResult r;
            r.failed = true;
            const std::string& input = s.jobs[*w.current].input;
            // The message names the signal number and strsignal's text for it when the worker was
            // killed, or the exit status otherwise.
            r.error = input + ": the process rounding it ended " +
                      (WIFSIGNALED(status) ? "with signal " + std::to_string(WTERMSIG(status)) + " (" +
                                                 strsignal(WTERMSIG(status)) + ")"
                                           : "with status " + std::to_string(WEXITSTATUS(status))) +
                      "; try it alone with -j 1";
            s.results[*w.current] = std::move(r);
            progress(*w.current);
        }
    }
    next->~atomic();
    ::munmap(shared, sizeof(std::atomic<std::size_t>));
    // Files no worker took (every worker ended early): failed, not silently skipped.
    if (s.fatal.empty())
        for (std::size_t i = 0; i < s.results.size(); ++i)
            if (!s.results[i]) {
                FileResult r;
                r.failed = true;
                r.error = s.jobs[i].input + ": no worker process was left to round it; try again with -j 1";
                s.results[i] = std::move(r);
            }
}

// ------------------------------------------------------------------ what is said

// Whole numbers without a fraction; others in the shortest form that reads back the same.
nlohmann::ordered_json number(double v)
{
    // Values under 1e15 in magnitude convert to long long exactly, so 5.0 is written as 5, while
    // 2.5 and non-finite values stay doubles.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return static_cast<long long>(v);
    return v;
}

// A length option as given: a bare number as a number (document units), one with a unit as its text.
nlohmann::ordered_json lengthOption(const std::string& text, const Length& l)
{
    // For example, --convex 5mm is reported as "5mm" and --convex 5 as 5.
    return l.physical ? nlohmann::ordered_json(text) : number(l.value);
}

std::string displayName(const std::string& file)
{
    // Standard input is shown as kStdinName rather than -.
    return file == "-" ? kStdinName : file;
}

std::string plural(long n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string pathLabel(const UnchangedPath& u)
{
    // Unnamed paths are numbered from 1, so index 0 reads "path 1".
    return u.id.empty() ? "path " + std::to_string(u.index + 1) : "path \"" + u.id + "\"";
}

// Builds the --report JSON, using ordered_json so keys keep the order written here. It
// dereferences every slot, and runRound calls it only after returning early on s.fatal, when every
// slot has been filled.
std::string reportText(const RoundOptions& o, const RunState& s, int status)
{
    nlohmann::ordered_json files = nlohmann::ordered_json::array();
    long paths = 0, found = 0, rounded = 0, refused = 0, failed = 0;
    for (std::size_t i = 0; i < s.jobs.size(); ++i) {
        const FileResult& r = *s.results[i];
        nlohmann::ordered_json f;
        f["input"] = displayName(s.jobs[i].input);
        f["output"] = s.jobs[i].output.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(s.jobs[i].output);
        if (r.failed) {
            ++failed;
            f["status"] = "failed";
            f["error"] = r.error;
        } else {
            // Refused paths take precedence: a file with a refused path is reported as such even
            // if other corners were rounded.
            f["status"] = r.refused() ? "refused paths" : r.rounded ? "rounded" : "unchanged";
            f["written"] = r.written;
            f["paths"] = r.paths;
            f["corners"] = {{"found", r.found}, {"rounded", r.rounded}, {"left_sharp", std::max(0, r.found - r.rounded)}};
            auto& unchanged = f["unchanged_paths"] = nlohmann::ordered_json::array();
            for (const UnchangedPath& u : r.unchanged)
                unchanged.push_back({{"id", u.id.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(u.id)},
                                     {"index", u.index},
                                     {"anchors", u.anchors},
                                     {"corners", u.corners},
                                     {"reason", u.reason},
                                     {"refused", u.refused}});
            if (!r.warnings.empty())
                f["warnings"] = r.warnings;
            paths += r.paths;
            found += r.found;
            rounded += r.rounded;
            refused += r.refused();
        }
        files.push_back(std::move(f));
    }
    nlohmann::ordered_json options{{"convex", lengthOption(o.convex, s.settings.convex)},
                           {"concave", lengthOption(o.concave, s.settings.concave)},
                           {"ignore_above", number(s.settings.degrees)},
                           {"selected_only", o.selectedOnly},
                           {"keep_open", o.keepOpen},
                           {"in_place", o.inPlace},
                           {"dry_run", o.dryRun}};
    if (!o.ids.empty())
        options["ids"] = o.ids;
    nlohmann::ordered_json report{{"program", "curvicraft " CURVICRAFT_VERSION},
                          {"command", "round"},
                          {"options", options},
                          {"files", files},
                          {"totals",
                           {{"files", static_cast<long>(s.jobs.size())},
                            {"failed", failed},
                            {"paths", paths},
                            {"corners", {{"found", found}, {"rounded", rounded}, {"left_sharp", std::max(0L, found - rounded)}}},
                            {"refused_paths", refused}}},
                          {"exit_status", status}};
    // Two-space indent. Invalid UTF-8 in names or messages is replaced rather than making dump
    // throw.
    return report.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// A one-line bar on standard error, redrawn in place with a carriage return after each finished
// file.
class ProgressBar {
  public:
    ProgressBar(std::size_t total, bool enabled) : total_(total), enabled_(enabled) {}
    void advance()
    {
        // Counted even while the bar is hidden, so its first drawing shows the true count.
        ++done_;
        if (!enabled_)
            return;
        // Shown once the batch has taken a moment, so short runs stay quiet.
        if (!shown_ && std::chrono::steady_clock::now() - start_ < std::chrono::milliseconds(500))
            return;
        shown_ = true;
        constexpr int kWidth = 30;
        // Example: 3 of 10 files fill 30*3/10 = 9 cells. max keeps a total of 0 from dividing by
        // zero.
        const int filled = static_cast<int>(kWidth * done_ / std::max<std::size_t>(total_, 1));
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.resize(kWidth, '.');
        std::fprintf(stderr, "\r[%s] %zu/%zu files", bar.c_str(), done_, total_);
        std::fflush(stderr);
    }
    void clear()
    {
        if (shown_) {
            // Carriage return, then the erase-to-end-of-line escape, so the next message starts on
            // a clean line.
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
        }
    }

  private:
    std::size_t total_, done_ = 0;
    bool enabled_, shown_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace

// Strips the first matching unit suffix and scales to pixels at 96 per inch; a bare number stays
// in document units. Example: "5mm" gives 5 * 96 / 25.4 ≈ 18.9 with physical true, and "5" gives 5
// with physical false.
std::optional<Length> parseLength(const std::string& text)
{
    struct Unit {
        const char* suffix;
        double px;
    };
    static constexpr Unit kUnits[] = {{"pt", 96.0 / 72}, {"px", 1},         {"in", 96},
                                      {"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"pc", 16}};
    std::string number = text;
    double scale = 1;
    bool physical = false;
    for (const Unit& u : kUnits) {
        const std::string suffix = u.suffix;
        // The text must be longer than the suffix, so "mm" alone is not stripped and then fails to
        // parse.
        if (number.size() > suffix.size() &&
            number.compare(number.size() - suffix.size(), suffix.size(), suffix) == 0) {
            number.resize(number.size() - suffix.size());
            scale = u.px;
            physical = true;
            break;
        }
    }
    if (number.empty())
        return std::nullopt;
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(number, &used);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // The whole text must be the number, so "5 mm" or "5x" is refused. The 0 to 1e6 bound applies
    // before the unit's scale.
    if (used != number.size() || !std::isfinite(value) || value < 0 || value > 1e6)
        return std::nullopt;
    return Length{value * scale, physical};
}

// Returns the exit status: 2 for anything refused before work, 1 if any file, the sheet or the
// report failed, 3 if paths were refused, 0 otherwise.
int runRound(const RoundOptions& o)
{
    const auto start = std::chrono::steady_clock::now();
    RunState s;
    std::optional<SheetPlan> sheetPlan;
    try {
        const auto convex = parseLength(o.convex), concave = parseLength(o.concave);
        if (!convex || !concave)
            throw UsageError("the lengths must be non-negative numbers in the document's units, or lengths with pt, "
                             "px, in, mm, cm or pc (got \"" + (convex ? o.concave : o.convex) + "\")");
        double degrees = 0;
        try {
            std::size_t used = 0;
            degrees = std::stod(o.angle, &used);
            // The negated range test also refuses NaN; trailing characters are refused like a bad
            // number.
            if (used != o.angle.size() || !(degrees >= 0 && degrees <= 180))
                throw std::invalid_argument("range");
        } catch (const std::exception&) {
            throw UsageError("--ignore-above must be an angle from 0 to 180 degrees (got \"" + o.angle + "\")");
        }
        s.settings = RoundSettings{*convex, *concave, degrees, o.selectedOnly, o.keepOpen, o.dryRun, o.ids};
        // The lengths and angle are checked before plan runs, so they are reported before any
        // problem with the files.
        s.jobs = plan(o);
        if (!o.compareSheet.empty())
            sheetPlan = planSheet(o.compareSheet, s.jobs.size(), o.dryRun);
    } catch (const UsageError& e) {
        std::cerr << "curvicraft round: " << e.what() << "\nRun 'curvicraft round --help' for the options.\n";
        return kExitUsage;
    } catch (const std::exception& e) {
        std::cerr << "curvicraft round: " << e.what() << '\n';
        return kExitUsage;
    }
    // Standard input is read whole up front; plan allows it only as the sole job.
    if (s.jobs.front().input == "-") {
        std::ostringstream text;
        text << std::cin.rdbuf();
        s.stdinText = text.str();
    }
    s.results.resize(s.jobs.size());

    // When standard output carries the document or the report, the summaries move to standard
    // error.
    const bool stdoutTaken = o.output == "-" || o.report == "-";
    std::ostream& say = stdoutTaken ? std::cerr : std::cout;
    const bool quiet = o.verbosity < 0;
    // The bar is shown only for several files, when not quiet and when standard error is a
    // terminal.
    ProgressBar bar(s.jobs.size(), !quiet && s.jobs.size() > 1 && ::isatty(STDERR_FILENO));

    // Each file's lines, said in the order of the inputs whatever order the workers finish in.
    std::size_t nextToSay = 0;
    // Prints every finished result from nextToSay onward and stops at the first still missing. If
    // results 0 and 2 arrive, 0 is printed and 2 waits for 1.
    auto sayReady = [&] {
        for (; nextToSay < s.results.size() && s.results[nextToSay]; ++nextToSay) {
            const RoundJob& job = s.jobs[nextToSay];
            const FileResult& r = *s.results[nextToSay];
            // Erases the bar line before any message, so the two never share a line.
            bar.clear();
            if (!quiet)
                for (const std::string& line : r.hostLines)
                    std::cerr << line << '\n';
            if (r.failed) {
                std::cerr << "curvicraft round: " << r.error << '\n';
                // A failed file shows only its error; its counts are not printed.
                continue;
            }
            for (const std::string& w : r.warnings)
                std::cerr << "curvicraft round: " << w << '\n';
            for (const UnchangedPath& u : r.unchanged)
                if (u.refused)
                    std::cerr << "curvicraft round: " << displayName(job.input) << ": " << pathLabel(u)
                              << " was not rounded: " << u.reason << "; split or simplify it\n";
            if (o.verbosity > 0) {
                say << displayName(job.input);
                if (!job.output.empty())
                    say << " -> " << (job.output == "-" ? "<stdout>" : job.output);
                say << ": " << plural(r.paths, "path", "paths") << ", " << r.rounded << " of "
                    << plural(r.found, "corner", "corners") << " rounded, " << std::max(0, r.found - r.rounded)
                    << " left sharp" << (o.dryRun ? " (dry run: not written)" : "") << '\n';
                for (const UnchangedPath& u : r.unchanged)
                    if (!u.refused)
                        say << "  " << pathLabel(u) << " unchanged: " << u.reason << '\n';
            }
        }
    };
    // Each finished file advances the bar and prints whatever has become printable.
    const Progress progress = [&](std::size_t) {
        bar.advance();
        sayReady();
    };

    // Defaults to the core count, or 1 when the count is unknown (0), and is capped at the number
    // of files.
    unsigned jobs = o.jobs ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
    jobs = static_cast<unsigned>(std::min<std::size_t>(jobs, s.jobs.size()));
    try {
        // Standard input is always rounded in this process.
        if (jobs <= 1 || s.jobs.front().input == "-")
            runInProcess(s, o.host, progress);
        else
            runWorkers(s, o.host, jobs, progress);
    } catch (const std::bad_alloc&) {
        // Running out of memory outside any one file is treated like a host that did not start:
        // reported once, exit 1.
        s.fatal = "out of memory (the system gave no more memory)";
    }
    bar.clear();
    if (!s.fatal.empty()) {
        // One input is named, as every other failure names its file.
        const std::string file = s.jobs.size() == 1 ? displayName(s.jobs.front().input) + ": " : "";
        std::cerr << "curvicraft round: " << file << s.fatal << "; nothing was rounded\n";
        return kExitFailed;
    }
    // Prints any lines still pending.
    sayReady();

    // The document for standard output, in one piece once it is whole.
    if (o.output == "-" && !s.results.front()->failed) {
        const std::string& text = s.results.front()->outputText;
        std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
        std::cout.flush();
    }

    // Totals over files that did not fail, used for the closing summary.
    std::size_t failed = 0, refused = 0, paths = 0;
    long found = 0, rounded = 0;
    for (const auto& r : s.results) {
        if (r->failed) {
            ++failed;
            continue;
        }
        refused += static_cast<std::size_t>(r->refused());
        paths += static_cast<std::size_t>(r->paths);
        found += r->found;
        rounded += r->rounded;
    }

    bool sheetFailed = false;
    // The sheet is written only when planSheet asked for one; its failure alone makes the status
    // 1.
    if (sheetPlan && sheetPlan->sheets)
        sheetFailed = !writeSheet(*sheetPlan, s.jobs, s.results, s.stdinText);

    // Failure outranks refusal, so a run with both a failed file and a refused path exits 1.
    int status = failed || sheetFailed ? kExitFailed : refused ? kExitRefusedPaths : kExitOk;
    if (!o.report.empty()) {
        // The report records the status computed before the report itself is written.
        const std::string text = reportText(o, s, status);
        if (o.report == "-") {
            std::cout << text;
            std::cout.flush();
        } else {
            try {
                minihost::io::writeFileAtomically(o.report, text, "the report");
            } catch (const std::exception& e) {
                std::cerr << "curvicraft round: " << e.what() << '\n';
                status = kExitFailed;
            }
        }
    }

    if (!quiet) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        char timing[32];
        std::snprintf(timing, sizeof timing, "%.2f s", seconds);
        // Counts only files that did not fail: 4 jobs with 1 failure begin "3 files".
        say << plural(static_cast<long>(s.jobs.size() - failed), "file", "files") << ", "
            << plural(static_cast<long>(paths), "path", "paths") << ", " << rounded << " corners rounded";
        if (found > rounded)
            say << " (" << found - rounded << " left sharp)";
        say << ", " << timing;
        if (failed)
            say << "; " << failed << " failed";
        if (refused)
            say << "; " << plural(static_cast<long>(refused), "path", "paths") << " refused";
        if (o.dryRun)
            say << "; dry run, nothing written";
        say << '\n';
    }
    return status;
}

// The options live in shared pointers captured by the returned callback, because the parser fills
// them after this function returns and the callback runs later.
Command addRoundCommand(CLI::App& app)
{
    auto o = std::make_shared<RoundOptions>();
    auto pluginsDir = std::make_shared<std::string>();
    auto verbose = std::make_shared<bool>(false), quiet = std::make_shared<bool>(false);
    CLI::App* cmd = app.add_subcommand(
        "round", "Smart Rounding of whole documents (.svg or .json). A subpath whose last anchor meets its first "
                 "(within 0.1 unit) without a closing Z is closed first, so that corner is rounded too; it is "
                 "written closed only when a corner of it was rounded (--keep-open turns this off). Exit status: 0 "
                 "all done, 1 some file failed, 2 usage error (nothing done), 3 some path with corners to round "
                 "was refused (over the filter's 8000-anchor limit).");
    cmd->add_option("IN", o->inputs,
                    "Documents to round: files, folders (their .svg and .json files, recursed), or - for "
                    "standard input")
        ->required();
    cmd->add_option("-o,--output", o->output, "The output document (one input); - for standard output");
    cmd->add_option("--out-dir", o->outputDir,
                    "Folder for the outputs, named as the inputs (a folder's files keep their layout under it)");
    cmd->add_flag("--in-place", o->inPlace, "Replace each input by its result (atomically)");
    cmd->add_flag("-n,--dry-run", o->dryRun, "Do all the work, write no document");
    cmd->add_option("--report", o->report,
                    "Write a JSON report of every file and every path left unchanged, with why; - for standard output");
    cmd->add_flag("-v,--verbose", *verbose, "A line for every file and every path left unchanged");
    cmd->add_flag("-q,--quiet", *quiet, "Say nothing but errors");
    cmd->add_option("-j,--jobs", o->jobs, "Files rounded at once, in worker processes (default: the number of cores)")
        ->check(CLI::Range(1u, 256u));
    cmd->add_option("--id", o->ids, "Round only the object with this id (a group wholly); may be repeated")
        ->allow_extra_args(false);
    cmd->add_option("--convex", o->convex,
                    "Most length along a convex corner (default 5): a bare number is in the document's units (an "
                    "SVG file's viewBox units); 5mm, 0.1in, 2pt, 3px are lengths on the page");
    cmd->add_option("--concave", o->concave, "Most length along a concave corner (default 2.5)");
    cmd->add_option("--ignore-above", o->angle,
                    "Leave corners with an inner angle this wide or wider (degrees, default 180)");
    cmd->add_flag("--selected-only", o->selectedOnly, "Keep the file's selection; round anchors in state 1 only");
    cmd->add_flag("--keep-open", o->keepOpen, "Leave subpaths whose ends meet without a closing Z open");
    cmd->add_option("--compare", o->compareSheet,
                    "Also write a sheet of the documents before and after, side by side (.png, .svg or .pdf; "
                    "several pages for many files)");
    cmd->add_option("--plugins", *pluginsDir, "Folder searched for the plug-in");
    // -v and -q together are refused while parsing.
    cmd->get_option("-v")->excludes(cmd->get_option("-q"));
    return {cmd, [o, pluginsDir, verbose, quiet]() {
                if (!pluginsDir->empty())
                    o->host.pluginsDir = *pluginsDir;
                // -1 is quiet, 0 normal, 1 verbose.
                o->verbosity = *quiet ? -1 : *verbose ? 1 : 0;
                // runReporting turns anything runRound lets escape into one message and
                // kExitFailed.
                return runReporting("round", [&] { return runRound(*o); });
            }};
}

} // namespace cli
