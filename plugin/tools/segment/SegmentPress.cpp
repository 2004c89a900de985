/*
 * Provides helpers shared by the segment tools' presses. They pick a hit on a selected path,
 * delete or insert an anchor at a hit, and read or write the two anchors a hit curve or handle
 * joins. They also draw a control polygon as temporary art and find the drag point, with or
 * without host snapping. pickSegmentHit clears the globals' toolHit before testing, so a press
 * that returns early leaves a blank hit for later drag steps. An index outside the path makes each
 * helper return without changing anything.
 */
#include "SegmentPress.h"

#include "document/ArtSelection.h"
#include "geometry/SegmentEdits.h"
#include "state/CurvicraftGlobals.h"
#include "suites/Suites.h"
#include "tools/framework/ToolEvent.h"

namespace curvicraft {

namespace {

// Holds the segment count and closedness that readHitCurve needs to find a curve's neighbouring
// anchors.
struct PathShape {
    std::int16_t count = 0;
    bool closed = false;
};

CCErr readShape(ArtHandle path, PathShape& shape)
{
    if (CCErr err = sPath->GetPathSegmentCount(path, &shape.count))
        return err;
    CCBool32 closed = 0;
    if (CCErr err = sPath->GetPathClosed(path, &closed))
        return err;
    shape.closed = closed != 0;
    return kCCNoErr;
}

} // namespace

CCErr pickSegmentHit(const CCToolMessage* message, ToolHit& hit, bool& picked)
{
    CurvicraftGlobals* g = globals();
    picked = false;
    g->toolHit = ToolHit{};
    hit = ToolHit{};
    if (CCErr err = hitTestTool(message->cursor, hit))
        return err;
    // No hit, no path, or an unselected path leaves picked false, and only path art is accepted
    // after that.
    if (hit.hit == 0 || hit.path == nullptr || !artIsSelected(hit.path))
        return kCCNoErr;
    std::int16_t type = kCCUnknownArt;
    if (CCErr err = sArt->GetArtType(hit.path, &type))
        return err;
    if (type != kCCPathArt)
        return kCCNoErr;
    if (CCErr err = releaseTextPathSelection(hit.path, &g->reselectOnDrag))
        return err;
    picked = true;
    return kCCNoErr;
}

CCErr deleteAnchorAtHit(ToolHit& hit)
{
    std::int16_t count = 0;
    if (CCErr err = sPath->GetPathSegmentCount(hit.path, &count))
        return err;
    // A path of one anchor or none is disposed of entirely, and the hit is cleared so later steps
    // find no path.
    if (count < 2) {
        if (CCErr err = sArt->DisposeArt(hit.path))
            return err;
        hit = ToolHit{};
        return kCCNoErr;
    }
    if (hit.segmentIndex < 0 || hit.segmentIndex >= count)
        return kCCNoErr;
    if (CCErr err = sPath->DeletePathSegments(hit.path, hit.segmentIndex, 1))
        return err;
    // The index steps back so it still names an anchor: deleting anchor 3 of 5 leaves index 2, and
    // anchor 0 stays 0.
    if (hit.segmentIndex > 0)
        --hit.segmentIndex;
    return kCCNoErr;
}

CCErr insertAnchorAtHit(const ToolHit& hit)
{
    HitCurve curve;
    // A bad index or an open path's curve 0 gives no curve, and the path is left unchanged.
    if (CCErr err = readHitCurve(hit.path, HitPart::Curve, hit.segmentIndex, curve))
        return err;
    if (!curve.found)
        return kCCNoErr;
    std::int16_t count = 0;
    if (CCErr err = sPath->GetPathSegmentCount(hit.path, &count))
        return err;
    // The full-path check comes before any change.
    if (count >= kCCMaxPathSegments)
        return kCCTooManySegmentsErr;
    const PathSegment added = splitCurve(curve.a, curve.b, hit.t, hit.point);
    // The new anchor goes in first, so a refusal leaves the path as it was; the ends follow.
    const auto after = static_cast<std::int16_t>(curve.start + 1);
    if (CCErr err = sPath->InsertPathSegments(hit.path, after, 1, &added))
        return err;
    // Inserting after start shifts every later anchor up by one, so end follows it. E.g. with four
    // anchors and curve 2, start is 1, the new anchor goes to 2, and end moves from 2 to 3. An end
    // of 0, the closing curve, lies before the insertion and keeps its index.
    if (curve.end != 0)
        ++curve.end;
    return writeHitCurve(hit.path, curve);
}

CCErr readHitCurve(ArtHandle path, HitPart part, std::int16_t index, HitCurve& curve)
{
    curve = HitCurve{};
    PathShape shape;
    if (CCErr err = readShape(path, shape))
        return err;
    const int n = shape.count;
    if (n < 2 || index < 0 || index >= n)
        return kCCNoErr;
    int start = -1, end = -1;
    switch (part) {
    case HitPart::Curve:
        // Curve i runs from anchor i-1 to anchor i. Curve 0 exists only on a closed path, where it
        // starts at the last anchor.
        if (index > 0 || shape.closed) {
            end = index;
            start = index > 0 ? index - 1 : n - 1;
        }
        break;
    // An out handle belongs to the curve leaving its anchor, so the last anchor has one only when
    // the path closes back to anchor 0.
    case HitPart::OutHandle:
        if (index < n - 1 || shape.closed) {
            start = index;
            end = index < n - 1 ? index + 1 : 0;
        }
        break;
    // An in handle belongs to the curve arriving at its anchor, so it resolves the same way a
    // curve hit does.
    case HitPart::InHandle:
        if (index > 0 || shape.closed) {
            end = index;
            start = index > 0 ? index - 1 : n - 1;
        }
        break;
    default:
        break;
    }
    // Other parts, and curves an open path lacks, leave found false.
    if (start < 0)
        return kCCNoErr;
    curve.start = static_cast<std::int16_t>(start);
    curve.end = static_cast<std::int16_t>(end);
    if (CCErr err = sPath->GetPathSegments(path, curve.start, 1, &curve.a))
        return err;
    if (CCErr err = sPath->GetPathSegments(path, curve.end, 1, &curve.b))
        return err;
    curve.found = true;
    return kCCNoErr;
}

CCErr writeHitCurve(ArtHandle path, const HitCurve& curve)
{
    if (CCErr err = sPath->SetPathSegments(path, curve.start, 1, &curve.a))
        return err;
    return sPath->SetPathSegments(path, curve.end, 1, &curve.b);
}

CCErr drawCurveFeedback(const PathSegment& a, const PathSegment& b)
{
    CCLayerHandle layer = nullptr;
    if (CCErr err = sLayer->GetCurrentLayer(&layer))
        return err;
    ArtHandle layerArt = nullptr;
    if (CCErr err = sArt->GetFirstArtOfLayer(layer, &layerArt))
        return err;
    ArtHandle polygon = nullptr;
    if (CCErr err = sArt->NewArt(kCCPathArt, kCCPlaceInsideOnTop, layerArt, &polygon))
        return err;
    // tempArt is set before the points are written, so the polygon is recorded even if that write
    // fails.
    globals()->tempArt = polygon;
    // The control points a.anchor, a.out, b.in and b.anchor become corner anchors with no handles,
    // tracing the curve's control polygon.
    const RealPoint corners[4] = {a.anchor, a.out, b.in, b.anchor};
    PathSegment segs[4];
    for (int i = 0; i < 4; ++i)
        segs[i] = PathSegment{corners[i], corners[i], corners[i], kCornerAnchor};
    return sPath->SetPathSegments(polygon, 0, 4, segs);
}

CCErr dragToolPoint(const RealPoint& cursor, ArtHandle pressed, RealPoint& point)
{
    ToolHit at;
    if (CCErr err = hitTestTool(cursor, at))
        return err;
    // Over the pressed path the raw cursor is used; otherwise the hit test's point is used.
    point = at.hit && at.path == pressed ? cursor : at.point;
    return kCCNoErr;
}

CCErr snappedToolPoint(const RealPoint& cursor, ArtHandle pressed, RealPoint& point)
{
    if (CCErr err = dragToolPoint(cursor, pressed, point))
        return err;
    CCHitData snap{};
    // A host snap point replaces the result unless it lies on the pressed path, so a drag never
    // snaps onto the path it is changing.
    if (CCErr err = sHitTest->HitTest(nullptr, &cursor, kCCHitSnapPoints, &snap))
        return err;
    if (snap.hit && snap.art != pressed)
        point = snap.point;
    return kCCNoErr;
}

bool hitPathLive(const ToolHit& hit)
{
    // A cleared hit has a null path, and a handle the host no longer knows fails ValidArt.
    return hit.path != nullptr && sArt->ValidArt(hit.path);
}

} // namespace curvicraft
