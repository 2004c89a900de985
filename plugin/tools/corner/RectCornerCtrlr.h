// The L-Chamfer tool: replaces a sharp corner O between two straight segments by an L-shaped step from A on
// the first corner line through P' = A + B - O to B on the second, its edges parallel to the segments.
#pragma once

#include "cc_messages.h"
#include "tools/corner/TwoLengthCornerCtrlr.h"

namespace curvicraft {

// The panel side of the tool; its settings are globals()->rectCorner.
class RectCornerCtrlr final : public TwoLengthCornerCtrlr<&CurvicraftGlobals::rectCorner> {};

CCErr rectCornerMouseDown(CCToolMessage* message);
CCErr rectCornerMouseDrag(CCToolMessage* message);
CCErr rectCornerMouseUp(CCToolMessage* message);

// Rebuilds the corner a press names with the step A, P', B. `first` is kAnchorMode
// for a press on the corner anchor `second`, else the curve pressed first and `second` the curve released on.
// Geometry that does not qualify returns 0 and changes nothing; host errors are returned.
CCErr rectCornerAt(CCArtHandle path, int first, int second, bool shift);

} // namespace curvicraft
