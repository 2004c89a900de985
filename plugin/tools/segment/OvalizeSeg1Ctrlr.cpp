/*
 * Handles the mouse for Convert-to-Arc. Mouse-down picks an anchor or curve of a selected path,
 * records it in the globals, and then deletes, inserts or converts. Drags go to the shared
 * ovalizeMouseDrag, which respects a consumed press and moves grabbed anchors.
 */
#include "OvalizeSeg1Ctrlr.h"

#include "state/CurvicraftGlobals.h"
#include "tools/framework/ToolEvent.h"
#include "tools/segment/OvalizeSegPress.h"
#include "tools/segment/SegmentPress.h"

namespace curvicraft {

CCErr convertToArcMouseDown(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    g->pressConsumed = 0;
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
    // Shift+Option acts as Shift alone: a curve gets the inverse arc and an anchor is left
    // unchanged.
    const bool shift = shiftKeyDown(message), optionAlone = optionKeyDown(message) && !shift;
    if (hit.part == HitPart::Anchor) {
        if (!optionAlone)
            return kCCNoErr;
        g->pressConsumed = 1;
        return deleteAnchorAtHit(g->toolHit);
    }
    if (optionAlone) {
        g->pressConsumed = 1;
        return insertAnchorAtHit(hit);
    }
    // The arc edit only changes the path when the curve has a full window of anchors around it.
    return arcEditAtHit(hit, convertToArc, shift);
}

CCErr convertToArcMouseDrag(CCToolMessage* message)
{
    return ovalizeMouseDrag(message, OvalizeDrag{convertToArc, true, true});
}

} // namespace curvicraft
