/*
 * The Round Fillet tool's mouse handlers hand press and drag to the shared corner-press handlers,
 * with roundCornerAt as the step that rebuilds the corner, and hand release to the shared radius
 * handler on the roundCorner record. roundCornerAt reads the path and computes the fillet from the
 * press and current points. It then swaps the corner anchor for the three arc anchors, records the
 * radius and draws the guide.
 */
#include "RoundCornerCtrlr.h"

#include "document/SegmentBuffer.h"
#include "state/CurvicraftGlobals.h"
#include "tools/corner/CornerPress.h"
#include "tools/corner/RadiusCornerParams.h"
#include "tools/corner/TwoPieceArc.h"
#include "tools/corner/RoundFillet.h"

namespace curvicraft {

CCErr roundCornerMouseDown(CCToolMessage* message)
{
    return cornerPressMouseDown(message, roundCornerAt);
}

CCErr roundCornerMouseDrag(CCToolMessage* message)
{
    return cornerPressMouseDrag(message, roundCornerAt);
}

CCErr roundCornerMouseUp(CCToolMessage* message)
{
    return radiusCornerMouseUp(message, globals()->roundCorner);
}

CCErr roundCornerAt(CCArtHandle path, int anchorIndex)
{
    CurvicraftGlobals* g = globals();
    SegmentBuffer segs;
    bool closed = false;
    if (CCErr err = readCornerPath(path, segs, closed))
        return err;

    RoundFillet fillet;
    // This is the record that the mouse-up handler changes, so a fixed radius copied there with
    // Alt sizes the next fillet.
    if (!computeRoundFillet(segs.data(), segs.size(), closed, anchorIndex, g->currentPoint, g->pressPoint,
                            g->roundCorner, fillet))
        return kCCNoErr;
    if (CCErr err = replaceCornerAnchor(path, anchorIndex, segs[anchorIndex], fillet.arc, kTwoPieceArcAnchors))
        return err;
    // Recorded only once the fillet is in the path; a failed guide still leaves both in place.
    g->roundCorner.lastRadius = fillet.radius;
    return drawCornerGuide(fillet.guide);
}

} // namespace curvicraft
