// `curvicraft tools`, the nearest titles offered for an unknown tool or menu command, and the errors of a
// plug-in that does not load or start, told by name and meaning.
#include "Host.h"
#include "NearestTitles.h"
#include "Session.h"
#include "TestFiles.h"
#include "tools/framework/ToolTable.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <set>
#include <sstream>

namespace {

using namespace minihost;
using testfiles::readFile;
using testfiles::TempDir;
using testfiles::writeFile;
namespace fs = std::filesystem;

// Same shape as in the round tests: exit status, or -1, plus the captured streams.
struct CliRun {
    int status = -1;
    std::string out, err;
};

// The command runs in the test's own working folder with the test's standard input. Only output
// and error go to files in a temporary folder, which are read back before the folder is removed.
CliRun runCli(const std::string& args)
{
    TempDir tmp("cli-tools");
    const std::string command =
        std::string(CURVICRAFT_CLI_PATH) + " " + args + " >" + (tmp / "out").string() + " 2>" + (tmp / "err").string();
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(tmp / "out"), readFile(tmp / "err")};
}

std::string quote(const fs::path& p)
{
    return std::string("'").append(p.string()).append("'");
}

// Splits text at newlines with the newline dropped. A final newline adds no empty entry, while a
// blank line inside gives an empty string, which the text-format test uses to find the gap between
// sections.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The palette as the host holds it after the real plug-in started, in order.
std::vector<Host::ToolInfo> paletteOfThePlugin()
{
    // The empty output function discards the host's lines. EXPECT rather than ASSERT lets a failed
    // load or start be reported while the function still shuts the host down; the palette is
    // copied out before shutdown.
    Host host;
    host.setOutput([](const std::string&) {});
    EXPECT_EQ(host.loadPlugin(), kCCNoErr);
    EXPECT_EQ(host.startup(), kCCNoErr);
    std::vector<Host::ToolInfo> tools = host.tools();
    host.shutdown();
    return tools;
}

// The tools the command lists: those of the palette the plug-in's tables give a controller, in palette
// order. The host holds all 33 either way.
std::vector<Host::ToolInfo> builtTools(const std::vector<Host::ToolInfo>& palette)
{
    // Titles of the built slots are gathered first, then the palette is filtered by title, so the
    // result keeps palette order rather than slot order.
    std::set<std::string> built;
    for (int slot = 0; slot < curvicraft::kToolSlotCount; ++slot)
        if (curvicraft::toolIsBuilt(slot))
            built.insert(curvicraft::toolRow(slot)->title);
    std::vector<Host::ToolInfo> out;
    for (const Host::ToolInfo& t : palette)
        if (built.count(t.title))
            out.push_back(t);
    return out;
}

