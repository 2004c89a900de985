// A host with the plug-in for one fuzz input, started the way the tests start it: the plug-in library is
// found under this build's plug-ins folder and loaded, then its messages run on the plug-in code linked
// into the target, which carries the fuzzer's coverage and the sanitizers. Each input gets a host of its
// own, so that no input sees what an earlier one left behind. With CURVICRAFT_FUZZ_VERBOSE set in the
// environment the host's lines go to standard error, to follow what a reproducer does.
#pragma once

#include "Host.h"
#include "HostImpl_p.h"
#include "host/CurvicraftPlugin.h"
#include "host/PluginEntry.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace fuzzhost {

inline CCErr linkedPluginMain(const char* caller, const char* selector, void* message)
{
    static constexpr curvicraft::PluginClass pluginClass = curvicraft::pluginClassOf<curvicraft::CurvicraftPlugin>();
    return curvicraft::runPluginEntry(pluginClass, caller, selector, message);
}

inline bool verbose()
{
    static const bool on = std::getenv("CURVICRAFT_FUZZ_VERBOSE") != nullptr;
    return on;
}

[[noreturn]] inline void fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz host: %s\n", what.c_str());
    std::abort();
}

// On the heap: state the host's suites keep is tied to the host, and a new host at the address of the
// previous one must not look like the same host.
inline std::unique_ptr<minihost::Host> loadedHost()
{
    auto host = std::make_unique<minihost::Host>(minihost::HostOptions{});
    if (verbose())
        host->setOutput([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    else
        host->setOutput([](const std::string&) {});
    if (const CCErr e = host->loadPlugin())
        fail("the plug-in does not load (" + minihost::errorCodeText(e) + ")");
    host->impl().plugin.entry = linkedPluginMain;
    return host;
}

// After the plug-in shut down it holds no host memory, and no application context.
inline void checkShutDown(minihost::Host& host)
{
    for (const minihost::HeldBlock& b : host.heldBlocks())
        fail("block still held after shut-down: " + b.debugName);
    if (host.contextDepth() != 0)
        fail("application context still pushed after shut-down");
}

} // namespace fuzzhost
