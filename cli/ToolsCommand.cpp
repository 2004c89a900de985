// `curvicraft tools`: the tools of the palette and the menu commands the plug-in adds.
#include "Command.h"

namespace cli {

Command addToolsCommand(CLI::App& app)
{
    CLI::App* cmd = app.add_subcommand("tools", "List the plug-in's tools and menu commands");
    return {cmd, []() { return kExitFailed; }};
}

} // namespace cli