TEST(ToolsCommand, JsonListsTheBuiltToolsAndTheMenuCommandsThePluginRegistered)
{
    CliRun r = runCli("tools --json");
    ASSERT_EQ(r.status, 0) << r.err;
    // This parse throws on text that is not JSON, which fails the test.
    const nlohmann::json doc = nlohmann::json::parse(r.out);
    const std::vector<Host::ToolInfo> palette = paletteOfThePlugin();
    // The whole palette must hold 33 tools whether or not each one has a controller.
    ASSERT_EQ(palette.size(), 33u) << "every tool is registered, built or not";
    const std::vector<Host::ToolInfo> listed = builtTools(palette);
    ASSERT_EQ(doc.at("tools").size(), listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const nlohmann::json& t = doc["tools"][i];
        EXPECT_EQ(t.at("title"), listed[i].title);
        EXPECT_EQ(t.at("number"), listed[i].number);
        // A group and a toolset are named by their first tool, listed or not.
        auto titleOf = [&](std::int32_t number) {
            for (const Host::ToolInfo& p : palette)
                if (p.number == number)
                    return p.title;
            return std::string("?");
        };
        EXPECT_EQ(t.at("group"), titleOf(listed[i].group)) << listed[i].title;
        EXPECT_EQ(t.at("toolset"), titleOf(listed[i].toolset)) << listed[i].title;
    }
    // A registered tool without a controller is not offered.
    for (int slot = 0; slot < curvicraft::kToolSlotCount; ++slot) {
        const curvicraft::ToolRow* row = curvicraft::toolRow(slot);
        if (row == nullptr || curvicraft::toolIsBuilt(slot))
            continue;
        const auto unbuilt = std::find_if(doc["tools"].begin(), doc["tools"].end(),
                                          [&](const nlohmann::json& t) { return t["title"] == row->title; });
        EXPECT_EQ(unbuilt, doc["tools"].end()) << row->title << " has no controller yet";
    }
    const auto arcEdit = std::find_if(doc["tools"].begin(), doc["tools"].end(),
                                      [](const nlohmann::json& t) { return t["title"] == "Arc Edit tool"; });
    EXPECT_NE(arcEdit, doc["tools"].end()) << "Arc Edit is built";
    const auto segmentEdit = std::find_if(doc["tools"].begin(), doc["tools"].end(),
                                          [](const nlohmann::json& t) { return t["title"] == "Segment Edit tool"; });
    EXPECT_NE(segmentEdit, doc["tools"].end()) << "Segment Edit is built";
    std::vector<std::string> cornerToolset;
    // The tools whose toolset is Round Fillet tool must be exactly these seven, in palette order,
    // headed by that tool itself.
    for (const nlohmann::json& t : doc["tools"])
        if (t["toolset"] == "Round Fillet tool")
            cornerToolset.push_back(t["title"]);
    EXPECT_EQ(cornerToolset, (std::vector<std::string>{"Round Fillet tool", "Reverse Round Fillet tool",
                                                        "Oval Fillet tool", "Reverse Oval Fillet tool", "Chamfer tool",
                                                        "L-Chamfer tool", "Intersection tool"}));
    const auto round = std::find_if(doc["tools"].begin(), doc["tools"].end(),
                                    [](const nlohmann::json& t) { return t["title"] == "Round Fillet tool"; });
    ASSERT_NE(round, doc["tools"].end());
    EXPECT_EQ((*round)["toolset"], "Round Fillet tool");
    const auto chamfer = std::find_if(doc["tools"].begin(), doc["tools"].end(),
                                      [](const nlohmann::json& t) { return t["title"] == "L-Chamfer tool"; });
    ASSERT_NE(chamfer, doc["tools"].end());
    EXPECT_EQ((*chamfer)["toolset"], "Round Fillet tool");

    // menus must equal this array in order; Smart Rounding... appears twice, once as a filter and
    // once as an effect.
    const nlohmann::json expectedMenus = nlohmann::json::parse(R"([
        {"title":"Smart Rounding...","group":"Curvicraft","kind":"filter"},
        {"title":"Smart Rounding (Selected Corners)...","group":"Curvicraft","kind":"filter"},
        {"title":"Smart Rounding...","group":"Curvicraft","kind":"effect"}])");
    EXPECT_EQ(doc.at("menus"), expectedMenus);
}

TEST(ToolsCommand, TextIsOneAlignedLinePerToolAndMenuCommand)
{
    CliRun r = runCli("tools");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> out = lines(r.out);
    const std::vector<Host::ToolInfo> palette = builtTools(paletteOfThePlugin());
    // Header, one line per tool, a blank line, header, three menu commands.
    ASSERT_EQ(out.size(), 1 + palette.size() + 1 + 1 + 3) << r.out;
    // The header's GROUP column is where each tool line's group begins: the character before it is
    // a space and the character at it is not.
    const std::size_t groupColumn = out[0].find("GROUP");
    ASSERT_NE(groupColumn, std::string::npos);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const std::string& line = out[1 + i];
        EXPECT_EQ(line.rfind(palette[i].title + "  ", 0), 0u) << line;
        EXPECT_EQ(line[groupColumn - 1], ' ') << line;
        EXPECT_NE(line[groupColumn], ' ') << line;
        // The last space-separated word of each tool line is the tool's number.
        EXPECT_EQ(line.substr(line.find_last_of(' ') + 1), std::to_string(palette[i].number)) << line;
    }
    EXPECT_EQ(out[1 + palette.size()], "");
    // The menu section has its own header, and every menu line has Curvicraft followed by a space
    // at that header's GROUP column.
    const std::size_t menuGroup = out[palette.size() + 2].find("GROUP");
    for (std::size_t i = palette.size() + 3; i < out.size(); ++i)
        EXPECT_EQ(out[i].substr(menuGroup, 11), "Curvicraft ") << out[i];
    // The index is the second menu line: with P tools, the blank line is at P+1, the header at P+2
    // and the first menu line at P+3.
    EXPECT_EQ(out[palette.size() + 4].rfind("Smart Rounding (Selected Corners)...  Curvicraft  filter", 0), 0u);
}

