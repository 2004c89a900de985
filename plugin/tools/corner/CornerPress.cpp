/*
 * Runs the corner tools' press cycle against the host. Mouse-down picks an anchor of a selected
 * path, stores the hit and both press points in the globals, and runs the tool's corner routine
 * once. Each drag undoes the previous step, hit-tests again and reruns the routine for the same
 * anchor. replaceCornerAnchor does the all-or-nothing rewrite the routines rely on, and
 * drawCornerGuide leaves its guide path in tempArt.
 */
#include "CornerPress.h"

#include "document/ArtSelection.h"
#include "state/CurvicraftGlobals.h"
#include "suites/Suites.h"

namespace curvicraft {

CCErr pickToolHit(const CCToolMessage* message, ToolHit& hit, bool& picked)
{
    // Both outputs and the stored hit are cleared first, so a press that is not picked leaves no
    // hit from an earlier press behind.
    picked = false;
    globals()->toolHit = ToolHit{};
    hit = ToolHit{};
    if (CCErr err = hitTestTool(message->cursor, hit))
        return err;
    if (hit.hit == 0 || hit.path == nullptr || !artIsSelected(hit.path))
        return kCCNoErr;
    std::int16_t type = kCCUnknownArt;
    if (CCErr err = sArt->GetArtType(hit.path, &type))
        return err;
    if (type != kCCPathArt)
        return kCCNoErr;
    if (CCErr err = checkNotOnTextPath(hit.path))
        return err;
    picked = true;
    return kCCNoErr;
}

CCErr revertAndHitTest(const CCToolMessage* message, ToolHit& hit)
{
    if (CCErr err = sUndo->UndoChanges())
        return err;
    return hitTestTool(message->cursor, hit);
}

bool pressedPathLive()
{
    const ArtHandle path = globals()->toolHit.path;
    return path != nullptr && sArt->ValidArt(path);
}

CCErr cornerPressMouseDown(const CCToolMessage* message, CornerRoutine routine)
{
    CurvicraftGlobals* g = globals();
    ToolHit hit;
    bool picked = false;
    if (CCErr err = pickToolHit(message, hit, picked))
        return err;
    if (!picked || hit.part != HitPart::Anchor)
        return kCCNoErr;

    g->toolHit = hit;
    // Both points start at the anchor, so on its first run the routine sees the cursor on the
    // corner itself.
    g->pressPoint = hit.point;
    g->currentPoint = hit.point;
    const CCErr err = routine(hit.path, hit.segmentIndex);
    if (err == kCCNoErr)
        g->labelActive = 1;
    return err;
}

CCErr cornerPressMouseDrag(const CCToolMessage* message, CornerRoutine routine)
{
    CurvicraftGlobals* g = globals();
    if (!cornerPressTracking())
        return kCCNoErr;
    ToolHit hit;
    if (CCErr err = revertAndHitTest(message, hit))
        return err;
    // The new point is stored even when the path has gone, but the routine then does not run.
    g->currentPoint = hit.point;
    if (!pressedPathLive())
        return kCCNoErr;
    // The routine works on the anchor picked at mouse-down, not on what this drag's hit test
    // found.
    return routine(g->toolHit.path, g->toolHit.segmentIndex);
}

bool cornerPressTracking()
{
    return globals()->toolHit.part == HitPart::Anchor;
}

CCErr readCornerPath(ArtHandle path, SegmentBuffer& segs, bool& closed)
{
    CCBool32 isClosed = 0;
    if (CCErr err = sPath->GetPathClosed(path, &isClosed))
        return err;
    closed = isClosed != 0;
    return segs.readPath(path);
}

CCErr replaceCornerAnchor(ArtHandle path, int anchorIndex, const PathSegment& original, const PathSegment* pieces,
                          int count)
{
    std::int16_t segmentCount = 0;
    if (CCErr err = sPath->GetPathSegmentCount(path, &segmentCount))
        return err;
    // Replacing one anchor by `count` anchors adds count - 1. With count 2, a path already at
    // kCCMaxPathSegments is refused before anything changes.
    if (segmentCount > kCCMaxPathSegments - (count - 1))
        return kCCTooManySegmentsErr;
    // A pressed path is already selected, so setting the attribute first changes nothing that a refusal
    // of the rewrite below would have to take back; done last, its refusal would leave the new anchors.
    if (CCErr err = sArt->SetArtUserAttr(path, kAttrSelected, kAttrSelected))
        return err;
    const auto index = static_cast<std::int16_t>(anchorIndex);
    const auto pieceCount = static_cast<std::int16_t>(count);

    // With count 2 this branch needs two free places; a path at kCCMaxPathSegments - 1 takes the
    // branch below instead.
    if (segmentCount <= kCCMaxPathSegments - count) {
        // The pieces go in after the anchor and only then is the anchor dropped, so a refused insertion
        // has changed nothing at all.
        const auto after = static_cast<std::int16_t>(anchorIndex + 1);
        if (CCErr err = sPath->InsertPathSegments(path, after, pieceCount, pieces))
            return err;
        if (CCErr err = sPath->DeletePathSegments(path, index, 1)) {
            // Takes the inserted pieces out again, which leaves the path as it was.
            sPath->DeletePathSegments(path, after, pieceCount);
            return err;
        }
        return kCCNoErr;
    }

    // At the anchor limit the pieces only fit once the anchor is gone; a refused insertion puts it back.
    std::int16_t selection = kCCSegmentNotSelected;
    // Read before the delete, so the anchor's selection can be restored if the insertion is
    // refused.
    sPath->GetPathSegmentSelected(path, index, &selection);
    if (CCErr err = sPath->DeletePathSegments(path, index, 1))
        return err;
    if (CCErr err = sPath->InsertPathSegments(path, index, pieceCount, pieces)) {
        sPath->InsertPathSegments(path, index, 1, &original);
        sPath->SetPathSegmentSelected(path, index, selection);
        return err;
    }
    return kCCNoErr;
}


CCErr drawCornerGuide(const RealPoint (&points)[3])
{
    CCLayerHandle layer = nullptr;
    if (CCErr err = sLayer->GetCurrentLayer(&layer))
        return err;
    ArtHandle layerArt = nullptr;
    if (CCErr err = sArt->GetFirstArtOfLayer(layer, &layerArt))
        return err;
    ArtHandle art = nullptr;
    // The guide is placed inside the current layer's first art, on top.
    if (CCErr err = sArt->NewArt(kCCPathArt, kCCPlaceInsideOnTop, layerArt, &art))
        return err;
    // Stored before the segments are set, so the framework disposes of the art even when
    // SetPathSegments fails.
    globals()->tempArt = art;
    PathSegment segments[3];
    for (int i = 0; i < 3; ++i)
        segments[i] = PathSegment{points[i], points[i], points[i], kCornerAnchor};
    return sPath->SetPathSegments(art, 0, 3, segments);
}

} // namespace curvicraft
