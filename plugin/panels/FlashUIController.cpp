/*
 * Loads the panel library from the application folder into a bridge and routes extension loading,
 * listener registration and event dispatch through its five resolved entries. loadPanelLibrary
 * fills library_ and the entry pointers, so it has to run before the other calls do anything. A
 * null load or unload entry answers 0, while a null listener or dispatch entry answers code 1.
 * payloadHead builds the opening part of the payloads the dialog bridges send.
 */
#include "FlashUIController.h"

#include "suites/HostStrings.h"
#include "suites/HostVersion.h"
#include "suites/Suites.h"

#include <cstring>

namespace curvicraft {

namespace {

// Non-zero, so the listener loops and their callers treat a missing entry as a failure.
constexpr CCErr kLibraryAbsent = 1;

// Casts the untyped address found for the named export to the entry's proc type; the loader treats
// a null result as failure.
template <class Proc> Proc entry(ModuleHandle module, const char* name) noexcept
{
    return reinterpret_cast<Proc>(moduleEntry(module, name));
}

} // namespace

FlashUIController::FlashUIController(const char* extensionId) noexcept
{
    // At most capacity minus one bytes are copied, so the copy never writes the last byte; a null
    // id leaves the member as it was initialised.
    if (extensionId)
        std::strncpy(extensionId_, extensionId, kExtensionIdCapacity - 1);
}

FlashUIController::~FlashUIController()
{
    // Runs even when loading stopped part-way, because library_ is set before any entry is
    // resolved.
    freeModule(library_);
}

CCErr FlashUIController::loadExtension()
{
    // Without a resolved load entry the call counts as done and answers 0.
    return load_ ? load_(extensionId_) : kCCNoErr;
}

CCErr FlashUIController::unloadExtension()
{
    return unload_ ? unload_(extensionId_) : kCCNoErr;
}

int FlashUIController::resolvedEntries() const noexcept
{
    // Counts resolved entries in loading order up to the first null one; the loader resolves them
    // in this order and stops at the first failure, so a library lacking only the remove entry
    // gives 3.
    const bool set[] = {load_ != nullptr, unload_ != nullptr, addListener_ != nullptr, removeListener_ != nullptr,
                        dispatch_ != nullptr};
    int count = 0;
    while (count < 5 && set[count])
        ++count;
    return count;
}

CCErr FlashUIController::dispatchPanelEvent(const char* type, const char* command, const std::string& payload) const
{
    // A library without the remove entry counts as absent: it cannot be relied on.
    if (!removeListener_ || !dispatch_)
        return kLibraryAbsent;
    // The event points into payload's buffer, which stays valid only for this call.
    const CCPanelEvent event{type, kCCPanelEventScopeApplication, command, nullptr, payload.c_str()};
    return dispatch_(&event);
}

bool FlashUIController::extensionState(std::int32_t& state) const noexcept
{
    // Reset first, so a failed query never leaves the caller's earlier value behind.
    state = kCCExtensionUnknown;
    return sCSXSExtension && sCSXSExtension->GetExtensionState(extensionId_, &state) == kCCNoErr;
}

bool FlashUIController::extensionLoaded() const noexcept
{
    std::int32_t state = 0;
    return extensionState(state) && state == kCCExtensionLoaded;
}

CCErr FlashUIController::addListeners(const char* const* types, std::size_t count, CCPanelEventListener listener)
{
    for (std::size_t i = 0; i < count; ++i) {
        // Registration stops at the first failing type, and the types registered before it stay
        // registered.
        const CCErr err = addListener_ ? addListener_(types[i], listener, this) : kLibraryAbsent;
        if (err != kCCNoErr)
            return err;
    }
    return kCCNoErr;
}

CCErr FlashUIController::removeListeners(const char* const* types, std::size_t count, CCPanelEventListener listener)
{
    for (std::size_t i = 0; i < count; ++i) {
        // Removal likewise stops at the first failure, leaving the later types registered.
        const CCErr err = removeListener_ ? removeListener_(types[i], listener, this) : kLibraryAbsent;
        if (err != kCCNoErr)
            return err;
    }
    return kCCNoErr;
}

CCErr loadPanelLibrary(FlashUIController& bridge)
{
    try {
        // The folder, path and string suites are all needed to build the library's path.
        if (!sFolders || !sFilePath || !sUnicodeString)
            return kCCSuiteNotFoundErr;
        const ai::UnicodeString fileName(kPanelLibraryFileName);
        CCFilePath folderPath = nullptr;
        if (const CCErr err = sFolders->FindFolder(kCCApplicationFolder, 0, &folderPath))
            return err;
        ai::FilePath file(folderPath);
        file.addComponent(fileName);
        // A missing file answers 'CANT' without trying to load anything.
        if (!file.exists())
            return kCCCantErr;
        const ai::WCHARStr path(file.fullPath());
        bridge.library_ = loadModule(path.as_WCHARStr());
        if (!bridge.library_)
            return kCCCantErr;
        ModuleHandle lib = bridge.library_;
        // On the first missing export the call returns with the library and the earlier entries
        // kept.
        if (!(bridge.load_ = entry<CCPlugPlugLoadExtensionProc>(lib, kCCPlugPlugLoadExtensionName)))
            return kCCCantErr;
        if (!(bridge.unload_ = entry<CCPlugPlugUnloadExtensionProc>(lib, kCCPlugPlugUnloadExtensionName)))
            return kCCCantErr;
        if (!(bridge.addListener_ = entry<CCPlugPlugAddEventListenerProc>(lib, kCCPlugPlugAddEventListenerName)))
            return kCCCantErr;
        if (!(bridge.removeListener_ =
                  entry<CCPlugPlugRemoveEventListenerProc>(lib, kCCPlugPlugRemoveEventListenerName)))
            return kCCCantErr;
        if (!(bridge.dispatch_ = entry<CCPlugPlugDispatchEventProc>(lib, kCCPlugPlugDispatchEventName)))
            return kCCCantErr;
        return kCCNoErr;
    } catch (const ai::Error& e) {
        return e.code();
    } catch (...) {
        // Any exception other than ai::Error is answered with '!MEM'.
        return kCCOutOfMemoryErr;
    }
}

std::string payloadHead(const char* indexTag, int index, const char* contents)
{
    // For ("dialog_index", 0, "params") this gives
    // "<payload><dialog_index>0</dialog_index><contents>params</contents>"; the caller appends the
    // fragment and the closing payload tag.
    std::string text = "<payload><";
    text += indexTag;
    text += '>';
    text += std::to_string(index);
    text += "</";
    text += indexTag;
    text += "><contents>";
    text += contents;
    text += "</contents>";
    return text;
}

} // namespace curvicraft
