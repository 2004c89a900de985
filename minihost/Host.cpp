/*
 * Runs a single process-wide host that registers the suite tables, loads one plug-in library and
 * passes it messages. The constructor registers every suite and then makes the host the current
 * one through gCurrent; free functions such as currentImpl and currentDocument reach the host
 * through that pointer because suites take no context argument. loadPlugin, startup, shutdown,
 * unload and reload move the plug-in through its life, and each send goes through runTopLevel and
 * then deliver. gLoadFailure keeps the last load error so that describeError can report the
 * loader's own message.
 */
#include "Host.h"

#include "HostImpl_p.h"
#include "PluginLoader_p.h"
#include "suites/Suites_p.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <system_error>

// Declared with C linkage so that gDebugChannel can take its address; nothing in this file calls
// it.
extern "C" void OutputDebugStringA(const char* text);

namespace minihost {

// Called last in the constructor, after gCurrent is set, so Host::current() already returns the
// new host while it runs.
void openPanelLibrary(Host& host); // HostPanels.cpp

namespace {

// Set at the end of the constructor and cleared at the end of the destructor; a constructor that
// throws leaves it unchanged.
Host* gCurrent = nullptr;

// Referenced so that the linker keeps the debugger channel in every executable that uses a Host.
void (*const volatile gDebugChannel)(const char*) = &OutputDebugStringA;

// Diagnostics go straight to stderr and bypass the sink set by setOutput, so a test that captures
// the host's lines does not see them.
void complain(const std::string& message)
{
    std::fprintf(stderr, "minihost: %s\n", message.c_str());
}

// Why the current host's last loadPlugin (or reload) failed; code 0 when it did not. One host exists at a
// time, so one record serves.
struct LoadFailure {
    CCErr code = kCCNoErr;
    std::string message;
} gLoadFailure;

// Called with kCCNoErr after every successful load, so describeError never attaches a stale
// message to a later error with the same code.
void recordLoadFailure(CCErr code, const std::string& message)
{
    gLoadFailure = {code, message};
}

// Takes a four-character literal plus its terminator and packs the first byte into the most
// significant position. It is constexpr so it can fill kMeanings at compile time.
constexpr CCErr fourcc(const char (&c)[5])
{
    return CC_FOURCC(c[0], c[1], c[2], c[3]);
}

// What the codes a user may meet mean: the host's own, the plug-in's and those of the plug-in's alerts.
struct CodeMeaning {
    CCErr code;
    const char* meaning;
};
// describeError searches this table in order and uses the first match, so several codes can share
// one meaning, as the out-of-memory entries do.
constexpr CodeMeaning kMeanings[] = {
    {kCCNoErr, "no error"},
    {kCCUnhandledMsgErr, "the plug-in does not handle the message"},
    {kCCOutOfMemoryErr, "out of memory"},
    {-108, "out of memory"},
    {271, "out of memory"},
    {kCCWantsPurge, "the plug-in asks to be purged from memory"},
    {kCCBadParameterErr, "a parameter is not valid"},
    {kCCStaleHandleErr, "a handle names no live object"},
    {kCCSuiteNotFoundErr, "a suite the plug-in needs is not offered"},
    {kCCCantAcquireErr, "the host refused a suite the plug-in asked for"},
    {kCCNotImplementedErr, "a service the plug-in needs is not offered"},
    {kCCTooManySegmentsErr, "a path has too many anchor points"},
    {kCCNoDocumentErr, "no document is open"},
    {kCCCantErr, "the host cannot do this now"},
    {kCCNoSelectionErr, "no usable path is selected"},
    {kCCLockedInGroupErr, "a selected group holds a locked or hidden object"},
    {kCCTextPathErr, "the path of a type-on-a-path object"},
    {kCCComplexAppearanceErr, "art with more than a basic appearance"},
    {fourcc("NESS"), "a layer is locked or hidden"},
    {fourcc("iNtP"), "the selection includes a text path"},
    {fourcc("ELIO"), "the selection includes objects that cannot be processed"},
    {fourcc("ioEr"), "files the plug-in needs cannot be found or read"},
    {fourcc("STOP"), "the user cancelled"},
    {fourcc("KEY?"), "an action parameter is missing"},
    {fourcc("DKEY"), "a dictionary entry is missing"},
};

// The installed program's folders, relative to the folder of the executable.
#ifndef CURVICRAFT_INSTALLED_PLUGINS_DIR
#define CURVICRAFT_INSTALLED_PLUGINS_DIR "../lib/curvicraft/plugins"
#endif
#ifndef CURVICRAFT_INSTALLED_APP_DIR
#define CURVICRAFT_INSTALLED_APP_DIR "../lib/curvicraft/app"
#endif

// The installation the running executable belongs to, or an empty path when it runs from a build tree
// (or its own path cannot be read).
const std::filesystem::path& installedPluginsFolder()
{
    // The lambda runs once per process, on the first call; later calls return the cached path even
    // if the folder appears or disappears afterwards.
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        // Reading /proc/self/exe only works where procfs exists; on any error the build-tree
        // folders are used.
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec || exe.empty())
            return std::filesystem::path();
        // lexically_normal removes the ".." parts as text, so
        // "/opt/x/bin/../lib/curvicraft/plugins" becomes "/opt/x/lib/curvicraft/plugins" without
        // touching the disk.
        std::filesystem::path dir = (exe.parent_path() / CURVICRAFT_INSTALLED_PLUGINS_DIR).lexically_normal();
        return std::filesystem::is_directory(dir, ec) ? dir : std::filesystem::path();
    }();
    return folder;
}

} // namespace

