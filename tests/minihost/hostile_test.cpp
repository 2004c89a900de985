// Hostile input: documents nested or sized to exhaust the reader, script text no editor writes, and too
// little memory. Each is refused with the file and the place, or runs; none crashes, hangs or leaves a
// partial file.
#include "Host.h"
#include "Session.h"
#include "CliRun.h"
#include "TestFiles.h"
#include "io/DocumentFile.h"
#include "io/JsonFormat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <sstream>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using minihost::Document;
using minihost::FileError;
using minihost::Session;
using testfiles::cli;
using testfiles::Outcome;
using testfiles::readFile;
using testfiles::TempDir;
using testfiles::writeFile;

// Concatenates n copies of s; reserving the whole size first keeps the 100000-fold repeats used
// below from reallocating as the string grows.
std::string repeat(const std::string& s, int n)
{
    std::string out;
    out.reserve(s.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Gives an empty array nested depth levels deep, e.g. depth 2 gives "[[]]", so the value alone
// counts depth levels of nesting.
std::string nestedArrays(int depth)
{
    return repeat("[", depth) + repeat("]", depth);
}

// A document whose one path carries `art`'s extra text, e.g. R"("data": 1)".
std::string documentWith(const std::string& pathKeys, const std::string& docKeys = "")
{
    // pathKeys go after the path's "segments" list, behind a comma only when non-empty; docKeys go
    // in as they are just before "layers", so a caller passing them ends them with its own comma,
    // as the cases below do.
    return R"({ "format": "curvicraft-document", "version": 1, )" + docKeys +
           R"( "layers": [ { "art": [ { "type": "path", "id": "p", "segments": [ { "anchor": [1, 2] } ])" +
           (pathKeys.empty() ? "" : ", " + pathKeys) + " } ] } ] }";
}

// `levels` groups, one in the other, the innermost holding a path.
std::string nestedGroups(int levels)
{
    // levels - 1 groups open before the path, and as many " ] }" close each children list and its
    // group, so nestedGroups(1) puts the path straight in the layer's art and nestedGroups(201)
    // puts it under 200 groups.
    return R"({ "format": "curvicraft-document", "version": 1, "layers": [ { "art": [ )" +
           repeat(R"({ "type": "group", "children": [ )", levels - 1) +
           R"({ "type": "path", "id": "deepest", "segments": [ { "anchor": [1, 2] } ] })" + repeat(" ] }", levels - 1) +
           " ] } ] }";
}

// Returns the FileError text, or "(read)" when the text is accepted, so a case that unexpectedly
// reads fails the prefix check below with a readable value instead of an exception.
std::string refusal(const std::string& text)
{
    try {
        minihost::JsonFormat::read(text, "bad.json");
    } catch (const FileError& e) {
        return e.what();
    }
    return "(read)";
}

// Five levels lie above a path's keys (the document, "layers", the layer, "art", the path): a value
// nested 507 deep reaches the limit of 512 and is kept; one level more is refused at its 513th bracket.
TEST(HostileJson, NestingIsRefusedBeforeParsingAtTheLineAndColumn)
{
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // head is the text up to and including "data": plus its space (8 characters from the quote),
    // so the value's first bracket sits at 1-based column head.size() + 1 and its 508th, the 513th
    // level overall, at head.size() + 508.
    const std::string head = documentWith(R"("data": )").substr(0, documentWith(R"("data": )").find("\"data\": ") + 8);
    // The first two cases expect the same column: the refusal comes at the 508th bracket whether
    // 508 or 100000 follow. In the string case the 2000 brackets inside the quotes would pass 512
    // if counted; the stray closers after "x" leave the text unbalanced, so only a refusal with a
    // line is expected. nestedGroups(201) stays within the bracket limit but holds the path under
    // 200 groups, and the pointer names that deepest path.
    const std::vector<Case> cases = {
        {"an unknown key", documentWith(R"("data": )" + nestedArrays(100000)),
         "bad.json:1:" + std::to_string(head.size() + 508) + ": arrays and objects nested deeper than 512 levels"},
        {"one level too many", documentWith(R"("data": )" + nestedArrays(508)),
         "bad.json:1:" + std::to_string(head.size() + 508) + ": arrays and objects nested deeper than 512 levels"},
        {"objects", documentWith(R"("extra": )" + repeat(R"({ "a": )", 100000) + "1" + repeat("}", 100000)),
         "nested deeper than 512 levels"},
        {"an effect's parameters",
         documentWith(R"("effects": [ { "name": "E", "params": { "x": )" + nestedArrays(100000) + " } } ]"),
         "nested deeper than 512 levels"},
        {"a key of the document", documentWith("", R"("view": )" + nestedArrays(100000) + ","),
         "nested deeper than 512 levels"},
        {"groups in groups", nestedGroups(100000), "nested deeper than 512 levels"},
        {"brackets in strings do not count", documentWith(R"("data": ")" + repeat("[{", 1000) + R"(", "x": [ ] ] ])"),
         "bad.json:1:"},
        {"art nested deeper than 200 levels", nestedGroups(201),
         "bad.json: at /layers/0/art/0" + repeat("/children/0", 200) + ": art nested deeper than 200 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string message = refusal(c.text);
        // rfind(prefix, 0) == 0 tests that the message starts with the file name; substr(0, 300)
        // keeps a failure report short even if the message echoed the deep input.
        EXPECT_EQ(message.rfind("bad.json:", 0), 0u) << message.substr(0, 300);
        EXPECT_NE(message.find(c.message), std::string::npos) << message.substr(0, 300);
    }
    // At the limits: read, kept, written back and read again the same.
    TempDir dir;
    // Both texts sit exactly at a limit: 5 levels above plus 507 reach 512, and nestedGroups(200)
    // holds the path under 199 groups, 200 levels of art.
    for (const std::string& text : {documentWith(R"("data": )" + nestedArrays(507)), nestedGroups(200)}) {
        std::unique_ptr<Document> doc = minihost::JsonFormat::read(text, "ok.json");
        minihost::DocumentFile::save(*doc, dir / "again.json");
        std::unique_ptr<Document> back = minihost::DocumentFile::load(dir / "again.json");
        // The group document is told apart by its "deepest" id; a nonzero id shows that path came
        // back from the saved file.
        ASSERT_NE(back->findByName(text.find("deepest") != std::string::npos ? "deepest" : "p"), 0u);
        const Document* docs[2] = {doc.get(), back.get()};
        std::string extras[2];
        // Concatenates every art's kept extra text in walk order for both documents, so equality
        // shows the deep value was written out and read back unchanged.
        for (int i = 0; i < 2; ++i)
            docs[i]->walk([&](const minihost::Art& a) {
                extras[i] += a.extra;
                return true;
            });
        EXPECT_EQ(extras[0], extras[1]);
    }
    // A host-made document nested deeper than a file may be is not written.
    Document deep;
    // Starts from the new layer's group and nests 201 groups, each inside the previous one, one
    // level past the 200 a file may hold.
    minihost::ObjectId parent = deep.layer(deep.addLayer("L"))->group;
    for (int i = 0; i < 201; ++i)
        parent = deep.create(kCCGroupArt, kCCPlaceInsideOnTop, parent);
    // The refusal must come before anything reaches disk: no deep.json, not even a partial one.
    EXPECT_THROW(minihost::DocumentFile::save(deep, dir / "deep.json"), FileError);
    EXPECT_FALSE(fs::exists(dir / "deep.json"));
}

// Kept unknown keys cost their own size: deep ones are written on one line once indenting them would make
// the text grow with the square of their depth.
TEST(HostileJson, KeptKeysCostTheirOwnSize)
{
    // 200 paths each keep an unknown "data" value 450 deep; with the 5 levels above that is 455,
    // under the 512 limit, so the text reads.
    std::string art;
    for (int i = 0; i < 200; ++i)
        art += std::string(i ? ", " : "") + R"({ "type": "path", "segments": [], "data": )" + nestedArrays(450) + " }";
    const std::string text = R"({ "format": "curvicraft-document", "version": 1, "layers": [ { "art": [ )" + art + " ] } ] }";
    std::unique_ptr<Document> doc = minihost::JsonFormat::read(text, "wide.json");
    const std::string written = minihost::JsonFormat::write(*doc, "wide.json");
    // Indented all the way down, each value would take some 400 kB.
    EXPECT_LT(written.size(), 10 * text.size()) << "written " << written.size() << " bytes from " << text.size();
    // The one-line form written for deep values must still read back.
    EXPECT_NO_THROW(minihost::JsonFormat::read(written, "again.json"));
}

TEST(HostileJson, NumbersAndTextOutsideWhatAFileMayHoldAreRefused)
{
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // The width message shows the number as parsed, 1e+300 rather than the source's 1e300. Values
    // the reader cannot hold at all (1e999, a 400-digit integer, NaN, bad UTF-8, a lone surrogate,
    // a raw NUL) are refused at a line and column instead of a path. 4294967296 is 2^32, one past
    // what 32 bits hold even unsigned.
    const std::vector<Case> cases = {
        {"huge width", documentWith("", R"("width": 1e300,)"), "bad.json: at /width: number 1e+300 is not finite"},
        {"overflowing height", documentWith("", R"("height": 1e999,)"), "bad.json:1:"},
        {"zero width", documentWith("", R"("width": 0,)"), "bad.json: at /width: expected a positive number"},
        {"huge stroke", documentWith(R"("strokeWidth": 1e16)"), "bad.json: at /layers/0/art/0/strokeWidth"},
        {"a 400-digit integer", documentWith(R"("strokeWidth": )" + std::string(400, '9')), "bad.json:1:"},
        {"huge effect value", documentWith(R"("effects": [ { "name": "E", "params": { "x": { "real": 1e300 } } } ])"),
         "bad.json: at /layers/0/art/0/effects/0/params/x/real: expected a finite number within +-1e15"},
        {"integer beyond 32 bits",
         documentWith(R"("effects": [ { "name": "E", "params": { "n": { "integer": 4294967296 } } } ])"),
         "bad.json: at /layers/0/art/0/effects/0/params/n/integer"},
        {"NaN", documentWith(R"("strokeWidth": NaN)"), "bad.json:1:"},
        {"invalid UTF-8", documentWith("\"id\": \"a\xff\xfe\""), "bad.json:1:"},
        {"a lone surrogate", documentWith(R"("id": "\ud800")"), "bad.json:1:"},
        {"a raw control character", documentWith(std::string("\"id\": \"a") + '\0' + "b\""), "bad.json:1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string message = refusal(c.text);
        // Here the expected text is matched as a prefix, so the path or line must come first in
        // the message.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        // Every byte of the message must be printable ASCII, so the 0xff, 0xfe and NUL bytes of
        // the inputs cannot reach it raw.
        for (char ch : message)
            EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 && static_cast<unsigned char>(ch) < 0x80)
                << "a message shows only printable text: " << message;
    }
}

// ------------------------------------------------------------------ session scripts

struct ScriptRun {
    // status is what Session::run returned; out and err hold everything the session wrote to its
    // two streams.
    int status;
    std::string out, err;
};

// Each run gets a fresh Host, so no case sees state left by another; script names the file that
// error prefixes show, and the cases below expect files opened by relative name to be found in its
// directory.
ScriptRun play(const std::string& text, const fs::path& script)
{
    minihost::Host host;
    std::ostringstream out, err;
    Session session(host, out, err);
    int status = session.run(text, script);
    return {status, out.str(), err.str()};
}

TEST(HostileScript, TextNoEditorWritesStopsAtItsLine)
{
    TempDir dir;
    writeFile(dir / "deep.json", documentWith(R"("data": )" + nestedArrays(100000)));
    writeFile(dir / "deep.svg", R"(<svg xmlns="http://www.w3.org/2000/svg">)" + repeat("<g>", 100000) +
                                    repeat("</g>", 100000) + "</svg>");
    writeFile(dir / "garbled.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M 0 0 L \xff\xfe\"/></svg>");
    writeFile(dir / "escape.json", R"({ "format": "curvicraft-document", "version": 1, "layers": [ { "art": [
        { "type": "blob\u001b[2J" } ] } ] })");
    struct Case {
        const char* what;
        std::string script;
        int line;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a very long line", "new\n" + std::string(2 << 20, 'a'), 2, "the line is longer than 1048576 bytes"},
        {"a NUL byte", std::string("new\nsave out.json") + '\0' + "evil\n", 2, "control character 0x00 at column 14"},
        {"an escape", "new\nprint \x1b[2J\n", 2, "control character 0x1b at column 7"},
        {"invalid UTF-8", "# caf\xe9\nnew\n", 1, "invalid UTF-8 at column 6"},
        {"an overlong encoding", "new\nprint \xc0\xaf\n", 2, "invalid UTF-8 at column 7"},
        {"a huge number", "new 1e400 10", 1, "width \"1e400\" is not a number"},
        {"400 digits", "new " + std::string(400, '9') + " 10", 1, "is not a number"},
        {"NaN zoom", "new\nzoom nan", 2, "zoom \"nan\" is not a number"},
        {"huge wait", "wait 1e300", 1, "ticks \"1e300\" is not a number"},
        {"deep .json", "new\nopen deep.json", 2, (dir / "deep.json").string() + ":1:"},
        {"deep .svg", "open deep.svg", 1, (dir / "deep.svg").string() + ":1:"},
        {"garbled .svg", "open garbled.svg", 1, (dir / "garbled.svg").string() + ":"},
        {"a file's text in the message", "open escape.json", 1, (dir / "escape.json").string() +
                                                                    ": at /layers/0/art/0/type: unknown art type \"blob\\x1b[2J\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptRun r = play(c.script, dir / "s.play");
        EXPECT_EQ(r.status, Session::kScriptError);
        // Each refusal must start with the script, its line and ": ", name the problem after that
        // prefix, stay under 3000 bytes even for the 2 MB line, hold no raw ESC, and leave
        // out.json unwritten.
        const std::string prefix = (dir / "s.play").string() + ":" + std::to_string(c.line) + ": ";
        EXPECT_EQ(r.err.rfind(prefix, 0), 0u) << r.err.substr(0, 400);
        EXPECT_NE(r.err.find(c.message, prefix.size()), std::string::npos) << r.err.substr(0, 400);
        EXPECT_LT(r.err.size(), 3000u) << "a message stays short";
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
        EXPECT_FALSE(fs::exists(dir / "out.json"));
    }
    // Many lines run through in time, and the command line tool gives the script error status.
    const auto start = std::chrono::steady_clock::now();
    // 30000 repeats make 90000 commands plus print, which must finish within 60 seconds.
    ScriptRun many = play(repeat("new 10 10\nselect all\nzoom 2\n", 30000) + "print\n", dir / "s.play");
    EXPECT_EQ(many.status, Session::kOk) << many.err;
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 60);
    // The length argument keeps the embedded NUL; built from the literal alone the string would
    // stop there.
    writeFile(dir / "nul.play", std::string("new\n\0\n", 6));
    const std::string cmd = std::string(CURVICRAFT_CLI_PATH) + " play " + (dir / "nul.play").string() + " 2>/dev/null";
    // The command line tool must exit with 2, the script error status, for the same NUL; its
    // messages are sent to /dev/null.
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 2);
}

