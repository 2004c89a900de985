// The plug-in's start-up and shut-down on minihost: every registration step refused in turn ends start-up
// with the host's code and leaves nothing behind, and the steps that set options and activity do so.
#include "Host.h"
#include "HostImpl_p.h"
#include "suites/Suites.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace minihost;

// Every refuse instantiation returns this shared value. The test sets it before launching and
// resets it afterwards, so later tests see kCCNoErr.
CCErr gRefusal = kCCNoErr;

// A suite function that refuses with gRefusal whatever it is given.
template <class... A> CCErr refuse(A...)
{
    return gRefusal;
}

// Offers a copy of a suite whose one function refuses.
template <class Suite, class... A> void refuseIn(Host& host, const char* name, int version, CCErr (*Suite::*member)(A...))
{
    // Its address goes to the host, so it must outlive this call. Being static, there is one copy
    // per Suite type, and each call with that type overwrites it.
    static Suite copy;
    const void* table = nullptr;
    ASSERT_EQ(host.basicSuite()->AcquireSuite(name, version, &table), kCCNoErr) << name;
    // Starts from the host's current table and releases it at once, so this acquisition does not
    // count as outstanding. Only the one member is then swapped for refuse.
    copy = *static_cast<const Suite*>(table);
    host.basicSuite()->ReleaseSuite(name, version);
    copy.*member = &refuse<A...>;
    host.addSuite(name, version, &copy);
}

// Sums the host's acquisition counts over the three suite tables; each table ends at a row whose
// name is null.
int outstandingAcquisitions(const Host& host)
{
    int count = 0;
    for (const curvicraft::SuiteEntry* table : {curvicraft::gFirstSuites, curvicraft::gMainSuites, curvicraft::gLateSuites})
        for (const curvicraft::SuiteEntry* row = table; row->name; ++row)
            count += host.acquisitions(row->name);
    return count;
}

struct Step {
    const char* what;
    void (*install)(Host&);
};

// For example, REFUSE(Filter, AddFilter) becomes a Step labelled "AddFilter" that calls
// refuseIn(h, kCCFilterSuite, kCCFilterSuiteVersion, &CCFilterSuite::AddFilter). The lambda
// captures nothing, so it converts to the function pointer.
#define REFUSE(suite, member)                                                                                         \
    Step                                                                                                              \
    {                                                                                                                 \
        #member, [](Host& h) { refuseIn(h, kCC##suite##Suite, kCC##suite##SuiteVersion, &CC##suite##Suite::member); } \
    }

TEST(Startup, ARefusedStepEndsStartupWithItsCodeAndLeavesNothing)
{
    const Step steps[] = {
        REFUSE(Blocks, AllocateBlock),
        REFUSE(Filter, AddFilter),
        REFUSE(Menu, UpdateMenuItemAutomatically),
        REFUSE(LiveEffect, AddLiveEffect),
        REFUSE(LiveEffect, AddLiveEffectMenuItem),
        REFUSE(ActionManager, RegisterAction),
        REFUSE(Plugin, GetPluginOptions),
        REFUSE(Plugin, SetPluginOptions),
        REFUSE(Tool, AddTool),
        REFUSE(Annotator, AddAnnotator),
        REFUSE(Annotator, SetAnnotatorActive),
        REFUSE(Notifier, AddNotifier),
        REFUSE(Notifier, SetNotifierActive),
    };
    // A distinct four-character code, so that launch's result can be matched to the refusal and
    // not confused with kCCNoErr.
    gRefusal = CC_FOURCC('R', 'E', 'F', 'U');
    for (const Step& step : steps) {
        std::vector<std::string> lines;
        {
            // A fresh host for each step, destroyed at the end of the block before the next
            // refusal is installed.
            Host host;
            host.setOutput([&](const std::string& line) { lines.push_back(line); });
            step.install(host);
            ASSERT_EQ(host.loadPlugin(), kCCNoErr);
            EXPECT_EQ(host.launch(), gRefusal) << step.what;
            EXPECT_EQ(host.pluginGlobals(), nullptr) << step.what;
            EXPECT_TRUE(host.heldBlocks().empty()) << step.what;
            EXPECT_EQ(outstandingAcquisitions(host), 0) << step.what;
            EXPECT_EQ(host.accessLocks(), 0) << step.what;
            EXPECT_EQ(host.contextDepth(), 0) << step.what;
            EXPECT_TRUE(host.tools().empty()) << step.what;
        }
    }
    gRefusal = kCCNoErr;
}

// Start-up clears the plug-in option 0x2 and keeps the others; shut-down gives everything back.
TEST(Startup, OptionsAndACleanShutdown)
{
    Host host;
    host.setOutput([](const std::string&) {});
    ASSERT_EQ(host.loadPlugin(), kCCNoErr);
    // Set before launch: 0x7 becoming 0x5 shows that only bit 0x2 is cleared.
    host.impl().plugin.options = 0x7;
    ASSERT_EQ(host.launch(), kCCNoErr);
    EXPECT_EQ(host.pluginOptions(), 0x5);
    // Start-up leaves one access lock held; shut-down must release it.
    EXPECT_EQ(host.accessLocks(), 1);
    ASSERT_EQ(host.shutdown(), kCCNoErr);
    EXPECT_TRUE(host.heldBlocks().empty());
    EXPECT_EQ(outstandingAcquisitions(host), 0);
    EXPECT_EQ(host.accessLocks(), 0);
    EXPECT_EQ(host.contextDepth(), 0);
}

} // namespace
