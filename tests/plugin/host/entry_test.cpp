// The plug-in's entry point and message routing: the life cycle through PluginMain on minihost, the
// routing of every caller/selector pair, suite acquisition and release, the lock in memory, error
// reports and the debugger line for unhandled messages.
//
// Two ways in: the built module, loaded and driven by minihost exactly as a host would; and the static
// core, whose entry algorithm is run with classes of the tests' own that record what was called.
#include "Host.h"
#include "HostImpl_p.h"

#include "host/CurvicraftPlugin.h"
#include "host/PluginEntry.h"
#include "suites/AIError.h"
#include "suites/HostVersion.h"
#include "suites/Suites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <sys/mman.h>

using namespace curvicraft;
using minihost::Host;

namespace {

// Short names for the two codes the case tables below use most; the expected output lines show
// them reported as CANT and PARM.
constexpr CCErr kParm = kCCBadParameterErr;
constexpr CCErr kCant = kCCCantErr;

// The host does not offer every suite of the main table yet. Zeroed stand-ins let start-up acquire
// them; nothing in the entry layer calls them.
void offerMissingSuites(Host& host)
{
    // Static, so the table's address stays valid after this function returns, for as long as the
    // host may hand it out; one zero-filled table serves every suite the host lacks.
    static const std::array<void*, 64> blank{};
    // Each main-table row is visited up to the row whose name is null. A suite the host already
    // offers is acquired and at once released, so the probe leaves its acquisition count
    // unchanged. Only a suite whose acquisition fails gets the blank table.
    for (const SuiteEntry* row = gMainSuites; row->name; ++row) {
        const void* table = nullptr;
        if (host.basicSuite()->AcquireSuite(row->name, row->version, &table) == kCCNoErr)
            host.basicSuite()->ReleaseSuite(row->name, row->version);
        else
            host.addSuite(row->name, row->version, blank.data());
    }
}

std::vector<const SuiteEntry*> allRows()
{
    std::vector<const SuiteEntry*> rows;
    // Rows of the first, main and late tables, in that order, each table read up to its null-named
    // end row.
    for (const SuiteEntry* table : {gFirstSuites, gMainSuites, gLateSuites})
        for (const SuiteEntry* row = table; row->name; ++row)
            rows.push_back(row);
    return rows;
}

// Acquisitions of the plug-in's suites the host still counts.
int outstanding(const Host& host)
{
    // Sums the host's count for every suite name in all three tables, so a suite left acquired
    // anywhere, even the late table, makes the total non-zero.
    int count = 0;
    for (const SuiteEntry* row : allRows())
        count += host.acquisitions(row->name);
    return count;
}

int rowsAcquiredAtStartup()
{
    // Start-up acquires each row of the first and main tables once and leaves the late table
    // alone, so this row count is what the host should count after a good start-up.
    int count = 0;
    for (const SuiteEntry* table : {gFirstSuites, gMainSuites})
        for (const SuiteEntry* row = table; row->name; ++row)
            ++count;
    return count;
}

// The exact debugger line the base class writes for the unknown pair XYZ / ABC when it comes
// through the entry.
const std::string kUnhandledXyz = "debug Warning: Unhandled plugin message: caller \"XYZ\" selector \"ABC\"";

// A host with its output collected.
struct HostFixture : ::testing::Test {
    // Every line the host writes, in order; tests clear it before the step they check and compare
    // it whole.
    std::vector<std::string> lines;
    Host host;
    HostFixture()
    {
        // lines is declared before host, so it is destroyed after host and stays valid for
        // anything the host writes while it is torn down.
        host.setOutput([this](const std::string& line) { lines.push_back(line); });
        // Done in the constructor, before any SetUp loads the plug-in, so a start-up always finds
        // every main-table suite offered.
        offerMissingSuites(host);
    }
};

// ---- the built module on minihost --------------------------------------------------------------

struct ModuleEntry : HostFixture {
    // A failed load aborts the test here, so no test body runs against a host without the module.
    void SetUp() override { ASSERT_EQ(host.loadPlugin(), kCCNoErr); }

    // Delivers a message of the record type its caller uses.
    CCErr sendAny(const char* caller, const char* selector)
    {
        // Notifier and tool callers get records of their own types with the fields their handlers
        // read filled in; any other caller goes through the two-argument send.
        if (std::strcmp(caller, kCCNotifierCaller) == 0) {
            CCNotifierMessage message{};
            // Application-started is one of the types the plug-in registers notifiers for at
            // start-up.
            message.type = kCCApplicationStartedNotifier;
            return host.send(caller, selector, &message);
        }
        if (std::strcmp(caller, kCCToolCaller) == 0) {
            CCToolMessage message{};
            message.cursor = {10, 20};
            return host.send(caller, selector, &message);
        }
        return host.send(caller, selector);
    }

    // Nothing may remain once there is no object: no pointer in the globals slot, no suite counted
    // as acquired, no lock in memory and no pushed application context.
    void expectNothingHeld()
    {
        EXPECT_EQ(host.pluginGlobals(), nullptr);
        EXPECT_EQ(outstanding(host), 0);
        EXPECT_EQ(host.accessLocks(), 0);
        EXPECT_EQ(host.contextDepth(), 0);
    }
};

TEST_F(ModuleEntry, MessagesBeforeStartupAndAfterShutdownDoNothing)
{
    // One message for each kind of caller the entry routes, including unload, reload and
    // shut-down, plus a pair nobody serves; with no object, none may create one or write output.
    const std::pair<const char*, const char*> messages[] = {
        {kCCToolCaller, kCCMouseDownSelector}, {kCCNotifierCaller, kCCNotifySelector},
        {kCCAccessCaller, kCCUnloadSelector},  {kCCAccessCaller, kCCReloadSelector},
        {kCCInterfaceCaller, kCCShutdownSelector}, {"XYZ", "ABC"},
    };
    // Runs once before start-up and once after a full start-up and shut-down cycle; every message
    // must answer 0 both times.
    auto sendAll = [&](const char* when) {
        for (auto [caller, selector] : messages)
            EXPECT_EQ(sendAny(caller, selector), kCCNoErr) << when << ": " << caller << " / " << selector;
        expectNothingHeld();
        // gtest evaluates the streamed text only when the check fails, so lines.front() is read
        // only when lines is non-empty.
        EXPECT_TRUE(lines.empty()) << when << ": " << lines.front();
    };
    sendAll("before start-up");
    // The cycle in between proves that shut-down clears the globals slot, so later messages again
    // find no object.
    ASSERT_EQ(host.startup(), kCCNoErr);
    ASSERT_EQ(host.shutdown(), kCCNoErr);
    sendAll("after shut-down");
}

TEST_F(ModuleEntry, StartupHoldsSuitesNameNotifierAndLockUntilShutdown)
{
    ASSERT_EQ(host.startup(), kCCNoErr);
    EXPECT_NE(host.pluginGlobals(), nullptr);
    // Each row of the first and main tables must be held exactly once: 0 would mean a skipped
    // suite, 2 a double acquisition.
    for (const SuiteEntry* table : {gFirstSuites, gMainSuites})
        for (const SuiteEntry* row = table; row->name; ++row)
            EXPECT_EQ(host.acquisitions(row->name), 1) << row->name;
    EXPECT_EQ(host.acquisitions(kCCCSXSExtensionSuite), 0) << "the late table is not acquired at start-up";
    EXPECT_EQ(host.pluginName(), "Curvicraft");
    // Start-up takes one lock in memory, and shut-down gives it back.
    EXPECT_EQ(host.accessLocks(), 1);
    std::vector<std::pair<std::string, std::string>> notifiers;
    // Copies the registered notifiers as name and type pairs, so their order and spelling are
    // compared in one step.
    for (const auto& n : host.impl().notifiers)
        notifiers.emplace_back(n.name, n.type);
    // Registration order is part of the check: six notifiers, with application-started registered
    // under two names.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Curvicraft App Started Notifier", kCCApplicationStartedNotifier},
        {"Orvo_Curvicraft_Plugin", kCCApplicationStartedNotifier},
        {"Orvo_Curvicraft_Plugin", kCCRulerUnitsChangedNotifier},
        {"Orvo_Curvicraft_Plugin", kCCArtSelectionChangedNotifier},
        {"Orvo_Curvicraft_Plugin", "Orvo Curvicraft Internal Notifier"},
        {"Register Event Notify", kCCPanelSetupCompleteNotifier},
    };
    EXPECT_EQ(notifiers, expected);

