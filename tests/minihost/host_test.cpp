// minihost's host core: suite acquisition, the plug-in loader and its life cycle, and the services
// a plug-in calls, driven through a plug-in of the tests' own and through the suite tables.
#include "Host.h"
#include "TestFiles.h"
#include "suites/Suites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <numbers>
#include <stdexcept>

#include <sys/resource.h>
#include <unistd.h>

using namespace minihost;
namespace fs = std::filesystem;

namespace {

// Absolute folder the fixtures load the test plug-in from; HostLoader also builds the test
// library's path from it so property lists written elsewhere can point at that library.
const fs::path kTestPlugins = CURVICRAFT_TEST_PLUGINS_DIR;

// Returns the host's table for an exact name and version, or nullptr when the host refuses it.
// Each successful call raises that suite's acquisition count by one, and nothing here releases it.
template <class Suite> const Suite* acquire(Host& host, const char* name, int version)
{
    const void* table = nullptr;
    // Any code other than kCCNoErr counts as failure. The refused table pointer is never read, so
    // the result is null on every error.
    if (host.basicSuite()->AcquireSuite(name, version, &table) != kCCNoErr)
        return nullptr;
    return static_cast<const Suite*>(table);
}

// A host whose output lines are collected, loading the test plug-in.
struct HostFixture : ::testing::Test {
    // Every line the host emits, in emit order, so tests can match whole output lines.
    std::vector<std::string> lines;
    // Declared after lines, so host is built after the vector and destroyed before it. Output the
    // host emits while tearing down still has a live vector to go to.
    Host host{HostOptions{kTestPlugins, CURVICRAFT_DEFAULT_APP_DIR, {}}};
    HostFixture()
    {
        // Installed in the constructor body, before any test loads a plug-in, so no startup output
        // is lost.
        host.setOutput([this](const std::string& line) { lines.push_back(line); });
    }
    // Matches a whole line exactly; a line that merely contains the text does not count.
    bool saw(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    // The plug-in must be loaded before startup can run. A failed ASSERT here returns only from
    // start(); the calling test goes on and fails at its later expectations.
    void start()
    {
        ASSERT_EQ(host.loadPlugin("Test Plugin"), kCCNoErr);
        ASSERT_EQ(host.startup(), kCCNoErr);
    }
};

// A scratch folder for property lists, removed at the end of the test.
struct ScratchDir {
    fs::path dir;
    explicit ScratchDir(const std::string& name)
    {
        // The process id in the folder name keeps concurrently running test binaries apart. For
        // example, name "loader" in process 4242 gives minihost-loader-4242 under the temp folder.
        dir = fs::temp_directory_path() / ("minihost-" + name + "-" + std::to_string(::getpid()));
        // Clears anything left under the same name by an earlier run, so each test starts from an
        // empty folder.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~ScratchDir() { fs::remove_all(dir); }
    void write(const fs::path& rel, const std::string& text) const
    {
        // Creates the sub-folder first, so writing "good/PiPL.xml" also creates "good".
        fs::create_directories((dir / rel).parent_path());
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before any host reads it.
        std::ofstream(dir / rel) << text;
    }
};

// Builds the smallest property list the loader accepts. The arguments are pasted in unescaped, so
// pipl("Good", "PluginMain", "x.so") yields
// <name>Good</name><entry>PluginMain</entry><library>x.so</library> inside an SPEA pipl.
std::string pipl(const std::string& name, const std::string& entry, const std::string& library)
{
    return "<pipl><kind>SPEA</kind><name>" + name + "</name><entry>" + entry + "</entry><library>" + library +
           "</library></pipl>";
}

} // namespace

TEST(HostCore, OnlyOneHostAtATime)
{
    // While this host lives, Host::current() points at it.
    Host host;
    EXPECT_EQ(Host::current(), &host);
    // The second construction throws std::logic_error. The expectation after it shows that the
    // failed attempt does not take over or clear current().
    EXPECT_THROW(Host second, std::logic_error);
    EXPECT_EQ(Host::current(), &host);
}

TEST_F(HostFixture, EmitWritesLineBreaksAsEscapes)
{
    // emit joins the kind and the text with one space and writes each newline as the two
    // characters backslash and n. An empty text leaves the kind alone, with no trailing space.
    host.emit("alert", "two\nlines\n");
    host.emit("label", "");
    EXPECT_EQ(lines, (std::vector<std::string>{"alert two\\nlines\\n", "label"}));
}

TEST_F(HostFixture, SuitesAreFoundByExactNameAndVersion)
{
    const CCBasicSuite* basic = host.basicSuite();
    // Any non-null address that is not a suite table. A pointer the host leaves untouched can then
    // be told apart from one it sets to null.
    const void* sentinel = &lines;
    // One acquisition attempt each. Only an exact name and exact version succeed: one version up
    // or down fails, and so do a lower-case letter or a trailing space in the name.
    struct Case {
        const char* name;
        int version;
        CCErr expected;
    } cases[] = {
        {kCCBlocksSuite, kCCBlocksSuiteVersion, kCCNoErr},
        {kCCBlocksSuite, kCCBlocksSuiteVersion + 1, kCCSuiteNotFoundErr},
        {kCCBlocksSuite, kCCBlocksSuiteVersion - 1, kCCSuiteNotFoundErr},
        {"SP Blocks suite", kCCBlocksSuiteVersion, kCCSuiteNotFoundErr},
        {"SP Blocks Suite ", kCCBlocksSuiteVersion, kCCSuiteNotFoundErr},
        {"No Such Suite", 1, kCCSuiteNotFoundErr},
    };
    // Every case starts from the same sentinel, so a failed case that wrote into table would show
    // up.
    for (const Case& c : cases) {
        const void* table = sentinel;
        EXPECT_EQ(basic->AcquireSuite(c.name, c.version, &table), c.expected) << c.name << " " << c.version;
        if (c.expected == kCCNoErr) {
            EXPECT_NE(table, sentinel);
        } else {
            EXPECT_EQ(table, sentinel) << "a failed acquisition leaves the pointer alone";
        }
    }
    // Only the first case succeeded, so the blocks suite is held exactly once.
    EXPECT_EQ(host.acquisitions(kCCBlocksSuite), 1);
    // A release must name the version that was acquired; the wrong version is not found and leaves
    // the count at one.
    EXPECT_EQ(basic->ReleaseSuite(kCCBlocksSuite, kCCBlocksSuiteVersion + 1), kCCSuiteNotFoundErr);
    EXPECT_EQ(basic->ReleaseSuite(kCCBlocksSuite, kCCBlocksSuiteVersion), kCCNoErr);
    EXPECT_EQ(host.acquisitions(kCCBlocksSuite), 0);
    // With the count already at zero, a further release is refused and the count does not go
    // negative.
    EXPECT_NE(basic->ReleaseSuite(kCCBlocksSuite, kCCBlocksSuiteVersion), kCCNoErr) << "released more than acquired";
    EXPECT_EQ(host.acquisitions(kCCBlocksSuite), 0);

    // From here on, acquiring kCCUserSuite returns the given error instead of a table. Tests use
    // this to simulate a suite the host will not provide.
    host.failAcquisitionOf(kCCUserSuite, kCCCantAcquireErr);
    const void* table = sentinel;
    EXPECT_EQ(basic->AcquireSuite(kCCUserSuite, kCCUserSuiteVersion, &table), kCCCantAcquireErr);
    EXPECT_EQ(table, sentinel);
    // A refused acquisition is not counted, so nothing needs releasing.
    EXPECT_EQ(host.acquisitions(kCCUserSuite), 0);
    // IsEqual compares names case-sensitively, the same rule AcquireSuite applies.
    EXPECT_TRUE(basic->IsEqual("Startup", "Startup"));
    EXPECT_FALSE(basic->IsEqual("Startup", "startup"));
}

TEST_F(HostFixture, EverySuiteThePluginAcquiresAtStartupIsOffered)
{
    // The plug-in's own suite tables end in a row with a null name. Acquiring and releasing each
    // row proves the host offers every suite the plug-in asks for, and leaves every count balanced
    // at the end.
    for (const curvicraft::SuiteEntry* table : {curvicraft::gFirstSuites, curvicraft::gMainSuites})
        for (const curvicraft::SuiteEntry* row = table; row->name; ++row) {
            const void* suite = nullptr;
            EXPECT_EQ(host.basicSuite()->AcquireSuite(row->name, row->version, &suite), kCCNoErr) << row->name;
            EXPECT_NE(suite, nullptr) << row->name;
            EXPECT_EQ(host.basicSuite()->ReleaseSuite(row->name, row->version), kCCNoErr) << row->name;
        }
}

TEST_F(HostFixture, PluginLifeFromStartupToShutdown)
{
    start();
    // Startup reached the plug-in's interface handler, and the plug-in reported its result through
    // the host's output as a debug line.
    EXPECT_TRUE(saw("debug SP Interface / Startup result=0"));
    // After startup the host holds on to the value the plug-in wrote into its globals slot.
    EXPECT_NE(host.pluginGlobals(), nullptr) << "the host keeps the globals slot the plug-in filled";
    // Startup acquires each of these five suites once and keeps them until shutdown.
    for (const char* suite : {kCCAccessSuite, kCCPluginSuite, kCCNotifierSuite, kCCContextSuite, kCCBlocksSuite})
        EXPECT_EQ(host.acquisitions(suite), 1) << suite;
    // The running plug-in keeps one access reference on itself.
    EXPECT_EQ(host.accessLocks(), 1);
    EXPECT_EQ(host.pluginName(), "Test Plugin (running)");
    // Startup leaves one block, 64 bytes named "test state", held through the blocks suite.
    ASSERT_EQ(host.heldBlocks().size(), 1u);
    EXPECT_EQ(host.heldBlocks()[0].debugName, "test state");
    EXPECT_EQ(host.heldBlocks()[0].size, 64u);

    // Shutdown reaches the plug-in, and the checks below expect every count to return to zero. The
    // plug-in frees its block, the host clears the globals slot, and the access lock is given
    // back.
    EXPECT_EQ(host.shutdown(), kCCNoErr);
    EXPECT_TRUE(saw("debug SP Interface / Shutdown"));
    EXPECT_EQ(host.pluginGlobals(), nullptr);
    for (const char* suite : {kCCAccessSuite, kCCPluginSuite, kCCNotifierSuite, kCCContextSuite, kCCBlocksSuite})
        EXPECT_EQ(host.acquisitions(suite), 0) << suite;
    EXPECT_EQ(host.accessLocks(), 0);
    EXPECT_TRUE(host.heldBlocks().empty());
}

TEST_F(HostFixture, RefusedSuiteFailsStartupAndLeavesNothingHeld)
{
    // The fault is set before startup, so the plug-in's acquisition of the context suite fails
    // part-way through its startup.
    host.failAcquisitionOf(kCCContextSuite, kCCCantAcquireErr);
    ASSERT_EQ(host.loadPlugin("Test Plugin"), kCCNoErr);
    // Startup returns the refusal code unchanged rather than a generic error.
    EXPECT_EQ(host.startup(), kCCCantAcquireErr);
    EXPECT_EQ(host.pluginGlobals(), nullptr);
    // Access and notifier are back at zero, whichever of them were acquired before the refused
    // suite, and no globals or lock remain.
    EXPECT_EQ(host.acquisitions(kCCAccessSuite), 0);
    EXPECT_EQ(host.acquisitions(kCCNotifierSuite), 0);
    EXPECT_EQ(host.accessLocks(), 0);
    // A plug-in whose startup failed is not running, so shutdown succeeds without sending it a
    // Shutdown message.
    EXPECT_EQ(host.shutdown(), kCCNoErr) << "nothing runs, nothing to shut down";
    EXPECT_FALSE(saw("debug SP Interface / Shutdown"));
}

TEST_F(HostFixture, NotifierReachesActiveRegistrationsOfItsType)
{
    start();
    // A writable character buffer passed as the notification data; the plug-in prints it as a
    // string.
    char data[] = "hello";
    // Only registrations whose type name matches are called; the lines below show a different type
    // reaching nothing.
    EXPECT_EQ(host.notify("Test Notify Type", data), kCCNoErr);
    EXPECT_TRUE(saw("debug notify Test Notify Type data=hello"));
    // The plug-in's notify handler pushes an application context and pops it again before
    // returning, leaving the stack as it was.
    EXPECT_EQ(host.contextDepth(), 0) << "the plug-in popped the context it pushed";

    lines.clear();
    EXPECT_EQ(host.notify("Other Type", data), kCCNoErr);
    EXPECT_TRUE(lines.empty()) << "no registration for that type";

    // A message to the plug-in's "Test" caller; the Deactivate selector makes the plug-in switch
    // its own notifier off.
    ASSERT_EQ(host.send("Test", "Deactivate"), kCCNoErr);
    lines.clear();
    EXPECT_EQ(host.notify("Test Notify Type", data), kCCNoErr);
    EXPECT_TRUE(lines.empty()) << "an inactive notifier is skipped";
}

TEST_F(HostFixture, UnloadCloseAndReloadKeepTheGlobalsSlot)
{
    start();
    void* globals = host.pluginGlobals();
    // Unload sends the plug-in an Unload message and closes its library. The globals pointer stays
    // with the host, so a later reload can hand the same state back.
    EXPECT_EQ(host.unload(true), kCCNoErr);
    EXPECT_TRUE(saw("debug SP Access / Unload"));
    EXPECT_FALSE(host.pluginLoaded());
    EXPECT_EQ(host.acquisitions(kCCNotifierSuite), 0) << "the plug-in released its suites";
    EXPECT_EQ(host.pluginGlobals(), globals);
    // With the library closed there is no entry point to call, so the message fails with
    // kCCCantErr instead of reaching the plug-in.
    EXPECT_EQ(host.send("Test", "Alert"), kCCCantErr) << "no code to call while the library is closed";

    // Reload reopens the library and sends Reload, passing the same globals pointer. The plug-in
    // then acquires its notifier suite again.
    EXPECT_EQ(host.reload(), kCCNoErr);
    EXPECT_TRUE(host.pluginLoaded());
    EXPECT_EQ(host.pluginGlobals(), globals);
    // Startup, Unload and Reload reached the same state object through the slot.
    EXPECT_TRUE(saw("debug reload messages=2"));
    EXPECT_EQ(host.acquisitions(kCCNotifierSuite), 1);
    EXPECT_EQ(host.send("Test", "Alert"), kCCNoErr);
    // The plug-in's alert text contains a line break, which emit writes as the two characters
    // backslash and n.
    EXPECT_TRUE(saw("alert two\\nlines"));
}

TEST_F(HostFixture, PluginEditsTheDocumentThroughTheSuites)
{
    start();
    Document& doc = host.document();
    // New art goes into the first layer's container group.
    ObjectId layerGroup = doc.layers().front().group;
    // Each anchor gets its in handle on the anchor and its out handle one unit to the right. The
    // selection gets one cleared entry per segment, keeping the selection the same length as the
    // segments.
    auto addPath = [&](std::vector<CCRealPoint> anchors) {
        ObjectId id = doc.create(kCCPathArt, kCCPlaceInsideOnBottom, layerGroup);
        Art* a = doc.edit(id);
        for (const CCRealPoint& p : anchors)
            a->segments.push_back({p, p, {p.x + 1, p.y}, 1});
        a->selection.assign(anchors.size(), 0);
        return id;
    };
    ObjectId selected = addPath({{5, 0}, {10, 5}});
    ObjectId other = addPath({{5, 0}});
    // Only the first path carries the selected attribute; the second stays unselected as the
    // control.
    doc.setAttrs(selected, kCCArtSelected, kCCArtSelected);

    ASSERT_EQ(host.send("Test", "Rotate Selection"), kCCNoErr);
    // A quarter turn about (5, 5): (5, 0) -> (10, 5), (10, 5) -> (5, 10), an out handle one to the right
    // points up afterwards.
    const auto& s = doc.get(selected)->segments;
    EXPECT_NEAR(s[0].anchor.x, 10, 1e-12);
    EXPECT_NEAR(s[0].anchor.y, 5, 1e-12);
    EXPECT_NEAR(s[1].anchor.x, 5, 1e-12);
    EXPECT_NEAR(s[1].anchor.y, 10, 1e-12);
    // The out handle starts at (6, 0), or (1, -5) relative to (5, 5). A quarter turn maps it to
    // (5, 1), which lands at (10, 6).
    EXPECT_NEAR(s[0].out.x, 10, 1e-12);
    EXPECT_NEAR(s[0].out.y, 6, 1e-12);
    EXPECT_EQ(doc.get(other)->segments[0].anchor.x, 5) << "an unselected path stays";
    // Each suite the plug-in acquired for the operation has been released by the time send
    // returns.
    for (const char* suite : {kCCMatchingArtSuite, kCCMdMemorySuite, kCCRealMathSuite, kCCTransformArtSuite})
        EXPECT_EQ(host.acquisitions(suite), 0) << suite << " released after the operation";
}

TEST(HostLifetime, DestructionShutsDownAndReportsHeldBlocks)
{
    std::vector<std::string> lines;
    // Blocks still held at destruction are reported on stderr, so stderr is captured around the
    // host's whole life.
    testing::internal::CaptureStderr();
    {
        // The host lives only inside this block, so its destructor runs before the checks below.
        Host host{HostOptions{kTestPlugins, CURVICRAFT_DEFAULT_APP_DIR, {}}};
        host.setOutput([&](const std::string& line) { lines.push_back(line); });
        ASSERT_EQ(host.loadPlugin("Test Plugin"), kCCNoErr);
        ASSERT_EQ(host.startup(), kCCNoErr);
        // The Leak message makes the plug-in allocate a 10-byte block named "leaked block" and
        // keep it.
        ASSERT_EQ(host.send("Test", "Leak"), kCCNoErr);
        ASSERT_EQ(host.unload(true), kCCNoErr); // even an unloaded plug-in is shut down properly
    }
    std::string err = testing::internal::GetCapturedStderr();
    // lines is declared outside the block and so outlives the host. The last line emitted is the
    // Shutdown the destructor sends.
    EXPECT_EQ(lines.back(), "debug SP Interface / Shutdown");
    EXPECT_NE(err.find("minihost: block still held: leaked block (10 bytes)\n"), std::string::npos) << err;
    // Only the leaked block is reported. The plug-in freed "test state" during the shutdown that
    // destruction triggered.
    EXPECT_EQ(err.find("test state"), std::string::npos) << "the plug-in freed its own block at shutdown";
    // Destruction clears the current-host pointer, so a new Host may be built afterwards.
    EXPECT_EQ(Host::current(), nullptr);
}

TEST(HostLoader, ClearErrorsForBadPluginFolders)
{
    ScratchDir scratch("loader");
    // The real test plug-in library, given by absolute path so property lists in the scratch
    // folder can point at it.
    const fs::path lib = kTestPlugins / "TestPlugin" / "TestPlugin.so";
    scratch.write("good/PiPL.xml", pipl("Good", "PluginMain", lib.string()));
    // The text is cut off inside <name>, so the property list cannot be parsed.
    scratch.write("broken/PiPL.xml", "<pipl><kind>SPEA</kind><name>Broken");
    scratch.write("noentry/PiPL.xml", pipl("No Entry", "NoSuchEntry", lib.string()));
    // The library path names no existing file, so the property list parses but the library cannot
    // be opened.
    scratch.write("nolib/PiPL.xml", pipl("No Library", "PluginMain", "Missing.so"));
    scratch.write("nameless/PiPL.xml", "<pipl><kind>SPEA</kind><entry>PluginMain</entry></pipl>");
    // A kind other than SPEA is passed over, so this folder offers no plug-in by any name.
    scratch.write("otherkind/PiPL.xml", "<pipl><kind>ARPI</kind><name>Other Kind</name><entry>PluginMain</entry>"
                                        "<library>x.so</library></pipl>");
    // Each case loads by name from a folder, checks the returned code, and looks for a piece of
    // the stderr message. An empty message skips the stderr check.
    struct Case {
        fs::path dir;
        std::string name;
        CCErr expected;
        std::string message; // part of the stderr line
    } cases[] = {
        {scratch.dir, "Good", kCCNoErr, ""}, // found in a sub-folder, beside broken neighbours
        {scratch.dir / "good", "Good", kCCNoErr, ""},
        {scratch.dir / "missing", "Good", kCCCantErr, "plug-ins folder not found"},
        {scratch.dir / "good", "Bad", kCCCantErr, "no plug-in named \"Bad\""},
        {scratch.dir / "otherkind", "Other Kind", kCCCantErr, "no plug-in named"},
        {scratch.dir / "noentry", "No Entry", kCCNotImplementedErr, "no entry point \"NoSuchEntry\""},
        {scratch.dir / "nolib", "No Library", kCCCantErr, "cannot load the plug-in library"},
        {scratch.dir / "nameless", "Nameless", kCCBadParameterErr, "malformed property list: missing <name>"},
        {scratch.dir / "broken", "Broken", kCCBadParameterErr, "broken/PiPL.xml: malformed property list"},
    };
    // Only one Host may exist at a time. Building it inside the loop destroys the previous case's
    // host before the next is made.
    for (const Case& c : cases) {
        Host host{HostOptions{c.dir, CURVICRAFT_DEFAULT_APP_DIR, {}}};
        testing::internal::CaptureStderr();
        EXPECT_EQ(host.loadPlugin(c.name), c.expected) << c.name;
        std::string err = testing::internal::GetCapturedStderr();
        // Only a successful load leaves a plug-in loaded; no failure leaves a half-loaded one
        // behind.
        EXPECT_EQ(host.pluginLoaded(), c.expected == kCCNoErr) << c.name;
        if (!c.message.empty()) {
            EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
        }
    }
}

// A library the address space has no room for is a want of memory, not a broken plug-in, wherever the room
// runs out: reading the property list, building the paths, or mapping the library. With a little more room
// than the process holds, each load either succeeds or says out of memory.
TEST(HostLoader, NoRoomForTheLibraryIsOutOfMemory)
{
    // Under AddressSanitizer no realistic limit on address space would let the process run, so the
    // test cannot run there.
    if (testfiles::kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
    // The original limit is saved so it can be put back after each tightened load.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    const rlim_t page = static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    // Zero spare pages must fail. The larger margins may fail for lack of room or succeed, but
    // nothing else is allowed.
    for (rlim_t extraPages : {rlim_t{0}, rlim_t{4}, rlim_t{16}, rlim_t{64}, rlim_t{256}, rlim_t{1024}}) {
        // The Host is built before the limit is tightened, so only the load itself runs short of
        // room. It is destroyed at the end of each pass, after the limit is restored.
        Host host;
        long pages = 0;
        // The first field of /proc/self/statm is the process's whole mapped size in pages, the
        // same quantity RLIMIT_AS limits.
        std::ifstream("/proc/self/statm") >> pages;
        ASSERT_GT(pages, 0);
        rlimit tight = old;
        // The limit is the current mapped size plus the spare pages. For example, 30000 mapped
        // pages, 4 spare and 4096-byte pages give 30004 × 4096 = 122896384 bytes.
        tight.rlim_cur = (static_cast<rlim_t>(pages) + extraPages) * page;
        // Capture starts before the limit takes hold. The limit is restored before the captured
        // text is read back into a string.
        testing::internal::CaptureStderr();
        ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
        // With no name, loadPlugin looks for the default plug-in; FindsTheRealPlugin shows it
        // loads "Curvicraft".
        const CCErr err = host.loadPlugin();
        // Restored straight after the load, before any expectation. Reporting a failure then does
        // not itself run out of room.
        setrlimit(RLIMIT_AS, &old);
        const std::string said = testing::internal::GetCapturedStderr();
        if (extraPages == 0) {
            EXPECT_EQ(err, kCCOutOfMemoryErr) << said;
        } else {
            EXPECT_TRUE(err == kCCOutOfMemoryErr || err == kCCNoErr) << extraPages << " pages spare: " << said;
        }
        // A failed load must leave nothing loaded, whichever step ran out of room.
        EXPECT_EQ(host.pluginLoaded(), err == kCCNoErr);
        if (err != kCCNoErr) {
            // Retrying the same default load with the limit restored shows the failed attempt left
            // the host usable.
            EXPECT_EQ(host.loadPlugin(), kCCNoErr) << "with the room back, the same plug-in loads";
        }
    }
}

TEST(HostLoader, FindsTheRealPlugin)
{
    Host host;
    // The default load searches the application folder the default HostOptions name.
    EXPECT_EQ(host.loadPlugin(), kCCNoErr);
    EXPECT_TRUE(host.pluginLoaded());
    EXPECT_EQ(host.pluginName(), "Curvicraft");
}

TEST_F(HostFixture, BlocksAreTrackedAndBadFreesRefused)
{
    auto* blocks = acquire<CCBlocksSuite>(host, kCCBlocksSuite, kCCBlocksSuiteVersion);
    ASSERT_NE(blocks, nullptr);
    void* a = nullptr;
    void* b = nullptr;
    // Two blocks, one of 16 bytes and one of zero. A zero-sized request still succeeds and is
    // tracked like any other block.
    ASSERT_EQ(blocks->AllocateBlock(16, "first", &a), kCCNoErr);
    ASSERT_EQ(blocks->AllocateBlock(0, "empty", &b), kCCNoErr);
    // Fills the first 16 bytes with 7, so the reallocation below can show the old contents were
    // carried over.
    std::memset(a, 7, 16);
    void* grown = nullptr;
    // Reallocation moves the block to 4096 bytes under a new debug name; the host tracks it under
    // the new size and name.
    ASSERT_EQ(blocks->ReallocateBlock(a, 4096, "grown", &grown), kCCNoErr);
    EXPECT_EQ(static_cast<unsigned char*>(grown)[15], 7) << "contents survive a reallocation";
    auto held = host.heldBlocks();
    ASSERT_EQ(held.size(), 2u);
    // The held list puts the reallocated block, now named "grown", ahead of "empty".
    EXPECT_EQ(held[0].debugName, "grown");
    EXPECT_EQ(held[0].size, 4096u);
    EXPECT_EQ(held[1].debugName, "empty");

    int local = 0;
    void* untouched = &local;
    // Only addresses the suite handed out may be freed; a stack address is refused.
    EXPECT_EQ(blocks->FreeBlock(&local), kCCBadParameterErr) << "never handed out";
    // A refused reallocation leaves the out pointer as it was.
    EXPECT_EQ(blocks->ReallocateBlock(&local, 8, "x", &untouched), kCCBadParameterErr);
    EXPECT_EQ(untouched, &local);
    void* same = grown;
    // A SIZE_MAX request cannot be met. The call reports out of memory and keeps the old block,
    // with its pointer and name unchanged.
    EXPECT_EQ(blocks->ReallocateBlock(grown, SIZE_MAX, "too big", &same), kCCOutOfMemoryErr);
    EXPECT_EQ(same, grown);
    EXPECT_EQ(host.heldBlocks()[0].debugName, "grown") << "a failed reallocation keeps the block";
    EXPECT_EQ(blocks->FreeBlock(grown), kCCNoErr);
    // Once freed, the address is no longer tracked, so a second free is refused as a bad
    // parameter.
    EXPECT_EQ(blocks->FreeBlock(grown), kCCBadParameterErr) << "double free";
    EXPECT_EQ(blocks->FreeBlock(b), kCCNoErr);
    EXPECT_TRUE(host.heldBlocks().empty());
    // A SIZE_MAX allocation fails with out of memory, whether fresh or reallocated.
    EXPECT_EQ(blocks->AllocateBlock(SIZE_MAX, "huge", &b), kCCOutOfMemoryErr);
}

TEST_F(HostFixture, ContextsAndAccessRefsMustBeGivenBackInOrder)
{
    // The plug-in is loaded but not started. pluginRef() is then valid while the plug-in holds no
    // contexts or locks of its own.
    ASSERT_EQ(host.loadPlugin("Test Plugin"), kCCNoErr);
    auto* context = acquire<CCContextSuite>(host, kCCContextSuite, kCCContextSuiteVersion);
    auto* access = acquire<CCAccessSuite>(host, kCCAccessSuite, kCCAccessSuiteVersion);
    ASSERT_TRUE(context && access);
    CCAppContext outer = nullptr, inner = nullptr;
    // Contexts form a stack: only the innermost one may be popped.
    ASSERT_EQ(context->PushAppContext(host.pluginRef(), &outer), kCCNoErr);
    ASSERT_EQ(context->PushAppContext(host.pluginRef(), &inner), kCCNoErr);
    EXPECT_EQ(host.contextDepth(), 2);
    EXPECT_EQ(context->PopAppContext(outer), kCCBadParameterErr) << "not the innermost";
    EXPECT_EQ(context->PopAppContext(inner), kCCNoErr);
    EXPECT_EQ(context->PopAppContext(outer), kCCNoErr);
    // After both pops the stack is empty, so popping outer a second time is refused.
    EXPECT_EQ(context->PopAppContext(outer), kCCBadParameterErr) << "popped twice";
    EXPECT_EQ(host.contextDepth(), 0);
    CCAppContext none = nullptr;
    // Pushing a context needs a plug-in reference; null is refused.
    EXPECT_EQ(context->PushAppContext(nullptr, &none), kCCBadParameterErr);

    CCAccessRef r1 = nullptr, r2 = nullptr;
    // Each AcquirePlugin returns its own reference and adds one lock, so two calls hold two locks.
    ASSERT_EQ(access->AcquirePlugin(host.pluginRef(), &r1), kCCNoErr);
    ASSERT_EQ(access->AcquirePlugin(host.pluginRef(), &r2), kCCNoErr);
    EXPECT_EQ(host.accessLocks(), 2);
    EXPECT_EQ(access->ReleasePlugin(r1), kCCNoErr);
    // A reference that was already released is reported stale, and the lock count is not touched.
    EXPECT_EQ(access->ReleasePlugin(r1), kCCStaleHandleErr);
    EXPECT_EQ(host.accessLocks(), 1);
    EXPECT_EQ(access->ReleasePlugin(r2), kCCNoErr);
}

// ---- document suites -------------------------------------------------------------------------------

namespace {

// A host with a document and the document suites acquired as a plug-in would.
struct DocumentSuites : ::testing::Test {
    // A host with default options and no plug-in loaded; the tests call the suites themselves.
    Host host;
    // Bound after host is built, because members are initialized in declaration order.
    Document& doc = host.document();
    // The id of the document's first layer, the one art is added to unless a test adds another
    // layer.
    ObjectId layer1 = doc.layers().front().id;
    // The suites are acquired once per test in declaration order and never released, so their
    // counts stay raised for the test's length.
    const CCArtSuite& art = *acquire<CCArtSuite>(host, kCCArtSuite, kCCArtSuiteVersion);
    const CCPathSuite& path = *acquire<CCPathSuite>(host, kCCPathSuite, kCCPathSuiteVersion);
    const CCPathStyleSuite& style = *acquire<CCPathStyleSuite>(host, kCCPathStyleSuite, kCCPathStyleSuiteVersion);
    const CCMatchingArtSuite& matching =
        *acquire<CCMatchingArtSuite>(host, kCCMatchingArtSuite, kCCMatchingArtSuiteVersion);
    const CCMdMemorySuite& memory = *acquire<CCMdMemorySuite>(host, kCCMdMemorySuite, kCCMdMemorySuiteVersion);
    const CCRealMathSuite& math = *acquire<CCRealMathSuite>(host, kCCRealMathSuite, kCCRealMathSuiteVersion);
    const CCTransformArtSuite& transform =
        *acquire<CCTransformArtSuite>(host, kCCTransformArtSuite, kCCTransformArtSuiteVersion);
    const CCLayerSuite& layers = *acquire<CCLayerSuite>(host, kCCLayerSuite, kCCLayerSuiteVersion);
    const CCGroupSuite& groups = *acquire<CCGroupSuite>(host, kCCGroupSuite, kCCGroupSuiteVersion);

    // Maps a layer id to its container group, the parent for art placed directly on that layer.
    ObjectId group(ObjectId layer) const { return doc.layer(layer)->group; }

    // Adds an object at the bottom of a container, so children are listed in the order they are added.
    ObjectId add(std::int16_t type, ObjectId container, const std::string& name)
    {
        // Placing at the inside bottom appends, so a container's children come out in creation
        // order.
        ObjectId id = doc.create(type, kCCPlaceInsideOnBottom, container);
        doc.edit(id)->name = name;
        return id;
    }
    // A path through the anchors, handles retracted except where a segment is given whole.
    ObjectId addPath(ObjectId container, const std::string& name, std::vector<CCPathSegment> segments)
    {
        // Replaces the segments wholesale and sizes the selection to match, one cleared entry per
        // anchor.
        ObjectId id = add(kCCPathArt, container, name);
        Art* a = doc.edit(id);
        a->segments = std::move(segments);
        a->selection.assign(a->segments.size(), 0);
        return id;
    }
    // Anchor and both handles on the same point, so every side joining two corners is straight.
    static CCPathSegment corner(double x, double y) { return {{x, y}, {x, y}, {x, y}, 1}; }

    // Reads a list of art handles held in a memory handle and turns each into a name. A layer's
    // container group, which has no parent, appears as "layer:" plus the layer name. An id the
    // document no longer knows appears as "?". The list is disposed before returning.
    std::vector<std::string> names(CCMemoryHandle list, int32_t count)
    {
        std::vector<std::string> out;
        void* block = nullptr;
        EXPECT_EQ(memory.GetHandleBlock(list, &block), kCCNoErr);
        size_t size = 0;
        EXPECT_EQ(memory.GetHandleSize(list, &size), kCCNoErr);
        // The block must hold exactly count handles; three handles, for example, need 3 ×
        // sizeof(CCArtHandle) bytes.
        EXPECT_EQ(size, count * sizeof(CCArtHandle));
        for (int32_t i = 0; i < count; ++i) {
            const Art* a = doc.get(fromHandle(static_cast<CCArtHandle*>(block)[i]));
            out.push_back(!a ? "?" : a->parent == 0 ? "layer:" + doc.layer(a->layer)->name : a->name);
        }
        EXPECT_EQ(memory.DisposeHandle(list), kCCNoErr);
        return out;
    }
};

void expectNear(const CCRealPoint& p, double x, double y, const char* what)
{
    // A tolerance of 1e-12 allows only for floating-point rounding in the transforms.
    EXPECT_NEAR(p.x, x, 1e-12) << what;
    EXPECT_NEAR(p.y, y, 1e-12) << what;
}

} // namespace

TEST_F(DocumentSuites, MatchingArtInDocumentOrderThroughContainers)
{
    // The tree built here: layer "top" holds g1 and p4, with g1 holding p1 and compound c1 {p2,
    // p3}. Layer "bottom" holds p5 and g2. p2 and p5 are selected and p3 is locked.
    doc.layer(layer1)->name = "top";
    ObjectId layer2 = doc.addLayer("bottom");
    ObjectId g1 = add(kCCGroupArt, group(layer1), "g1");
    addPath(g1, "p1", {corner(0, 0), corner(1, 0)});
    ObjectId c1 = add(kCCCompoundPathArt, g1, "c1");
    ObjectId p2 = addPath(c1, "p2", {corner(0, 0), corner(1, 1)});
    ObjectId p3 = addPath(c1, "p3", {corner(2, 2), corner(3, 3)});
    addPath(group(layer1), "p4", {corner(5, 5), corner(6, 6)});
    ObjectId p5 = addPath(group(layer2), "p5", {corner(7, 7), corner(8, 8)});
    add(kCCGroupArt, group(layer2), "g2");
    doc.setAttrs(p2, kCCArtSelected, kCCArtSelected);
    doc.setAttrs(p5, kCCArtSelected, kCCArtSelected);
    doc.setAttrs(p3, kCCArtLocked, kCCArtLocked);

    // Unknown type with an empty mask matches every object, layer groups included.
    const CCMatchingArtSpec any{kCCUnknownArt, 0, 0};
    const CCMatchingArtSpec selPath{kCCPathArt, kCCArtSelected, kCCArtSelected};
    const CCMatchingArtSpec selectedContainers[] = {
        {kCCGroupArt, kCCArtSelected, kCCArtSelected}, {kCCCompoundPathArt, kCCArtSelected, kCCArtSelected}, selPath};
    // Matches paths where neither the locked nor the hidden bit is set. p3 is locked, so it drops
    // out.
    const CCMatchingArtSpec editablePath{kCCPathArt, kCCArtLocked | kCCArtHidden, 0};
    struct Case {
        const char* what;
        const CCMatchingArtSpec* triples;
        int16_t count;
        std::vector<std::string> expected;
    } cases[] = {
        {"everything", &any, 1, {"layer:top", "g1", "p1", "c1", "p2", "p3", "p4", "layer:bottom", "p5", "g2"}},
        {"selected paths", &selPath, 1, {"p2", "p5"}},
        // Three triples still give one list in document order, containers selected through their children.
        {"selected of three types", selectedContainers, 3, {"layer:top", "g1", "c1", "p2", "layer:bottom", "p5"}},
        {"unlocked visible paths", &editablePath, 1, {"p1", "p2", "p4", "p5"}},
        {"no triples", nullptr, 0, {}},
    };
    // count starts at -1, so a call that failed to set it would also fail the size check in
    // names().
    for (const Case& c : cases) {
        CCMemoryHandle list = nullptr;
        int32_t count = -1;
        ASSERT_EQ(matching.GetMatchingArt(c.triples, c.count, &list, &count), kCCNoErr) << c.what;
        EXPECT_EQ(names(list, count), c.expected) << c.what;
    }
    CCMemoryHandle list = nullptr;
    int32_t count = 0;
    ASSERT_EQ(matching.GetSelectedArt(&list, &count), kCCNoErr);
    // GetSelectedArt gives the same list as the three triples, selected containers included. g2 is
    // missing because it holds nothing selected.
    EXPECT_EQ(names(list, count), cases[2].expected);
    // A null triple array with a non-zero count is refused, and so is a negative count.
    EXPECT_EQ(matching.GetMatchingArt(nullptr, 1, &list, &count), kCCBadParameterErr);
    EXPECT_EQ(matching.GetMatchingArt(&any, -1, &list, &count), kCCBadParameterErr);
}

TEST_F(DocumentSuites, TransformsComposeInCallOrder)
{
    // The first segment has its anchor at (1, 0), its in handle at (1, -1) and its out handle at
    // (2, 0); the second is a corner at (3, 1).
    ObjectId p = addPath(group(layer1), "p", {{{1, 0}, {1, -1}, {2, 0}, 0}, corner(3, 1)});
    doc.edit(p)->style.stroke = Rgb{0, 0, 0};
    doc.edit(p)->style.strokeWidth = 2;
    // Translating by -o, rotating by a quarter turn and translating by o rotates about o = (1, 1).
    CCRealMatrix m;
    // MatrixSet replaces the whole matrix, while each MatrixConcat applies its step after those
    // already in it.
    math.MatrixSetTranslate(&m, -1, -1);
    math.MatrixConcatRotate(&m, std::numbers::pi / 2);
    math.MatrixConcatTranslate(&m, 1, 1);
    ASSERT_EQ(transform.TransformArt(toHandle(p), &m, 1.0, kCCTransformObjects), kCCNoErr);
    const Art* a = doc.get(p);
    // A quarter turn about (1, 1) maps (x, y) to (2 − y, x). So (1, 0) goes to (2, 1), (1, -1) to
    // (3, 1), (2, 0) to (2, 2) and (3, 1) to (1, 3).
    expectNear(a->segments[0].anchor, 2, 1, "anchor");
    expectNear(a->segments[0].in, 3, 1, "in handle");
    expectNear(a->segments[0].out, 2, 2, "out handle");
    expectNear(a->segments[1].anchor, 1, 3, "second anchor");
    EXPECT_EQ(a->style.strokeWidth, 2) << "no kCCScaleLines";

    // Scale then translate is not translate then scale.
    math.MatrixSetScale(&m, 2, 3);
    math.MatrixConcatTranslate(&m, 10, 0);
    CCRealPoint q;
    const CCRealPoint one{1, 1};
    math.MatrixXformPoint(&m, &one, &q);
    expectNear(q, 12, 3, "scale, then translate");
    math.MatrixSetTranslate(&m, 10, 0);
    math.MatrixConcatScale(&m, 2, 3);
    math.MatrixXformPoint(&m, &one, &q);
    expectNear(q, 22, 3, "translate, then scale");

    // MatrixConcat(m, other) is m then other, also when the result is an operand.
    CCRealMatrix rot, shift;
    math.MatrixSetRotate(&rot, std::numbers::pi / 2);
    math.MatrixSetTranslate(&shift, 5, 0);
    // The result pointer is also the first operand. The rotation takes (1, 1) to (-1, 1), and the
    // shift by 5 gives (4, 1).
    math.MatrixConcat(&rot, &shift, &rot);
    math.MatrixXformPoint(&rot, &one, &q);
    expectNear(q, 4, 1, "rotate, then shift");
    // Inverts in place and returns true. Mapping (4, 1) through the inverse, with the same point
    // as input and output, returns (1, 1).
    ASSERT_TRUE(math.MatrixInvert(&rot));
    math.MatrixXformPoint(&rot, &q, &q);
    expectNear(q, 1, 1, "inverse");
    // The tx field is the fifth value. The four before it, (1, 2, 2, 4), have determinant 1×4 −
    // 2×2 = 0, so there is no inverse.
    CCRealMatrix singular{1, 2, 2, 4, 7, 8};
    EXPECT_FALSE(math.MatrixInvert(&singular));
    EXPECT_EQ(singular.tx, 7) << "a singular matrix is left alone";

    // Containers are transformed through; stroke widths follow the line scale.
    ObjectId g = add(kCCGroupArt, group(layer1), "g");
    ObjectId c = add(kCCCompoundPathArt, g, "c");
    ObjectId inner = addPath(c, "inner", {corner(1, 2)});
    doc.edit(inner)->style.strokeWidth = 1.5;
    math.MatrixSetScale(&m, 2, 2);
    // The scale reaches the path through both the group and the compound path. Because
    // kCCScaleLines is set, the stroke width of 1.5 is multiplied by the line scale 2, giving 3.
    ASSERT_EQ(transform.TransformArt(toHandle(g), &m, 2.0, kCCTransformObjects | kCCScaleLines), kCCNoErr);
    expectNear(doc.get(inner)->segments[0].anchor, 2, 4, "nested path");
    EXPECT_EQ(doc.get(inner)->style.strokeWidth, 3);

    // Scaling the anchor (2, 4) by 1e308 would give 4e308, past the largest double. The whole
    // transform is refused before any point changes.
    CCRealMatrix huge{1e308, 0, 0, 1e308, 0, 0};
    EXPECT_EQ(transform.TransformArt(toHandle(g), &huge, 1.0, kCCTransformObjects), kCCBadParameterErr);
    expectNear(doc.get(inner)->segments[0].anchor, 2, 4, "an overflowing transform changes nothing");
}

TEST_F(DocumentSuites, RealMathFormulas)
{
    const CCRealPoint o{1, 1}, p{1, 3};
    // From (1, 1) to (1, 3) the step is (0, 2): straight up, an angle of π/2 and a length of 2.
    EXPECT_DOUBLE_EQ(math.PointAngle(&o, &p), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(math.PointLength(&o, &p), 2);
    CCRealPoint r;
    // Length 2 at angle π lands at (-2, 0).
    math.PointLengthAngle(2, std::numbers::pi, &r);
    expectNear(r, -2, 0, "polar");
    // A quarter of the way from (1, 1) to (1, 3) gives (1, 1.5).
    math.PointInterpolate(&o, &p, 0.25, &r);
    expectNear(r, 1, 1.5, "interpolate");
    struct Division {
        double a, b, expected;
    } divisions[] = {
        {6, 3, 2}, {1, 0, 1.7976931348623158e+307}, {-1, 0, -1.7976931348623158e+307}, {0, 0, 1.7976931348623158e+307}};
    // A zero divisor gives a large finite value rather than infinity or NaN. It is negative only
    // for a negative dividend, and 0/0 comes out positive.
    for (const Division& d : divisions)
        EXPECT_EQ(math.RealDivide(d.a, d.b), d.expected) << d.a << " / " << d.b;
    const CCRealRect rect{0, 10, 5, 0};
    const CCRealPoint edge{5, 10}, outside{5.0000001, 5};
    // A point on the rectangle's corner counts as inside; one a tenth of a millionth past the
    // right edge does not.
    EXPECT_TRUE(math.PointInRect(&edge, &rect));
    EXPECT_FALSE(math.PointInRect(&outside, &rect));
}

TEST_F(DocumentSuites, PathOperationsAtTheirBounds)
{
    // Three corners at x = 0, 1, 2. The cases run in order on this one path, each starting from
    // the anchors the previous case left.
    ObjectId id = addPath(group(layer1), "p", {corner(0, 0), corner(1, 0), corner(2, 0)});
    CCArtHandle p = toHandle(id);
    // Room for four segments, more than any read below asks for.
    CCPathSegment out[4];
    // Four corners at (9, 9), used as the source for writes and inserts.
    const CCPathSegment buf[4] = {corner(9, 9), corner(9, 9), corner(9, 9), corner(9, 9)};
    // A NaN coordinate, which every write or insert must refuse without touching the path.
    const CCPathSegment nan[1] = {corner(std::numeric_limits<double>::quiet_NaN(), 0)};
    // Each case records the x of every anchor after its call, so a refused call is shown to leave
    // the path unchanged.
    struct Case {
        const char* what;
        std::function<CCErr()> call;
        CCErr expected;
        std::vector<double> anchorsX; // the path afterwards
    } cases[] = {
        {"read all", [&] { return path.GetPathSegments(p, 0, 3, out); }, kCCNoErr, {0, 1, 2}},
        {"read past the end", [&] { return path.GetPathSegments(p, 1, 3, out); }, kCCBadParameterErr, {0, 1, 2}},
        {"read negative", [&] { return path.GetPathSegments(p, -1, 1, out); }, kCCBadParameterErr, {0, 1, 2}},
        {"read nothing at the end", [&] { return path.GetPathSegments(p, 3, 0, nullptr); }, kCCNoErr, {0, 1, 2}},
        {"write across the end appends", [&] { return path.SetPathSegments(p, 2, 2, buf); }, kCCNoErr, {0, 1, 9, 9}},
        {"write with a gap", [&] { return path.SetPathSegments(p, 5, 1, buf); }, kCCBadParameterErr, {0, 1, 9, 9}},
        {"write NaN", [&] { return path.SetPathSegments(p, 0, 1, nan); }, kCCBadParameterErr, {0, 1, 9, 9}},
        {"insert at the front",
         [&] { return path.InsertPathSegments(p, 0, 1, nan); },
         kCCBadParameterErr,
         {0, 1, 9, 9}},
        {"insert past the end",
         [&] { return path.InsertPathSegments(p, 5, 1, buf); },
         kCCBadParameterErr,
         {0, 1, 9, 9}},
        {"insert at the end", [&] { return path.InsertPathSegments(p, 4, 1, buf); }, kCCNoErr, {0, 1, 9, 9, 9}},
        {"delete past the end", [&] { return path.DeletePathSegments(p, 3, 3); }, kCCBadParameterErr, {0, 1, 9, 9, 9}},
        {"delete the middle", [&] { return path.DeletePathSegments(p, 1, 3); }, kCCNoErr, {0, 9}},
        {"grow copies the last anchor", [&] { return path.SetPathSegmentCount(p, 4); }, kCCNoErr, {0, 9, 9, 9}},
        {"negative count", [&] { return path.SetPathSegmentCount(p, -1); }, kCCBadParameterErr, {0, 9, 9, 9}},
        {"shrink", [&] { return path.SetPathSegmentCount(p, 1); }, kCCNoErr, {0}},
    };
    // Writing two segments from index 2 of a 3-anchor path overwrites index 2 and appends index 3,
    // giving {0, 1, 9, 9}. Deleting 3 segments from index 1 of {0, 1, 9, 9, 9} removes indices 1
    // to 3 and leaves {0, 9}.
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), c.expected) << c.what;
        const Art* a = doc.get(id);
        std::vector<double> xs;
        for (const CCPathSegment& s : a->segments)
            xs.push_back(s.anchor.x);
        EXPECT_EQ(xs, c.anchorsX) << c.what;
        // After every call, refused or not, the selection holds one entry per anchor.
        EXPECT_EQ(a->selection.size(), a->segments.size()) << c.what;
    }

