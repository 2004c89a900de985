/*
 * Moves and selects the anchors and handles a tool hit names. Each edit reads one segment with
 * GetPathSegments, shifts it with moveX and moveY so its handles follow the anchor, and writes
 * that segment back. moveHitPartToPoint can then draw a straight feedback line from the anchor to
 * a dragged handle. selectHitParts sets the per-anchor selection states of the hit path.
 */
#include "HitPartEditing.h"

#include "geometry/PointMath.h"
#include "suites/Suites.h"

namespace curvicraft {

namespace {

// A handle coordinate that sits on the anchor's stays exactly on it; others keep their offset.
double follow(double handle, double oldAnchor, double newAnchor)
{
    // Example: a handle at 5, with the anchor moved from 3 to 10, gives 12. A handle at 3 is set
    // to 10 itself, not 3 plus the shift, so a retracted handle stays equal to the anchor.
    return handle == oldAnchor ? newAnchor : handle + (newAnchor - oldAnchor);
}

void moveX(PathSegment& s, double x)
{
    s.in.x = follow(s.in.x, s.anchor.x, x);
    s.out.x = follow(s.out.x, s.anchor.x, x);
    // The anchor is assigned last because follow needs its old value.
    s.anchor.x = x;
}

void moveY(PathSegment& s, double y)
{
    s.in.y = follow(s.in.y, s.anchor.y, y);
    s.out.y = follow(s.out.y, s.anchor.y, y);
    s.anchor.y = y;
}

// Writes a straight line from the anchor to the dragged handle into a new path on top of the current layer.
CCErr makeHandleFeedback(const RealPoint& anchor, const RealPoint& handle, ArtHandle* slot)
{
    CCLayerHandle layer = nullptr;
    CCErr err = sLayer->GetCurrentLayer(&layer);
    ArtHandle layerArt = nullptr;
    if (err == kCCNoErr)
        err = sArt->GetFirstArtOfLayer(layer, &layerArt);
    ArtHandle line = nullptr;
    if (err == kCCNoErr)
        err = sArt->NewArt(kCCPathArt, kCCPlaceInsideOnTop, layerArt, &line);
    if (err != kCCNoErr)
        return err;
    *slot = line;
    // Both ends are corner anchors with retracted handles, which makes the two-anchor path a
    // straight line.
    const PathSegment ends[2] = {{anchor, anchor, anchor, kCornerAnchor}, {handle, handle, handle, kCornerAnchor}};
    // slot already holds the new path, so it stays set even when writing the segments fails.
    return sPath->SetPathSegments(*slot, 0, 2, ends);
}

CCErr setSelection(ArtHandle path, std::int16_t index, SegmentSelectionState state)
{
    return sPath->SetPathSegmentSelected(path, index, static_cast<std::int16_t>(state));
}

CCErr setAllSelections(ArtHandle path, std::int16_t n, SegmentSelectionState state)
{
    CCErr err = kCCNoErr;
    // Stops at the first failing anchor; earlier anchors keep the new state.
    for (std::int16_t i = 0; err == kCCNoErr && i < n; ++i)
        err = setSelection(path, i, state);
    return err;
}

} // namespace

CCErr alignSegmentToPointAxis(ArtHandle path, std::int16_t index, bool alongX, const RealPoint& point)
{
    PathSegment s{};
    CCErr err = sPath->GetPathSegments(path, index, 1, &s);
    if (err != kCCNoErr)
        return err;
    if (alongX)
        moveX(s, point.x);
    else
        moveY(s, point.y);
    return sPath->SetPathSegments(path, index, 1, &s);
}

CCErr moveSegmentToPoint(ArtHandle path, std::int16_t index, const RealPoint& point)
{
    PathSegment s{};
    CCErr err = sPath->GetPathSegments(path, index, 1, &s);
    if (err != kCCNoErr)
        return err;
    moveX(s, point.x);
    moveY(s, point.y);
    return sPath->SetPathSegments(path, index, 1, &s);
}

CCErr moveHitPartToPoint(const ToolHit& hit, bool turnOpposite, const RealPoint& point, ArtHandle* feedbackSlot)
{
    PathSegment s{};
    CCErr err = sPath->GetPathSegments(hit.path, hit.segmentIndex, 1, &s);
    if (err != kCCNoErr)
        return err;

    // handle also decides below whether feedback is drawn; curve and other parts only write the
    // segment back unchanged.
    const bool handle = hit.part == HitPart::OutHandle || hit.part == HitPart::InHandle;
    if (hit.part == HitPart::Anchor) {
        // An anchor already at the point is not written.
        if (pointsEqual(s.anchor, point))
            return kCCNoErr;
        moveX(s, point.x);
        moveY(s, point.y);
        return sPath->SetPathSegments(hit.path, hit.segmentIndex, 1, &s);
    } else if (handle) {
        const bool out = hit.part == HitPart::OutHandle;
        RealPoint& dragged = out ? s.out : s.in;
        RealPoint& opposite = out ? s.in : s.out;
        if (!pointsEqual(dragged, point)) {
            dragged = point;
            // On a smooth anchor the opposite handle goes on the line from the point through the
            // anchor, keeping its length: anchor (0,0), point (3,4) and length 10 give (-6,-8).
            // Without turnOpposite, or on a corner, the anchor becomes a corner.
            if (turnOpposite && s.corner == kSmoothAnchor)
                opposite =
                    addPoints(s.anchor, polarPoint(pointDistance(opposite, s.anchor), pointAngle(point, s.anchor)));
            else
                s.corner = kCornerAnchor;
            if ((err = sPath->SetPathSegments(hit.path, hit.segmentIndex, 1, &s)) != kCCNoErr)
                return err;
        }
    } else if ((err = sPath->SetPathSegments(hit.path, hit.segmentIndex, 1, &s)) != kCCNoErr) {
        return err;
    }

    // Feedback is drawn for any handle hit, including one whose handle was already at the point.
    if (feedbackSlot != nullptr && handle)
        return makeHandleFeedback(s.anchor, point, feedbackSlot);
    return kCCNoErr;
}

CCErr selectHitParts(const ToolHit& hit, HitSelectionMode mode)
{
    std::int16_t n = 0;
    CCErr err = sPath->GetPathSegmentCount(hit.path, &n);
    if (err != kCCNoErr)
        return err;
    if (mode == HitSelectionMode::AllWithHandles)
        return setAllSelections(hit.path, n, SegmentSelectionState::AnchorAndHandles);
    // Any mode other than the two named ones selects every anchor without handles.
    if (mode != HitSelectionMode::HitPart)
        return setAllSelections(hit.path, n, SegmentSelectionState::Anchor);

    // In HitPart mode every anchor is cleared first, so only the hit part stays selected.
    if ((err = setAllSelections(hit.path, n, SegmentSelectionState::None)) != kCCNoErr)
        return err;
    const std::int16_t i = hit.segmentIndex;
    switch (hit.part) {
    case HitPart::Anchor:
    case HitPart::OutHandle:
    case HitPart::InHandle:
        return setSelection(hit.path, i, SegmentSelectionState::AnchorAndHandles);
    case HitPart::Curve: {
        std::int16_t start = static_cast<std::int16_t>(i - 1);
        if (i == 0) {
            // Curve 0 is the closing curve; an open path has none.
            CCBool32 closed = 0;
            // On an open path this returns 0 with every anchor already deselected.
            if ((err = sPath->GetPathClosed(hit.path, &closed)) != kCCNoErr || !closed)
                return err;
            start = static_cast<std::int16_t>(n - 1);
        }
        // A curve is selected as its end anchor's in handle and its start anchor's out handle; on
        // a closed path of 5 anchors, curve 0 starts at anchor 4.
        if ((err = setSelection(hit.path, i, SegmentSelectionState::InHandle)) != kCCNoErr)
            return err;
        return setSelection(hit.path, start, SegmentSelectionState::OutHandle);
    }
    default:
        return kCCNoErr;
    }
}

} // namespace curvicraft
