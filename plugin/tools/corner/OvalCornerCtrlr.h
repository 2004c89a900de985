// The Oval Fillet tool: replaces a sharp corner between two straight segments by the quarter of the ellipse
// inscribed in the parallelogram O, A, P', B, tangent to both corner lines at A and B.
#pragma once

#include "cc_messages.h"
#include "tools/corner/TwoLengthCornerCtrlr.h"

namespace curvicraft {

// The panel side of the tool; its settings are globals()->ovalCorner.
class OvalCornerCtrlr final : public TwoLengthCornerCtrlr<&CurvicraftGlobals::ovalCorner> {};

CCErr ovalCornerMouseDown(CCToolMessage* message);
CCErr ovalCornerMouseDrag(CCToolMessage* message);
CCErr ovalCornerMouseUp(CCToolMessage* message);

// Rebuilds the corner a press names with the quarter ellipse from A to B, its handles along the corner lines. `first`
// is kAnchorMode for a press on the corner anchor `second`, else the curve pressed first and `second` the curve
// released on. Geometry that does not qualify returns 0 and changes nothing; host errors are returned.
CCErr ovalCornerAt(CCArtHandle path, int first, int second, bool shift);

} // namespace curvicraft
