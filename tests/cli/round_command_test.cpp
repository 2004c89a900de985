// `curvicraft round` as people use it: folders, pipes, overwrites, dry runs, reports, parallel workers and
// exit statuses, through the built program on real files.
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <sys/wait.h>

namespace {

using namespace testfiles;

// Outcome of one run of the program: status is the exit code when the shell ended normally and -1
// otherwise, such as when a signal stopped it; out and err hold all that was written to standard
// output and standard error.
struct CliRun {
    int status = -1;
    std::string out, err;
};

// Wraps a path in single quotes so that the shell run by std::system takes a path containing
// spaces as one word.
std::string quote(const fs::path& p)
{
    return std::string("'").append(p.string()).append("'");
}

// Runs `curvicraft ARGS` in `cwd`, with `input` on standard input.
CliRun curvicraft(const std::string& args, const fs::path& cwd, const std::string& input = "")
{
    // Each run gets its own temporary folder holding its three streams as files. Output and error
    // are read back whole once the command has finished, and the folder is removed when io goes
    // out of scope. The input file is written even when empty, so standard input is always a file
    // and never the test's own.
    TempDir io("curvicraft-run");
    writeFile(io / "in", input);
    // The command changes into cwd first, so relative arguments such as a.svg or sub resolve
    // against the test's folder. args is inserted as written, so the shell splits it on spaces as
    // a user's shell would.
    const std::string command = "cd " + quote(cwd) + " && " + CURVICRAFT_CLI_PATH + " " + args + " <" +
                                quote(io / "in") + " >" + quote(io / "out") + " 2>" + quote(io / "err");
    // std::system returns the shell's wait status rather than its exit code; WIFEXITED and
    // WEXITSTATUS unpack it, so a program that exits with 2 gives status 2.
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(io / "out"), readFile(io / "err")};
}

// A square of 100 with sharp corners and a circle (nothing to round), in the file's own units.
const char* const kSquareSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 200">
  <!-- kept as written -->
  <path id="sq" d="M10 10 H110 V110 H10 Z" fill="#123456"/>
  <rect id="box" x="120" y="120" width="50" height="50"/>
</svg>
)";

// The square again, in the program's JSON document format: four anchors whose in and out handles
// equal the anchor, each marked as a corner. It adds 1 path and 4 corners, which with the SVG's 2
// paths and 8 corners gives the totals of 3 paths and 12 corners checked in FoldersAndPipes.
const char* const kSquareJson = R"({"format":"curvicraft-document","version":1,"units":"pt","width":200,"height":200,
  "layers":[{"name":"Layer 1","editable":true,"visible":true,"art":[
  {"type":"path","id":"sq","closed":true,"segments":[
    {"anchor":[0,0],"in":[0,0],"out":[0,0],"corner":true},{"anchor":[100,0],"in":[100,0],"out":[100,0],"corner":true},
    {"anchor":[100,100],"in":[100,100],"out":[100,100],"corner":true},{"anchor":[0,100],"in":[0,100],"out":[0,100],"corner":true}]}]}]})";

// A polygon of `n` alternating radii: every anchor a corner.
std::string zigzag(int n, const char* id)
{
    // The points are joined into one attribute value, each "x,y" followed by a space, the last one
    // included.
    std::string points;
    for (int i = 0; i < n; ++i) {
        // Odd i takes radius 880 and even i 900, while the angle steps by 2π/n. For n = 4 the
        // anchors sit at 0, 90, 180 and 270 degrees with radii 900, 880, 900 and 880, so each
        // anchor turns the outline.
        const double r = i % 2 ? 880 : 900, a = 2 * 3.14159265358979 * i / n;
        // The centre is at (1000, 1000) and std::to_string writes six decimals, so i = 0 gives
        // 1900.000000,1000.000000.
        points += std::to_string(1000 + r * std::cos(a)) + "," + std::to_string(1000 + r * std::sin(a)) + " ";
    }
    return std::string("<polygon id=\"") + id + "\" points=\"" + points + "\"/>";
}

// Parses without throwing: nullptr means no callback, and false turns exceptions off, so text that
// is not JSON comes back as a discarded value that tests check with is_discarded.
nlohmann::json parse(const std::string& text)
{
    return nlohmann::json::parse(text, nullptr, false);
}

