// The plug-in's tool palette: 36 slots in four toolsets, separated by the empty slots 11, 19 and 27.
// A tool is named by its slot everywhere in the plug-in; the host knows it by the handle it gave back
// at registration (CurvicraftGlobals::toolHandles). The palette is assembled from the rows of the five
// group tables (ToolRow.h); a slot no row claims is a separator.
#pragma once

#include "state/CurvicraftGlobals.h"
#include "tools/framework/ToolRow.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace curvicraft {

inline constexpr int kNoToolSlot = -1;
inline constexpr int kRegisteredToolCount = 33;

// Ends the internal name a tool is registered under while it has no controller yet: the host gets every
// tool of the palette, and a host's front end (`curvicraft tools`) leaves out the tools so named.
inline constexpr const char* kUnbuiltToolNameSuffix = " (not built)";

struct ToolTableEntry {
    const char* title; // also the tooltip; empty for a separator
    std::int32_t iconId;
    std::int32_t darkIconId;
};

// The five group tables, in palette order of their first rows.
std::array<std::span<const ToolRow>, 5> toolGroupTables();

// The row of a slot; null for a separator or a slot out of range. When two rows claim one slot the first
// group's wins (the table test forbids it).
const ToolRow* toolRow(int slot);

// The entry of a slot; a separator's has an empty title and no icons. Out of range: null.
const ToolTableEntry* toolTableEntry(int slot);

// Whether slot names a tool (0-35 and not a separator).
bool isToolSlot(int slot);

// Whether the slot's tool has a controller of its own (is built), not only its palette row.
bool toolIsBuilt(int slot);

// The name a tool is registered under with the host: its title, followed by kUnbuiltToolNameSuffix while
// the tool is not built. Empty for a non-tool.
std::string toolRegistrationName(int slot);

// The first slot of the toolset that holds slot (the first tool after a separator, or slot 0), or
// kNoToolSlot for a non-tool.
int toolsetLeader(int slot);

// Whether the slot's tool listens to selection changes while selected (the drawing tools).
bool toolListensToSelection(int slot);

} // namespace curvicraft
