/*
 * The Reverse Round Fillet's handlers. Press and drag go through the shared corner-press code with
 * revRoundCornerAt as the builder, and release goes through radiusCornerMouseUp. revRoundCornerAt
 * reads the path, fits a cove from the press and current points, then puts the arc in place of the
 * corner anchor.
 */
#include "RevRoundCornerCtrlr.h"

#include "document/SegmentBuffer.h"
#include "state/CurvicraftGlobals.h"
#include "tools/corner/CornerPress.h"
#include "tools/corner/RadiusCornerParams.h"
#include "tools/corner/TwoPieceArc.h"
#include "tools/corner/RevRoundFillet.h"

namespace curvicraft {

CCErr revRoundCornerMouseDown(CCToolMessage* message)
{
    return cornerPressMouseDown(message, revRoundCornerAt);
}

CCErr revRoundCornerMouseDrag(CCToolMessage* message)
{
    return cornerPressMouseDrag(message, revRoundCornerAt);
}

CCErr revRoundCornerMouseUp(CCToolMessage* message)
{
    return radiusCornerMouseUp(message, globals()->revRoundCorner);
}

CCErr revRoundCornerAt(CCArtHandle path, int anchorIndex)
{
    CurvicraftGlobals* g = globals();
    SegmentBuffer segs;
    bool closed = false;
    // A read failure returns the host's code before the path changes.
    if (CCErr err = readCornerPath(path, segs, closed))
        return err;

    RevRoundFillet cove;
    // Geometry that does not qualify returns 0, which leaves both the path and lastRadius as they
    // were.
    if (!computeRevRoundFillet(segs.data(), segs.size(), closed, anchorIndex, g->currentPoint, g->pressPoint,
                               g->revRoundCorner, cove))
        return kCCNoErr;
    // A single corner anchor is replaced by kTwoPieceArcAnchors anchors of the arc.
    if (CCErr err = replaceCornerAnchor(path, anchorIndex, segs[anchorIndex], cove.arc, kTwoPieceArcAnchors))
        return err;
    // Recorded only once the cove is in the path, so the label never shows a radius the path does not have.
    g->revRoundCorner.lastRadius = cove.radius;
    return kCCNoErr;
}

} // namespace curvicraft