// An input never comes back overwritten unless --in-place says so; refusals happen before any work.
TEST(RoundCli, OverwritesOfInputsAreRefusedUnlessInPlace)
{
    TempDir dir;
    writeFile(dir / "a.svg", kSquareSvg);
    fs::create_directories(dir / "sub");
    writeFile(dir / "sub/b.svg", kSquareSvg);
    // Each case pairs a command line with the exit status it must return; all of them expect 2,
    // the status for a command line refused outright.
    struct Case {
        const char* args;
        int status;
    } cases[] = {
        {"round a.svg -o a.svg", 2},
        {"round a.svg -o ./sub/../a.svg", 2},
        {"round a.svg --out-dir .", 2},
        {"round sub --out-dir sub", 2},
        {"round a.svg sub/b.svg --out-dir x --report a.svg", 2},
        {"round a.svg", 2},                       // no output named
        {"round a.svg -o x.png", 2},              // not a document
        {"round a.svg --bogus -o x.svg", 2},      // unknown option
        {"round a.svg --convex 5furlongs -o x.svg", 2},
        {"round a.svg -j 0 -o x.svg", 2},
        {"round a.svg sub/b.svg -o x.svg", 2},
    };
    // After every case both inputs must still hold their first bytes and x.svg must not exist.
    // This shows that no output was written, even where the fault comes late on the line, as with
    // -j 0 or a second input given with -o.
    for (const Case& c : cases) {
        const CliRun r = curvicraft(c.args, dir.path);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        // rfind with position 0 succeeds only when standard error starts with the program name.
        EXPECT_EQ(r.err.rfind("curvicraft", 0), 0u) << c.args << ": " << r.err;
        EXPECT_EQ(readFile(dir / "a.svg"), kSquareSvg) << c.args;
        EXPECT_EQ(readFile(dir / "sub/b.svg"), kSquareSvg) << c.args;
        EXPECT_FALSE(fs::exists(dir / "x.svg")) << c.args;
    }

    // A link to an input is the input.
    fs::create_symlink(dir / "a.svg", dir / "link.svg");
    // The link resolves to a.svg, so writing through it would overwrite the input; the run is
    // refused with 2, like -o a.svg.
    EXPECT_EQ(curvicraft("round a.svg -o link.svg", dir.path).status, 2);

    // With --in-place each input is replaced by its result, keeping its permissions.
    fs::permissions(dir / "sub/b.svg", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Both a file and a folder are given as inputs, so b.svg inside sub is replaced as well; -q
    // leaves standard output empty on success.
    const CliRun r = curvicraft("round --in-place a.svg sub -q", dir.path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(readFile(dir / "a.svg"), kSquareSvg);
    // The rounded a.svg still contains its XML comment, so rounding changes the shapes without
    // dropping the rest of the markup.
    EXPECT_NE(readFile(dir / "a.svg").find("<!-- kept as written -->"), std::string::npos);
    // Masking with perms::all keeps only the permission bits, so the owner read-write and group
    // read set above are compared exactly.
    EXPECT_EQ(fs::status(dir / "sub/b.svg").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // -o naming the input, or --out-dir over it, is allowed with --in-place.
    writeFile(dir / "c.svg", kSquareSvg);
    // c.svg starts as the same square that a.svg was, so after in-place rounding the two files
    // must be byte for byte equal.
    ASSERT_EQ(curvicraft("round c.svg -o c.svg --in-place", dir.path).status, 0);
    EXPECT_EQ(readFile(dir / "c.svg"), readFile(dir / "a.svg"));
    EXPECT_EQ(curvicraft("round sub --out-dir sub --in-place", dir.path).status, 0);

    // An existing output that is no input is replaced; a missing folder of -o is made.
    writeFile(dir / "old.svg", "old");
    // old.svg is not an input, so it is overwritten. b.svg already holds a rounded result, and
    // rounding it again must give the same bytes.
    EXPECT_EQ(curvicraft("round sub/b.svg -o old.svg", dir.path).status, 0);
    EXPECT_EQ(readFile(dir / "old.svg"), readFile(dir / "sub/b.svg"));
    // -o names a .json file under two folders that do not exist yet; both folders are made.
    EXPECT_EQ(curvicraft("round sub/b.svg -o new/deeper/c.json", dir.path).status, 0);
    EXPECT_TRUE(fs::exists(dir / "new/deeper/c.json"));
}

// Folders are recursed for .svg and .json files and keep their layout; standard input and output carry one
// document each way, in the format the input has.
TEST(RoundCli, FoldersAndPipes)
{
    TempDir dir;
    fs::create_directories(dir / "in/deep/er");
    writeFile(dir / "in/one.svg", kSquareSvg);
    // The upper-case extension .JSON is still picked up and keeps its spelling in out, while
    // notes.txt is skipped.
    writeFile(dir / "in/deep/er/two.JSON", kSquareJson);
    writeFile(dir / "in/notes.txt", "not a drawing");
    // -v prints one line per file with its counts, then a summary line.
    CliRun r = curvicraft("round in --out-dir out -v", dir.path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "out/one.svg"));
    EXPECT_TRUE(fs::exists(dir / "out/deep/er/two.JSON"));
    EXPECT_FALSE(fs::exists(dir / "out/notes.txt"));
    // one.svg holds the square and the rect, so 2 paths and 4 + 4 = 8 corners; adding two.JSON's 1
    // path and 4 corners gives 2 files, 3 paths and 12 corners.
    EXPECT_NE(r.out.find("in/one.svg -> out/one.svg: 2 paths, 8 of 8 corners rounded"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 files, 3 paths, 12 corners rounded"), std::string::npos) << r.out;

    // A lone - as input reads standard input, and -o - writes to standard output. The bytes must
    // equal those the folder run wrote for one.svg, and they are SVG because the input was SVG.
    r = curvicraft("round - -o -", dir.path, kSquareSvg);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, readFile(dir / "out/one.svg")) << "standard output carries the document alone";
    // The JSON square on standard input comes back as JSON, equal to the folder run's two.JSON.
    r = curvicraft("round - -o -", dir.path, kSquareJson);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, readFile(dir / "out/deep/er/two.JSON"));
    r = curvicraft("round in/one.svg -o - -q", dir.path);
    EXPECT_EQ(r.out, readFile(dir / "out/one.svg"));
    EXPECT_EQ(r.err, "");

    // The truncated input fails with status 1, the status for a document that could not be
    // processed, and the message names <stdin> as the file.
    r = curvicraft("round - -o -", dir.path, "<svg");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "") << "nothing half-written on standard output";
    EXPECT_EQ(r.err.rfind("curvicraft round: <stdin>:", 0), 0u) << r.err;
    // Two standard inputs, or standard input with --out-dir, are usage errors with status 2.
    EXPECT_EQ(curvicraft("round - - -o -", dir.path, kSquareSvg).status, 2);
    EXPECT_EQ(curvicraft("round - --out-dir o", dir.path, kSquareSvg).status, 2);
}

// Paths over the filter's anchor limit are reported as refused with exit 3; a path with nothing to round is
// success; a failed file takes precedence. The report says the same as the files.
TEST(RoundCli, ReportRefusedPathsAndExitStatuses)
{
    TempDir dir;
    // big.svg holds a 9000-anchor zigzag, a 5000-anchor zigzag and a square, so 9000 + 5000 + 4 =
    // 14004 corners are found and only the square's 4 are rounded.
    writeFile(dir / "big.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 2000 2000\">" +
                                   zigzag(9000, "huge") + zigzag(5000, "mid") +
                                   "<path id=\"sq\" d=\"M10 10 H110 V110 H10 Z\"/></svg>");
    writeFile(dir / "round.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><path id="line" d="M0 0 L50 50"/></svg>)");
    // The path element is never closed before </svg>, so the document cannot be parsed.
    writeFile(dir / "bad.svg", "<svg><path d=\"M0 0 L1 1\"></svg>");

    // The file's only path is a two-anchor line with nothing to round. The file is reported as
    // unchanged, with the reason and refused set to false, and the run exits 0.
    CliRun r = curvicraft("round round.svg --out-dir out --report r.json", dir.path);
    EXPECT_EQ(r.status, 0) << r.err;
    nlohmann::json report = parse(readFile(dir / "r.json"));
    ASSERT_FALSE(report.is_discarded());
    EXPECT_EQ(report["files"][0]["status"], "unchanged");
    EXPECT_EQ(report["files"][0]["unchanged_paths"][0]["reason"], "too few anchors (2)");
    EXPECT_EQ(report["files"][0]["unchanged_paths"][0]["refused"], false);

    // --report - puts the JSON report on standard output, which is why r.out is parsed; the report
    // echoes --convex as the number 2.5.
    r = curvicraft("round big.svg --out-dir out --report - --convex 2.5", dir.path);
    EXPECT_EQ(r.status, 3) << r.err;
    report = parse(r.out);
    ASSERT_FALSE(report.is_discarded()) << r.out;
    EXPECT_EQ(report["exit_status"], 3);
    EXPECT_EQ(report["options"]["convex"], 2.5);
    const auto& file = report["files"][0];
    EXPECT_EQ(file["paths"], 3);
    EXPECT_EQ(file["corners"]["found"], 14004);
    EXPECT_EQ(file["corners"]["rounded"], 4);
    // The 14000 corners left sharp are exactly the 9000 + 5000 anchors of the two refused paths.
    EXPECT_EQ(file["corners"]["left_sharp"], 14000);
    ASSERT_EQ(file["unchanged_paths"].size(), 2u);
    std::map<std::string, std::string> reasons;
    for (const auto& p : file["unchanged_paths"]) {
        EXPECT_TRUE(p["refused"].get<bool>());
        reasons[p["id"].get<std::string>()] = p["reason"];
    }
    // huge is refused for its own anchor count, and mid only because rounding would push it over
    // the limit; each reason is checked by its start.
    EXPECT_EQ(reasons["huge"].rfind("over the anchor limit (9000 anchors", 0), 0u) << reasons["huge"];
    EXPECT_EQ(reasons["mid"].rfind("over the anchor limit once rounded", 0), 0u) << reasons["mid"];
    EXPECT_EQ(report["totals"]["refused_paths"], 2);
    EXPECT_NE(r.err.find("big.svg: path \"huge\" was not rounded"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("2 paths refused"), std::string::npos) << r.err;

    // A failed file makes the status 1 even though paths were also refused. big.svg is still
    // written, so one file failing does not stop the others.
    r = curvicraft("round big.svg bad.svg --out-dir out2 --report r2.json", dir.path);
    EXPECT_EQ(r.status, 1) << "a failed file takes precedence over refused paths";
    report = parse(readFile(dir / "r2.json"));
    EXPECT_EQ(report["files"][1]["status"], "failed");
    EXPECT_EQ(report["files"][1]["error"].get<std::string>().rfind("bad.svg:", 0), 0u);
    EXPECT_TRUE(fs::exists(dir / "out2/big.svg"));
    EXPECT_FALSE(fs::exists(dir / "out2/bad.svg"));
    EXPECT_NE(r.err.find("curvicraft round: bad.svg:"), std::string::npos) << r.err;
}

// A dry run does the work and says what it found, writing no document; -q says nothing on success.
TEST(RoundCli, DryRunAndQuietness)
{
    TempDir dir;
    writeFile(dir / "a.svg", kSquareSvg);
    // The dry run still counts the 8 corners it would round and marks the file as not written, and
    // the out folder is never made.
    CliRun r = curvicraft("round a.svg --out-dir out --dry-run --report -", dir.path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir / "out"));
    const nlohmann::json report = parse(r.out);
    EXPECT_EQ(report["files"][0]["corners"]["rounded"], 8);
    EXPECT_EQ(report["files"][0]["written"], false);
    EXPECT_EQ(report["options"]["dry_run"], true);
    // Without -o or --out-dir, round a.svg is refused in the first test, but with --dry-run it is
    // accepted and a.svg stays as written.
    r = curvicraft("round a.svg --dry-run", dir.path);
    EXPECT_EQ(r.status, 0);
    // With one file the summary uses the singular, 1 file.
    EXPECT_NE(r.out.find("1 file, 2 paths, 8 corners rounded"), std::string::npos) << r.out;
    EXPECT_EQ(readFile(dir / "a.svg"), kSquareSvg);
    r = curvicraft("round a.svg -o b.svg -q", dir.path);
    EXPECT_EQ(r.out + r.err, "");
    // -q and -v together are a usage error.
    EXPECT_EQ(curvicraft("round a.svg -o c.svg -q -v", dir.path).status, 2);
}

// Worker processes give the same documents and the same report as one process.
TEST(RoundCli, ParallelRunsAreByteIdentical)
{
    TempDir dir;
    fs::create_directories(dir / "in");
    // Each entry of examples/logos is copied three times, its name prefixed with 0, 1 or 2.
    const fs::path logos = fs::path(CURVICRAFT_SOURCE_DIR) / "examples/logos";
    for (const auto& e : fs::directory_iterator(logos))
        for (int copy = 0; copy < 3; ++copy)
            fs::copy_file(e.path(), dir / "in" / (std::to_string(copy) + e.path().filename().string()));
    writeFile(dir / "in/zz-bad.svg", "<svg");
    writeFile(dir / "in/square.json", kSquareJson);
    fs::create_directories(dir / "one");
    fs::create_directories(dir / "four");
    // The runs work in separate folders, so each writes its own out and r.json; they differ only
    // in -j 1 versus -j 4.
    const CliRun a = curvicraft("round ../in --out-dir out --report r.json -j 1 -v", dir / "one");
    const CliRun b = curvicraft("round ../in --out-dir out --report r.json -j 4 -v", dir / "four");
    EXPECT_EQ(a.status, 1);
    EXPECT_EQ(b.status, 1);
    EXPECT_EQ(readFile(dir / "one/r.json"), readFile(dir / "four/r.json"));
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir / "one/out")) {
        EXPECT_EQ(readFile(e.path()), readFile(dir / "four/out" / e.path().filename())) << e.path();
        ++files;
    }
    // zz-bad.svg fails, which gives both runs status 1 and leaves no output of its own, so out
    // holds the copies of the logos plus square.json.
    EXPECT_EQ(files, 10);
    // The lines for each file come in the order of the inputs.
    auto withoutTiming = [](std::string s) { return s.substr(0, s.rfind(", ")); };
    EXPECT_EQ(withoutTiming(a.out), withoutTiming(b.out));
    EXPECT_EQ(a.err, b.err);
}