std::filesystem::path defaultPluginsDir()
{
    const std::filesystem::path& installed = installedPluginsFolder();
    return installed.empty() ? std::filesystem::path(CURVICRAFT_DEFAULT_PLUGINS_DIR) : installed;
}

std::filesystem::path defaultAppDir()
{
    // The application folder counts as installed only when the plug-ins folder was found, even if
    // the application folder itself does not exist.
    if (installedPluginsFolder().empty())
        return CURVICRAFT_DEFAULT_APP_DIR;
    std::error_code ec;
    // Reaching this line means the earlier, cached read of the executable path succeeded.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (exe.parent_path() / CURVICRAFT_INSTALLED_APP_DIR).lexically_normal();
}

// The loader's message takes priority only when a host exists, the code is nonzero and matches the
// recorded failure, and the message is not empty; otherwise the table meaning or the unknown-code
// text is used.
std::string describeError(CCErr code)
{
    if (code != kCCNoErr && code == gLoadFailure.code && !gLoadFailure.message.empty() && Host::current())
        return errorCodeText(code) + " (" + gLoadFailure.message + ")";
    for (const CodeMeaning& m : kMeanings)
        if (m.code == code)
            return errorCodeText(code) + " (" + m.meaning + ")";
    return errorCodeText(code) + " (an error code the host does not know)";
}

std::string errorCodeText(CCErr e)
{
    // The bytes are read from the most significant down. For example, 0x41424344 gives "'ABCD'",
    // while 0 stops at its first byte and gives "0".
    std::uint32_t u = static_cast<std::uint32_t>(e);
    std::string s = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = static_cast<char>((u >> shift) & 0xff);
        // A negative code such as -1 has 0xff as its top byte, which fails this test whether char
        // is signed or not, so it is printed in decimal.
        if (c < 32 || c > 126)
            return std::to_string(e);
        s += c;
    }
    return s + "'";
}

Host::Impl* currentImpl()
{
    return gCurrent ? &gCurrent->impl() : nullptr;
}

Document* currentDocument()
{
    Host::Impl* impl = currentImpl();
    return impl ? impl->document.get() : nullptr;
}

// A suite is found only by exact name and version, so two versions of one name are separate
// records. A null name finds nothing.
Host::Impl::SuiteRecord* Host::Impl::findSuite(const char* name, int version)
{
    if (!name)
        return nullptr;
    for (SuiteRecord& s : suites)
        if (s.version == version && s.name == name)
            return &s;
    return nullptr;
}

