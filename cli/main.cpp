// The `curvicraft` command: a thin front end over the minimal host. Each subcommand lives in its own file
// (Command.h lists them); this file reads the command line and maps its errors to the usage status.
#include "Command.h"
#include "MemoryReserve.h"

#include <csignal>
#include <iostream>

int main(int argc, char** argv)
{
    CLI::App app{"Curvicraft: precision path tools and Smart Rounding, run through the minimal host.\n"
                 "Exit status: 0 all done, 1 some file failed (unreadable, refused), 2 usage error (bad option, "
                 "refused output),\n3 done but some path with corners to round was refused (over the anchor "
                 "limit, a host error).",
                 "curvicraft"};
    app.set_version_flag("-V,--version", "curvicraft " CURVICRAFT_VERSION, "Print the version and exit");
    app.require_subcommand(1);
    const cli::Command commands[] = {cli::addPlayCommand(app),  cli::addInfoCommand(app), cli::addRoundCommand(app),
                                     cli::addRenderCommand(app), cli::addToolsCommand(app),
                                     cli::addServeCommand(app)};
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Every mistake in the command line is the usage status, whatever the parser's own code.
        std::cerr << "curvicraft: " << e.what() << "\nRun 'curvicraft --help' (or 'curvicraft COMMAND --help') "
                  << "for the commands and their options.\n";
        return cli::kExitUsage;
    }

    // A write past the file size limit fails with an error the writers report, rather than ending the
    // process halfway through a file.
    std::signal(SIGXFSZ, SIG_IGN);
    cli::armMemoryReserve();
    for (const cli::Command& c : commands)
        if (*c.app)
            return c.run();
    return cli::kExitUsage;
}
