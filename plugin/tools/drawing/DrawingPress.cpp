/*
 * Helpers the drawing tools call at fixed points of the press cycle. At the mouse-down they decide
 * whether a hit continues a selected open path, or they start a one-anchor path. At each drag step
 * they undo the last step, orient a continued path and snap the point. At the release they close
 * and select the path. Each returns the host's code and writes its answer through a reference it
 * resets first, so an early return leaves false, zero or the cursor.
 */
#include "DrawingPress.h"

#include "document/ArtSelection.h"
#include "document/PathClosing.h"
#include "document/PathObjects.h"
#include "settings/InfoText.h"
#include "state/CurvicraftGlobals.h"
#include "suites/Suites.h"

namespace curvicraft {

CCErr hitContinuesPath(const ToolHit& hit, bool& continues)
{
    continues = false;
    if (!hit.hit || !hit.path || hit.part != HitPart::Anchor || !artIsSelected(hit.path))
        return kCCNoErr;
    ArtType type = ArtType::Unknown;
    if (CCErr err = getArtType(hit.path, &type))
        return err;
    if (type != ArtType::Path)
        return kCCNoErr;
    if (CCErr err = checkNotOnTextPath(hit.path))
        return err;
    CCBool32 closed = 0;
    if (CCErr err = sPath->GetPathClosed(hit.path, &closed))
        return err;
    std::int16_t count = 0;
    if (CCErr err = anchorCount(hit.path, count))
        return err;
    // Only an open path's ends continue it, at index 0 or count - 1.
    continues = !closed && (hit.segmentIndex == 0 || hit.segmentIndex == count - 1);
    return kCCNoErr;
}

CCErr startDrawPath(ArtHandle* slot, const RealPoint& point)
{
    if (!*slot)
        if (CCErr err = newPathOnCurrentLayer(slot))
            return err;
    const PathSegment start{point, point, point, kCornerAnchor};
    if (CCErr err = sPath->SetPathSegments(*slot, 0, 1, &start))
        return err;
    // Setting the count after the write trims the path in a reused slot to the single start
    // anchor.
    if (CCErr err = sPath->SetPathSegmentCount(*slot, 1))
        return err;
    return sArt->SetArtUserAttr(*slot, kCCArtSelected, kCCArtSelected);
}

CCErr anchorCount(ArtHandle path, std::int16_t& count)
{
    count = 0;
    return sPath->GetPathSegmentCount(path, &count);
}

CCErr orientPickedEnd(const ToolHit& picked, bool& ready)
{
    ready = false;
    if (!picked.path || !sArt->ValidArt(picked.path))
        return kCCNoErr;
    std::int16_t count = 0;
    if (CCErr err = anchorCount(picked.path, count))
        return err;
    if (picked.segmentIndex != 0) {
        ready = picked.segmentIndex == count - 1;
        return kCCNoErr;
    }
    // A one-anchor path is already oriented, because its only anchor is both first and last.
    if (count > 1)
        if (CCErr err = sPath->ReversePathSegments(picked.path))
            return err;
    ready = true;
    return kCCNoErr;
}

CCErr revertDragStep()
{
    return sUndo->UndoChanges();
}

CCErr snappedDragPoint(const RealPoint& cursor, RealPoint& point)
{
    CCHitData hit{};
    point = cursor;
    // Only an anchor part moves the point; any other hit, or none, keeps the cursor.
    if (CCErr err = sHitTest->HitTest(nullptr, &cursor, kCCHitAnchors, &hit))
        return err;
    if (hit.hit && hit.part == kCCHitAnchorPart)
        point = hit.point;
    return kCCNoErr;
}

CCErr finishDrawnPath(ArtHandle path, int minimum, bool snap)
{
    if (!path || !sArt->ValidArt(path))
        return kCCNoErr;
    closePathIfEndsMeet(path, minimum, snap);
    return sArt->SetArtUserAttr(path, kCCArtSelected, kCCArtSelected);
}

CCErr appendLengthAngleInfo(double points, double radians, std::string& info)
{
    // The length is formatted in the units chosen in the globals.
    if (CCErr err = appendLengthInfo(points, globals()->unitsIndex, info))
        return err;
    info += ",  ";
    return appendAngleInfo(radians, info);
}

} // namespace curvicraft
