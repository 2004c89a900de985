// The drawing tools' table: one row per tool, read by the tool framework.
// All three draw one path over several presses, so while one is selected the plug-in listens to
// selection changes and forgets the path once it is deselected.
#include "tools/drawing/DrawingTools.h"
#include "tools/drawing/SerialArcCtrlr.h"
#include "tools/drawing/SerialCurveCtrlr.h"
#include "tools/drawing/SerialLineCtrlr.h"
#include "tools/framework/ToolRow.h"

namespace curvicraft {

namespace {

constexpr ToolRow kDrawingTools[] = {
    {.slot = kMultiLineSlot, .title = "Multi-Line tool", .iconId = 16059, .darkIconId = 17059,
     .panel = ToolPanelKind::Settings, .controller = makeToolCtrlr<SerialLineCtrlr>, .mouseDown = serialLineMouseDown,
     .drag = serialLineDrag, .mouseUp = serialLineMouseUp, .listensToSelection = true},
    {.slot = kMultiArcSlot, .title = "Multi-Arc tool", .iconId = 16057, .darkIconId = 17057,
     .panel = ToolPanelKind::Settings, .controller = makeToolCtrlr<SerialArcCtrlr>, .mouseDown = serialArcMouseDown,
     .drag = serialArcDrag, .mouseUp = serialArcMouseUp, .listensToSelection = true},
    // Multi-Curve's release closes the drawn path when its ends meet.
    {.slot = kMultiCurveSlot, .title = "Multi-Curve tool", .iconId = 16068, .darkIconId = 17068,
     .panel = ToolPanelKind::Settings, .controller = makeToolCtrlr<SerialCurveCtrlr>, .mouseDown = serialCurveMouseDown,
     .drag = serialCurveDrag, .mouseUpStep = MouseUpStep::CloseDrawnPath, .listensToSelection = true},
};

} // namespace

std::span<const ToolRow> drawingToolRows()
{
    return kDrawingTools;
}

} // namespace curvicraft