    // Every dispatched message is answered 0, notifications inside a balanced application context.
    EXPECT_EQ(host.notify(kCCApplicationStartedNotifier, nullptr), kCCNoErr);
    // An unknown pair sent through PluginMain still answers 0.
    EXPECT_EQ(sendAny("XYZ", "ABC"), kCCNoErr);
    EXPECT_EQ(sendAny(kCCToolCaller, kCCMouseDownSelector), kCCNoErr);
    // The notification pushed and popped its application context, ending back at depth 0.
    EXPECT_EQ(host.contextDepth(), 0);
    EXPECT_TRUE(lines.empty()) << "the plug-in's own class answers every dispatched message: " << lines.front();

    ASSERT_EQ(host.shutdown(), kCCNoErr);
    expectNothingHeld();
}

// The address range the module occupies, from the process's memory map.
struct Range {
    // The lowest start and highest end over every mapping of the module; a begin of 0 means the
    // module is not mapped.
    std::uintptr_t begin = 0, end = 0;
    bool contains(const void* p) const
    {
        auto a = reinterpret_cast<std::uintptr_t>(p);
        // Half-open: end is the first address past the last mapping.
        return a >= begin && a < end;
    }
};

Range moduleRange()
{
    Range range;
    // Each maps line begins with start-end in hexadecimal, followed by permissions and, for file
    // mappings, the path.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        // Only lines whose path contains the module's file name count. The module may appear on
        // several lines, so the range spans all of them.
        if (line.find("/Curvicraft.so") == std::string::npos)
            continue;
        // stoull with base 16 stops at the first non-hex character, so parsing the end ignores the
        // permissions and path that follow the address.
        std::uintptr_t b = std::stoull(line.substr(0, line.find('-')), nullptr, 16);
        std::uintptr_t e = std::stoull(line.substr(line.find('-') + 1), nullptr, 16);
        // A begin of 0 doubles as unset: the first match sets it and later matches can only lower
        // it. Example: 7f00-7f10 and 7f20-7f30 give a range from 0x7f00 to 0x7f30.
        range.begin = range.begin ? std::min(range.begin, b) : b;
        range.end = std::max(range.end, e);
    }
    return range;
}

// Kept unloads without closing the library. Closed also closes it, so reload maps it anew.
// ClosedAndMoved is Closed with the old range blocked, so the reload lands at other addresses.
enum class Reopen { Kept, Closed, ClosedAndMoved };

// Inherits ModuleEntry's SetUp, so the module is loaded before each of the three modes runs.
struct UnloadReload : ModuleEntry, ::testing::WithParamInterface<Reopen> {};

