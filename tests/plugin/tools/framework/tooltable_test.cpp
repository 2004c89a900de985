// The palette assembled from the five group tables: every slot claimed once, separators where no row is,
// toolsets led by the first tool after a separator, controllers from the rows, and the internal names the
// host is given for built and not-yet-built tools.
#include "Host.h"

#include "settings/SettingsText.h"
#include "tools/framework/ToolCtrlr.h"
#include "tools/framework/ToolTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>
#include <vector>

using namespace curvicraft;

namespace {

TEST(ToolTable, GroupTablesClaimEverySlotOnceButTheThreeSeparators)
{
    std::set<int> slots;
    std::set<std::string> titles;
    std::set<std::int32_t> icons;
    int rows = 0;
    for (std::span<const ToolRow> group : toolGroupTables()) {
        EXPECT_FALSE(group.empty());
        for (const ToolRow& row : group) {
            SCOPED_TRACE(row.title);
            ++rows;
            EXPECT_GE(row.slot, 0);
            EXPECT_LT(row.slot, kToolSlotCount);
            EXPECT_TRUE(slots.insert(row.slot).second) << "slot " << row.slot << " claimed twice";
            EXPECT_TRUE(titles.insert(row.title).second) << "title used twice";
            EXPECT_TRUE(std::string(row.title).ends_with(" tool"));
            EXPECT_TRUE(icons.insert(row.iconId).second) << "icon used twice";
            EXPECT_EQ(row.darkIconId, row.iconId + 1000);
            EXPECT_EQ(toolRow(row.slot), &row) << "the palette holds the group's own row";
            // A tool's own mouse-up replaces the framework's step, so a row never asks for both.
            if (row.mouseUp) {
                EXPECT_EQ(row.mouseUpStep, MouseUpStep::None);
            }
            const bool hitPartStep = row.mouseUpStep == MouseUpStep::SelectAnyHitPart ||
                                     row.mouseUpStep == MouseUpStep::SelectHitAnchorOrCurve;
            EXPECT_EQ(hitPartStep, row.hitSelectionMode != nullptr);
            if (row.dragReselectsHitAnchor) {
                EXPECT_EQ(row.drag, nullptr) << "the framework's drag step stands in for the tool's";
            }
        }
    }
    EXPECT_EQ(rows, kRegisteredToolCount);
    for (int slot = 0; slot < kToolSlotCount; ++slot) {
        const bool separator = slot == 11 || slot == 19 || slot == 27;
        EXPECT_EQ(isToolSlot(slot), !separator) << slot;
        EXPECT_EQ(slots.count(slot) == 1, !separator) << slot;
        ASSERT_NE(toolTableEntry(slot), nullptr);
        EXPECT_EQ(toolTableEntry(slot)->title[0] == '\0', separator) << slot;
    }
    for (int outside : {-1, kToolSlotCount, 1000}) {
        EXPECT_FALSE(isToolSlot(outside));
        EXPECT_EQ(toolRow(outside), nullptr);
        EXPECT_EQ(toolTableEntry(outside), nullptr);
    }
}

TEST(ToolTable, ToolsetsStartAfterTheSeparators)
{
    const struct {
        int slot, leader;
    } cases[] = {{0, 0}, {10, 0}, {11, kNoToolSlot}, {12, 12}, {18, 12}, {19, kNoToolSlot},
                 {20, 20}, {26, 20}, {27, kNoToolSlot}, {28, 28}, {35, 28}, {36, kNoToolSlot}, {-1, kNoToolSlot}};
    for (const auto& c : cases)
        EXPECT_EQ(toolsetLeader(c.slot), c.leader) << c.slot;
}

// A built tool's controller is its own; an unbuilt tool still gets the base controller for its panel; a
// separator gets none. The panel kind says whether the controller sends value ranges.
TEST(ToolTable, ControllersComeFromTheRows)
{
    for (int slot : {-1, 11, 19, 27, kToolSlotCount})
        EXPECT_EQ(createToolCtrlr(slot), nullptr) << slot;
    int built = 0;
    for (int slot = 0; slot < kToolSlotCount; ++slot) {
        const ToolRow* row = toolRow(slot);
        if (!row)
            continue;
        SCOPED_TRACE(row->title);
        const std::unique_ptr<ToolCtrlr> ctrlr = createToolCtrlr(slot);
        ASSERT_NE(ctrlr, nullptr);
        const ToolCtrlr& made = *ctrlr;
        EXPECT_EQ(toolIsBuilt(slot), row->controller != nullptr);
        SettingsWriter minValues, maxValues;
        ctrlr->writeMinValues(minValues);
        ctrlr->writeMaxValues(maxValues);
        if (!toolIsBuilt(slot)) {
            EXPECT_EQ(typeid(made), typeid(ToolCtrlr)) << "the base controller";
            EXPECT_EQ(minValues.text(), "");
            continue;
        }
        ++built;
        EXPECT_NE(typeid(made), typeid(ToolCtrlr)) << "the tool's own controller";
        // A settings panel may offer no ranges (two switches, say); its params are checked with the plug-in
        // running, by the settings tables' test.
        const bool settings = row->panel == ToolPanelKind::Settings;
        EXPECT_EQ(minValues.text().empty(), maxValues.text().empty()) << minValues.text() << maxValues.text();
        if (!settings) {
            EXPECT_EQ(minValues.text(), "");
        }
    }
    EXPECT_GE(built, 7) << "the corner tools are built";
}

// The host is given every tool; a tool not built yet is told apart by the suffix of its internal name only,
// its title, tooltip and icons being those of its row.
TEST(ToolTable, HostRegistersEveryToolAndNamesTheUnbuiltOnes)
{
    minihost::Host host;
    host.setOutput([](const std::string&) {});
    ASSERT_EQ(host.loadPlugin(), kCCNoErr);
    ASSERT_EQ(host.startup(), kCCNoErr);
    const std::vector<minihost::Host::ToolInfo> tools = host.tools();
    host.shutdown();
    ASSERT_EQ(tools.size(), static_cast<std::size_t>(kRegisteredToolCount));
    std::size_t i = 0;
    for (int slot = 0; slot < kToolSlotCount; ++slot) {
        const ToolRow* row = toolRow(slot);
        if (!row)
            continue;
        const minihost::Host::ToolInfo& tool = tools[i++];
        SCOPED_TRACE(row->title);
        EXPECT_EQ(tool.title, row->title);
        EXPECT_EQ(tool.tooltip, row->title);
        EXPECT_EQ(tool.iconId, row->iconId);
        EXPECT_EQ(tool.options, 1);
        EXPECT_EQ(tool.name, toolIsBuilt(slot) ? std::string(row->title)
                                               : std::string(row->title) + kUnbuiltToolNameSuffix);
    }
    EXPECT_EQ(i, tools.size());
}

} // namespace