// A plug-in that does not load: the message names the folder or the library and why, and the status is 1.
TEST(ToolsCommand, PluginThatDoesNotLoadIsReportedByItsFolderOrLibrary)
{
    TempDir tmp("tools-load");
    fs::create_directories(tmp / "empty");
    // Builds a minimal PiPL.xml naming the entry function and the library file; each folder below
    // puts one in a Curvicraft sub-folder.
    auto pipl = [](const std::string& entry, const std::string& library) {
        return "<pipl><kind>SPEA</kind><name>Curvicraft</name><entry>" + entry + "</entry><library>" + library +
               "</library></pipl>";
    };
    fs::create_directories(tmp / "nolib/Curvicraft");
    writeFile(tmp / "nolib/Curvicraft/PiPL.xml", pipl("PluginMain", "Missing.so"));
    fs::create_directories(tmp / "noentry/Curvicraft");
    writeFile(tmp / "noentry/Curvicraft/PiPL.xml", pipl("CuttingMain", CURVICRAFT_PLUGIN_PATH));
    fs::create_directories(tmp / "notalib/Curvicraft");
    writeFile(tmp / "notalib/Curvicraft/PiPL.xml", pipl("PluginMain", "PiPL.xml"));
    // Five cases: empty has no PiPL at all, missing is never created, nolib names a library that
    // is not there, noentry names the real library with an entry it lacks, and notalib names the
    // XML file itself as the library.
    struct Case {
        fs::path dir;
        std::string message;
    } cases[] = {
        {tmp / "empty", "curvicraft tools: cannot load the plug-in ('CANT' (" + (tmp / "empty").string() +
                            ": no plug-in named \"Curvicraft\""},
        {tmp / "missing", "('CANT' (" + (tmp / "missing").string() + ": plug-ins folder not found))"},
        {tmp / "nolib", "('CANT' (" + (tmp / "nolib/Curvicraft/Missing.so").string() +
                            ": cannot load the plug-in library: " + (tmp / "nolib/Curvicraft/Missing.so").string() +
                            ": cannot open shared object file"},
        {tmp / "noentry", "('!IMP' (" + std::string(CURVICRAFT_PLUGIN_PATH) +
                              ": the plug-in library has no entry point \"CuttingMain\""},
        {tmp / "notalib", (tmp / "notalib/Curvicraft/PiPL.xml").string() + ": cannot load the plug-in library: "},
    };
    // Each case exits 1 with nothing on standard output. The error contains the expected cause and
    // tells how to point at the right folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir.string());
        CliRun r = runCli("tools --plugins " + quote(c.dir));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("give the folder that holds it with --plugins DIR"), std::string::npos) << r.err;
    }
}

