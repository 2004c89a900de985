/*
 * Builds the L-Chamfer's replacement for a corner as three sharp anchors: A, P' and B. Every
 * handler forwards to the shared two-length press code, and each call hands it a tool record that
 * names the rectCorner settings and rectPieces.
 */
#include "RectCornerCtrlr.h"

#include "geometry/PointMath.h"
#include "geometry/Tolerances.h"
#include "state/CurvicraftGlobals.h"
#include "tools/corner/TwoLengthCornerPress.h"

namespace curvicraft {

namespace {

// The step A, P', B; the result shows the parallelogram, so no guide is drawn.
int rectPieces(const TwoLengthCorner& c, PathSegment out[kMaxCornerPieces])
{
    // The order A, P', B runs from the first corner line to the second. Retracting every handle
    // makes each piece straight.
    const RealPoint points[3] = {c.first, c.far, c.second};
    for (int i = 0; i < 3; ++i)
        out[i] = PathSegment{points[i], points[i], points[i], kCornerAnchor};
    return 3;
}

TwoLengthTool tool()
{
    return TwoLengthTool{&globals()->rectCorner, nullptr, rectPieces, false};
}

} // namespace

CCErr rectCornerMouseDown(CCToolMessage* message)
{
    return twoLengthMouseDown(message, tool());
}

CCErr rectCornerMouseDrag(CCToolMessage* message)
{
    return twoLengthMouseDrag(message, tool());
}

CCErr rectCornerMouseUp(CCToolMessage* message)
{
    return twoLengthMouseUp(message, tool());
}

CCErr rectCornerAt(CCArtHandle path, int first, int second, bool shift)
{
    return twoLengthCornerAt(path, first, second, shift, tool());
}

} // namespace curvicraft