TEST_P(UnloadReload, ServesAgainAfterReload)
{
    const Reopen mode = GetParam();
    ASSERT_EQ(host.startup(), kCCNoErr);
    // The object's address is kept to show that it survives unload and reload unchanged.
    void* object = host.pluginGlobals();
    const Range before = moduleRange();
    // The module must be mapped once started, or the range checks later in the test would prove
    // nothing.
    ASSERT_NE(before.begin, 0u);

    // true asks the host to close the library as well, which both Closed modes need.
    ASSERT_EQ(host.unload(mode != Reopen::Kept), kCCNoErr);
    EXPECT_EQ(outstanding(host), 0) << "unload gives the suites back";
    EXPECT_EQ(host.accessLocks(), 1) << "the lock in memory lasts until shut-down";
    EXPECT_EQ(host.pluginGlobals(), object) << "the object stays in the globals slot";
    // With the library kept, messages still reach the entry but must not reach the unloaded
    // object. A dispatch first runs acquireOptionalSuites, slot 17 in the core tests, which would
    // count suites again.
    if (mode == Reopen::Kept) {
        EXPECT_EQ(sendAny(kCCToolCaller, kCCMouseDownSelector), kCCNoErr);
        EXPECT_EQ(sendAny(kCCNotifierCaller, kCCNotifySelector), kCCNoErr);
        EXPECT_EQ(outstanding(host), 0) << "an unloaded object is not dispatched to";
    } else {
        EXPECT_EQ(moduleRange().begin, 0u) << "the library left the process";
    }

    // Keep the old address range taken so that the library must come back elsewhere, and an object
    // still pointing at the old code would fault.
    void* reserved = MAP_FAILED;
    if (mode == Reopen::ClosedAndMoved) {
        // MAP_FIXED_NOREPLACE maps exactly at the old start or fails rather than replacing an
        // existing mapping, so a failure here means the range was not free. PROT_NONE makes any
        // access to it fault.
        reserved = mmap(reinterpret_cast<void*>(before.begin), before.end - before.begin, PROT_NONE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        ASSERT_NE(reserved, MAP_FAILED);
    }

    ASSERT_EQ(host.reload(), kCCNoErr);
    const Range after = moduleRange();
    if (mode == Reopen::ClosedAndMoved) {
        // If the library came back at the same place, a stale table pointer could still work and
        // the check below would prove nothing.
        ASSERT_NE(after.begin, before.begin);
    }
    EXPECT_EQ(host.pluginGlobals(), object);
    // The object's table of virtual operations (its first word) is in the library as loaded now.
    void* table = nullptr;
    // memcpy copies the word without reading the object through a mismatched pointer type.
    std::memcpy(&table, object, sizeof table);
    ASSERT_TRUE(after.contains(table)) << "the object was not re-bound to the current code";

    // Reload acquires every start-up suite again after unload gave them all back.
    EXPECT_EQ(outstanding(host), rowsAcquiredAtStartup());
    EXPECT_EQ(sendAny(kCCNotifierCaller, kCCNotifySelector), kCCNoErr);
    EXPECT_EQ(sendAny(kCCToolCaller, kCCMouseDownSelector), kCCNoErr);
    EXPECT_EQ(host.contextDepth(), 0);
    ASSERT_EQ(host.shutdown(), kCCNoErr);
    expectNothingHeld();
    // Only the moved case reserved the range, so only that case unmaps it, after shut-down.
    if (reserved != MAP_FAILED)
        munmap(reserved, before.end - before.begin);
}

INSTANTIATE_TEST_SUITE_P(PluginEntry, UnloadReload,
                         ::testing::Values(Reopen::Kept, Reopen::Closed, Reopen::ClosedAndMoved),
                         [](const auto& info) {
                             // Names each instance after its mode in test output; default covers
                             // ClosedAndMoved.
                             switch (info.param) {
                             case Reopen::Kept: return std::string("LibraryKept");
                             case Reopen::Closed: return std::string("LibraryClosed");
                             default: return std::string("LibraryClosedAndMoved");
                             }
                         });

TEST_F(ModuleEntry, FailedSuiteAcquisitionAtStartupLeavesNothing)
{
    struct Case {
        const char* suite;
        CCErr code;
        bool reported; // non-silent codes reach the debugger output through the default reporter
    } cases[] = {
        {kCCAccessSuite, kCCCantAcquireErr, false}, // first row of the first group
        {kCCContextSuite, kCant, true},
        {kCCUserSuite, kCCSuiteNotFoundErr, false}, // last row of the first group
        {kCCArtSuite, kCant, true},                 // first row of the main table
        {kCCActionManagerSuite, kParm, true},       // last row of the main table
    };
    // Each case makes one suite fail, expects start-up to return that exact code with nothing
    // held, then lifts the failure so the next case fails only at its own row.
    for (const Case& c : cases) {
        // Cleared for each case, since each failing start-up may write one line.
        lines.clear();
        host.failAcquisitionOf(c.suite, c.code);
        EXPECT_EQ(host.startup(), c.code) << c.suite;
        expectNothingHeld();
        std::vector<std::string> expected;
        if (c.reported)
            expected.push_back(c.code == kCant ? "debug Error: plugin error CANT" : "debug Error: plugin error PARM");
        EXPECT_EQ(lines, expected) << c.suite;
        // Passing kCCNoErr lifts the forced failure for this suite.
        host.failAcquisitionOf(c.suite, kCCNoErr);
    }
    // Nothing was left counted as acquired: the next start-up acquires everything afresh.
    ASSERT_EQ(host.startup(), kCCNoErr);
    EXPECT_EQ(outstanding(host), rowsAcquiredAtStartup());
    ASSERT_EQ(host.shutdown(), kCCNoErr);
    expectNothingHeld();
}

TEST(PluginEntry, TwoHundredLifeCyclesLeaveNothingHeld)
{
    // Each cycle uses a fresh host and treats any output as a failure, so a leak or a warning that
    // only builds up over repetitions still surfaces.
    for (int cycle = 0; cycle < 200; ++cycle) {
        Host host;
        host.setOutput([](const std::string& line) { ADD_FAILURE() << line; });
        offerMissingSuites(host);
        ASSERT_EQ(host.loadPlugin(), kCCNoErr);
        ASSERT_EQ(host.startup(), kCCNoErr) << "cycle " << cycle;
        ASSERT_EQ(host.shutdown(), kCCNoErr);
        // unload(true) also closes the library, so every cycle loads the module from scratch.
        ASSERT_EQ(host.unload(true), kCCNoErr);
        // Once the library is closed, the host must list no block as still held.
        ASSERT_TRUE(host.heldBlocks().empty()) << "cycle " << cycle;
        ASSERT_EQ(outstanding(host), 0) << "cycle " << cycle;
        ASSERT_EQ(host.accessLocks(), 0) << "cycle " << cycle;
        ASSERT_EQ(host.pluginGlobals(), nullptr);
    }
}

// ---- the static core, driven with classes of the tests' own -------------------------------------

// What the recording class saw; reset by every fixture.
struct Recording {
    std::vector<int> slots;            // operations run, by slot number (0: destroyed)
    bool distinctResults = false;      // operations answer 1000 + slot instead of 0
    bool lifeCallsBase = true;         // start-up, shut-down, unload and reload also do the base's work
    bool purge = false;                // what wantsPurge answers
    // What handlePostStartup returns; the notification routing test varies it per case.
    CCErr postStartupResult = kCCNoErr;
    int throwAt = -1;                  // slot whose operation throws
    int throwKind = 0;                 // 0 ai::Error('PARM'), 1 std::bad_alloc, 2 an int
    // The host's context depth seen inside handleNotify; it stays -1 if no notification reaches
    // the handler.
    int contextDepthInNotify = -1;
};
// Global so that the static record function and the overrides made by the macro can reach it;
// every CoreEntry resets it to defaults.
Recording gRec;

class RecordingPlugin : public Plugin {
public:
    // The name set here is what name() returns, and what the rebind test expects to survive a
    // reload.
    explicit RecordingPlugin(CCPluginRef ref) noexcept : Plugin(ref) { setName("Recorder"); }
    // Re-creates the object from a snapshot of an old one. The rebind test shows that name,
    // reference, lock count, last error and held suites all come through.
    explicit RecordingPlugin(const RebindSnapshot& old) noexcept : Plugin(old) {}
    // Slot 0 marks destruction, so a sequence such as {3, 0} shows that a throwing start-up
    // destroyed the object.
    ~RecordingPlugin() override { gRec.slots.push_back(0); }

    // Start-up, shut-down, unload and reload go through life, so each records its slot and, by
    // default, also runs the base handler.
    CCErr handleStartup(CCPluginMessage* m) override { return life(3, [&] { return Plugin::handleStartup(m); }); }
    CCErr handlePostStartup() override
    {
        record(4);
        return gRec.postStartupResult;
    }
    CCErr handleShutdown(CCPluginMessage* m) override { return life(5, [&] { return Plugin::handleShutdown(m); }); }
    CCErr handleUnload(CCPluginMessage* m) override { return life(6, [&] { return Plugin::handleUnload(m); }); }
    CCErr handleReload(CCPluginMessage* m) override { return life(7, [&] { return Plugin::handleReload(m); }); }
    // Records slot 11. In the routing tests a false answer gives 0 for the purge pair and a true
    // one gives kCCWantsPurge.
    bool wantsPurge() override
    {
        record(11);
        return gRec.purge;
    }
    // Slot 17 leads every recorded dispatch because dispatchMessage calls this before routing. The
    // base version still runs, so the suites it acquires stay counted.
    void acquireOptionalSuites() override
    {
        record(17);
        Plugin::acquireOptionalSuites();
    }
    CCErr handleNotify(CCNotifierMessage*) override
    {
        // Captured here to prove the notification is handled inside exactly one pushed application
        // context.
        gRec.contextDepthInNotify = Host::current()->contextDepth();
        return record(18);
    }

// Defines one override that only records its slot; Message is the type of that override's
// parameter.
#define CC_RECORD(slot, op, Message) \
    CCErr op(Message*) override { return record(slot); }
    CC_RECORD(8, handlePropertyAcquire, void)
    CC_RECORD(9, handlePropertyRelease, void)
    CC_RECORD(19, handleDoAction, void)
    CC_RECORD(20, handleMenuGo, void)
    CC_RECORD(21, handleMenuUpdate, void)
    CC_RECORD(22, handleFilterParameters, void)
    CC_RECORD(23, handleFilterGo, void)
    CC_RECORD(24, handleGroupNotifyEdits, void)
    CC_RECORD(25, handleGroupUpdate, void)
    CC_RECORD(26, handleFormatParameters, void)
    CC_RECORD(27, handleFormatGo, void)
    CC_RECORD(28, handleFormatCheck, void)
    CC_RECORD(29, handleFormatUpdate, void)
    CC_RECORD(30, handleFormatAction, void)
    CC_RECORD(31, handleToolOptions, CCToolMessage)
    CC_RECORD(32, handleToolTrackCursor, CCToolMessage)
    CC_RECORD(33, handleToolMouseDown, CCToolMessage)
    CC_RECORD(34, handleToolMouseDrag, CCToolMessage)
    CC_RECORD(35, handleToolMouseUp, CCToolMessage)
    CC_RECORD(36, handleToolSelect, CCToolMessage)
    CC_RECORD(37, handleToolDeselect, CCToolMessage)
    CC_RECORD(38, handleToolReselect, CCToolMessage)
    CC_RECORD(39, handleToolDecreaseDiameter, CCToolMessage)
    CC_RECORD(40, handleToolIncreaseDiameter, CCToolMessage)
    CC_RECORD(41, handleEffectEditParameters, void)
    CC_RECORD(42, handleEffectGoLive, void)
    CC_RECORD(43, handleEffectInterpolate, void)
    CC_RECORD(44, handleEffectInputType, void)
    CC_RECORD(45, handleEffectConvertColorSpace, void)
    CC_RECORD(46, handleEffectScaleParameters, void)
    CC_RECORD(47, handleEffectAdjustColors, void)
    CC_RECORD(48, handleEffectMerge, void)
    CC_RECORD(49, handleTimer, void)
    CC_RECORD(50, handleClipboardGo, void)
    CC_RECORD(51, handleClipboardCanCopy, void)
    CC_RECORD(52, handleClipboardClone, void)
    CC_RECORD(53, handleClipboardDispose, void)
    CC_RECORD(54, handleWorkspaceWrite, void)
    CC_RECORD(55, handleWorkspaceRestore, void)
    CC_RECORD(56, handleWorkspaceDefault, void)
#undef CC_RECORD

private:
    // Every recorded operation passes through here. The slot is pushed before any throw, so a
    // throwing call still shows in slots.
    static CCErr record(int slot)
    {
        gRec.slots.push_back(slot);
        if (slot == gRec.throwAt) {
            // Kind 0 throws an error carrying PARM, kind 1 bad_alloc and any other kind an int.
            // The exception test expects these to come back as PARM, out-of-memory and CANT.
            if (gRec.throwKind == 0)
                throw ai::Error(kParm);
            if (gRec.throwKind == 1)
                throw std::bad_alloc();
            throw 42;
        }
        // 1000 + slot lets the routing tests tell which handler's result came back; slot 33
        // answers 1033.
        return gRec.distinctResults ? 1000 + slot : kCCNoErr;
    }
    template <class Base>
    CCErr life(int slot, Base base)
    {
        // With the base skipped, only the slot is recorded, so the routing test can send shut-down
        // and unload without changing what is held.
        if (!gRec.lifeCallsBase)
            return record(slot);
        // The base runs first, then the slot is recorded, and the base's error wins over the
        // recorded result. Example: base returns CANT and record returns 1005, so life returns
        // CANT.
        const CCErr err = base();
        const CCErr recorded = record(slot);
        return err != kCCNoErr ? err : recorded;
    }
};

// The time the test clock reports. CoreEntry starts it at 1000, and tests move it to control how
// repeated error reports are suppressed.
std::int64_t gNow = 0;

// Runs the core's entry algorithm for one class, as minihost would run the module's PluginMain.
struct CoreEntry : HostFixture {
    // Creates and rebinds RecordingPlugin; tests may replace the class, or just its create
    // function, before the first start-up.
    PluginClass pluginClass = pluginClassOf<RecordingPlugin>();
    // The globals slot as the host would keep it between calls; send writes back whatever the
    // entry leaves in it.
    void* globals = nullptr;

    CoreEntry()
    {
        // Reset for each test, so one test's settings cannot leak into the next.
        gRec = Recording{};
        gNow = 1000;
        // Replaces the core's clock, so error-report times are exactly gNow.
        Plugin::setClock([]() noexcept { return gNow; });
    }
    void SetUp() override { ASSERT_EQ(host.loadPlugin(), kCCNoErr); } // makes the plug-in reference valid
    ~CoreEntry() override
    {
        // Restored so that the shut-down below runs the base handler, gives back suites and the
        // lock, and does not throw.
        gRec.lifeCallsBase = true;
        gRec.throwAt = -1;
        // A test that leaves an object alive is shut down here, so nothing stays held after
        // teardown.
        if (globals)
            send(kCCInterfaceCaller, kCCShutdownSelector);
        // Undoes the clock installed in the constructor.
        Plugin::setClock(nullptr);
    }

    CCErr send(const char* caller, const char* selector, CCMessageHeader* header)
    {
        // Fills the header as a host's PluginMain call would: plug-in reference, basic suite and
        // the current globals.
        header->self = host.pluginRef();
        header->basic = host.basicSuite();
        header->globals = globals;
        const CCErr result = runPluginEntry(pluginClass, caller, selector, header);
        // The entry may create, keep or clear the object; copying the value back keeps this
        // fixture in step, just as the host keeps its slot.
        globals = header->globals;
        return result;
    }
    CCErr send(const char* caller, const char* selector)
    {
        CCToolMessage message{}; // large enough for every record these tests send
        return send(caller, selector, &message.d);
    }
    CCErr notify(const char* selector, const char* type)
    {
        CCNotifierMessage message{};
        message.type = type;
        return send(kCCNotifierCaller, selector, &message.d);
    }
    // Null before start-up and after shut-down.
    Plugin* plugin() const { return static_cast<Plugin*>(globals); }
    void start()
    {
        ASSERT_EQ(send(kCCInterfaceCaller, kCCStartupSelector), kCCNoErr);
        ASSERT_NE(plugin(), nullptr);
        // Clears start-up's slots, so each test's expected sequence begins with its own first
        // message.
        gRec.slots.clear();
    }
};

TEST_F(CoreEntry, UnloadedObjectIsNotDispatchedUntilReload)
{
    start();
    ASSERT_EQ(send(kCCAccessCaller, kCCUnloadSelector), kCCNoErr);
    // Unload first runs acquireOptionalSuites (17), as every dispatch does, then the unload
    // handler (6).
    EXPECT_EQ(gRec.slots, (std::vector<int>{17, 6}));
    EXPECT_EQ(outstanding(host), 0);

    gRec.slots.clear();
    // While unloaded, neither the tool message nor the notification reaches the object; not even
    // slot 17 is recorded.
    EXPECT_EQ(send(kCCToolCaller, kCCMouseDownSelector), kCCNoErr);
    EXPECT_EQ(notify(kCCNotifySelector, kCCApplicationStartedNotifier), kCCNoErr);
    EXPECT_TRUE(gRec.slots.empty()) << "reached slot " << gRec.slots.front();

    ASSERT_EQ(send(kCCAccessCaller, kCCReloadSelector), kCCNoErr);
    EXPECT_EQ(outstanding(host), rowsAcquiredAtStartup());
    EXPECT_EQ(send(kCCToolCaller, kCCMouseDownSelector), kCCNoErr);
    // Reload records only 7, with no 17 before it; the tool message that follows is dispatched as
    // usual, 17 and then mouse-down at 33.
    EXPECT_EQ(gRec.slots, (std::vector<int>{7, 17, 33}));
}

TEST_F(CoreEntry, ReloadRebindsAStaleObjectKeepingItsFields)
{
    start();
    // An error at time 50 and an extra lock give the snapshot values a fresh object would not
    // have: last error PARM at 50 and a lock count of 2.
    gNow = 50;
    plugin()->reportError(kParm, "AI Tool", "AI Mouse Down", nullptr);
    ASSERT_EQ(plugin()->setResident(true), kCCNoErr);
    ASSERT_EQ(send(kCCAccessCaller, kCCUnloadSelector), kCCNoErr);

    // What a closed and reopened library leaves: the fields intact, the first word (the table of
    // virtual operations) pointing at code that is gone.
    void* object = globals;
    // Writing 0xA5 into every byte of the first word makes any call through the old table fault.
    std::memset(object, 0xA5, sizeof(void*));
    gRec.slots.clear();
    ASSERT_EQ(send(kCCAccessCaller, kCCReloadSelector), kCCNoErr);

    EXPECT_EQ(globals, object) << "re-created in place";
    // Only slot 7: the reload handler ran through the re-created object, and a call through the
    // overwritten word would have crashed first.
    EXPECT_EQ(gRec.slots, (std::vector<int>{7})) << "the reload ran through the re-bound object";
    EXPECT_STREQ(plugin()->name(), "Recorder");
    EXPECT_EQ(plugin()->pluginRef(), host.pluginRef());
    // The start-up lock plus setResident(true) make 2, while the host still counts a single lock.
    EXPECT_EQ(plugin()->lockCount(), 2);
    EXPECT_EQ(plugin()->lastErrorCode(), kParm);
    EXPECT_EQ(plugin()->lastErrorTime(), 50);
    EXPECT_TRUE(plugin()->holdsSuites());
    EXPECT_EQ(host.accessLocks(), 1);

    // The base shut-down keeps a lock; destroying the object gives back what is left.
    ASSERT_EQ(send(kCCInterfaceCaller, kCCShutdownSelector), kCCNoErr);
    EXPECT_EQ(globals, nullptr);
    EXPECT_EQ(host.accessLocks(), 0);
    EXPECT_EQ(outstanding(host), 0);
}

TEST_F(CoreEntry, ExceptionsBecomeCodesAndReleaseWhatWasHeld)
{
    // Start-up throwing after the base took suites and the lock: the object goes, and everything with it.
    gRec.throwAt = 3;
    EXPECT_EQ(send(kCCInterfaceCaller, kCCStartupSelector), kParm);
    EXPECT_EQ(globals, nullptr);
    // 3 and then 0: the throwing handler, then the destructor.
    EXPECT_EQ(gRec.slots, (std::vector<int>{3, 0}));
    EXPECT_EQ(outstanding(host), 0);
    EXPECT_EQ(host.accessLocks(), 0);

    gRec.throwAt = -1;
    start();
    struct Case {
        int slot, kind;
        const char* caller;
        const char* selector;
        CCErr expected;
    } cases[] = {
        {33, 1, kCCToolCaller, kCCMouseDownSelector, kCCOutOfMemoryErr},
        {18, 2, kCCNotifierCaller, kCCNotifySelector, kCant},
        {18, 0, kCCNotifierCaller, kCCNotifySelector, kParm},
        {23, 0, kCCFilterCaller, kCCGoSelector, kParm},
    };
    // Each case makes one handler throw one kind. Bad_alloc must become out-of-memory, an int
    // CANT, and an error object its own code, and each must be stored as the last error.
    for (const Case& c : cases) {
        gRec.throwAt = c.slot;
        gRec.throwKind = c.kind;
        gNow += 10; // past the repeat time-out, so each one is reported
        lines.clear();
        // Notifier cases go through notify so their record carries a type; the rest go through the
        // plain send.
        EXPECT_EQ(c.caller == std::string(kCCNotifierCaller) ? notify(c.selector, "Some Notifier")
                                                            : send(c.caller, c.selector),
                  c.expected)
            << c.selector;
        EXPECT_EQ(host.contextDepth(), 0) << "the application context is popped on the way out";
        EXPECT_EQ(plugin()->lastErrorCode(), c.expected);
        EXPECT_EQ(lines.size(), 1u) << "one report through the default reporter";
    }
}

TEST_F(CoreEntry, NoMemoryForTheObject)
{
    // A create function that yields no object makes start-up answer out-of-memory, acquire nothing
    // and report !MEM once.
    pluginClass.create = [](CCPluginRef) noexcept -> Plugin* { return nullptr; };
    lines.clear();
    EXPECT_EQ(send(kCCInterfaceCaller, kCCStartupSelector), kCCOutOfMemoryErr);
    EXPECT_EQ(globals, nullptr);
    EXPECT_EQ(outstanding(host), 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"debug Error: plugin error !MEM"}));
}

