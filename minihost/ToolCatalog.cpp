/*
 * Offers the plug-in's tools and menu commands to a user: the host's registered tools are filtered
 * to built ones, each group and toolset number turned into a tool title, and filters then Effect
 * menu items become menu commands.
 */
#include "ToolCatalog.h"

#include "Commands.h"
#include "LiveEffects.h"

#include <string_view>

namespace minihost {

namespace {

constexpr std::string_view kUnbuiltToolNameSuffix = " (not built)";

// Linear search by tool number; with no match the number itself is returned as text, e.g. group 7
// with no tool 7 gives "7".
std::string titleOfTool(const std::vector<Host::ToolInfo>& tools, std::int32_t number)
{
    for (const auto& t : tools)
        if (t.number == number)
            return t.title;
    return std::to_string(number);
}

} // namespace

bool isBuiltTool(const Host::ToolInfo& tool)
{
    return !std::string_view(tool.name).ends_with(kUnbuiltToolNameSuffix);
}

std::vector<PaletteTool> paletteTools(const Host& host)
{
    // Titles are looked up in this full list, so a group led by an unbuilt tool still gets that
    // tool's title.
    const std::vector<Host::ToolInfo> tools = host.tools();
    std::vector<PaletteTool> out;
    for (const auto& t : tools)
        if (isBuiltTool(t))
            out.push_back({t.title, t.tooltip, titleOfTool(tools, t.group), titleOfTool(tools, t.toolset), t.number,
                           t.iconId, t.darkIconId});
    return out;
}

std::vector<MenuCommand> menuCommands()
{
    std::vector<MenuCommand> out;
    for (const FilterCommand& f : filterCommands())
        out.push_back({f.title, f.category, "filter"});
    for (const EffectMenuItem& m : effectMenuItems())
        out.push_back({m.title, m.category, "effect"});
    return out;
}

} // namespace minihost
