/*
 * Keeps one process-wide atomic count of suite allocation failures, read and bumped with relaxed
 * ordering.
 */
#include "MemoryFailures.h"

#include <atomic>

namespace minihost {

namespace {
std::atomic<std::uint64_t> failures{0};
}

std::uint64_t suiteAllocationFailures()
{
    return failures.load(std::memory_order_relaxed);
}

void noteSuiteAllocationFailure()
{
    failures.fetch_add(1, std::memory_order_relaxed);
}

} // namespace minihost