TEST_F(CoreEntry, InstanceFollowsTheLifeCycle)
{
    // The production class, so its instance pointer can be followed through every stage of the
    // life cycle.
    pluginClass = pluginClassOf<CurvicraftPlugin>();
    ASSERT_EQ(send(kCCInterfaceCaller, kCCStartupSelector), kCCNoErr);
    EXPECT_EQ(CurvicraftPlugin::instance(), globals);
    EXPECT_STREQ(plugin()->name(), "Curvicraft");
    ASSERT_EQ(send(kCCAccessCaller, kCCUnloadSelector), kCCNoErr);
    EXPECT_EQ(CurvicraftPlugin::instance(), nullptr);
    ASSERT_EQ(send(kCCAccessCaller, kCCReloadSelector), kCCNoErr);
    EXPECT_EQ(CurvicraftPlugin::instance(), globals);
    ASSERT_EQ(send(kCCInterfaceCaller, kCCShutdownSelector), kCCNoErr);
    EXPECT_EQ(CurvicraftPlugin::instance(), nullptr);
    EXPECT_EQ(host.accessLocks(), 0);

    // A failed start-up destroys the object it had made the instance.
    host.failAcquisitionOf(kCCExpandSuite, kCant);
    // The code of the failed acquisition comes back unchanged.
    EXPECT_EQ(send(kCCInterfaceCaller, kCCStartupSelector), kCant);
    EXPECT_EQ(CurvicraftPlugin::instance(), nullptr);
}