// ------------------------------------------------------------------ too little memory

std::string limit(long megabytes)
{
    // prlimit --as takes bytes, so megabytes are shifted left by 20.
    return "prlimit --as=" + std::to_string(megabytes << 20);
}

// Under an address space limit each command either does its work or reports the file it ran out of memory
// on, with status 1 (2 for a script), and leaves the existing output as it was. The limits start where
// the command just runs on a small document, and go up past what the large one needs.
TEST(OutOfMemory, EveryCommandReportsTheFileAndWritesNothing)
{
    if (testfiles::kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
    TempDir dir;
    std::string art;
    // 30000 closed squares of side 20 on a 30-unit grid, 200 to a row, make 150 rows: the last
    // square reaches x 5990 and y 4490, inside the 6000 by 4500 page.
    for (int i = 0; i < 30000; ++i) {
        const int x = (i % 200) * 30, y = (i / 200) * 30;
        char buf[200];
        std::snprintf(buf, sizeof buf,
                      R"(%s{"type":"path","closed":true,"segments":[{"anchor":[%d,%d]},{"anchor":[%d,%d]},{"anchor":[%d,%d]},{"anchor":[%d,%d]}]})",
                      i ? "," : "", x, y, x + 20, y, x + 20, y + 20, x, y + 20);
        art += buf;
    }
    writeFile(dir / "big.json", R"({"format":"curvicraft-document","version":1,"width":6000,"height":4500,"layers":[{"art":[)" +
                                    art + "]}]}");
    writeFile(dir / "small.json", documentWith(R"("closed": true)"));
    writeFile(dir / "big.play", "open big.json\nprint\n");
    writeFile(dir / "small.play", "open small.json\nprint\n");
    // Both outputs start with known text so a failed run can be shown to leave them as they were.
    const std::string old = "an older file";
    writeFile(dir / "out.json", old);
    writeFile(dir / "out.png", old);
    const std::string d = dir.path.string() + "/";
    struct Command {
        const char* name;
        std::string small, big, output;
        int failure;
    };
    // failure is the status expected when memory runs out: 1 for the file commands, 2 for play,
    // which reports it as a script error; output names the file a command writes, empty when it
    // writes none.
    const Command commands[] = {
        {"info", "info " + d + "small.json", "info " + d + "big.json", "", 1},
        {"round", "round " + d + "small.json -o " + d + "out.json", "round " + d + "big.json -o " + d + "out.json",
         "out.json", 1},
        {"render", "render " + d + "small.json -o " + d + "out.png", "render " + d + "big.json -o " + d + "out.png",
         "out.png", 1},
        {"play", "play " + d + "small.play", "play " + d + "big.play", "", 2},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        // The least limit, in steps of 8 MB, under which the command runs on the small document.
        long floor = 0;
        // Limits are tried from 48 MB up in steps of 8; floor stays 0 if none up to 1024 MB lets
        // the small document run, and the assert then ends this command.
        for (long mb = 48; mb <= 1024 && !floor; mb += 8)
            if (cli(limit(mb), c.small).status == 0)
                floor = mb;
        ASSERT_GT(floor, 0);
        // The small run wrote its own output, so the old text goes back before the large runs.
        if (!c.output.empty())
            writeFile(dir / c.output, old);
        int outOfMemory = 0;
        // Six limits from floor + 8 to floor + 168 in steps of 32; a run that succeeds shows
        // nothing here and is skipped, and each that fails must fail as checked below.
        for (long mb = floor + 8; mb <= floor + 168; mb += 32) {
            SCOPED_TRACE(mb);
            Outcome r = cli(limit(mb), c.big);
            if (r.status == 0)
                continue;
            ++outOfMemory;
            EXPECT_EQ(r.status, c.failure) << r.errors;
            // "big." matches big.json or big.play, whichever file the command was given; no
            // "terminate" in the errors shows the run did not end through std::terminate.
            EXPECT_NE(r.errors.find("big."), std::string::npos) << r.errors;
            EXPECT_NE(r.errors.find("out of memory"), std::string::npos) << r.errors;
            EXPECT_EQ(r.errors.find("terminate"), std::string::npos) << r.errors;
            if (!c.output.empty()) {
                EXPECT_EQ(readFile(dir / c.output), old);
            }
        }
        // At least one limit must be too small for the large document, or no failure was
        // exercised.
        EXPECT_GT(outOfMemory, 0) << "the large document needs more than the least limit";
    }
    std::set<std::string> names;
    // After all runs the directory holds only the files written above: no temporary or partial
    // output was left beside them.
    for (const auto& e : fs::directory_iterator(dir.path))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"big.json", "big.play", "out.json", "out.png", "small.json", "small.play"}));
}

} // namespace
