/*
 * Connects a loaded event library to the host's simulated panels. openLibrary loads the library
 * and hands it a table of entry functions; each entry looks up the current host's framework on
 * every call and forwards to load, unload, addListener, removeListener or dispatch. Loading a
 * panel marks it running and, with automatic ready answers on, queues its ready event in pending_.
 * deliverPending later drains that queue through callListeners, which runs the matching listeners
 * inside one top-level host message. Unloading drops a ready event not yet delivered, and the
 * destructor detaches the table before closing the library.
 */
#include "ExtensionFramework.h"

#include "Host.h"
#include "HostImpl_p.h"

#include <algorithm>
#include <dlfcn.h>

namespace minihost {

namespace {

constexpr std::int32_t kUnknownExtension = 1;
constexpr std::int32_t kBadArgument = 2;

// Looked up on every call rather than cached, so the entries follow whichever host is current;
// with no host, each entry answers kUnknownExtension.
ExtensionFramework* framework()
{
    Host* host = Host::current();
    return host ? &host->extensions() : nullptr;
}

int32_t loadEntry(const char* id)
{
    ExtensionFramework* f = framework();
    return f ? f->load(id) : kUnknownExtension;
}

int32_t unloadEntry(const char* id)
{
    ExtensionFramework* f = framework();
    return f ? f->unload(id) : kUnknownExtension;
}

int32_t addEntry(const char* type, CCPanelEventListener listener, void* userData)
{
    ExtensionFramework* f = framework();
    return f ? f->addListener(type, listener, userData) : kUnknownExtension;
}

int32_t removeEntry(const char* type, CCPanelEventListener listener, void* userData)
{
    ExtensionFramework* f = framework();
    return f ? f->removeListener(type, listener, userData) : kUnknownExtension;
}

int32_t dispatchEntry(const CCPanelEvent* event)
{
    ExtensionFramework* f = framework();
    return f ? f->dispatch(event) : kUnknownExtension;
}

// Static storage keeps the table's address valid for as long as the library may hold it; the five
// entries fill the struct's fields in declaration order.
const CCPanelFramework kFrameworkTable{loadEntry, unloadEntry, addEntry, removeEntry, dispatchEntry};

// "Curvicraft_Tool_UI" raises "com.adobe.csxs.events.CurvicraftTool_PanelReady"; other ids none.
std::string readyEventOf(const std::string& id)
{
    // The prefix is 11 characters and the suffix 3, so the id must be longer than 14; an id made
    // of prefix and suffix with nothing between them yields no event, as does any other shape.
    const std::string head = "Curvicraft_", tail = "_UI";
    if (id.size() <= head.size() + tail.size() || id.compare(0, head.size(), head) != 0 ||
        id.compare(id.size() - tail.size(), tail.size(), tail) != 0)
        return {};
    return "com.adobe.csxs.events.Curvicraft" + id.substr(head.size(), id.size() - head.size() - tail.size()) +
           "_PanelReady";
}

} // namespace

ExtensionFramework::ExtensionFramework(Host& host) : host_(host) {}

ExtensionFramework::~ExtensionFramework()
{
    if (!library_)
        return;
    // The library is handed null before it is closed, so it does not keep the table after this
    // framework is gone.
    if (auto attach = reinterpret_cast<CCPlugPlugAttachFrameworkProc>(dlsym(library_, kCCPlugPlugAttachFrameworkName)))
        attach(nullptr);
    dlclose(library_);
}

bool ExtensionFramework::openLibrary(const std::filesystem::path& folder, const char* fileName)
{
    const std::filesystem::path file = folder / fileName;
    std::error_code ec;
    // The error_code overload keeps a filesystem failure from throwing; a missing file leaves
    // library_ null.
    if (!std::filesystem::exists(file, ec))
        return false;
    // RTLD_NOW resolves every symbol here, so a missing one fails the open; RTLD_LOCAL keeps the
    // library's symbols out of the global scope.
    library_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_)
        return false;
    // A library without the attach entry still counts as open.
    if (auto attach = reinterpret_cast<CCPlugPlugAttachFrameworkProc>(dlsym(library_, kCCPlugPlugAttachFrameworkName)))
        attach(&kFrameworkTable);
    return true;
}

std::int32_t ExtensionFramework::state(const std::string& id) const
{
    for (const Extension& e : extensions_)
        if (e.id == id)
            return e.loaded ? kCCExtensionLoaded : kCCExtensionUnloaded;
    return kCCExtensionUnknown;
}

bool ExtensionFramework::modalShown() const
{
    const std::string tail = "Dialog_UI";
    return std::any_of(extensions_.begin(), extensions_.end(), [&](const Extension& e) {
        // The size check keeps the start position of compare from going below zero.
        return e.loaded && e.id.size() >= tail.size() && e.id.compare(e.id.size() - tail.size(), tail.size(), tail) == 0;
    });
}

