// Horizontal and Vertical Straightener: a click on a curve of a selected path turns it into an exactly
// horizontal (vertical) line through the clicked point; dragging moves the line, or a grabbed anchor, across
// the axis with the pointer, which snaps to the points the host's snapping finds. Shift swaps the axis while
// it is held. The tools have no settings.
#pragma once

#include "cc_messages.h"
#include "tools/framework/ToolCtrlr.h"

namespace curvicraft {

class LinerizeSegCtrlr final : public ToolCtrlr {};

CCErr horizontalLinerizeMouseDown(CCToolMessage* message);
CCErr horizontalLinerizeMouseDrag(CCToolMessage* message);
CCErr verticalLinerizeMouseDown(CCToolMessage* message);
CCErr verticalLinerizeMouseDrag(CCToolMessage* message);

} // namespace curvicraft