TEST(DescribeError, NamesTheCodeAndSaysWhatItMeans)
{
    // The cases show codes printed as a quoted four-character code or as a decimal number,
    // followed by a meaning. -108 has the same meaning as kCCOutOfMemoryErr, and codes without a
    // meaning say the host does not know them.
    struct Case {
        CCErr code;
        const char* text;
    } cases[] = {
        {kCCSuiteNotFoundErr, "'S!Fd' (a suite the plug-in needs is not offered)"},
        {kCCOutOfMemoryErr, "'!MEM' (out of memory)"},
        {-108, "-108 (out of memory)"},
        {kCCNoSelectionErr, "'!sel' (no usable path is selected)"},
        {CC_FOURCC('S', 'T', 'O', 'P'), "'STOP' (the user cancelled)"},
        {CC_FOURCC('z', 'z', 'z', 'z'), "'zzzz' (an error code the host does not know)"},
        {-1, "-1 (an error code the host does not know)"},
        {65535, "65535 (an error code the host does not know)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describeError(c.code), c.text);
}

// The loader's message stands for the code only while it is the current host's last load failure.
TEST(DescribeError, TellsTheLoadFailureOfTheCurrentHost)
{
    TempDir tmp("describe-load");
    {
        // The host's first option is the empty temporary folder, so loadPlugin fails with
        // kCCCantErr. Standard error is captured and dropped so that the loader's message stays
        // out of the test log.
        Host host{HostOptions{tmp.path, CURVICRAFT_DEFAULT_APP_DIR, {}}};
        testing::internal::CaptureStderr();
        ASSERT_EQ(host.loadPlugin(), kCCCantErr);
        testing::internal::GetCapturedStderr();
        // While this host exists, CANT is described by its load failure, naming the folder, and
        // other codes keep their fixed meaning.
        EXPECT_EQ(describeError(kCCCantErr), "'CANT' (" + tmp.path.string() +
                                                 ": no plug-in named \"Curvicraft\" (no PiPL.xml in this plug-ins "
                                                 "folder or its sub-folders names it))");
        EXPECT_EQ(describeError(kCCSuiteNotFoundErr), "'S!Fd' (a suite the plug-in needs is not offered)");
    }
    // Once the failing host is gone, a new host has no load failure, so CANT has its general
    // meaning both before and after a successful load.
    Host host;
    EXPECT_EQ(describeError(kCCCantErr), "'CANT' (the host cannot do this now)");
    ASSERT_EQ(host.loadPlugin(), kCCNoErr);
    EXPECT_EQ(describeError(kCCCantErr), "'CANT' (the host cannot do this now)");
}

TEST(SessionStart, PluginThatDoesNotStartIsToldByNameAndMeaning)
{
    TempDir tmp("session-start");
    Host host;
    host.setOutput([](const std::string&) {});
    ASSERT_EQ(host.loadPlugin(), kCCNoErr);
    // The host refuses kCCUserSuite with kCCSuiteNotFoundErr, so the plug-in fails to start when
    // the session begins.
    host.failAcquisitionOf(kCCUserSuite, kCCSuiteNotFoundErr);
    std::ostringstream out, err;
    Session session(host, out, err);
    // run returns kBadFile and writes one line naming the script path and the described error
    // code.
    EXPECT_EQ(session.run("new\n", tmp / "s.play"), Session::kBadFile);
    EXPECT_EQ(err.str(), (tmp / "s.play").string() +
                             ": the plug-in did not start ('S!Fd' (a suite the plug-in needs is not offered))\n");
}

TEST(NearestTitles, RanksByTheMatchWithinTheTitleThenTheWholeTitle)
{
    const std::vector<std::string> titles = {"Segment Edit tool", "Round Fillet tool", "Reverse Round Fillet tool",
                                             "Oval Fillet tool",  "Arc Edit tool",     "Chamfer tool",
                                             "L-Chamfer tool"};
    struct Case {
        const char* wanted;
        std::vector<std::string> nearest;
    } cases[] = {
        {"Round Filet tool", {"Round Fillet tool", "Reverse Round Fillet tool", "Oval Fillet tool"}},
        {"ROUND FILLET", {"Round Fillet tool", "Reverse Round Fillet tool", "Oval Fillet tool"}},
        {"chamfer", {"Chamfer tool", "L-Chamfer tool", "Arc Edit tool"}},
        // Nothing to match within: the shortest titles are nearest.
        {"", {"Chamfer tool", "Arc Edit tool", "L-Chamfer tool"}},
    };
    // Each case lists the three nearest titles, best first.
    for (const Case& c : cases)
        EXPECT_EQ(nearestTitles(c.wanted, titles), c.nearest) << c.wanted;
    // Equal distances keep the order given; fewer titles, fewer offered.
    EXPECT_EQ(nearestTitles("x", {"ef", "cd", "ab", "gh"}), (std::vector<std::string>{"ef", "cd", "ab"}));
    EXPECT_EQ(nearestTitles("x", {"ef", "cd"}), (std::vector<std::string>{"ef", "cd"}));
    // With true the distance is to the best match within the title: round filet against Round
    // Fillet needs one inserted l. Against the whole title it is 14: eight for "Reverse ", one for
    // the l and five for " tool".
    EXPECT_EQ(titleDistance("round filet", "Reverse Round Fillet tool", true), 1u);
    EXPECT_EQ(titleDistance("round filet", "Reverse Round Fillet tool"), 14u);
    // Against an empty title both ways give the wanted text's length, 3.
    EXPECT_EQ(titleDistance("abc", ""), 3u);
    EXPECT_EQ(titleDistance("abc", "", true), 3u);

    EXPECT_EQ(unknownTitleMessage("tool", "X", {}), "no tool has the title \"X\"");
    // Duplicate titles are offered once, and a single title reads "the nearest is" rather than
    // "the nearest are".
    EXPECT_EQ(unknownTitleMessage("menu command", "X", {"A", "A"}),
              "no menu command has the title \"X\"; the nearest is \"A\"");
}

// Scripts run by `curvicraft play` refuse an unknown title with FILE:LINE, the nearest titles and status 2.
TEST(NearestTitles, UnknownToolOrMenuCommandInAScript)
{
    TempDir tmp("nearest-play");
    struct Case {
        std::string script;
        int line;
        std::string message;
    } cases[] = {
        {"new\ntool \"Round Filet tool\"\n", 2,
         "no tool has the title \"Round Filet tool\"; the nearest are \"Round Fillet tool\", \"Reverse Round "
         "Fillet tool\", \"Oval Fillet tool\""},
        {"new\n\ntool \"multi curve\"\n", 3,
         "no tool has the title \"multi curve\"; the nearest are \"Multi-Curve tool\", \"Multi-Arc tool\", "
         "\"Multi-Line tool\""},
        // The filter and the Effect menu item of the same title are one title.
        {"new\nmenu \"Smart Round...\"\n", 2,
         "no menu command has the title \"Smart Round...\"; the nearest are \"Smart Rounding...\", \"Smart "
         "Rounding (Selected Corners)...\""},
    };
    // Each script is written to the same file and run with play. The error names the file and the
    // line of the unknown title, blank lines counted as in the second script, and the status is 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        writeFile(tmp / "s.play", c.script);
        CliRun r = runCli("play " + quote(tmp / "s.play"));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, (tmp / "s.play").string() + ":" + std::to_string(c.line) + ": " + c.message + "\n");
    }
}

} // namespace