TEST_F(CoreEntry, SetResidentCountsLocksAndNeverGoesBelowZero)
{
    start();
    Plugin& p = *plugin();
    // The start-up lock counts as 1.
    EXPECT_EQ(p.lockCount(), 1);
    struct Step {
        bool lock;
        int count, hostLocks;
    } steps[] = {
        {true, 2, 1}, {false, 1, 1}, {false, 0, 0}, {false, 0, 0}, {false, 0, 0}, {true, 1, 1}, {false, 0, 0},
    };
    // Each step sets or clears residency and checks the object's count and the host's lock count.
    // The host shows 1 while the count is positive and 0 at 0; further clears at 0 leave both at 0
    // and still answer kCCNoErr.
    for (const Step& s : steps) {
        EXPECT_EQ(p.setResident(s.lock), kCCNoErr);
        EXPECT_EQ(p.lockCount(), s.count);
        EXPECT_EQ(host.accessLocks(), s.hostLocks);
    }
}

TEST(PluginName, CopyNameTruncatesAndAlwaysEndsWithNul)
{
    // Made with a null reference, since copyName needs no host.
    const CurvicraftPlugin plugin(nullptr); // "Curvicraft", 10 characters
    struct Case {
        std::size_t length;
        const char* expected;
    } cases[] = {{0, ""}, {1, "C"}, {9, "Curvicraf"}, {10, "Curvicraft"}, {11, "Curvicraft"}, {255, "Curvicraft"}};
    for (const Case& c : cases) {
        // length + 2 leaves room for the characters, the NUL and one guard byte that must stay
        // 'x'.
        std::vector<char> buffer(c.length + 2, 'x');
        plugin.copyName(buffer.data(), c.length);
        const std::size_t n = std::strlen(c.expected);
        EXPECT_EQ(std::string(buffer.data()), c.expected) << c.length;
        EXPECT_EQ(buffer[n], '\0');
        if (n + 1 < buffer.size()) {
            EXPECT_EQ(buffer[n + 1], 'x') << "nothing written past the NUL";
        }
    }
}