    // The 16-bit anchor limit: a path may hold exactly kCCMaxPathSegments anchors, never more.
    std::vector<CCPathSegment> many(kCCMaxPathSegments - 1, corner(0, 0));
    // The write starts at index 0 and overwrites the single remaining anchor before appending, so
    // the path ends up with exactly kCCMaxPathSegments − 1 anchors.
    ASSERT_EQ(path.SetPathSegments(p, 0, static_cast<int16_t>(many.size()), many.data()), kCCNoErr);
    // Inserting two would make kCCMaxPathSegments + 1, so it is refused. Writing two from index
    // kCCMaxPathSegments − 1 appends both and reaches the same count.
    EXPECT_EQ(path.InsertPathSegments(p, 0, 2, buf), kCCTooManySegmentsErr);
    EXPECT_EQ(path.SetPathSegments(p, kCCMaxPathSegments - 1, 2, buf), kCCTooManySegmentsErr);
    EXPECT_EQ(doc.get(id)->segments.size(), many.size()) << "a refused write changes nothing";
    // One more insert reaches the limit exactly, which is allowed.
    EXPECT_EQ(path.InsertPathSegments(p, 0, 1, buf), kCCNoErr);
    int16_t count = 0;
    ASSERT_EQ(path.GetPathSegmentCount(p, &count), kCCNoErr);
    EXPECT_EQ(count, kCCMaxPathSegments);
    EXPECT_EQ(doc.get(id)->selection.size(), std::size_t(kCCMaxPathSegments));
}

TEST_F(DocumentSuites, ReverseAndAnchorSelectionFollowTheDocumentRules)
{
    ObjectId g = add(kCCGroupArt, group(layer1), "g");
    // The first anchor sits at (0, 0), with its in handle at (-1, 0) and its out handle at (1, 1).
    ObjectId id = addPath(g, "p", {{{0, 0}, {-1, 0}, {1, 1}, 0}, corner(5, 0), corner(9, 9)});
    CCArtHandle p = toHandle(id);
    // Selecting only one handle of one anchor is enough to select the path, and through it the
    // group that holds it.
    ASSERT_EQ(path.SetPathSegmentSelected(p, 0, kCCSegmentOutSelected), kCCNoErr);
    EXPECT_EQ(doc.get(id)->attrs & kCCArtSelected, kCCArtSelected);
    EXPECT_EQ(doc.get(g)->attrs & kCCArtSelected, kCCArtSelected) << "the group is selected through its child";
    // Index 3 is past the three anchors, and 5 is not a valid selection state; both are refused.
    EXPECT_EQ(path.SetPathSegmentSelected(p, 3, kCCSegmentPointSelected), kCCBadParameterErr);
    EXPECT_EQ(path.SetPathSegmentSelected(p, 0, 5), kCCBadParameterErr);

    // Reversing reverses the anchor order and swaps each segment's in and out handles. The old
    // first anchor ends up at index 2.
    ASSERT_EQ(path.ReversePathSegments(p), kCCNoErr);
    const Art* a = doc.get(id);
    EXPECT_EQ(a->segments[0].anchor.x, 9);
    expectNear(a->segments[2].in, 1, 1, "the old out handle arrives now");
    expectNear(a->segments[2].out, -1, 0, "the old in handle leaves now");
    int16_t state = 0;
    ASSERT_EQ(path.GetPathSegmentSelected(p, 2, &state), kCCNoErr);
    // The selection state moves with the handle: the out-selected handle became the in handle, so
    // the state reads in-selected.
    EXPECT_EQ(state, kCCSegmentInSelected) << "the selected handle is the same point, now the in handle";

    // Clearing the path's selected attribute clears every anchor's selection, and the group, left
    // without a selected child, loses its own.
    ASSERT_EQ(art.SetArtUserAttr(p, kCCArtSelected, 0), kCCNoErr);
    EXPECT_EQ(doc.get(g)->attrs & kCCArtSelected, 0);
    EXPECT_EQ(doc.get(id)->selection, (std::vector<std::int16_t>{0, 0, 0}));
    // state is reused as the count output. Asking a group for a path count is refused.
    EXPECT_EQ(path.GetPathSegmentCount(toHandle(g), &state), kCCBadParameterErr) << "a group is not a path";
}

// Selected "as a whole" follows the anchors: every anchor selected one call at a time makes it (the counts kept
// between calls stay right when something else changes the path in between), an unselected anchor inserted or
// one anchor cleared takes it away, while the path stays selected.
TEST_F(DocumentSuites, WholeSelectionFollowsTheAnchors)
{
    ObjectId g = add(kCCGroupArt, group(layer1), "g");
    // Four anchors, all unselected to start with.
    ObjectId id = addPath(g, "p", {corner(0, 0), corner(5, 0), corner(9, 9), corner(9, 0)});
    CCArtHandle p = toHandle(id);
    // True when the path carries the fully-selected attribute.
    auto whole = [&] { return (doc.get(id)->attrs & kCCArtFullySelected) != 0; };
    // The calls select anchors 0, 1 and 2, and anchor 3 is set directly after the second call. The
    // path first counts as whole right after the call on anchor 2, which is why whole() is
    // expected true only when i is 3.
    for (int16_t i = 0; i < 4; ++i) {
        EXPECT_EQ(whole(), i == 3) << "anchor 3 was selected by another change before the call on anchor 2";
        ASSERT_EQ(path.SetPathSegmentSelected(p, i, kCCSegmentInAndOutSelected), kCCNoErr);
        if (i == 1) // a change between the calls: the count is taken again
            doc.edit(id)->selection[3] = kCCSegmentPointSelected;
    }
    EXPECT_TRUE(whole());
    EXPECT_EQ(doc.get(g)->attrs & kCCArtFullySelected, kCCArtFullySelected);
    const CCPathSegment added = corner(2, 2);
    // The inserted anchor is unselected, so the path stops being whole but stays selected, and the
    // group loses full selection.
    ASSERT_EQ(path.InsertPathSegments(p, 1, 1, &added), kCCNoErr);
    EXPECT_FALSE(whole()) << "the new anchor is not selected";
    EXPECT_EQ(doc.get(id)->attrs & kCCArtSelected, kCCArtSelected);
    EXPECT_EQ(doc.get(g)->attrs & kCCArtFullySelected, 0);
    // The new anchor is now at index 1; selecting it makes all five anchors selected again.
    ASSERT_EQ(path.SetPathSegmentSelected(p, 1, kCCSegmentPointSelected), kCCNoErr);
    EXPECT_TRUE(whole());
    // Clearing the last anchor, index 4, is enough to end full selection.
    ASSERT_EQ(path.SetPathSegmentSelected(p, 4, kCCSegmentNotSelected), kCCNoErr);
    EXPECT_FALSE(whole());
    for (int16_t i = 0; i < 5; ++i)
        ASSERT_EQ(path.SetPathSegmentSelected(p, i, kCCSegmentNotSelected), kCCNoErr);
    // With every anchor cleared the path is no longer selected at all.
    EXPECT_EQ(doc.get(id)->attrs & kCCArtSelected, 0) << "no anchor selected: not selected";
}

TEST_F(DocumentSuites, StaleHandlesAfterDisposeAreRefused)
{
    ObjectId g = add(kCCGroupArt, group(layer1), "g");
    ObjectId id = addPath(g, "p", {corner(0, 0), corner(1, 0)});
    // Handles for the path and for its group; disposing the group disposes the path with it.
    CCArtHandle p = toHandle(id), gh = toHandle(g);
    EXPECT_TRUE(art.ValidArt(p));
    ASSERT_EQ(art.DisposeArt(gh), kCCNoErr);
    EXPECT_FALSE(art.ValidArt(p));
    EXPECT_FALSE(art.ValidArt(nullptr));
    int16_t n = 0;
    CCPathStyle ps{};
    CCBool32 flag = 0;
    CCArtHandle h = nullptr;
    CCRealMatrix identity{1, 0, 0, 1, 0, 0};
    CCRealRect r{};
    // Every call made with a disposed handle fails as stale, including a second DisposeArt of the
    // group. The calls run left to right, since a braced list evaluates its elements in order.
    for (CCErr err : {path.GetPathSegmentCount(p, &n), path.SetPathClosed(p, 1), path.ReversePathSegments(p),
                      art.GetArtType(p, &n), art.GetArtParent(p, &h), art.SetArtUserAttr(p, 1, 1), art.DisposeArt(gh),
                      art.GetArtTransformBounds(p, nullptr, 0, &r), art.NewArt(kCCPathArt, kCCPlaceAbove, p, &h),
                      style.GetPathStyle(p, &ps), transform.TransformArt(p, &identity, 1, kCCTransformObjects),
                      groups.GetGroupClipped(gh, &flag)})
        EXPECT_EQ(err, kCCStaleHandleErr);

    CCMemoryHandle m = nullptr;
    // Memory handles follow the same rule: once disposed, any further use is stale.
    ASSERT_EQ(memory.NewHandle(8, &m), kCCNoErr);
    ASSERT_EQ(memory.DisposeHandle(m), kCCNoErr);
    size_t size = 0;
    EXPECT_EQ(memory.DisposeHandle(m), kCCStaleHandleErr) << "double dispose";
    EXPECT_EQ(memory.GetHandleSize(m, &size), kCCStaleHandleErr);

    // With no document, art and layer calls report the missing document instead of looking at
    // their handle.
    host.setDocument(nullptr);
    EXPECT_EQ(art.GetArtType(p, &n), kCCNoDocumentErr);
    int32_t count = 0;
    EXPECT_EQ(layers.CountLayers(&count), kCCNoDocumentErr);
}

TEST_F(DocumentSuites, ArtTreeCreationAndBounds)
{
    CCArtHandle top = nullptr, below = nullptr, inside = nullptr, g = nullptr;
    // A group with no reference object, placed above all the current layer's art.
    ASSERT_EQ(art.NewArt(kCCGroupArt, kCCPlaceAboveAll, nullptr, &g), kCCNoErr);
    // top and below are placed beside g and inside is placed in it, so the layer group's children
    // run top, g, below.
    ASSERT_EQ(art.NewArt(kCCPathArt, kCCPlaceAbove, g, &top), kCCNoErr);
    ASSERT_EQ(art.NewArt(kCCPathArt, kCCPlaceBelow, g, &below), kCCNoErr);
    ASSERT_EQ(art.NewArt(kCCPathArt, kCCPlaceInsideOnTop, g, &inside), kCCNoErr);
    CCArtHandle h = nullptr, layerGroup = nullptr;
    CCLayerHandle current = nullptr;
    ASSERT_EQ(layers.GetCurrentLayer(&current), kCCNoErr);
    ASSERT_EQ(art.GetFirstArtOfLayer(current, &layerGroup), kCCNoErr);
    // Walking the layer group's children from first sibling to last returns top, g, below, and
    // then null.
    ASSERT_EQ(art.GetArtFirstChild(layerGroup, &h), kCCNoErr);
    EXPECT_EQ(h, top);
    ASSERT_EQ(art.GetArtSibling(h, &h), kCCNoErr);
    EXPECT_EQ(h, g);
    ASSERT_EQ(art.GetArtSibling(h, &h), kCCNoErr);
    EXPECT_EQ(h, below);
    ASSERT_EQ(art.GetArtSibling(h, &h), kCCNoErr);
    EXPECT_EQ(h, nullptr);
    ASSERT_EQ(art.GetArtPriorSibling(top, &h), kCCNoErr);
    EXPECT_EQ(h, nullptr);
    ASSERT_EQ(art.GetArtParent(inside, &h), kCCNoErr);
    EXPECT_EQ(h, g);
    // A layer's container group is the root of its tree and reports no parent.
    ASSERT_EQ(art.GetArtParent(layerGroup, &h), kCCNoErr);
    EXPECT_EQ(h, nullptr) << "a layer group has no parent";

    // These placements are refused: inside a path, beside a layer group, relative to no object,
    // and an unknown art type.
    EXPECT_EQ(art.NewArt(kCCPathArt, kCCPlaceInsideOnTop, top, &h), kCCBadParameterErr) << "inside a path";
    EXPECT_EQ(art.NewArt(kCCPathArt, kCCPlaceAbove, layerGroup, &h), kCCBadParameterErr) << "beside a layer group";
    EXPECT_EQ(art.NewArt(kCCPathArt, kCCPlaceAbove, nullptr, &h), kCCBadParameterErr);
    EXPECT_EQ(art.NewArt(99, kCCPlaceAboveAll, nullptr, &h), kCCBadParameterErr);
    // The layer group itself cannot be disposed.
    EXPECT_EQ(art.DisposeArt(layerGroup), kCCBadParameterErr);
    // Moving g inside its own child would make a cycle, so it is refused.
    EXPECT_EQ(art.ReorderArt(g, kCCPlaceInsideOnTop, inside), kCCBadParameterErr);
    // A layer group cannot be set clipped, while an ordinary group can.
    EXPECT_EQ(groups.SetGroupClipped(layerGroup, 1), kCCBadParameterErr);
    ASSERT_EQ(groups.SetGroupClipped(g, 1), kCCNoErr);
    EXPECT_TRUE(doc.get(fromHandle(g))->clipped);

    // The first segment's handles reach (-1, 0) and (0, 5); the second is a corner at (4, 2). Only
    // inside lies in g, so g's bounds come from these points.
    const CCPathSegment segs[] = {{{0, 0}, {-1, 0}, {0, 5}, 1}, corner(4, 2)};
    ASSERT_EQ(path.SetPathSegments(inside, 0, 2, segs), kCCNoErr);
    ASSERT_EQ(path.SetPathSegments(top, 0, 1, &segs[1]), kCCNoErr);
    CCRealRect r{};
    // Handles count towards the bounds. x runs from -1 to 4 and y from 0 to 5, with top holding
    // the larger y, giving left -1, top 5, right 4, bottom 0.
    ASSERT_EQ(art.GetArtTransformBounds(g, nullptr, 0, &r), kCCNoErr);
    EXPECT_EQ((std::vector<double>{r.left, r.top, r.right, r.bottom}), (std::vector<double>{-1, 5, 4, 0}))
        << "the handles count; top is the largest y";
    CCRealMatrix shift{1, 0, 0, -1, 10, 0};
    // The matrix maps (x, y) to (x + 10, −y). x then spans 9 to 14 and y spans 0 to −5, so top
    // becomes 0 and bottom −5.
    ASSERT_EQ(art.GetArtTransformBounds(g, &shift, 0, &r), kCCNoErr);
    EXPECT_EQ((std::vector<double>{r.left, r.top, r.right, r.bottom}), (std::vector<double>{9, 0, 14, -5}));

    CCArtHandle copy = nullptr;
    // The copy goes below all art, has the same bounds as g and gets a new id.
    ASSERT_EQ(art.DuplicateArt(g, kCCPlaceBelowAll, nullptr, &copy), kCCNoErr);
    ASSERT_EQ(art.GetArtTransformBounds(copy, nullptr, 0, &r), kCCNoErr);
    EXPECT_EQ(r.left, -1) << "the copy holds the same geometry";
    EXPECT_NE(fromHandle(copy), fromHandle(g));
}

TEST_F(DocumentSuites, LayersAndPathStyles)
{
    // The test expects this new layer not to be editable.
    ObjectId layer2 = doc.addLayer("Second", false, true);
    int32_t count = 0;
    ASSERT_EQ(layers.CountLayers(&count), kCCNoErr);
    EXPECT_EQ(count, 2);
    CCLayerHandle l = nullptr, next = nullptr;
    ASSERT_EQ(layers.GetFirstLayer(&l), kCCNoErr);
    ASSERT_EQ(layers.GetNextLayer(l, &next), kCCNoErr);
    EXPECT_EQ(next, toLayerHandle(layer2));
    ASSERT_EQ(layers.GetNextLayer(next, &next), kCCNoErr);
    EXPECT_EQ(next, nullptr);
    // Layers are numbered from zero, so with two layers index 2 is out of range and index 1 is
    // "Second".
    EXPECT_EQ(layers.GetNthLayer(2, &l), kCCBadParameterErr);
    ASSERT_EQ(layers.GetNthLayer(1, &l), kCCNoErr);
    const char* title = nullptr;
    CCBool32 editable = 1;
    ASSERT_EQ(layers.GetLayerTitle(l, &title), kCCNoErr);
    EXPECT_STREQ(title, "Second");
    ASSERT_EQ(layers.GetLayerEditable(l, &editable), kCCNoErr);
    EXPECT_FALSE(editable);
    ASSERT_EQ(layers.SetLayerVisible(l, 0), kCCNoErr);
    EXPECT_FALSE(doc.layer(layer2)->visible);
    // Changing visibility leaves the editable flag as it was.
    EXPECT_FALSE(doc.layer(layer2)->editable) << "the other flag is kept";
    // An id that names no layer gives a stale handle.
    EXPECT_EQ(layers.SetCurrentLayer(toLayerHandle(12345)), kCCStaleHandleErr);

    CCArtHandle p = toHandle(addPath(group(layer1), "p", {corner(0, 0)}));
    CCPathStyle s{};
    ASSERT_EQ(style.GetPathStyle(p, &s), kCCNoErr);
    // A new path has fill paint on and stroke paint off.
    EXPECT_TRUE(s.fillPaint);
    EXPECT_FALSE(s.strokePaint);
    s.strokePaint = 1;
    s.strokeColor = CCColor{0, 1, 0.5, 0};
    s.strokeWidth = 4;
    s.fillPaint = 0;
    // With fill paint off, the stored fill is empty. The colour {0, 1, 0.5, 0} is stored as Rgb{1,
    // 0.5, 0}.
    ASSERT_EQ(style.SetPathStyle(p, &s), kCCNoErr);
    const PathStyle& stored = doc.get(fromHandle(p))->style;
    EXPECT_FALSE(stored.fill.has_value());
    ASSERT_TRUE(stored.stroke.has_value());
    EXPECT_EQ(*stored.stroke, (Rgb{1, 0.5, 0}));
    EXPECT_EQ(stored.strokeWidth, 4);
    // A negative stroke width is refused, and so is a colour component above 1. Neither refusal
    // changes the stored style.
    s.strokeWidth = -1;
    EXPECT_EQ(style.SetPathStyle(p, &s), kCCBadParameterErr);
    s.strokeWidth = 1;
    s.strokeColor.red = 2;
    EXPECT_EQ(style.SetPathStyle(p, &s), kCCBadParameterErr);
    EXPECT_EQ(doc.get(fromHandle(p))->style.strokeWidth, 4) << "a refused style changes nothing";
}

namespace {

// Points of a closed contour's curves, sampled at a few parameters.
std::vector<CCRealPoint> sampleClosed(const std::vector<CCPathSegment>& s)
{
    // Four samples per curve. t = 1 is left out because it equals the next curve's t = 0.
    std::vector<CCRealPoint> out;
    for (std::size_t k = 0; k < s.size(); ++k) {
        const CCPathSegment& a = s[k];
        // Each curve runs from a's anchor through a's out handle and b's in handle to b's anchor.
        // The index wraps, so the last curve closes back to the first anchor.
        const CCPathSegment& b = s[(k + 1) % s.size()];
        for (double t : {0.0, 0.25, 0.5, 0.75}) {
            double u = 1 - t;
            // The cubic Bézier in Bernstein form. At t = 0.5, for example, the weights are 1/8,
            // 3/8, 3/8 and 1/8.
            out.push_back(
                {u * u * u * a.anchor.x + 3 * u * u * t * a.out.x + 3 * u * t * t * b.in.x + t * t * t * b.anchor.x,
                 u * u * u * a.anchor.y + 3 * u * u * t * a.out.y + 3 * u * t * t * b.in.y + t * t * t * b.anchor.y});
        }
    }
    return out;
}

// The shoelace formula: positive for counter-clockwise order with y up, negative for clockwise.
// The unit square (0,0), (1,0), (1,1), (0,1) sums to 0 + 1 + 1 + 0 = 2, giving an area of 1.
double signedArea(const std::vector<CCRealPoint>& poly)
{
    double area = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const CCRealPoint& p = poly[i];
        const CCRealPoint& q = poly[(i + 1) % poly.size()];
        area += p.x * q.y - q.x * p.y;
    }
    return area / 2;
}

} // namespace

