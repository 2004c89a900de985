// What the plug-in offers a user once it has started: the built tools of its palette, in palette order,
// and the menu commands it added. The command line lists them and the studio builds its palette from them.
#pragma once

#include "Host.h"

#include <cstdint>
#include <string>
#include <vector>

namespace minihost {

struct PaletteTool {
    std::string title, tooltip;
    std::string group, toolset; // named by the title of their first tool
    std::int32_t number = 0;
    std::int32_t iconId = 0, darkIconId = 0;
};

struct MenuCommand {
    std::string title, group;
    std::string kind; // "filter" or "effect"
};

// The plug-in registers every tool of its palette, and a tool that has no controller yet under an
// internal name ending in " (not built)"; such a tool does nothing when used, so it is not offered.
bool isBuiltTool(const Host::ToolInfo& tool);

std::vector<PaletteTool> paletteTools(const Host& host);
std::vector<MenuCommand> menuCommands();

} // namespace minihost