Host::Impl::Notifier* Host::Impl::findNotifier(CCNotifierHandle h)
{
    // Notifier handles are the integer values from newHandle, so the handle is compared as a
    // number.
    auto value = reinterpret_cast<std::uintptr_t>(h);
    for (Notifier& n : notifiers)
        if (n.handle == value)
            return &n;
    return nullptr;
}

// The message must start with a CCMessageHeader. When no entry point is loaded, the message is not
// touched and kCCCantErr is returned.
CCErr Host::Impl::deliver(const char* caller, const char* selector, void* message)
{
    if (!plugin.entry) {
        complain(std::string("cannot send \"") + caller + "\" / \"" + selector + "\": no plug-in library is loaded");
        return kCCCantErr;
    }
    auto* header = static_cast<CCMessageHeader*>(message);
    header->check = kMessageCheckWord;
    header->self = pluginRef();
    header->globals = plugin.globals;
    header->basic = &basic;
    CCErr result = plugin.entry(caller, selector, message);
    // The plug-in may replace the globals in the header while it handles the message; copying them
    // back keeps them for the next message.
    plugin.globals = header->globals;
    return result;
}

Host::Host(HostOptions options) : impl_(std::make_unique<Impl>())
{
    // The check runs before anything is registered. Because the constructor does not complete,
    // ~Host does not run, and the existing host stays current.
    if (gCurrent)
        throw std::logic_error("minihost: a Host already exists");
    (void)gDebugChannel;
    impl_->options = std::move(options);
    // The basic suite is copied into Impl so that every header and the registry point at one table
    // whose address lasts as long as the host.
    impl_->basic = suites::basic();
    addSuite(kCCBasicSuite, kCCBasicSuiteVersion, &impl_->basic);
    addSuite(kCCAccessSuite, kCCAccessSuiteVersion, &suites::access());
    addSuite(kCCPluginsSuite, kCCPluginsSuiteVersion, &suites::plugins());
    addSuite(kCCPluginSuite, kCCPluginSuiteVersion, &suites::plugin());
    addSuite(kCCNotifierSuite, kCCNotifierSuiteVersion, &suites::notifier());
    addSuite(kCCContextSuite, kCCContextSuiteVersion, &suites::context());
    addSuite(kCCBlocksSuite, kCCBlocksSuiteVersion, &suites::blocks());
    addSuite(kCCUserSuite, kCCUserSuiteVersion, &suites::user());
    addSuite(kCCArtSuite, kCCArtSuiteVersion, &suites::art());
    addSuite(kCCPathSuite, kCCPathSuiteVersion, &suites::path());
    addSuite(kCCPathStyleSuite, kCCPathStyleSuiteVersion, &suites::pathStyle());
    addSuite(kCCMatchingArtSuite, kCCMatchingArtSuiteVersion, &suites::matchingArt());
    addSuite(kCCMdMemorySuite, kCCMdMemorySuiteVersion, &suites::mdMemory());
    addSuite(kCCRealMathSuite, kCCRealMathSuiteVersion, &suites::realMath());
    addSuite(kCCRealBezierSuite, kCCRealBezierSuiteVersion, &suites::realBezier());
    addSuite(kCCTransformArtSuite, kCCTransformArtSuiteVersion, &suites::transformArt());
    addSuite(kCCLayerSuite, kCCLayerSuiteVersion, &suites::layer());
    addSuite(kCCGroupSuite, kCCGroupSuiteVersion, &suites::group());
    addSuite(kCCExpandSuite, kCCExpandSuiteVersion, &suites::expand());
    addSuite(kCCPathfinderSuite, kCCPathfinderSuiteVersion, &suites::pathfinder());
    addSuite(kCCToolSuite, kCCToolSuiteVersion, &suites::tool());
    addSuite(kCCHitTestSuite, kCCHitTestSuiteVersion, &suites::hitTest());
    addSuite(kCCUndoSuite, kCCUndoSuiteVersion, &suites::undo());
    addSuite(kCCDocumentSuite, kCCDocumentSuiteVersion, &suites::document());
    addSuite(kCCDocumentViewSuite, kCCDocumentViewSuiteVersion, &suites::documentView());
    addSuite(kCCAnnotatorSuite, kCCAnnotatorSuiteVersion, &suites::annotator());
    addSuite(kCCAnnotatorDrawerSuite, kCCAnnotatorDrawerSuiteVersion, &suites::annotatorDrawer());
    addSuite(kCCFilterSuite, kCCFilterSuiteVersion, &suites::filter());
    addSuite(kCCMenuSuite, kCCMenuSuiteVersion, &suites::menu());
    addSuite(kCCActionManagerSuite, kCCActionManagerSuiteVersion, &suites::actionManager());
    addSuite(kCCLiveEffectSuite, kCCLiveEffectSuiteVersion, &suites::liveEffect());
    addSuite(kCCDictionarySuite, kCCDictionarySuiteVersion, &suites::dictionary());
    addSuite(kCCArtStyleSuite, kCCArtStyleSuiteVersion, &suites::artStyle());
    addSuite(kCCArtStyleParserSuite, kCCArtStyleParserSuiteVersion, &suites::artStyleParser());
    addSuite(kCCTimerSuite, kCCTimerSuiteVersion, &suites::timer());
    addSuite(kCCURLSuite, kCCURLSuiteVersion, &suites::url());
    addSuite(kCCUnicodeStringSuite, kCCUnicodeStringSuiteVersion, &suites::unicodeString());
    addSuite(kCCFilePathSuite, kCCFilePathSuiteVersion, &suites::filePath());
    addSuite(kCCFoldersSuite, kCCFoldersSuiteVersion, &suites::folders());
    addSuite(kCCPreferenceSuite, kCCPreferenceSuiteVersion, &suites::preference());
    addSuite(kCCCSXSExtensionSuite, kCCCSXSExtensionSuiteVersion, &suites::csxsExtension());
    gCurrent = this;
    // Clears any failure left by an earlier host, so describeError starts fresh.
    recordLoadFailure(kCCNoErr, "");
    openPanelLibrary(*this);
}

