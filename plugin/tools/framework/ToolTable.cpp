/*
 * Builds the tool palette once, on first use, from the five group tables. Each row is placed at
 * its slot, keeping the first claim, and its title and icons are copied into a parallel entry
 * array. Every lookup below goes through toolRow or toolTableEntry. Both range-check the slot
 * before reading the cached palette, so an unclaimed slot reads as a null row and as an entry with
 * an empty title and zero icons.
 */
#include "ToolTable.h"

namespace curvicraft {

namespace {

struct Palette {
    std::array<const ToolRow*, kToolSlotCount> rows{};
    std::array<ToolTableEntry, kToolSlotCount> entries{};
};

Palette assemble()
{
    Palette p;
    // Unclaimed slots keep this empty entry, which is how a separator reads.
    p.entries.fill({"", 0, 0});
    for (std::span<const ToolRow> group : toolGroupTables())
        for (const ToolRow& row : group) {
            // A row outside 0 to kToolSlotCount-1 is dropped, and a later row for a slot already
            // taken is skipped, so the earlier group in toolGroupTables wins.
            if (row.slot < 0 || row.slot >= kToolSlotCount || p.rows[static_cast<std::size_t>(row.slot)])
                continue;
            const auto at = static_cast<std::size_t>(row.slot);
            p.rows[at] = &row;
            p.entries[at] = {row.title, row.iconId, row.darkIconId};
        }
    return p;
}

const Palette& palette()
{
    // A function-local static: it is assembled on the first lookup, and the language initializes
    // it once even if the first calls run concurrently.
    static const Palette p = assemble();
    return p;
}

} // namespace

std::array<std::span<const ToolRow>, 5> toolGroupTables()
{
    return {segmentToolRows(), cornerToolRows(), drawingToolRows(), symmetryToolRows(), transformToolRows()};
}

const ToolRow* toolRow(int slot)
{
    if (slot < 0 || slot >= kToolSlotCount)
        return nullptr;
    return palette().rows[static_cast<std::size_t>(slot)];
}

const ToolTableEntry* toolTableEntry(int slot)
{
    if (slot < 0 || slot >= kToolSlotCount)
        return nullptr;
    return &palette().entries[static_cast<std::size_t>(slot)];
}

bool isToolSlot(int slot)
{
    return toolRow(slot) != nullptr;
}

bool toolIsBuilt(int slot)
{
    const ToolRow* row = toolRow(slot);
    return row && row->controller;
}

std::string toolRegistrationName(int slot)
{
    const ToolRow* row = toolRow(slot);
    if (!row)
        return {};
    std::string name = row->title;
    if (!row->controller)
        name += kUnbuiltToolNameSuffix;
    return name;
}

int toolsetLeader(int slot)
{
    if (!isToolSlot(slot))
        return kNoToolSlot;
    // Walks left while the previous slot holds a tool; a separator, or slot -1, stops the walk.
    // Example: with 11 a separator and 12 and 13 tools, slot 14 returns 12.
    while (isToolSlot(slot - 1))
        --slot;
    return slot;
}

bool toolListensToSelection(int slot)
{
    const ToolRow* row = toolRow(slot);
    return row && row->listensToSelection;
}

} // namespace curvicraft