// ---- routing ------------------------------------------------------------------------------------

struct Route {
    const char* caller;
    const char* selector;
    std::vector<int> slots; // after acquireOptionalSuites (17)
    // What dispatchMessage must return for the pair.
    CCErr result;
};

// The distinct result of a recorded slot, for example 1006 for slot 6.
constexpr CCErr R(int slot) { return 1000 + slot; }
constexpr CCErr kUnhandled = kCCUnhandledMsgErr;

TEST_F(CoreEntry, RoutingReachesTheSlotOfEveryCallerAndSelector)
{
    start();
    // Distinct results show which handler answered, and skipping the base life work stops
    // shut-down and unload from changing what is held partway through the table.
    gRec.distinctResults = true;
    gRec.lifeCallsBase = false;
    // Startup and About reach no slot and answer 0, and purge answers 0 while wantsPurge says
    // false. Pairs nobody serves, including a different case and a trailing space, answer
    // unhandled and reach no slot.
    const Route routes[] = {
        {"SP Access", "Unload", {6}, R(6)},
        {"SP Access", "Reload", {7}, R(7)},
        {"SP Interface", "Startup", {}, 0},
        {"SP Interface", "About", {}, 0},
        {"SP Interface", "Shutdown", {5}, R(5)},
        {"SP Cache", "Plug-in Purge", {11}, 0},
        {"SP Properties", "Acquire", {8}, R(8)},
        {"SP Properties", "Release", {9}, R(9)},
        {"Action Manager", "Do Action", {19}, R(19)},
        {"AI Menu", "AI Go", {20}, R(20)},
        {"AI Menu", "AI Update", {21}, R(21)},
        {"AI Filter", "AI Get Parameters", {22}, R(22)},
        {"AI Filter", "AI Go", {23}, R(23)},
        {"AI Plugin Group", "AI Notify Edits", {24}, R(24)},
        {"AI Plugin Group", "AI Update", {25}, R(25)},
        {"AI File Format", "AI Get Parameters", {26}, R(26)},
        {"AI File Format", "AI Go", {27}, R(27)},
        {"AI File Format", "AI Check", {28}, R(28)},
        {"AI File Format", "AI Update AI140", {29}, R(29)},
        {"AI File Format", "Do Action", {30}, R(30)},
        {"AI Tool", "AI Edit Options", {31}, R(31)},
        {"AI Tool", "AI Track Cursor", {32}, R(32)},
        {"AI Tool", "AI Mouse Down", {33}, R(33)},
        {"AI Tool", "AI Mouse Drag", {34}, R(34)},
        {"AI Tool", "AI Mouse Up", {35}, R(35)},
        {"AI Tool", "AI Select", {36}, R(36)},
        {"AI Tool", "AI Deselect", {37}, R(37)},
        {"AI Tool", "AI Reselect", {38}, R(38)},
        {"AI Tool", "AI Decrease Diameter", {39}, R(39)},
        {"AI Tool", "AI Increase Diameter", {40}, R(40)},
        {"AI Live Effect", "AI Live Effect Edit Parameters", {41}, R(41)},
        {"AI Live Effect", "AI Live Effect Go Live", {42}, R(42)},
        {"AI Live Effect", "AI Live Effect Interpolate Parameters", {43}, R(43)},
        {"AI Live Effect", "AI Live Effect Input Type", {44}, R(44)},
        {"AI Live Effect", "AI Live Effect Convert Color Space", {45}, R(45)},
        {"AI Live Effect", "AI Live Effect Scale Parameters", {46}, R(46)},
        {"AI Live Effect", "AI Live Effect Adjust Colors", {47}, R(47)},
        {"AI Live Effect", "AI Live Effect Handle Merge", {48}, R(48)},
        {"AI Timer", "AI Go", {49}, R(49)},
        {"AI Clipboard", "AI Go", {50}, R(50)},
        {"AI Clipboard", "AI Can Copy", {51}, R(51)},
        {"AI Clipboard", "AI Clone", {52}, R(52)},
        {"AI Clipboard", "AI Dispose", {53}, R(53)},
        {"Workspace Manager", kCCWorkspaceWriteSelector, {54}, R(54)},
        {"Workspace Manager", kCCWorkspaceRestoreSelector, {55}, R(55)},
        {"Workspace Manager", kCCWorkspaceDefaultSelector, {56}, R(56)},
        // Pairs nobody serves: an unknown caller, a selector of another caller, another case.
        {"XYZ", "ABC", {}, kUnhandled},
        {"AI Tool", "AI Go", {}, kUnhandled},
        {"AI Menu", "AI Mouse Down", {}, kUnhandled},
        {"ai tool", "AI Mouse Down", {}, kUnhandled},
        {"AI Tool", "AI Mouse Down ", {}, kUnhandled},
        {"SP Interface", "Reload", {}, kUnhandled},
        {"AI Annotation", "AI Draw", {}, kUnhandled},
    };
    for (const Route& r : routes) {
        gRec.slots.clear();
        CCToolMessage message{};
        // dispatchMessage is called directly rather than through the entry, so unserved pairs come
        // back as kCCUnhandledMsgErr rather than 0.
        EXPECT_EQ(plugin()->dispatchMessage(r.caller, r.selector, &message), r.result) << r.caller << " / " << r.selector;
        // 17 leads every expected sequence, because acquireOptionalSuites runs before routing,
        // even for pairs nobody serves.
        std::vector<int> expected{17};
        expected.insert(expected.end(), r.slots.begin(), r.slots.end());
        EXPECT_EQ(gRec.slots, expected) << r.caller << " / " << r.selector;
    }

    // With wantsPurge true, the purge pair answers kCCWantsPurge instead of 0.
    gRec.purge = true;
    CCPluginMessage message{};
    EXPECT_EQ(plugin()->dispatchMessage("SP Cache", "Plug-in Purge", &message), kCCWantsPurge);
}