Host::~Host()
{
    Impl::Plugin& p = impl_->plugin;
    // The plug-in gets Shutdown only if Startup succeeded. If reloading fails, the entry point
    // stays null and shutdown is skipped.
    if (p.running) {
        // A plug-in that was unloaded gets its code and suites back first, so it can shut down cleanly.
        if (p.unloaded)
            reload();
        if (p.entry)
            shutdown();
    }
    closeLibrary(p.library);
    p.library = nullptr;
    p.entry = nullptr;
    impl_->extensions.reset(); // after the plug-in, which may still hold the event library
    // Held blocks are reported while their records still exist; the loops below free the raw
    // memory that the plug-in never released.
    for (const HeldBlock& b : heldBlocks())
        std::fprintf(stderr, "minihost: block still held: %s (%zu bytes)\n", b.debugName.c_str(), b.size);
    for (auto& [ptr, block] : impl_->blocks)
        std::free(ptr);
    for (auto& [handle, mem] : impl_->memory)
        std::free(mem.data);
    recordLoadFailure(kCCNoErr, "");
    gCurrent = nullptr;
}

Host* Host::current()
{
    return gCurrent;
}

void Host::setOutput(std::function<void(const std::string& line)> sink)
{
    impl_->sink = std::move(sink);
}

// For example, kind "alert" and text "a\nb" give the line "alert a\\nb", and empty text gives just
// "alert" with no trailing space.
void Host::emit(const std::string& kind, const std::string& text)
{
    std::string line = kind;
    if (!text.empty()) {
        line += ' ';
        for (char c : text) {
            if (c == '\n')
                line += "\\n";
            else
                line += c;
        }
    }
    if (impl_->sink) {
        impl_->sink(line);
    } else {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        // Flushing after each line sends it to a pipe at once instead of holding it in the buffer.
        std::fflush(stdout);
    }
}

