// Convert-to-Arc: a click on a curve of a selected path replaces it by the quarter ellipse fitted into the
// corner its two anchors' tangents form (Shift: the quarter about that corner, bulging the other way).
// Dragging an anchor moves it with its handles, snapping to the points the host's snapping finds. Option
// deletes an anchor or inserts one on a curve. The tool has no settings.
#pragma once

#include "cc_messages.h"
#include "tools/framework/ToolCtrlr.h"

namespace curvicraft {

class OvalizeSeg1Ctrlr final : public ToolCtrlr {};

CCErr convertToArcMouseDown(CCToolMessage* message);
CCErr convertToArcMouseDrag(CCToolMessage* message);

} // namespace curvicraft
