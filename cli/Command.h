// The subcommands of `curvicraft`: each one adds itself to the command line and says how it runs once
// the line was read. Exit statuses: 0 all done, 1 some file failed, 2 usage error, 3 done but some path
// with corners to round was refused.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string>

namespace cli {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitRefusedPaths = 3;

struct Command {
    CLI::App* app = nullptr;
    std::function<int()> run; // called after the command line was read, when this subcommand was given
};

Command addPlayCommand(CLI::App& app);
Command addInfoCommand(CLI::App& app);
Command addRoundCommand(CLI::App& app);
Command addRenderCommand(CLI::App& app);
Command addToolsCommand(CLI::App& app);
Command addServeCommand(CLI::App& app);

// Reports a failure of `command` on `file`: messages that already name the file are printed as they are,
// others are prefixed with "curvicraft COMMAND: FILE: ".
void reportFailure(const char* command, const std::string& file, const std::exception& e);

// Runs a command's work: an exception that escapes it (starting the host, running out of memory) is said as
// "curvicraft COMMAND: message" and ends with status 1.
int runReporting(const char* command, const std::function<int()>& work);

// Whether a file name ends in the extension (".svg"), in any case.
bool hasExtension(const std::string& file, const char* extension);

} // namespace cli
