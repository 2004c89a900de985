#include "MemoryReserve.h"

#include <cstdlib>
#include <new>

#include <cstdio>
#include <cstring>
#include <exception>
#include <unistd.h>

namespace cli {

namespace {

// Enough for the destructors of a large document's JSON tree and the messages that follow; under a tight
// limit, as much of it as there is.
constexpr std::size_t kReserveBytes = 32u << 20, kLeastReserveBytes = 1u << 20;

void* reserve = nullptr;

void giveBackReserve()
{
    if (reserve) {
        std::free(reserve);
        reserve = nullptr;
    }
    throw std::bad_alloc();
}

// The report is made ready before the work, so that saying it takes no memory.
char report[4096] = "curvicraft: out of memory (the system gave no more memory)\n";
int reportStatus = 1;

[[noreturn]] void onTerminate()
{
    bool outOfMemory = false;
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        } catch (...) {
        }
    }
    if (outOfMemory) {
        (void)!::write(STDERR_FILENO, report, std::strlen(report));
        ::_exit(reportStatus);
    }
    std::abort();
}

} // namespace

void setOutOfMemoryReport(const char* command, const std::string& file, int status)
{
    std::set_terminate(onTerminate);
    std::snprintf(report, sizeof report,
                  "curvicraft %s: %s: out of memory (the system gave no more memory for this file); nothing was "
                  "written\n",
                  command, file.c_str());
    reportStatus = status;
}

void armMemoryReserve()
{
    std::set_new_handler(giveBackReserve);
    for (std::size_t bytes = kReserveBytes; !reserve && bytes >= kLeastReserveBytes; bytes /= 2)
        reserve = std::malloc(bytes);
}

} // namespace cli