TEST_F(CoreEntry, RoutingOfNotificationsInsideTheApplicationContext)
{
    start();
    gRec.distinctResults = true;
    // Application-started runs post-start-up (4) before the notifier (18). Unhandled from
    // post-start-up is ignored, while PARM ends the message with that code. Other selectors never
    // reach handleNotify: they answer post-start-up's result for application-started, and
    // unhandled otherwise.
    struct Case {
        const char* selector;
        const char* type;
        CCErr postStartup;
        std::vector<int> slots;
        CCErr result;
    } cases[] = {
        {"AI Notify", "AI Art Selection Changed Notifier", 0, {18}, R(18)},
        {"AI Notify", kCCApplicationStartedNotifier, 0, {4, 18}, R(18)},
        {"AI Notify", kCCApplicationStartedNotifier, kUnhandled, {4, 18}, R(18)},
        {"AI Notify", kCCApplicationStartedNotifier, kParm, {4}, kParm}, // a failed post-start-up ends it
        {"AI Other", kCCApplicationStartedNotifier, 0, {4}, 0},
        {"AI Other", kCCApplicationStartedNotifier, kUnhandled, {4}, kUnhandled},
        {"AI Other", "AI Art Selection Changed Notifier", 0, {}, kUnhandled},
        {"AI Notify", nullptr, 0, {18}, R(18)},
    };
    for (const Case& c : cases) {
        gRec.slots.clear();
        gRec.postStartupResult = c.postStartup;
        gRec.contextDepthInNotify = -1;
        CCNotifierMessage message{};
        message.type = c.type;
        // Streaming a null char pointer is not allowed, so a fixed label is printed instead.
        const char* label = c.type ? c.type : "(no type)";
        EXPECT_EQ(plugin()->dispatchMessage(kCCNotifierCaller, c.selector, &message), c.result) << c.selector << " " << label;
        std::vector<int> expected{17};
        expected.insert(expected.end(), c.slots.begin(), c.slots.end());
        EXPECT_EQ(gRec.slots, expected) << c.selector << " " << label;
        // Checked only when handleNotify ran, since the depth stays -1 otherwise.
        if (std::find(c.slots.begin(), c.slots.end(), 18) != c.slots.end()) {
            EXPECT_EQ(gRec.contextDepthInNotify, 1) << "handled inside the pushed context";
        }
        EXPECT_EQ(host.contextDepth(), 0) << "popped on every path";
    }
}

TEST_F(CoreEntry, RoutingAnswersOfTheBaseClass)
{
    // The base class has no handlers of its own. Tool reselect, the diameter changes and purge
    // answer 0, and the other pairs answer unhandled.
    pluginClass = pluginClassOf<Plugin>();
    start();
    const Route routes[] = {
        {"AI Tool", "AI Mouse Down", {}, kUnhandled},
        {"AI Tool", "AI Reselect", {}, 0},
        {"AI Tool", "AI Decrease Diameter", {}, 0},
        {"AI Tool", "AI Increase Diameter", {}, 0},
        {"SP Properties", "Acquire", {}, kUnhandled},
        {"SP Cache", "Plug-in Purge", {}, 0},
        {"AI Notifier", "AI Notify", {}, kUnhandled},
        {"AI Live Effect", "AI Live Effect Input Type", {}, kUnhandled},
        {"Workspace Manager", kCCWorkspaceDefaultSelector, {}, kUnhandled},
    };
    for (const Route& r : routes) {
        CCNotifierMessage message{};
        EXPECT_EQ(plugin()->dispatchMessage(r.caller, r.selector, &message), r.result) << r.caller << " / " << r.selector;
    }
    // Even the unhandled notification leaves the application context balanced.
    EXPECT_EQ(host.contextDepth(), 0);
}

