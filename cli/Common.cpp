/*
 * Error reporting shared by the subcommands: failures go to standard error as one line prefixed
 * with the program and command name, and file extensions are compared without regard to case.
 */
#include "Command.h"

#include "io/FileError.h"

#include <cctype>
#include <filesystem>
#include <iostream>
#include <new>

namespace cli {

void reportFailure(const char* command, const std::string& file, const std::exception& e)
{
    if (dynamic_cast<const std::bad_alloc*>(&e)) {
        std::cerr << "curvicraft " << command << ": " << file
                  << ": out of memory (the system gave no more memory for this file)\n";
        return;
    }
    const std::string what = e.what();
    // rfind at position 0 is a prefix test. A message that already begins with "FILE:" is printed
    // as it is, so the file is not named twice.
    if (what.rfind(file + ":", 0) == 0)
        std::cerr << "curvicraft " << command << ": " << what << '\n';
    else
        std::cerr << "curvicraft " << command << ": " << file << ": " << what << '\n';
}

// Runs work and passes its status through. Any std::exception that escapes becomes one line on
// standard error and kExitFailed, and a bad_alloc is reported without reading its message.
int runReporting(const char* command, const std::function<int()>& work)
{
    try {
        return work();
    } catch (const std::bad_alloc&) {
        std::cerr << "curvicraft " << command << ": out of memory (the system gave no more memory)\n";
    } catch (const std::exception& e) {
        std::cerr << "curvicraft " << command << ": " << e.what() << '\n';
    }
    return kExitFailed;
}

bool hasExtension(const std::string& file, const char* extension)
{
    std::string ext = std::filesystem::path(file).extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == extension;
}

} // namespace cli
