// The segment tools' table: one row per tool, read by the tool framework: besides each tool's controller and
// handlers, what the framework does for it (the selection left at mouse-up, the drag step of a tool that only
// keeps the hit anchor selected) and the modifiers its cursor announces.
#include "tools/framework/ToolRow.h"
#include "tools/segment/CircularSegsCtrlr.h"
#include "tools/segment/EditSegCtrlr.h"
#include "tools/segment/EllipseSegCtrlr.h"
#include "tools/segment/FixDirLineCtrlr.h"
#include "tools/segment/LinerizeSegCtrlr.h"
#include "tools/segment/OvalizeSeg1Ctrlr.h"
#include "tools/segment/OvalizeSeg2Ctrlr.h"
#include "tools/segment/RoughenSegCtrlr.h"
#include "tools/segment/SegmentTools.h"
#include "tools/segment/SymmSegCtrlr.h"

namespace curvicraft {

namespace {

// The handle-display setting each hit-part tool leaves the hit path's selection in at mouse-up.
HitSelectionMode segmentDirectEditSelection(const CurvicraftGlobals& g)
{
    // The stored integer is cast straight to the enum with no check here, so the values kept in
    // handleDispType must follow HitSelectionMode's numbering.
    return static_cast<HitSelectionMode>(g.editSeg1.handleDispType);
}

// Segment Edit reads editSeg2 where Segment Direct Edit reads editSeg1. Both rows share
// editSegMouseDown, so their drag handlers and these settings are what tell the two tools apart.
HitSelectionMode segmentEditSelection(const CurvicraftGlobals& g)
{
    return static_cast<HitSelectionMode>(g.editSeg2.handleDispType);
}

// Arc Edit's mode goes with MouseUpStep::SelectHitAnchorOrCurve rather than SelectAnyHitPart, so
// its mouse-up step differs from that of the two segment edit tools.
HitSelectionMode arcEditSelection(const CurvicraftGlobals& g)
{
    return static_cast<HitSelectionMode>(g.circularSegs.handleDispType);
}

// This is shared by the two segment edit rows. Symmetric Edit and Numeric Edit write their rules
// inline because they also announce Shift+Option with anchors skipped.
constexpr CursorRules kHandlesAndOption{.handles = true, .optionAlone = true};
// This is shared by Arc Edit, both straighteners, Convert-to-Arc and Semi Ovalization.
// Parallelogram Ovalization and Stretch leave .cursor at ToolRow's default.
constexpr CursorRules kOptionAlone{.optionAlone = true};

// Designated initializers must follow ToolRow's declaration order, and any field a row does not
// name keeps its default. Rows with their own .mouseUp (Symmetric, Numeric, Semi Ovalization,
// Stretch) set no mouseUpStep. Numeric Edit has no .drag and relies on dragReselectsHitAnchor
// instead. The two straighteners share LinerizeSegCtrlr and differ only in their handlers.
constexpr ToolRow kSegmentTools[] = {
    {.slot = kSegmentDirectEditSlot, .title = "Segment Direct Edit tool", .iconId = 16053, .darkIconId = 17053,
     .panel = ToolPanelKind::Settings, .controller = makeToolCtrlr<EditSeg1Ctrlr>, .mouseDown = editSegMouseDown,
     .drag = editSeg1MouseDrag, .mouseUpStep = MouseUpStep::SelectAnyHitPart,
     .hitSelectionMode = segmentDirectEditSelection, .cursor = kHandlesAndOption},
    {.slot = kSegmentEditSlot, .title = "Segment Edit tool", .iconId = 16064, .darkIconId = 17064,
     .panel = ToolPanelKind::Settings, .controller = makeToolCtrlr<EditSeg2Ctrlr>, .mouseDown = editSegMouseDown,
     .drag = editSeg2MouseDrag, .mouseUpStep = MouseUpStep::SelectAnyHitPart,
     .hitSelectionMode = segmentEditSelection, .cursor = kHandlesAndOption},
    {.slot = kSymmetricEditSlot, .title = "Symmetric Edit tool", .iconId = 16080, .darkIconId = 17080,
     .panel = ToolPanelKind::Settings, .controller = makeToolCtrlr<SymmSegCtrlr>, .mouseDown = symmSegMouseDown,
     .drag = symmSegMouseDrag, .mouseUp = symmSegMouseUp,
     .cursor = {.handles = true, .optionAlone = true, .shiftOption = true, .shiftOptionSkipsAnchors = true}},
    {.slot = kNumericEditSlot, .title = "Numeric Edit tool", .iconId = 16081, .darkIconId = 17081,
     .panel = ToolPanelKind::Settings, .controller = makeToolCtrlr<FixDirLineCtrlr>,
     .mouseDown = fixDirLineMouseDown, .mouseUp = fixDirLineMouseUp, .dragReselectsHitAnchor = true,
     .cursor = {.handles = true, .shiftOption = true, .shiftOptionSkipsAnchors = true}},
    {.slot = kArcEditSlot, .title = "Arc Edit tool", .iconId = 16063, .darkIconId = 17063,
     .panel = ToolPanelKind::Settings, .controller = makeToolCtrlr<CircularSegsCtrlr>,
     .mouseDown = circularSegsMouseDown, .drag = circularSegsMouseDrag,
     .mouseUpStep = MouseUpStep::SelectHitAnchorOrCurve, .hitSelectionMode = arcEditSelection,
     .cursor = kOptionAlone},
    {.slot = kHorizontalStraightenerSlot, .title = "Horizontal Straightener tool", .iconId = 16066,
     .darkIconId = 17066, .controller = makeToolCtrlr<LinerizeSegCtrlr>, .mouseDown = horizontalLinerizeMouseDown,
     .drag = horizontalLinerizeMouseDrag, .mouseUpStep = MouseUpStep::SelectAllAnchors, .cursor = kOptionAlone},
    {.slot = kVerticalStraightenerSlot, .title = "Vertical Straightener tool", .iconId = 16067, .darkIconId = 17067,
     .controller = makeToolCtrlr<LinerizeSegCtrlr>, .mouseDown = verticalLinerizeMouseDown,
     .drag = verticalLinerizeMouseDrag, .mouseUpStep = MouseUpStep::SelectAllAnchors, .cursor = kOptionAlone},
    {.slot = kConvertToArcSlot, .title = "Convert-to-Arc tool", .iconId = 16051, .darkIconId = 17051,
     .controller = makeToolCtrlr<OvalizeSeg1Ctrlr>, .mouseDown = convertToArcMouseDown,
     .drag = convertToArcMouseDrag, .mouseUpStep = MouseUpStep::SelectAllAnchors, .cursor = kOptionAlone},
    {.slot = kParallelogramOvalizationSlot, .title = "Parallelogram Ovalization tool", .iconId = 16052,
     .darkIconId = 17052, .controller = makeToolCtrlr<OvalizeSeg2Ctrlr>, .mouseDown = parallelogramOvalizeMouseDown,
     .drag = parallelogramOvalizeMouseDrag, .mouseUpStep = MouseUpStep::SelectAllAnchors},
    {.slot = kSemiOvalizationSlot, .title = "Semi Ovalization tool", .iconId = 16060, .darkIconId = 17060,
     .panel = ToolPanelKind::Settings, .controller = makeToolCtrlr<EllipseSegCtrlr>, .mouseDown = ellipseSegMouseDown,
     .drag = ellipseSegMouseDrag, .mouseUp = ellipseSegMouseUp, .cursor = kOptionAlone},
    {.slot = kStretchSlot, .title = "Stretch tool", .iconId = 16065, .darkIconId = 17065,
     .panel = ToolPanelKind::Settings, .controller = makeToolCtrlr<RoughenSegCtrlr>,
     .mouseDown = roughenSegMouseDown, .drag = roughenSegMouseDrag, .mouseUp = roughenSegMouseUp},
};

} // namespace

// The span views the static constexpr array, so it stays valid for the program's whole run. Its
// rows are listed in slot order, 0 to 10.
std::span<const ToolRow> segmentToolRows()
{
    return kSegmentTools;
}

} // namespace curvicraft