TEST_F(CoreEntry, RoutingOfUnhandledMessagesWritesTheDebuggerLine)
{
    pluginClass = pluginClassOf<Plugin>();
    start();
    lines.clear();
    // Through the entry, an unserved pair answers 0 and writes exactly one debugger line.
    EXPECT_EQ(send("XYZ", "ABC"), kCCNoErr);
    EXPECT_EQ(send(kCCToolCaller, kCCReselectSelector), kCCNoErr); // handled: no line
    EXPECT_EQ(lines, (std::vector<std::string>{kUnhandledXyz}));
}

TEST_F(ModuleEntry, RoutingOfTheModuleAnswersEveryDispatchedMessage)
{
    ASSERT_EQ(host.startup(), kCCNoErr);
    EXPECT_EQ(sendAny("XYZ", "ABC"), kCCNoErr);
    EXPECT_EQ(sendAny(kCCToolCaller, kCCMouseDownSelector), kCCNoErr);
    // Workspace write covers a selector whose spelling depends on the build.
    EXPECT_EQ(sendAny(kCCWorkspaceCaller, kCCWorkspaceWriteSelector), kCCNoErr);
    EXPECT_TRUE(lines.empty()) << lines.front();
}

// ---- error reports ------------------------------------------------------------------------------

TEST_F(CoreEntry, ErrorReportsDropSilentCodesAndRepeatsWithinFiveSeconds)
{
    // reportError needs no handlers, so the base class is enough.
    pluginClass = pluginClassOf<Plugin>();
    start();
    struct Report {
        std::int64_t time;
        CCErr code;
        bool recorded;
    } reports[] = {
        {100, kParm, true},
        {104, kParm, false}, // same code within 5 seconds
        {105, kParm, true},  // 5 seconds after the last recorded one
        {106, kCant, true},  // a different code is always recorded
        {107, kParm, true},
        {108, kParm, false},
        {108, CC_FOURCC('S', 'T', 'O', 'P'), false}, // silent
        {108, 361, false},
        {108, CC_FOURCC('S', '!', 'F', 'd'), false},
        {111, kParm, false}, // still within 5 seconds of 107: the silent codes changed nothing
        {112, kParm, true},
        {112, -108, true},
        {50, -108, false}, // a clock that went back
    };
    // The clock is set before each report. A recorded report writes one line and becomes the last
    // error; a dropped one changes neither.
    for (const Report& r : reports) {
        lines.clear();
        gNow = r.time;
        const CCErr lastBefore = plugin()->lastErrorCode();
        plugin()->reportError(r.code, "AI Tool", "AI Mouse Down", nullptr);
        EXPECT_EQ(!lines.empty(), r.recorded) << r.time << " " << r.code;
        EXPECT_EQ(plugin()->lastErrorCode(), r.recorded ? r.code : lastBefore) << r.time << " " << r.code;
    }
    // 112 is the time of the last recorded report; the report dropped at 50 left the time alone.
    EXPECT_EQ(plugin()->lastErrorTime(), 112);
}

TEST_F(CoreEntry, ErrorReportsWriteTheCodeAsCharactersOrNumber)
{
    pluginClass = pluginClassOf<Plugin>();
    start();
    // The expected lines fix the format for each code: PARM as its characters, the three negative
    // or large numbers as signed decimals, and the last code, whose bytes from high to low are 0,
    // 0x41, 0 and 0, with '?' in three places.
    const std::pair<CCErr, const char*> cases[] = {
        {kParm, "debug Error: plugin error PARM"},
        {-108, "debug Error: plugin error -108"},
        {65535, "debug Error: plugin error 65535"},
        {-1, "debug Error: plugin error -1"},
        {0x00410000, "debug Error: plugin error ?A??"},
    };
    for (auto [code, line] : cases) {
        lines.clear();
        // Ten seconds between reports keeps repeat suppression from dropping any of them.
        gNow += 10;
        // Empty caller and selector; the expected line carries only the code.
        plugin()->reportError(code, "", "", nullptr);
        EXPECT_EQ(lines, (std::vector<std::string>{line}));
    }
}

// ---- the previous host version ------------------------------------------------------------------

TEST(PreviousHost, SpellingsMatchTheBuild)
{
#ifdef CURVICRAFT_PREVIOUS_HOST
    // The build macro picks one set of spellings for the panel library file and the three
    // workspace selectors, and the test pins both sets.
    EXPECT_STREQ(kPanelLibraryFileName, "PlugPlug.dll");
    EXPECT_STREQ(kCCWorkspaceWriteSelector, "Write Woskspace");
    EXPECT_STREQ(kCCWorkspaceRestoreSelector, "Restore Woskspace");
    EXPECT_STREQ(kCCWorkspaceDefaultSelector, "Default Woskspace");
#else
    EXPECT_STREQ(kPanelLibraryFileName, "PlugPlugOwl.dll");
    EXPECT_STREQ(kCCWorkspaceWriteSelector, "Write Workspace");
    EXPECT_STREQ(kCCWorkspaceRestoreSelector, "Restore Workspace");
    EXPECT_STREQ(kCCWorkspaceDefaultSelector, "Default Workspace");
#endif
}

TEST_F(CoreEntry, PreviousHostRoutesOnlyTheWorkspaceSpellingOfItsBuild)
{
    start();
#ifdef CURVICRAFT_PREVIOUS_HOST
    // The spellings of the other build, which must not route here.
    const char* other[] = {"Write Workspace", "Restore Workspace", "Default Workspace"};
#else
    const char* other[] = {"Write Woskspace", "Restore Woskspace", "Default Woskspace"};
#endif
    const char* own[] = {kCCWorkspaceWriteSelector, kCCWorkspaceRestoreSelector, kCCWorkspaceDefaultSelector};
    for (int i = 0; i < 3; ++i) {
        gRec.slots.clear();
        CCPluginMessage message{};
        // Each of the build's own spellings reaches slot 54, 55 or 56 in turn, after the usual 17.
        plugin()->dispatchMessage(kCCWorkspaceCaller, own[i], &message);
        EXPECT_EQ(gRec.slots, (std::vector<int>{17, 54 + i})) << own[i];
        gRec.slots.clear();
        // The other build's spelling records only 17 and answers unhandled.
        EXPECT_EQ(plugin()->dispatchMessage(kCCWorkspaceCaller, other[i], &message), kUnhandled) << other[i];
        EXPECT_EQ(gRec.slots, (std::vector<int>{17})) << other[i];
    }
}

} // namespace
