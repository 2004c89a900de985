/*
 * Holds the press steps shared by the two ovalization tools. arcEditAtHit turns the hit curve's
 * index into an anchor window, lets the tool's edit rewrite the buffered path in place, and writes
 * the path back only when the edit accepts. ovalizeMouseDrag reverts the previous step, snaps the
 * pointer into currentPoint, and then reapplies that edit or moves the grabbed anchor, as the
 * OvalizeDrag flags choose.
 */
#include "OvalizeSegPress.h"

#include "document/HitPartEditing.h"
#include "document/SegmentBuffer.h"
#include "state/CurvicraftGlobals.h"
#include "suites/Suites.h"
#include "tools/framework/ToolDispatch.h"
#include "tools/framework/ToolEvent.h"
#include "tools/segment/SegmentPress.h"

namespace curvicraft {

CCErr arcEditAtHit(const ToolHit& hit, WindowArcEdit edit, bool inverse)
{
    SegmentBuffer segs;
    if (CCErr err = segs.readPath(hit.path))
        return err;
    CCBool32 closed = 0;
    if (CCErr err = sPath->GetPathClosed(hit.path, &closed))
        return err;
    const std::optional<ArcWindow> window = arcWindow(segs.size(), closed != 0, hit.segmentIndex);
    if (!window)
        return kCCNoErr;
    // The span covers the whole buffered path, so window indices address it directly. A false
    // return leaves the document untouched.
    if (!edit(std::span<PathSegment>(segs.data(), static_cast<std::size_t>(segs.size())), *window, inverse))
        return kCCNoErr;
    return segs.writePath(hit.path);
}

CCErr ovalizeMouseDrag(const CCToolMessage* message, const OvalizeDrag& drag)
{
    CurvicraftGlobals* g = globals();
    const ToolHit& hit = g->toolHit;
    // With honoursConsumed off, a consumed press still goes on to the rebuild below.
    if ((drag.honoursConsumed && g->pressConsumed) || (hit.part != HitPart::Anchor && hit.part != HitPart::Curve))
        return reselectHitAnchor();
    if (CCErr err = sUndo->UndoChanges())
        return err;
    if (CCErr err = snappedToolPoint(message->cursor, hit.path, g->currentPoint))
        return err;
    if (!hitPathLive(hit))
        return kCCNoErr;
    CCErr err = kCCNoErr;
    if (hit.part == HitPart::Curve) {
        // Shift is read at every step, so pressing or releasing it mid-drag switches between the
        // arc and its inverse.
        err = arcEditAtHit(hit, drag.edit, shiftKeyDown(message));
    } else if (drag.movesAnchor) {
        std::int16_t count = 0;
        err = sPath->GetPathSegmentCount(hit.path, &count);
        if (err == kCCNoErr && hit.segmentIndex >= 0 && hit.segmentIndex < count)
            err = moveSegmentToPoint(hit.path, hit.segmentIndex, g->currentPoint);
    }
    if (err != kCCNoErr)
        return err;
    return reselectHitAnchor();
}

} // namespace curvicraft
