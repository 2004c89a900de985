/*
 * Builds the Reverse Oval Fillet's concave cove as two anchors. The pointer handlers and
 * revOvalCornerAt all forward to the shared two-length press code, with the revOvalCorner settings
 * and revOvalPieces.
 */
#include "RevOvalCornerCtrlr.h"

#include "geometry/PointMath.h"
#include "geometry/Tolerances.h"
#include "state/CurvicraftGlobals.h"
#include "tools/corner/TwoLengthCornerPress.h"

namespace curvicraft {

namespace {

// A quarter of the ellipse about O from A to B: each handle is parallel to the other corner line.
int revOvalPieces(const TwoLengthCorner& c, PathSegment out[kMaxCornerPieces])
{
    const RealPoint a = c.first, b = c.second, o = c.corner;
    // A's handle is A plus kQuarterArcHandle times O->B, and B's is B plus kQuarterArcHandle times
    // O->A. For example, with O=(0,0), A=(10,0) and B=(0,10), the handles sit at (10, 10k) and
    // (10k, 10). In ovalPieces, by contrast, the handles point towards O.
    const RealPoint toA = subtractPoints(a, o), toB = subtractPoints(b, o);
    out[0] = PathSegment{a, a, RealPoint{a.x + kQuarterArcHandle * toB.x, a.y + kQuarterArcHandle * toB.y}, kCornerAnchor};
    out[1] = PathSegment{b, RealPoint{b.x + kQuarterArcHandle * toA.x, b.y + kQuarterArcHandle * toA.y}, b, kCornerAnchor};
    return 2;
}

TwoLengthTool tool()
{
    return TwoLengthTool{&globals()->revOvalCorner, nullptr, revOvalPieces, true};
}

} // namespace

CCErr revOvalCornerMouseDown(CCToolMessage* message)
{
    return twoLengthMouseDown(message, tool());
}

CCErr revOvalCornerMouseDrag(CCToolMessage* message)
{
    return twoLengthMouseDrag(message, tool());
}

CCErr revOvalCornerMouseUp(CCToolMessage* message)
{
    return twoLengthMouseUp(message, tool());
}

CCErr revOvalCornerAt(CCArtHandle path, int first, int second, bool shift)
{
    return twoLengthCornerAt(path, first, second, shift, tool());
}

} // namespace curvicraft