TEST_F(DocumentSuites, ExpandStrokeOfOpenPathsGivesButtCappedOutlines)
{
    // Each case's expected outline is for stroke width 2, that is one unit either side of the
    // path.
    const CCExpandSuite& expand = *acquire<CCExpandSuite>(host, kCCExpandSuite, kCCExpandSuiteVersion);
    struct Case {
        const char* what;
        std::vector<CCPathSegment> path;
        std::vector<std::pair<double, double>> outline; // anchors, in order
    } cases[] = {
        {"straight line", {corner(0, 0), corner(10, 0)}, {{0, 1}, {10, 1}, {10, -1}, {0, -1}}},
        // The outer side of the corner is mitered, the inner side joins its two ends directly.
        {"left turn",
         {corner(0, 0), corner(10, 0), corner(10, 10)},
         {{0, 1}, {10, 1}, {9, 0}, {9, 10}, {11, 10}, {11, 0}, {11, -1}, {10, -1}, {0, -1}}},
    };
    // Each pass places the stroked path between two neighbours, so the checks can show the outline
    // takes its place in stacking order.
    for (const Case& c : cases) {
        ObjectId above = addPath(group(layer1), "above", {corner(0, 0), corner(1, 1)});
        ObjectId id = addPath(group(layer1), "stroked", c.path);
        ObjectId below = addPath(group(layer1), "below", {corner(0, 0), corner(1, 1)});
        Art* a = doc.edit(id);
        a->style.fill.reset();
        a->style.stroke = Rgb{1, 0, 0};
        a->style.strokeWidth = 2;
        // The path is selected before expanding, so the test can check the outline inherits the
        // selection.
        doc.setAttrs(id, kCCArtSelected, kCCArtSelected);

        ASSERT_EQ(expand.Expand(toHandle(id), kCCExpandStroke, 1), kCCNoErr) << c.what;
        EXPECT_FALSE(doc.valid(id)) << "the stroked path is replaced";
        auto kids = doc.children(group(layer1));
        // Exactly three children prove the stroked path was swapped for one outline, not added to.
        // That count relies on the previous pass having disposed its three objects.
        ASSERT_EQ(kids.size(), 3u) << c.what;
        EXPECT_EQ(kids[0], above);
        EXPECT_EQ(kids[2], below);
        const Art* o = doc.get(kids[1]);
        EXPECT_EQ(o->type, kCCPathArt);
        EXPECT_EQ(o->name, "stroked");
        EXPECT_TRUE(o->closed);
        EXPECT_EQ(o->style.fill, (Rgb{1, 0, 0})) << "the stroke colour fills the outline";
        EXPECT_FALSE(o->style.stroke.has_value());
        EXPECT_EQ(o->attrs & kCCArtFullySelected, kCCArtFullySelected) << "the outline stays selected";
        std::vector<std::pair<double, double>> anchors;
        for (const CCPathSegment& s : o->segments) {
            anchors.emplace_back(s.anchor.x, s.anchor.y);
            EXPECT_TRUE(s.in.x == s.anchor.x && s.in.y == s.anchor.y && s.out.x == s.anchor.x && s.out.y == s.anchor.y)
                << c.what << ": straight sides stay straight";
        }
        EXPECT_EQ(anchors, c.outline) << c.what;
        // Removes this pass's objects so the next case starts with an empty layer group.
        doc.dispose(above);
        doc.dispose(below);
        doc.dispose(kids[1]);
    }
}

