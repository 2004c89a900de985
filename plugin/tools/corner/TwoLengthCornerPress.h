// The press of the tools sized by two lengths (Oval Fillet, Reverse Oval Fillet, Chamfer, L-Chamfer).
//
// Anchor mode: a press on a corner anchor, dragged; the cursor is the far corner of the parallelogram the
// two lengths span, and the corner is rebuilt at each step with the cursor label on. Segment mode: a press on
// one of the two curves meeting at a corner, dragged onto the other; the corner gets the stored lengths. The
// release of an anchor press copies the shown values into the fixed ones with Alt (free and snap mode) and
// has the panel reload the parameters; a segment press sends nothing.
#pragma once

#include "cc_messages.h"
#include "document/ArtModel.h"
#include "settings/ToolSettings.h"
#include "tools/corner/TwoLengthCorner.h"

namespace curvicraft {

// The most anchors a tool puts in place of the corner anchor (the L-Chamfer's step).
inline constexpr int kMaxCornerPieces = 3;

// The anchors a tool puts in place of the corner anchor (at most kMaxCornerPieces); returns how many.
using TwoLengthPieces = int (*)(const TwoLengthCorner& corner, PathSegment out[kMaxCornerPieces]);

// What sets one of the tools apart.
struct TwoLengthTool {
    TwoLengthCornerSettings* settings = nullptr; // the tool's record in the globals
    BevelCornerSettings* bevel = nullptr;        // Chamfer's record: fixed-face mode, face length shown
    TwoLengthPieces pieces = nullptr;
    bool drawGuide = false; // the far sides of the parallelogram, A, P', B, as tempArt
};

CCErr twoLengthMouseDown(const CCToolMessage* message, const TwoLengthTool& tool);
CCErr twoLengthMouseDrag(const CCToolMessage* message, const TwoLengthTool& tool);
CCErr twoLengthMouseUp(const CCToolMessage* message, const TwoLengthTool& tool);

// Rebuilds the corner a press names (see computeTwoLengthCorner for `first` and `second`) from
// globals()->currentPoint: the corner anchor is replaced by the tool's pieces, the path is selected, then
// the shown values and the Shift flag are recorded and the guide drawn. Geometry that does not qualify
// returns 0 and changes nothing; host errors are returned, and a refused rewrite leaves both the path and
// the recorded values as they were.
CCErr twoLengthCornerAt(CCArtHandle path, int first, int second, bool shift, const TwoLengthTool& tool);

} // namespace curvicraft
