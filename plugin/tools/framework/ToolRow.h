// One row of a tool group's table: everything the framework needs to register a tool, route its events,
// choose its cursor and give the tool-options panel its controller. Each group folder (tools/corner,
// tools/segment, ...) defines its rows in one table file and hands them out through its group function
// below; the framework reads only these rows and includes no tool's header.
#pragma once

#include "document/HitPartEditing.h"
#include "state/CurvicraftGlobals.h"
#include "tools/framework/ToolCtrlr.h"
#include "tools/framework/ToolHandlers.h"

#include <cstdint>
#include <memory>
#include <span>

namespace curvicraft {

// What the tool-options panel shows for the tool.
enum class ToolPanelKind : std::uint8_t {
    Blank,    // no settings: the controller writes no ranges and no params of its own
    Settings, // the tool's settings record, with its value ranges
};

// What the framework itself does at mouse-up for a tool without a mouse-up handler of its own.
enum class MouseUpStep : std::uint8_t {
    None,
    SelectAnyHitPart,       // a hit on an anchor, handle or curve: selectHitParts with the tool's mode
    SelectHitAnchorOrCurve, // the same, but only for a hit on an anchor or a curve
    SelectAllAnchors,       // a hit on an anchor or a curve: every anchor of the hit path selected
    CloseDrawnPath,         // the path being drawn is closed when its ends meet, and selected
};

// Which modifier combinations the tool reads, so that its cursor can announce them.
struct CursorRules {
    bool handles = false;                 // direction points are something the tool drags
    bool optionAlone = false;             // Option without Shift marks the parts of a selected path
    bool shiftOption = false;             // Shift with Option switches the tool's alternative action
    bool shiftOptionSkipsAnchors = false; // ... and with it the cursor shows no anchor
};

using ToolCtrlrFactory = std::unique_ptr<ToolCtrlr> (*)();
using HitSelectionModeOf = HitSelectionMode (*)(const CurvicraftGlobals& g);

template <class Ctrlr>
std::unique_ptr<ToolCtrlr> makeToolCtrlr()
{
    return std::make_unique<Ctrlr>();
}

struct ToolRow {
    int slot = -1;               // place in the palette, 0-35; 11, 19 and 27 stay empty as separators
    const char* title = "";      // also the tooltip
    std::int32_t iconId = 0;     // light interface
    std::int32_t darkIconId = 0; // dark interface
    ToolPanelKind panel = ToolPanelKind::Blank;
    // Null while the tool is not built: it is registered with the host all the same, its panel gets the
    // base ToolCtrlr, and it is not offered to users (see toolIsBuilt).
    ToolCtrlrFactory controller = nullptr;
    // The tool's handlers; a null handler does nothing and answers 0.
    ToolHandler mouseDown = nullptr;
    ToolHandler drag = nullptr;
    ToolHandler mouseUp = nullptr; // when set, it replaces mouseUpStep
    MouseUpStep mouseUpStep = MouseUpStep::None;
    HitSelectionModeOf hitSelectionMode = nullptr; // the mode of the two hit-part steps
    bool dragReselectsHitAnchor = false; // the framework's drag step, in place of a drag handler: the hit
                                         // anchor stays selected while reselectOnDrag is set
    bool listensToSelection = false;     // while selected, selection changes may end the path being drawn
    CursorRules cursor{};
};

// The five group tables, each defined in its group's folder.
std::span<const ToolRow> segmentToolRows();
std::span<const ToolRow> cornerToolRows();
std::span<const ToolRow> drawingToolRows();
std::span<const ToolRow> symmetryToolRows();
std::span<const ToolRow> transformToolRows();

} // namespace curvicraft
