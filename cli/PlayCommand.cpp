// `curvicraft play SCRIPT` and `curvicraft info FILE`.
#include "Command.h"

#include "Host.h"
#include "MemoryReserve.h"
#include "Session.h"
#include "io/DocumentFile.h"
#include "io/DocumentInfo.h"

#include <iostream>
#include <map>

namespace cli {

// Registers play. The returned callback runs after parsing and reaches the options through a
// shared pointer, because the parser writes into them after this function has returned.
Command addPlayCommand(CLI::App& app)
{
    struct Options {
        minihost::HostOptions host;
        std::string script, pluginsDir, appDir, preferences;
    };
    auto o = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand("play", "Run a session script (exit 1 when it cannot be read or the plug-in "
                                               "does not start, 2 on a script error: FILE:LINE: message)");
    cmd->add_option("FILE", o->script, "The script (.play)")->required();
    cmd->add_option("--plugins", o->pluginsDir, "Folder searched for the plug-in");
    cmd->add_option("--app", o->appDir, "The host's application folder");
    // Maps the three accepted words, compared without case, to PanelLibrary values; any other word
    // is refused while the command line is parsed.
    static const std::map<std::string, minihost::PanelLibrary> panelLibraries{
        {"installed", minihost::PanelLibrary::Installed},
        {"none", minihost::PanelLibrary::Absent},
        {"partial", minihost::PanelLibrary::LacksEntry}};
    cmd->add_option("--panel-library", o->host.panelLibrary,
                    "The extension event library the host offers: installed, none, or partial (one entry missing)")
        ->transform(CLI::CheckedTransformer(panelLibraries, CLI::ignore_case));
    cmd->add_option("--preferences", o->preferences, "The host's preferences file");
    // Only the options actually given replace the host's defaults.
    return {cmd, [o]() {
                if (!o->pluginsDir.empty())
                    o->host.pluginsDir = o->pluginsDir;
                if (!o->appDir.empty())
                    o->host.appDir = o->appDir;
                if (!o->preferences.empty())
                    o->host.preferencesFile = o->preferences;
                // Set before the host starts, so an out-of-memory that cannot be thrown names the
                // script and ends with kExitUsage.
                setOutOfMemoryReport("play", o->script, kExitUsage);
                try {
                    minihost::Host host(o->host);
                    minihost::Session session(host, std::cout, std::cerr);
                    // The session's return value is the exit status, including the status it uses
                    // for script errors.
                    return session.runFile(o->script);
                } catch (const std::exception& e) {
                    // Outside the script's commands (those stop with FILE:LINE and status 2): reading the
                    // script or starting the host.
                    reportFailure("play", o->script, e);
                    return kExitFailed;
                }
            }};
}

// Registers info, which loads one document and prints its tree to standard output.
Command addInfoCommand(CLI::App& app)
{
    auto file = std::make_shared<std::string>();
    CLI::App* cmd = app.add_subcommand("info", "Print the tree of a document (.json or .svg); exit 1 for a bad file");
    cmd->add_option("FILE", *file, "The document")->required();
    return {cmd, [file]() {
                // An out-of-memory that cannot be thrown ends with kExitFailed and names the
                // document.
                setOutOfMemoryReport("info", *file, kExitFailed);
                try {
                    // Loading and describing happen in one expression. Any failure of either goes
                    // to reportFailure, which adds the file name unless the message already starts
                    // with it.
                    std::cout << minihost::describeDocument(*minihost::DocumentFile::load(*file));
                    return kExitOk;
                } catch (const std::exception& e) {
                    reportFailure("info", *file, e);
                    return kExitFailed;
                }
            }};
}

} // namespace cli
