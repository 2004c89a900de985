// Fuzzes the session script interpreter with arbitrary script text, run on a host with the plug-in as
// `curvicraft play` runs it. Script errors are expected answers; a crash, a sanitizer report, or what the
// plug-in keeps after the session's shut-down (FuzzHost.h, checkShutDown) is a finding.
//
// The script runs in a folder of its own that holds copies of the documents the tests use, so `open` finds
// something to read. Commands that touch files are kept inside that folder: `open` and `save` take plain
// file names only (other lines become blank lines, so line numbers stay), files a script saved are removed
// after it, and `render` is left out (a page may be made arbitrarily large). `wait` lines stop counting once
// the script has waited ten seconds of host time, and commands the interpreter may gain later are left out
// until they are looked at here.
#include "FuzzHost.h"
#include "Session.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>

using namespace minihost;
namespace fs = std::filesystem;

namespace {

constexpr double kMaxWaitTicks = 600;

const std::set<std::string, std::less<>> kPlainCommands = {
    "new",  "select", "anchors", "print",  "tool", "press", "drag",  "release",     "click",  "move",
    "zoom", "undo",   "redo",    "answer", "menu", "units", "panel", "panel-ready", "effect",
};

struct Folder {
    fs::path dir;
    std::set<fs::path> documents;
};

// Made once and never destroyed, so that the exit handler that removes the folder still finds its name.
const Folder& folder();

void removeFolder()
{
    std::error_code ec;
    fs::remove_all(folder().dir, ec);
}

const Folder& folder()
{
    static const Folder* f = [] {
        auto* made = new Folder;
        made->dir = fs::temp_directory_path() / ("curvicraft-session-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(made->dir);
        const fs::path source = CURVICRAFT_SOURCE_DIR;
        for (const char* sub : {"tests/sessions", "tests/fixtures", "examples", "examples/logos"})
            for (const auto& entry : fs::directory_iterator(source / sub))
                if (entry.path().extension() == ".json" || entry.path().extension() == ".svg") {
                    fs::copy_file(entry.path(), made->dir / entry.path().filename(),
                                  fs::copy_options::overwrite_existing);
                    made->documents.insert(made->dir / entry.path().filename());
                }
        std::atexit(removeFolder);
        return made;
    }();
    return *f;
}

bool plainFileName(const std::string& name)
{
    if (name.empty() || name.size() > 64 || name[0] == '.')
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.'))
            return false;
    return true;
}

// The line as it may run here: itself, or "" when it would reach outside the folder or take too long.
std::string_view confined(std::string_view line, double& waited)
{
    Session::Words words;
    try {
        words = splitScriptLine(line);
    } catch (const ScriptError&) {
        return line; // the interpreter reports it
    }
    if (words.empty())
        return line;
    const std::string& name = words[0];
    bool known = false;
    for (const Session::Command& c : Session::commands())
        known = known || name == c.name;
    if (!known || kPlainCommands.count(name))
        return line;
    if (name == "open" || name == "save") {
        for (std::size_t i = 1; i < words.size(); ++i)
            if (!plainFileName(words[i]))
                return {};
        return line;
    }
    if (name == "wait" && words.size() == 2) {
        try {
            const double ticks = Session::number(words[1], "ticks");
            if (ticks > 0)
                waited += ticks;
        } catch (const ScriptError&) {
            return line;
        }
        return waited <= kMaxWaitTicks ? line : std::string_view{};
    }
    return {};
}

void removeSavedFiles()
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder().dir, ec))
        if (!folder().documents.count(entry.path()))
            fs::remove_all(entry.path(), ec);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string script;
    double waited = 0;
    for (std::size_t pos = 0; pos <= text.size();) {
        const std::size_t end = text.find('\n', pos);
        script.append(
            confined(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos), waited));
        if (end == std::string_view::npos)
            break;
        script += '\n';
        pos = end + 1;
    }

    auto host = fuzzhost::loadedHost();
    std::ostream out(fuzzhost::verbose() ? std::cerr.rdbuf() : nullptr), err(out.rdbuf());
    {
        Session session(*host, out, err);
        const int status = session.run(script, folder().dir / "fuzz.play");
        if (status != Session::kOk && status != Session::kScriptError)
            fuzzhost::fail("the session did not start: " + std::to_string(status));
    }
    fuzzhost::checkShutDown(*host);
    host.reset();
    removeSavedFiles();
    return 0;
}
