#include "OvalCornerCtrlr.h"

#include "geometry/PointMath.h"
#include "geometry/Tolerances.h"
#include "state/CurvicraftGlobals.h"
#include "tools/corner/TwoLengthCornerPress.h"

namespace curvicraft {

namespace {

// A quarter ellipse from A to B, tangent to the corner lines: the handles run along the lines towards O.
int ovalPieces(const TwoLengthCorner& c, PathSegment out[kMaxCornerPieces])
{
    const RealPoint a = c.first, b = c.second, o = c.corner;
    out[0] = PathSegment{a, a, interpolatePoints(a, o, kQuarterArcHandle), kCornerAnchor};
    out[1] = PathSegment{b, interpolatePoints(b, o, kQuarterArcHandle), b, kCornerAnchor};
    return 2;
}

TwoLengthTool tool()
{
    return TwoLengthTool{&globals()->ovalCorner, nullptr, ovalPieces, true};
}

} // namespace

CCErr ovalCornerMouseDown(CCToolMessage* message)
{
    return twoLengthMouseDown(message, tool());
}

CCErr ovalCornerMouseDrag(CCToolMessage* message)
{
    return twoLengthMouseDrag(message, tool());
}

CCErr ovalCornerMouseUp(CCToolMessage* message)
{
    return twoLengthMouseUp(message, tool());
}

CCErr ovalCornerAt(CCArtHandle path, int first, int second, bool shift)
{
    return twoLengthCornerAt(path, first, second, shift, tool());
}

} // namespace curvicraft
