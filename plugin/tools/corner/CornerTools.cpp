// The corner tools' table: one row per tool, read by the tool framework.
#include "tools/corner/BevelCornerCtrlr.h"
#include "tools/corner/CornerTools.h"
#include "tools/corner/OvalCornerCtrlr.h"
#include "tools/corner/RectCornerCtrlr.h"
#include "tools/corner/ReduceSegsCtrlr.h"
#include "tools/corner/RevOvalCornerCtrlr.h"
#include "tools/corner/RevRoundCornerCtrlr.h"
#include "tools/corner/RoundCornerCtrlr.h"
#include "tools/framework/ToolRow.h"

namespace curvicraft {

namespace {

// Every corner tool makes its whole edit in its own handlers; none reads a modifier the cursor announces.
constexpr ToolRow kCornerTools[] = {
    {.slot = kRoundFilletSlot, .title = "Round Fillet tool", .iconId = 16054, .darkIconId = 17054,
     .panel = ToolPanelKind::Settings, .controller = makeToolCtrlr<RoundCornerCtrlr>,
     .mouseDown = roundCornerMouseDown, .drag = roundCornerMouseDrag, .mouseUp = roundCornerMouseUp},
    {.slot = kReverseRoundFilletSlot, .title = "Reverse Round Fillet tool", .iconId = 16075, .darkIconId = 17075,
     .panel = ToolPanelKind::Settings, .controller = makeToolCtrlr<RevRoundCornerCtrlr>,
     .mouseDown = revRoundCornerMouseDown, .drag = revRoundCornerMouseDrag, .mouseUp = revRoundCornerMouseUp},
    {.slot = kOvalFilletSlot, .title = "Oval Fillet tool", .iconId = 16050, .darkIconId = 17050,
     .panel = ToolPanelKind::Settings, .controller = makeToolCtrlr<OvalCornerCtrlr>,
     .mouseDown = ovalCornerMouseDown, .drag = ovalCornerMouseDrag, .mouseUp = ovalCornerMouseUp},
    {.slot = kReverseOvalFilletSlot, .title = "Reverse Oval Fillet tool", .iconId = 16076, .darkIconId = 17076,
     .panel = ToolPanelKind::Settings, .controller = makeToolCtrlr<RevOvalCornerCtrlr>,
     .mouseDown = revOvalCornerMouseDown, .drag = revOvalCornerMouseDrag, .mouseUp = revOvalCornerMouseUp},
    {.slot = kChamferSlot, .title = "Chamfer tool", .iconId = 16058, .darkIconId = 17058,
     .panel = ToolPanelKind::Settings, .controller = makeToolCtrlr<BevelCornerCtrlr>,
     .mouseDown = bevelCornerMouseDown, .drag = bevelCornerMouseDrag, .mouseUp = bevelCornerMouseUp},
    {.slot = kLChamferSlot, .title = "L-Chamfer tool", .iconId = 16056, .darkIconId = 17056,
     .panel = ToolPanelKind::Settings, .controller = makeToolCtrlr<RectCornerCtrlr>,
     .mouseDown = rectCornerMouseDown, .drag = rectCornerMouseDrag, .mouseUp = rectCornerMouseUp},
    // Intersection has no settings and nothing to do at mouse-up: the drag leaves the joined path.
    {.slot = kIntersectionSlot, .title = "Intersection tool", .iconId = 16055, .darkIconId = 17055,
     .panel = ToolPanelKind::Blank, .controller = makeToolCtrlr<ReduceSegsCtrlr>,
     .mouseDown = reduceSegsMouseDown, .drag = reduceSegsMouseDrag},
};

} // namespace

std::span<const ToolRow> cornerToolRows()
{
    return kCornerTools;
}

} // namespace curvicraft