TEST_F(DocumentSuites, ExpandStrokeOfClosedCurveGivesRingOfTwoContours)
{
    const CCExpandSuite& expand = *acquire<CCExpandSuite>(host, kCCExpandSuite, kCCExpandSuiteVersion);
    // The anchors run counter-clockwise at radius 10: (10, 0), (0, 10), (-10, 0), (0, -10).
    const double k = 10 * 0.5522847498307936; // handle length of a quarter circle of radius 10
    ObjectId circle = addPath(group(layer1), "circle",
                              {{{10, 0}, {10, -k}, {10, k}, 0},
                               {{0, 10}, {k, 10}, {-k, 10}, 0},
                               {{-10, 0}, {-10, k}, {-10, -k}, 0},
                               {{0, -10}, {-k, -10}, {k, -10}, 0}});
    doc.edit(circle)->closed = true;
    doc.edit(circle)->style.stroke = Rgb{0, 0, 1};
    doc.edit(circle)->style.strokeWidth = 2;
    ObjectId plain = addPath(group(layer1), "plain", {corner(0, 0), corner(5, 5)});

    // The plain path has no stroke paint, so expanding its stroke leaves it in place.
    ASSERT_EQ(expand.Expand(toHandle(plain), kCCExpandStroke, 1), kCCNoErr);
    EXPECT_TRUE(doc.valid(plain)) << "a path without stroke is left alone";
    // Expanding only the fill leaves the stroked circle in place as well.
    ASSERT_EQ(expand.Expand(toHandle(circle), kCCExpandFill, 1), kCCNoErr);
    EXPECT_TRUE(doc.valid(circle)) << "only the stroke is expanded";

    // The original curve, densely sampled, to measure how far the outline lies from it.
    std::vector<CCRealPoint> dense;
    {
        // 1000 samples per quarter, about 0.016 apart along the curve. Measuring against the
        // nearest sample can then overstate a true distance of 1 by at most √(1 + 0.008²) − 1 ≈
        // 3e-5, inside the 1e-4 allowed below.
        const auto& segs = doc.get(circle)->segments;
        for (std::size_t i = 0; i < segs.size(); ++i)
            for (int j = 0; j < 1000; ++j) {
                double t = j / 1000.0, u = 1 - t;
                const CCPathSegment& a = segs[i];
                const CCPathSegment& b = segs[(i + 1) % segs.size()];
                dense.push_back(
                    {u * u * u * a.anchor.x + 3 * u * u * t * a.out.x + 3 * u * t * t * b.in.x + t * t * t * b.anchor.x,
                     u * u * u * a.anchor.y + 3 * u * u * t * a.out.y + 3 * u * t * t * b.in.y +
                         t * t * t * b.anchor.y});
            }
    }
    ASSERT_EQ(expand.Expand(toHandle(circle), kCCExpandStroke, 1), kCCNoErr);
    // The ring takes the circle's place, first in the layer group, as a compound path holding two
    // closed contours.
    ObjectId ring = doc.children(group(layer1)).front();
    ASSERT_EQ(doc.get(ring)->type, kCCCompoundPathArt);
    auto contours = doc.children(ring);
    ASSERT_EQ(contours.size(), 2u);
    std::vector<double> radii, areas;
    for (ObjectId c : contours) {
        const Art* p = doc.get(c);
        EXPECT_TRUE(p->closed);
        EXPECT_EQ(p->style.fill, (Rgb{0, 0, 1}));
        auto points = sampleClosed(p->segments);
        double worst = 0;
        for (const CCRealPoint& q : points) {
            double d = 1e9;
            for (const CCRealPoint& o : dense)
                d = std::min(d, std::hypot(q.x - o.x, q.y - o.y));
            // Records how far the worst sample of this contour is from exactly one unit off the
            // curve, half the stroke width of 2.
            worst = std::max(worst, std::fabs(d - 1));
        }
        EXPECT_LT(worst, 1e-4) << "every point of the outline lies half the stroke width from the curve";
        // The first sample is the contour's first anchor, taken for the radius. Sorting afterwards
        // makes the check independent of which contour comes first.
        radii.push_back(std::hypot(points[0].x, points[0].y));
        areas.push_back(signedArea(points));
    }
    std::sort(radii.begin(), radii.end());
    // The inner contour lies one unit inside radius 10, and the outer one one unit outside.
    EXPECT_NEAR(radii[0], 9, 3e-3);
    EXPECT_NEAR(radii[1], 11, 3e-3);
    EXPECT_LT(areas[0] * areas[1], 0) << "the inner contour runs the other way, leaving the hole unfilled";
}