// --id rounds the objects named, leaving every other one as written.
TEST(RoundCli, IdsChooseTheObjects)
{
    TempDir dir;
    writeFile(dir / "a.svg", kSquareSvg);
    // --id box rounds only the rect. The path sq comes back exactly as written, with its fill, and
    // no rect element is left.
    CliRun r = curvicraft("round a.svg -o - --id box", dir.path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(R"(<path id="sq" d="M10 10 H110 V110 H10 Z" fill="#123456"/>)"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("<rect"), std::string::npos) << "the rectangle was rounded into a path";
    // An id that names nothing is an error with status 1 when it is the only id. Given alongside
    // one that exists, it only produces the same message on standard error, and the run succeeds.
    r = curvicraft("round a.svg -o - --id nothing", dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no object has the id \"nothing\""), std::string::npos) << r.err;
    r = curvicraft("round --id nothing --id sq a.svg -o -", dir.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("no object has the id \"nothing\""), std::string::npos) << r.err;
    // --id together with --selected-only is a usage error.
    EXPECT_EQ(curvicraft("round a.svg -o - --id sq --selected-only", dir.path).status, 2);
}

TEST(RoundCli, VersionAndUsageStatus)
{
    TempDir dir;
    // CURVICRAFT_VERSION is a string literal joined at compile time into the expected line; -V
    // must print the same.
    const CliRun v = curvicraft("--version", dir.path);
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "curvicraft " CURVICRAFT_VERSION "\n");
    EXPECT_EQ(curvicraft("-V", dir.path).out, v.out);
    // Each of these command lines exits with 2 and a message pointing to --help.
    for (const char* args : {"", "frobnicate", "round", "info", "render x.svg"}) {
        const CliRun r = curvicraft(args, dir.path);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << args << ": " << r.err;
    }
    const CliRun help = curvicraft("round --help", dir.path);
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--in-place", "--dry-run", "--report", "--jobs", "--quiet", "--verbose", "--id"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

} // namespace
