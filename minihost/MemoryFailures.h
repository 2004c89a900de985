// Allocation failures the host's suites answered with an out-of-memory status. A plug-in may carry on
// after one (a played action ignores the errors of its steps), so a command that must not write a partial
// result compares the count before and after it runs the plug-in.
#pragma once

#include <cstdint>

namespace minihost {

std::uint64_t suiteAllocationFailures();
void noteSuiteAllocationFailure();

} // namespace minihost
