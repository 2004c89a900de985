#include "MemoryReserve.h"

#include <cstdlib>
#include <new>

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

} // namespace

void armMemoryReserve()
{
    std::set_new_handler(giveBackReserve);
    for (std::size_t bytes = kReserveBytes; !reserve && bytes >= kLeastReserveBytes; bytes /= 2)
        reserve = std::malloc(bytes);
}

} // namespace cli
