/*
 * Finds a plug-in by scanning PiPL.xml property lists in a folder and its immediate sub-folders,
 * reading each with pugixml into a PropertyList, and opens its library with dlopen and dlsym.
 * findPlugin runs readPropertyList on each candidate in a fixed order and takes the first whose
 * kind is "SPEA" and whose name matches. openLibrary then takes that list's libraryPath and entry.
 * A want of memory is kept apart from other failures throughout, so the caller gets
 * kCCOutOfMemoryErr rather than a missing-plug-in or malformed-file error.
 */
#include "PluginLoader_p.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

namespace minihost {

namespace fs = std::filesystem;

fs::path PropertyList::libraryPath() const
{
    // The library name is taken relative to the property list's folder, so "lib.so" in
    // plugins/a/PiPL.xml becomes plugins/a/lib.so.
    return file.parent_path() / library;
}

CCErr readPropertyList(const fs::path& file, PropertyList& out, std::string& error)
{
    pugi::xml_document xml;
    pugi::xml_parse_result parsed = xml.load_file(file.c_str());
    // Out of memory is tested before the general failure, since such a parse also tests false and
    // would otherwise be reported as malformed.
    if (parsed.status == pugi::status_out_of_memory) {
        error = file.string() + ": out of memory reading the property list";
        return kCCOutOfMemoryErr;
    }
    if (!parsed) {
        error = file.string() + ": malformed property list: " + parsed.description() + " at offset " +
                std::to_string(parsed.offset);
        return kCCBadParameterErr;
    }
    pugi::xml_node root = xml.child("pipl");
    if (!root) {
        error = file.string() + ": malformed property list: no <pipl> element";
        return kCCBadParameterErr;
    }
    // The fields are filled into a local list, so out is left untouched unless every required
    // element is present.
    PropertyList list;
    list.file = file;
    struct Field {
        const char* tag;
        std::string* value;
    };
    for (Field f : {Field{"kind", &list.kind}, Field{"name", &list.name}, Field{"entry", &list.entry},
                    Field{"library", &list.library}}) {
        pugi::xml_node node = root.child(f.tag);
        *f.value = node.child_value();
        // A missing element and an empty one are refused alike, since child_value of a missing
        // node gives an empty string.
        if (!node || f.value->empty()) {
            error = file.string() + ": malformed property list: missing <" + f.tag + ">";
            return kCCBadParameterErr;
        }
    }
    out = std::move(list);
    return kCCNoErr;
}

CCErr findPlugin(const fs::path& dir, const std::string& name, PropertyList& out, std::string& error)
{
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        if (ec == std::errc::not_enough_memory) {
            error = dir.string() + ": no memory to look at the plug-ins folder";
            return kCCOutOfMemoryErr;
        }
        error = dir.string() + ": plug-ins folder not found";
        return kCCCantErr;
    }
    // Candidates in a stable order: the folder itself, then its sub-folders by name.
    std::vector<fs::path> candidates;
    // The error code from this check is overwritten by the directory listing below, so a failure
    // here only leaves out the top-level list.
    if (fs::is_regular_file(dir / "PiPL.xml", ec))
        candidates.push_back(dir / "PiPL.xml");
    std::vector<fs::path> subdirs;
    // A folder the system had no memory to list is a want of memory, not a missing plug-in.
    auto outOfMemory = [&] {
        if (ec != std::errc::not_enough_memory)
            return false;
        error = dir.string() + ": no memory to look through the plug-ins folder";
        return true;
    };
    // The listing stops at the first error. Only a want of memory turns that into a failure; any
    // other error ends the listing with the sub-folders found so far.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec))
            subdirs.push_back(it->path());
    if (outOfMemory())
        return kCCOutOfMemoryErr;
    // Sorting gives the stable order, since directory_iterator yields entries in no set order.
    std::sort(subdirs.begin(), subdirs.end());
    for (const fs::path& sub : subdirs) {
        if (fs::is_regular_file(sub / "PiPL.xml", ec))
            candidates.push_back(sub / "PiPL.xml");
        else if (outOfMemory())
            return kCCOutOfMemoryErr;
    }

    // Only the first malformed list's message is kept, and it is reported only when no candidate
    // matched.
    std::string malformed;
    for (const fs::path& file : candidates) {
        PropertyList list;
        std::string why;
        if (CCErr e = readPropertyList(file, list, why)) {
            if (e == kCCOutOfMemoryErr) {
                error = why;
                return e;
            }
            if (malformed.empty())
                malformed = why;
            continue;
        }
        if (list.kind == "SPEA" && list.name == name) {
            out = std::move(list);
            return kCCNoErr;
        }
    }
    if (!malformed.empty()) {
        error = malformed;
        return kCCBadParameterErr;
    }
    error = dir.string() + ": no plug-in named \"" + name + "\" (no PiPL.xml in this plug-ins folder or its " +
            "sub-folders names it)";
    return kCCCantErr;
}

// Whether the address space has no room left for the library: the loader says only that it failed to map
// a segment, which a full address space and a broken file alike cause. A reservation twice the file's size
// (its segments with room for alignment) that fails for want of memory tells them apart.
namespace {

bool addressSpaceFull(const fs::path& library)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(library, ec);
    if (ec)
        return false;
    // For a 10 MiB file, the reservation is 20 MiB plus 1 MiB of slack.
    const std::size_t span = static_cast<std::size_t>(size) * 2 + (std::size_t{1} << 20);
    // PROT_NONE with MAP_NORESERVE reserves address space without committing memory, so ENOMEM
    // here points at the address space.
    void* p = mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        return errno == ENOMEM;
    // When the reservation succeeds, it is released at once and the dlopen failure counts as a
    // broken file.
    munmap(p, span);
    return false;
}

} // namespace

CCErr openLibrary(const fs::path& library, const std::string& entry, void*& handle, CCPluginMainProc& proc,
                  std::string& error)
{
    // RTLD_NOW resolves every symbol at load, so missing dependencies fail here rather than at the
    // first call.
    void* lib = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        error = library.string() + ": cannot load the plug-in library: " + (why ? why : "unknown error");
        return addressSpaceFull(library) ? kCCOutOfMemoryErr : kCCCantErr;
    }
    void* sym = dlsym(lib, entry.c_str());
    if (!sym) {
        dlclose(lib);
        error = library.string() + ": the plug-in library has no entry point \"" + entry +
                "\" (the name its property list gives)";
        return kCCNotImplementedErr;
    }
    // handle and proc are written only on success, so on either failure the caller's values stay
    // as they were.
    handle = lib;
    proc = reinterpret_cast<CCPluginMainProc>(sym);
    return kCCNoErr;
}

void closeLibrary(void* handle)
{
    // A null handle is ignored, so this may be called for a library that never opened.
    if (handle)
        dlclose(handle);
}

} // namespace minihost
