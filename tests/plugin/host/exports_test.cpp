// What the built module shows the dynamic loader: its only export is PluginMain, and it needs no
// library beyond the C++ runtime and the C library (plus the sanitizer runtimes in that build).
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the command through popen, reads all of its standard output, expects an exit status of 0
// from pclose and returns the output split into lines. If the command cannot be started, it
// records a failure and returns an empty vector, so the caller's check then fails on missing
// output.
std::vector<std::string> outputLines(const std::string& command)
{
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return lines;
    }
    char buffer[1024];
    std::string text;
    // fgets reads at most 1023 characters at a time, so a long line can arrive in pieces; the text
    // is joined first and split into lines afterwards.
    while (std::fgets(buffer, sizeof buffer, pipe))
        text += buffer;
    EXPECT_EQ(pclose(pipe), 0) << command;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The path is placed inside single quotes in the shell commands below, so it must not contain a
// single quote itself.
const std::string kModule = CURVICRAFT_PLUGIN_PATH;

} // namespace

TEST(ModuleExports, OnlyPluginMain)
{
    std::vector<std::string> symbols;
    for (const std::string& line : outputLines("nm -D --defined-only '" + kModule + "'")) {
        std::istringstream fields(line);
        std::string address, type, name;
        fields >> address >> type >> name;
        symbols.push_back(type + " " + name);
    }
    // The list must hold exactly one defined dynamic symbol, of nm type T, named PluginMain.
    EXPECT_EQ(symbols, (std::vector<std::string>{"T PluginMain"}));
}

TEST(ModuleExports, NeedsOnlyTheRuntimeLibraries)
{
    std::string allowed = R"(libstdc\+\+\.so\.6|libm\.so\.6|libgcc_s\.so\.1|libc\.so\.6|ld-linux[-a-z0-9_.]*\.so\.[0-9]+)";
#if defined(__SANITIZE_ADDRESS__)
    allowed += R"(|libasan\.so\.[0-9]+|libubsan\.so\.[0-9]+)";
#endif
    // The greedy .* before \[ makes the capture the text inside the last brackets on a "(NEEDED)"
    // line of readelf -d.
    const std::regex needed(R"(.*\(NEEDED\).*\[(.*)\])");
    // Anchored, so a library name must match one alternative in full, not just contain it.
    const std::regex permitted("^(" + allowed + ")$");
    std::vector<std::string> libraries;
    for (const std::string& line : outputLines("readelf -d '" + kModule + "'")) {
        std::smatch match;
        if (std::regex_match(line, match, needed))
            libraries.push_back(match[1]);
    }
    // ASSERT, because with no entries at all the loop below would pass without checking anything.
    ASSERT_FALSE(libraries.empty()) << "readelf found no NEEDED entries";
    for (const std::string& library : libraries)
        EXPECT_TRUE(std::regex_match(library, permitted)) << library;
}