Document& Host::document()
{
    // Creating the document bumps documentSerial, as every document change does, so the view and
    // the journal resynchronise with it.
    if (!impl_->document) {
        impl_->document = std::make_unique<Document>();
        impl_->document->addLayer("Layer 1");
        ++impl_->documentSerial;
    }
    return *impl_->document;
}

bool Host::hasDocument() const
{
    return impl_->document != nullptr;
}

void Host::setDocument(std::unique_ptr<Document> doc)
{
    // The journal observes the current document, so it is dropped before the document is replaced
    // or released.
    impl_->dropJournal();
    impl_->document = std::move(doc);
    ++impl_->documentSerial;
    // A document opened while the plug-in runs has its effects go live again; that is no undo step.
    if (impl_->topLevel == 0)
        goLiveChanged(*impl_);
}

// Leaves the host with no document; the next document() call opens a new empty one.
std::unique_ptr<Document> Host::takeDocument()
{
    impl_->dropJournal();
    ++impl_->documentSerial;
    return std::move(impl_->document);
}

const CCBasicSuite* Host::basicSuite() const
{
    return &impl_->basic;
}

void Host::addSuite(const char* name, int version, const void* table)
{
    // Registering the same name and version again replaces only the table, so the acquisition
    // count carries over.
    if (Impl::SuiteRecord* s = impl_->findSuite(name, version)) {
        s->table = table;
        return;
    }
    impl_->suites.push_back({name, version, table, 0});
}

int Host::acquisitions(const std::string& name) const
{
    int count = 0;
    // Counts acquisitions across every version registered under the name.
    for (const Impl::SuiteRecord& s : impl_->suites)
        if (s.name == name)
            count += s.acquired;
    return count;
}

void Host::failAcquisitionOf(const std::string& name, CCErr code)
{
    // Passing kCCNoErr lifts the refusal; any other code is recorded for the named suite.
    if (code == kCCNoErr)
        impl_->refusedSuites.erase(name);
    else
        impl_->refusedSuites[name] = code;
}

CCErr Host::loadPlugin(const std::string& name)
{
    Impl::Plugin& p = impl_->plugin;
    // A host holds one library at a time; a second load is refused until unload closes the first.
    if (p.library) {
        complain("a plug-in is already loaded");
        return kCCCantErr;
    }
    PropertyList list;
    std::string error;
    CCErr err = kCCNoErr;
    try {
        err = findPlugin(impl_->options.pluginsDir, name, list, error);
        if (err == kCCNoErr)
            err = openLibrary(list.libraryPath(), list.entry, p.library, p.entry, error);
    } catch (const std::bad_alloc&) {
        // The scan's paths and messages need memory too; a full address space fails them before the loader.
        if (p.library)
            closeLibrary(p.library);
        p.library = nullptr;
        p.entry = nullptr;
        err = kCCOutOfMemoryErr;
        // Building the message can itself run out of memory; the message is then left empty, and
        // describeError falls back to the table meaning.
        try {
            error = impl_->options.pluginsDir.string() + ": out of memory loading the plug-in";
        } catch (const std::bad_alloc&) {
            error.clear();
        }
    }
    // Recorded even on success, which clears any earlier failure.
    recordLoadFailure(err, error);
    if (err != kCCNoErr) {
        complain(error);
        return err;
    }
    // The plug-in's fields change only after both the property list search and the library load
    // succeed.
    p.propertyList = list.file;
    p.libraryPath = list.libraryPath();
    p.entryName = list.entry;
    p.listedName = list.name;
    p.name = list.name;
    p.found = true;
    p.running = false;
    p.unloaded = false;
    p.globals = nullptr;
    return kCCNoErr;
}

bool Host::pluginLoaded() const
{
    return impl_->plugin.entry != nullptr;
}

CCErr Host::send(const char* caller, const char* selector, void* message)
{
    // Null arguments are rejected before runTopLevel opens any undo transaction.
    if (!caller || !selector || !message)
        return kCCBadParameterErr;
    return impl_->runTopLevel(caller, selector, [&] { return impl_->deliver(caller, selector, message); });
}

