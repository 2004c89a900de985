// The path and segment transform tools' table: one row per tool, read by the tool framework. None is
// built yet. All but Unlock take Shift with Option for their alternative action; with it, the cursor of
// Segment Duplication, Parallelization and Segment Insertion shows no anchor.
#include "tools/framework/ToolRow.h"
#include "tools/transform/TransformTools.h"

namespace curvicraft {

namespace {

constexpr CursorRules kShiftOption{.shiftOption = true};
constexpr CursorRules kShiftOptionOnCurves{.shiftOption = true, .shiftOptionSkipsAnchors = true};

constexpr ToolRow kTransformTools[] = {
    {.slot = kUnlockSlot, .title = "Unlock tool", .iconId = 16074, .darkIconId = 17074},
    {.slot = kSegmentDuplicationSlot, .title = "Segment Duplication tool", .iconId = 16061, .darkIconId = 17061,
     .panel = ToolPanelKind::Settings, .cursor = kShiftOptionOnCurves},
    {.slot = kParallelizationSlot, .title = "Parallelization tool", .iconId = 16062, .darkIconId = 17062,
     .cursor = kShiftOptionOnCurves},
    {.slot = kSegmentInsertionSlot, .title = "Segment Insertion tool", .iconId = 16082, .darkIconId = 17082,
     .cursor = kShiftOptionOnCurves},
    {.slot = kSegmentAnglingSlot, .title = "Segment Angling tool", .iconId = 16072, .darkIconId = 17072,
     .panel = ToolPanelKind::Settings, .cursor = kShiftOption},
    {.slot = kSegmentResizingSlot, .title = "Segment Resizing tool", .iconId = 16073, .darkIconId = 17073,
     .panel = ToolPanelKind::Settings, .cursor = kShiftOption},
    {.slot = kPathInsertionSlot, .title = "Path Insertion tool", .iconId = 16071, .darkIconId = 17071,
     .cursor = kShiftOption},
    {.slot = kPathAnglingSlot, .title = "Path Angling tool", .iconId = 16069, .darkIconId = 17069,
     .panel = ToolPanelKind::Settings, .cursor = kShiftOption},
    {.slot = kPathResizingSlot, .title = "Path Resizing tool", .iconId = 16070, .darkIconId = 17070,
     .panel = ToolPanelKind::Settings, .cursor = kShiftOption},
};

} // namespace

std::span<const ToolRow> transformToolRows()
{
    return kTransformTools;
}

} // namespace curvicraft
