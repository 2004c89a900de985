// Runs the command line tool as a user's shell would, for the tests that check what it says and returns.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace testfiles {

struct Outcome {
    int status; // the exit status, or 128 + the signal that ended it
    std::string errors;
};

// Runs the command line tool, through `prefix` (a resource limit, another user) when given. Its errors come
// through a pipe: a file would be cut short by the file size limit under test.
inline Outcome cli(const std::string& prefix, const std::string& args)
{
    const std::string cmd = prefix + " " + CURVICRAFT_CLI_PATH + " " + args + " 2>&1 >/dev/null";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe)
        return {-1, "popen failed"};
    std::string errors;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        errors.append(buffer, n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), errors};
}

} // namespace testfiles