CCErr Host::send(const char* caller, const char* selector)
{
    // Value-initialised so that the header fields deliver does not set, and the rest of the
    // message, start at zero.
    CCPluginMessage message{};
    return send(caller, selector, &message);
}

CCErr Host::startup()
{
    Impl::Plugin& p = impl_->plugin;
    if (p.running) {
        complain("the plug-in is already started");
        return kCCCantErr;
    }
    CCErr err = send(kCCInterfaceCaller, kCCStartupSelector);
    // Only a successful Startup marks the plug-in as running; after a failure, the destructor and
    // shutdown do not send Shutdown.
    p.running = err == kCCNoErr;
    p.unloaded = false;
    if (!p.running)
        impl_->dropRegistrations(); // those of a start-up that failed
    return err;
}

CCErr Host::shutdown()
{
    Impl::Plugin& p = impl_->plugin;
    if (!p.running)
        return kCCNoErr;
    CCErr err = send(kCCInterfaceCaller, kCCShutdownSelector);
    // Running is cleared whatever the plug-in returns, and its registrations go with it.
    p.running = false;
    // A plug-in that shut down is no longer told about anything.
    impl_->dropRegistrations();
    return err;
}

CCErr Host::unload(bool closeLibrary)
{
    Impl::Plugin& p = impl_->plugin;
    if (!p.entry) {
        complain("cannot unload: no plug-in library is loaded");
        return kCCCantErr;
    }
    CCErr err = send(kCCAccessCaller, kCCUnloadSelector);
    // The plug-in counts as unloaded even when it returns an error for Unload.
    p.unloaded = true;
    if (closeLibrary) {
        // The parameter named closeLibrary hides the loader function, so the namespace qualifier
        // is needed here.
        minihost::closeLibrary(p.library);
        p.library = nullptr;
        p.entry = nullptr;
    }
    return err;
}

CCErr Host::reload()
{
    Impl::Plugin& p = impl_->plugin;
    // Reload needs a property list chosen by an earlier loadPlugin, because it reopens the library
    // from the stored path and entry name.
    if (!p.found) {
        complain("cannot reload: no plug-in was loaded");
        return kCCCantErr;
    }
    if (!p.entry) {
        std::string error;
        CCErr err = openLibrary(p.libraryPath, p.entryName, p.library, p.entry, error);
        recordLoadFailure(err, error);
        if (err != kCCNoErr) {
            complain(error);
            return err;
        }
    }
    CCErr err = send(kCCAccessCaller, kCCReloadSelector);
    p.unloaded = false;
    return err;
}

void* Host::pluginGlobals() const
{
    return impl_->plugin.globals;
}

CCPluginRef Host::pluginRef() const
{
    return impl_->pluginRef();
}

int Host::accessLocks() const
{
    // Each outstanding access reference is one entry in accessRefs, so the size is the count.
    return static_cast<int>(impl_->accessRefs.size());
}

std::string Host::pluginName() const
{
    return impl_->plugin.name;
}

std::int32_t Host::pluginOptions() const
{
    return impl_->plugin.options;
}

CCErr Host::notify(const char* type, void* data)
{
    if (!type)
        return kCCBadParameterErr;
    // The notifier type serves as the selector, so a broadcast runs in an undo transaction like
    // any other top-level message.
    return impl_->runTopLevel(kCCNotifierCaller, type, [&] { return suites::notifier().Notify(type, data); });
}

std::vector<HeldBlock> Host::heldBlocks() const
{
    std::vector<std::pair<std::uint64_t, HeldBlock>> ordered;
    for (const auto& [ptr, block] : impl_->blocks)
        ordered.push_back({block.order, HeldBlock{block.debugName, block.size}});
    // Blocks are kept in an unordered_map, so they are sorted by allocation order. Blocks
    // allocated third and first are listed first, then third.
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<HeldBlock> out;
    for (auto& [order, block] : ordered)
        out.push_back(std::move(block));
    return out;
}

int Host::contextDepth() const
{
    return static_cast<int>(impl_->contexts.size());
}

} // namespace minihost
