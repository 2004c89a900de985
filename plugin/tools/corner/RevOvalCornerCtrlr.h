// The Reverse Oval Fillet tool: cuts a sharp corner between two straight segments with the quarter of the
// ellipse centred on the corner anchor O whose conjugate semi-diameters are O->A and O->B: a concave cove.
#pragma once

#include "cc_messages.h"
#include "tools/corner/TwoLengthCornerCtrlr.h"

namespace curvicraft {

// The panel side of the tool; its settings are globals()->revOvalCorner.
class RevOvalCornerCtrlr final : public TwoLengthCornerCtrlr<&CurvicraftGlobals::revOvalCorner> {};

CCErr revOvalCornerMouseDown(CCToolMessage* message);
CCErr revOvalCornerMouseDrag(CCToolMessage* message);
CCErr revOvalCornerMouseUp(CCToolMessage* message);

// Rebuilds the corner a press names with the quarter of the ellipse about O from A to B. `first` is kAnchorMode
// for a press on the corner anchor `second`, else the curve pressed first and `second` the curve released on.
// Geometry that does not qualify returns 0 and changes nothing; host errors are returned.
CCErr revOvalCornerAt(CCArtHandle path, int first, int second, bool shift);

} // namespace curvicraft
