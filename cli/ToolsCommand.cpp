// `curvicraft tools`: the tools of the palette and the menu commands the plug-in adds, as the host sees
// them once the plug-in has started: only what it really registered is listed, and of the tools only
// those that are built.
#include "Command.h"

#include "Host.h"
#include "ToolCatalog.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace cli {

namespace {

// Prints rows as left-aligned columns in two passes: the first finds each column's widest cell
// over all rows, the second pads every cell but the last of a row to that width plus two spaces.
// For example, with "TOOL" and "Pen" in column 0 the width is 4, so "Pen" is followed by 4-3+2 = 3
// spaces; no line ends in spaces.
void printTable(const std::vector<std::vector<std::string>>& rows)
{
    std::vector<std::size_t> widths;
    for (const auto& row : rows)
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Rows may differ in length; widths only grows, to the longest row seen so far.
            widths.resize(std::max(widths.size(), row.size()));
            widths[i] = std::max(widths[i], row[i].size());
        }
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            if (i + 1 < row.size())
                line.append(widths[i] - row[i].size() + 2, ' ');
        }
        std::cout << line << '\n';
    }
}

struct Options {
    bool json = false;
    std::string pluginsDir;
};

// Loads and starts the plug-in in a host of its own and collects the tools and menu commands. The
// host is shut down before anything is printed. Returns kExitFailed when loading or starting
// fails.
int runTools(const Options& o)
{
    minihost::HostOptions hostOptions;
    if (!o.pluginsDir.empty())
        hostOptions.pluginsDir = o.pluginsDir;
    minihost::Host host(hostOptions);
    // What the plug-in writes while it starts is shown only when it fails to.
    std::vector<std::string> hostLines;
    // Host output is held, not printed, so a successful run prints only the tables or the JSON.
    host.setOutput([&](const std::string& line) { hostLines.push_back(line); });
    // Replays the held host lines before the message, so the plug-in's own explanation comes
    // first.
    auto failed = [&](const std::string& message) {
        for (const std::string& line : hostLines)
            std::cerr << line << '\n';
        std::cerr << "curvicraft tools: " << message << '\n';
        return kExitFailed;
    };
    // Running out of memory gets its own message; any other load error suggests the --plugins
    // option.
    if (CCErr err = host.loadPlugin())
        return failed(err == kCCOutOfMemoryErr
                          ? "out of memory loading the plug-in (" + minihost::describeError(err) + ")"
                          : "cannot load the plug-in (" + minihost::describeError(err) +
                                "); give the folder that holds it with --plugins DIR");
    // The message names the plug-in folder the host searched: the one given with --plugins, or
    // HostOptions' own value otherwise.
    if (CCErr err = host.startup())
        return failed(hostOptions.pluginsDir.string() + ": the plug-in did not start (" + minihost::describeError(err) +
                      ")");

    // Both lists are taken while the plug-in is running; the palette is read from the host, the
    // menu commands without it.
    const std::vector<minihost::PaletteTool> toolRows = minihost::paletteTools(host);
    const std::vector<minihost::MenuCommand> menuRows = minihost::menuCommands();
    host.shutdown();

    // ordered_json keeps the keys in the order they are inserted, so each entry lists title first
    // as in the tables.
    if (o.json) {
        using Json = nlohmann::ordered_json;
        Json doc{{"tools", Json::array()}, {"menus", Json::array()}};
        for (const minihost::PaletteTool& t : toolRows)
            doc["tools"].push_back(
                {{"title", t.title}, {"group", t.group}, {"toolset", t.toolset}, {"number", t.number}});
        for (const minihost::MenuCommand& m : menuRows)
            doc["menus"].push_back({{"title", m.title}, {"group", m.group}, {"kind", m.kind}});
        std::cout << doc.dump(2) << '\n';
        return kExitOk;
    }
    std::vector<std::vector<std::string>> table{{"TOOL", "GROUP", "TOOLSET", "NUMBER"}};
    for (const minihost::PaletteTool& t : toolRows)
        table.push_back({t.title, t.group, t.toolset, std::to_string(t.number)});
    printTable(table);
    std::cout << '\n';
    // The menu table gets its own column widths; the blank line above separates it from the tools
    // table.
    table = {{"MENU COMMAND", "GROUP", "KIND"}};
    for (const minihost::MenuCommand& m : menuRows)
        table.push_back({m.title, m.group, m.kind});
    printTable(table);
    return kExitOk;
}

} // namespace

Command addToolsCommand(CLI::App& app)
{
    // Held in a shared_ptr because the parser fills these fields and the callback, which keeps its
    // own copy of the pointer, reads them after this function has returned.
    auto o = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand(
        "tools", "List the plug-in's built tools (palette order: title, group, toolset, tool number) and the menu "
                 "commands it adds (title, group, kind); exit 1 when the plug-in does not start");
    cmd->add_flag("--json", o->json, "Print a JSON document {\"tools\": [...], \"menus\": [...]}");
    cmd->add_option("--plugins", o->pluginsDir, "Folder searched for the plug-in");
    return {cmd, [o]() {
                return runReporting("tools", [&] { return runTools(*o); });
            }};
}

} // namespace cli
