/*
 * Implements mouse-down and drag for both straightener tools through one pair of helpers that take
 * the tool's axis as a parameter. Mouse-down picks an anchor or curve on a selected path and
 * records the hit and points in the globals. It then deletes an anchor (Option), inserts one
 * (Option on a curve) or straightens the hit curve at once. Each drag step calls UndoChanges,
 * takes the snapped pointer as currentPoint and redoes the edit, so every step starts from the
 * press's path. A press that deleted or inserted sets pressConsumed, and its drags then only
 * reselect.
 */
#include "LinerizeSegCtrlr.h"

#include "document/HitPartEditing.h"
#include "document/SegmentBuffer.h"
#include "geometry/SegmentEdits.h"
#include "state/CurvicraftGlobals.h"
#include "suites/Suites.h"
#include "tools/framework/ToolDispatch.h"
#include "tools/framework/ToolEvent.h"
#include "tools/segment/SegmentPress.h"

namespace curvicraft {

namespace {

// The event's axis: the tool's own, the other one while Shift is held.
StraightAxis axisOf(const CCToolMessage* message, StraightAxis toolAxis)
{
    if (!shiftKeyDown(message))
        return toolAxis;
    return toolAxis == StraightAxis::Horizontal ? StraightAxis::Vertical : StraightAxis::Horizontal;
}

// The hit curve as a line along the axis through currentPoint; the whole path is read and written back.
CCErr straightenHitCurve(const ToolHit& hit, StraightAxis axis)
{
    SegmentBuffer segs;
    if (CCErr err = segs.readPath(hit.path))
        return err;
    const int n = segs.size();
    // Fewer than two anchors means there is no curve, and a stale index is ignored rather than
    // reported.
    if (n < 2 || hit.segmentIndex < 0 || hit.segmentIndex >= n)
        return kCCNoErr;
    CCBool32 closed = 0;
    if (CCErr err = sPath->GetPathClosed(hit.path, &closed))
        return err;
    if (hit.segmentIndex == 0 && !closed)
        return kCCNoErr; // an open path has no curve 0
    // Curve i joins anchor i-1 to anchor i, and on a closed path curve 0 closes from the last
    // anchor: with n = 5, curve 0 runs from anchor 4 to anchor 0.
    const int end = hit.segmentIndex, start = end > 0 ? end - 1 : n - 1;
    // A false return means the geometry was not changed, so nothing is written.
    if (!straightenCurve(segs[start], segs[end], axis, globals()->currentPoint))
        return kCCNoErr;
    return segs.writePath(hit.path);
}

CCErr linerizeMouseDown(CCToolMessage* message, StraightAxis toolAxis)
{
    CurvicraftGlobals* g = globals();
    // Reset before picking, so a press that hits nothing leaves the drag with a cleared toolHit
    // and nothing to redo.
    g->pressConsumed = 0;
    g->reselectOnDrag = 0;
    ToolHit hit;
    bool picked = false;
    if (CCErr err = pickSegmentHit(message, hit, picked))
        return err;
    if (!picked || (hit.part != HitPart::Anchor && hit.part != HitPart::Curve))
        return kCCNoErr;
    g->currentPoint = hit.point;
    g->pressPoint = hit.point;
    g->toolHit = hit;
    const bool shift = shiftKeyDown(message), option = optionKeyDown(message);
    if (hit.part == HitPart::Anchor) {
        // Option alone deletes the anchor. Any other anchor press changes nothing now, and the
        // drag aligns the anchor instead.
        if (option && !shift) {
            g->pressConsumed = 1;
            return deleteAnchorAtHit(g->toolHit);
        }
        return kCCNoErr;
    }
    // Shift+Option on a curve does nothing, and Option alone inserts an anchor at the hit.
    if (option) {
        if (shift)
            return kCCNoErr;
        g->pressConsumed = 1;
        return insertAnchorAtHit(hit);
    }
    return straightenHitCurve(hit, axisOf(message, toolAxis));
}

CCErr linerizeMouseDrag(CCToolMessage* message, StraightAxis toolAxis)
{
    CurvicraftGlobals* g = globals();
    const ToolHit& hit = g->toolHit;
    // A consumed press, or a hit that is neither an anchor nor a curve, only restores the anchor
    // selection.
    if (g->pressConsumed || (hit.part != HitPart::Anchor && hit.part != HitPart::Curve))
        return reselectHitAnchor();
    // Reverting first keeps the steps from compounding, because each edit is rebuilt from the
    // press's path.
    if (CCErr err = sUndo->UndoChanges())
        return err;
    if (CCErr err = snappedToolPoint(message->cursor, hit.path, g->currentPoint))
        return err;
    // The path must still exist before it is edited again.
    if (!hitPathLive(hit))
        return kCCNoErr;
    const StraightAxis axis = axisOf(message, toolAxis);
    CCErr err = kCCNoErr;
    if (hit.part == HitPart::Curve) {
        err = straightenHitCurve(hit, axis);
    } else {
        // An anchor hit aligns that anchor with currentPoint along the axis. The count check keeps
        // a stale index away from the path.
        std::int16_t count = 0;
        err = sPath->GetPathSegmentCount(hit.path, &count);
        if (err == kCCNoErr && hit.segmentIndex >= 0 && hit.segmentIndex < count)
            err = alignSegmentToPointAxis(hit.path, hit.segmentIndex, axis == StraightAxis::Vertical, g->currentPoint);
    }
    if (err != kCCNoErr)
        return err;
    return reselectHitAnchor();
}

} // namespace

// The exported handlers only fix the tool's axis, and Shift can still swap it at each event.
CCErr horizontalLinerizeMouseDown(CCToolMessage* message)
{
    return linerizeMouseDown(message, StraightAxis::Horizontal);
}

CCErr horizontalLinerizeMouseDrag(CCToolMessage* message)
{
    return linerizeMouseDrag(message, StraightAxis::Horizontal);
}

CCErr verticalLinerizeMouseDown(CCToolMessage* message)
{
    return linerizeMouseDown(message, StraightAxis::Vertical);
}

CCErr verticalLinerizeMouseDrag(CCToolMessage* message)
{
    return linerizeMouseDrag(message, StraightAxis::Vertical);
}

} // namespace curvicraft
