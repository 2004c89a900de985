// Every file the command writes (documents, pictures, the compare sheet) replaces its target only once
// complete: a failure leaves an existing target byte for byte as it was, and no temporary file behind.
#include "Host.h"
#include "Session.h"
#include "CliRun.h"
#include "TestFiles.h"
#include "io/FileBytes.h"
#include "render/Render.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testfiles::cli;
using testfiles::Outcome;
using testfiles::readFile;
using testfiles::TempDir;
using testfiles::writeFile;

const std::string kSquare = R"({ "format": "curvicraft-document", "version": 1, "width": 300, "height": 200,
  "layers": [ { "art": [ { "type": "path", "closed": true, "fill": "#ff0000", "segments": [
  { "anchor": [10, 10] }, { "anchor": [290, 10] }, { "anchor": [290, 190] }, { "anchor": [10, 190] } ] } ] } ] })";

std::set<std::string> entries(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// The folder of the outputs, with an input and an existing target in it. Made readable by everyone so
// that a run as another user can read the input.
struct Outputs {
    TempDir scratch{"curvicraft-safewrite"};
    fs::path dir = scratch / "out";
    std::string oldPicture = "an older picture, not to be touched";
    std::string oldDocument = "{ \"an older\": \"document\" }\n";
    Outputs()
    {
        fs::create_directory(dir);
        fs::permissions(scratch.path, fs::perms::all & ~(fs::perms::group_write | fs::perms::others_write));
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        writeFile(dir / "in.json", kSquare);
        writeFile(dir / "in.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="200">)"
                                  R"(<rect x="10" y="10" width="280" height="180" fill="#ff0000"/></svg>)");
        writeFile(dir / "old.png", oldPicture);
        writeFile(dir / "old.json", oldDocument);
        for (const char* f : {"in.json", "in.svg", "old.png", "old.json"})
            fs::permissions(dir / f, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                         fs::perms::others_read);
    }
    void expectUntouched(const std::string& what)
    {
        EXPECT_EQ(readFile(dir / "old.png"), oldPicture) << what;
        EXPECT_EQ(readFile(dir / "old.json"), oldDocument) << what;
        EXPECT_EQ(entries(dir), (std::set<std::string>{"in.json", "in.svg", "old.png", "old.json"}))
            << what << ": no temporary or partial file";
    }
};

struct Case {
    const char* what;
    std::string args; // with DIR for the folder
    const char* target;
};

std::string expand(std::string args, const fs::path& dir)
{
    for (std::size_t at; (at = args.find("DIR")) != std::string::npos;)
        args.replace(at, 3, dir.string());
    return args;
}

const std::vector<Case>& writers()
{
    static const std::vector<Case> cases = {
        {"a picture of a .json document", "render DIR/in.json -o DIR/old.png", "old.png"},
        {"a picture of an .svg file", "render DIR/in.svg -o DIR/old.png", "old.png"},
        {"a rounded document", "round DIR/in.json -o DIR/old.json", "old.json"},
        {"the compare sheet", "round DIR/in.json -o /dev/null/x.json --compare DIR/old.png", "old.png"},
    };
    return cases;
}

TEST(SafeWrite, FailedRenderingLeavesTheTargetAsItWas)
{
    Outputs o;
    writeFile(o.scratch / "bad.svg", "<svg");
    writeFile(o.scratch / "bad.json", "{ \"format\": \"curvicraft-document\", \"version\": 1, \"layers\": [ ");
    for (const Case& c : std::vector<Case>{
             {"an unreadable .svg file", "render " + (o.scratch / "bad.svg").string() + " -o DIR/old.png", "old.png"},
             {"an unreadable .json file", "render " + (o.scratch / "bad.json").string() + " -o DIR/old.png", "old.png"},
             {"an unreadable document to round", "round " + (o.scratch / "bad.json").string() + " -o DIR/old.json",
              "old.json"},
         }) {
        Outcome r = cli("", expand(c.args, o.dir));
        EXPECT_EQ(r.status, 1) << c.what << ": " << r.errors;
        o.expectUntouched(c.what);
    }
}

// Writing fails part way: the file size limit stops each writer in the middle of its file.
TEST(SafeWrite, WriteFailingPartWayLeavesTheTargetAsItWas)
{
    Outputs o;
    for (const Case& c : writers()) {
        Outcome r = cli("prlimit --fsize=100", expand(c.args, o.dir));
        EXPECT_EQ(r.status, 1) << c.what << ": " << r.errors;
        EXPECT_NE(r.errors.find((o.dir / c.target).string() + ": cannot write"), std::string::npos)
            << c.what << ": " << r.errors;
        EXPECT_NE(r.errors.find("File too large"), std::string::npos) << c.what << ": " << r.errors;
        o.expectUntouched(c.what);
    }
}

// A folder the user may not write in: as root (whom permissions do not stop) the tool runs as nobody.
TEST(SafeWrite, ReadOnlyFolderLeavesTheTargetAsItWas)
{
    Outputs o;
    std::string prefix;
    if (::geteuid() == 0) {
        if (std::system("command -v setpriv >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "running as root without setpriv to run as another user";
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    } else {
        fs::permissions(o.dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    for (const Case& c : writers()) {
        Outcome r = cli(prefix, expand(c.args, o.dir));
        // The sheet's folder is checked before any work: one it cannot write in is a refused output.
        const bool sheet = std::string(c.what) == "the compare sheet";
        EXPECT_EQ(r.status, sheet ? 2 : 1) << c.what << ": " << r.errors;
        EXPECT_NE(r.errors.find((o.dir / c.target).string() + ": cannot write"), std::string::npos)
            << c.what << ": " << r.errors;
        EXPECT_NE(r.errors.find("Permission denied"), std::string::npos) << c.what << ": " << r.errors;
        o.expectUntouched(c.what);
    }
}

// The session's `render` writes through the same path; a target it cannot replace (a folder) stays, and the
// temporary file is gone. A replaced file keeps its permissions; a new one gets the usual ones.
TEST(SafeWrite, SessionPicturesAndPermissions)
{
    TempDir dir;
    writeFile(dir / "in.json", kSquare);
    fs::create_directory(dir / "taken.png");
    minihost::Host host;
    std::ostringstream out, err;
    minihost::Session session(host, out, err);
    EXPECT_EQ(session.run("open in.json\nrender taken.png\n", dir / "s.play"), minihost::Session::kScriptError);
    EXPECT_NE(err.str().find("s.play:2: " + (dir / "taken.png").string() + ": cannot replace the picture"),
              std::string::npos)
        << err.str();
    EXPECT_TRUE(fs::is_directory(dir / "taken.png"));
    EXPECT_EQ(entries(dir.path), (std::set<std::string>{"in.json", "taken.png"}));

    writeFile(dir / "kept.txt", "old");
    ::chmod((dir / "kept.txt").c_str(), 0640);
    minihost::io::writeFileAtomically(dir / "kept.txt", "new");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "kept.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(readFile(dir / "kept.txt"), "new");
    const mode_t mask = ::umask(022);
    minihost::io::writeFileAtomically(dir / "fresh.txt", "new");
    ::umask(mask);
    ASSERT_EQ(::stat((dir / "fresh.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u) << "not the 0600 of a temporary file";
}

} // namespace