bool ExtensionFramework::anyShown() const
{
    return std::any_of(extensions_.begin(), extensions_.end(), [](const Extension& e) { return e.loaded; });
}

std::int32_t ExtensionFramework::load(const char* id)
{
    if (!id || !*id)
        return kBadArgument;
    // Checked after the argument test, so a null or empty id still answers kBadArgument while a
    // failure code is set.
    if (loadFailure_ != 0)
        return loadFailure_;
    auto it = std::find_if(extensions_.begin(), extensions_.end(), [&](const Extension& e) { return e.id == id; });
    // A repeated load reuses the id's record and queues another ready event.
    if (it == extensions_.end())
        it = extensions_.insert(extensions_.end(), Extension{id});
    it->loaded = true;
    host_.emit("extension", std::string("load ") + id);
    if (autoReady_)
        if (std::string ready = readyEventOf(id); !ready.empty())
            pending_.emplace_back(std::move(ready), std::string());
    return 0;
}

std::int32_t ExtensionFramework::unload(const char* id)
{
    if (!id)
        return kBadArgument;
    auto it = std::find_if(extensions_.begin(), extensions_.end(), [&](const Extension& e) { return e.id == id; });
    // Only a running extension can be unloaded, so a refusal is spent only on such an unload.
    if (it == extensions_.end() || !it->loaded)
        return kUnknownExtension;
    if (unloadRefusals_ > 0) {
        --unloadRefusals_;
        return unloadRefusal_;
    }
    it->loaded = false;
    host_.emit("extension", std::string("unload ") + id);
    // A page that goes away before it has loaded raises nothing.
    const std::string ready = readyEventOf(id);
    // Drops queued ready events for this id, so an unload before deliverPending raises nothing; an
    // id without a ready event gives an empty type, and no queued entry has one.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [&](const auto& p) { return p.first == ready; }),
                   pending_.end());
    return 0;
}

std::int32_t ExtensionFramework::addListener(const char* type, CCPanelEventListener listener, void* userData)
{
    if (!type || !listener)
        return kBadArgument;
    // Duplicates are kept; each registration is called once per event, and removeListener removes
    // one match at a time.
    listeners_.push_back({type, listener, userData});
    return 0;
}

std::int32_t ExtensionFramework::removeListener(const char* type, CCPanelEventListener listener, void* userData)
{
    if (!type)
        return kBadArgument;
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const Listener& l) {
        return l.type == type && l.callback == listener && l.userData == userData;
    });
    if (it == listeners_.end())
        return kUnknownExtension;
    listeners_.erase(it);
    return 0;
}

std::int32_t ExtensionFramework::dispatch(const CCPanelEvent* event)
{
    if (!event || !event->type)
        return kBadArgument;
    // A null command or data becomes an empty string, so the emitted line always has three fields.
    Event e{event->type, event->command ? event->command : "", event->data ? event->data : ""};
    host_.emit("panel-event", e.type + " " + e.command + " " + e.payload);
    dispatched_.push_back(std::move(e));
    return 0;
}

std::size_t ExtensionFramework::listenerCount(const std::string& type) const
{
    return static_cast<std::size_t>(
        std::count_if(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.type == type; }));
}

void ExtensionFramework::callListeners(const std::string& type, const std::string& payload)
{
    // Listeners may be added or removed while they run: call those registered when the event came.
    std::vector<Listener> now;
    for (const Listener& l : listeners_)
        if (l.type == type)
            now.push_back(l);
    // type and payload outlive runTopLevel, so the pointers in event stay valid while listeners
    // run.
    CCPanelEvent event{type.c_str(), kCCPanelEventScopeApplication, "", nullptr, payload.c_str()};
    host_.impl().runTopLevel("CSXS", type.c_str(), [&] {
        for (const Listener& l : now)
            l.callback(&event, l.userData);
        return kCCNoErr;
    });
}

CCErr ExtensionFramework::raise(const std::string& type, const std::string& payload)
{
    // Without listeners nothing is queued or called; the event is lost and the caller gets
    // kCCCantErr.
    if (listenerCount(type) == 0)
        return kCCCantErr;
    callListeners(type, payload);
    return kCCNoErr;
}

void ExtensionFramework::deliverPending()
{
    // A listener that causes another top-level message would reenter here; the guard leaves its
    // queued events to this loop.
    if (delivering_)
        return;
    delivering_ = true;
    while (!pending_.empty()) {
        // Popped before the call, so events a listener queues go to the back and are delivered in
        // this same drain.
        auto [type, payload] = std::move(pending_.front());
        pending_.pop_front();
        callListeners(type, payload);
    }
    delivering_ = false;
}

} // namespace minihost
