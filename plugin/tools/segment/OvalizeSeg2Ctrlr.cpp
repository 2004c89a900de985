/*
 * Handles the mouse for Parallelogram Ovalization. Mouse-down records the hit of a selected path
 * and, on a curve, applies the parallelogram arc edit. Drag steps rebuild that edit through
 * ovalizeMouseDrag, which here neither respects consumed presses nor moves anchors.
 */
#include "OvalizeSeg2Ctrlr.h"

#include "state/CurvicraftGlobals.h"
#include "tools/framework/ToolEvent.h"
#include "tools/segment/OvalizeSegPress.h"
#include "tools/segment/SegmentPress.h"

namespace curvicraft {

CCErr parallelogramOvalizeMouseDown(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    // pressConsumed is left as it is, because this tool's drag ignores it (honoursConsumed is
    // false).
    g->reselectOnDrag = 0;
    ToolHit hit;
    bool picked = false;
    if (CCErr err = pickSegmentHit(message, hit, picked))
        return err;
    if (!picked || (hit.part != HitPart::Anchor && hit.part != HitPart::Curve))
        return kCCNoErr;
    g->pressPoint = hit.point;
    g->currentPoint = hit.point;
    g->toolHit = hit;
    // An anchor press records the hit but edits nothing, and its drags only reselect because
    // movesAnchor is false.
    if (hit.part == HitPart::Anchor)
        return kCCNoErr;
    return arcEditAtHit(hit, ovalizeParallelogram, shiftKeyDown(message));
}

CCErr parallelogramOvalizeMouseDrag(CCToolMessage* message)
{
    return ovalizeMouseDrag(message, OvalizeDrag{ovalizeParallelogram, false, false});
}

} // namespace curvicraft
