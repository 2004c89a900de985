// The press steps the segment tools share: picking a part of a selected path, the two anchor click actions,
// the curve a hit designates, the feedback path of a drag step and the hit anchor kept selected while
// dragging. Every routine returns the host's code unchanged; geometry that does not qualify writes nothing
// and returns 0.
#pragma once

#include "cc_messages.h"
#include "document/ArtModel.h"

namespace curvicraft {

// Resets toolHit and hit-tests at the cursor (request kind 8). `picked` is set when the hit names a selected
// path; a path carrying text on a path loses its whole-object selection (reselectOnDrag records it) so that
// its anchors can be edited. Which part qualifies is the tool's choice.
CCErr pickSegmentHit(const CCToolMessage* message, ToolHit& hit, bool& picked);

// The Option-click on an anchor: a path of fewer than two anchors is disposed of, otherwise the one anchor
// goes. The hit follows the change: its index moves down with the anchors after it (an index 0 stays 0), and
// a disposed path leaves the hit empty so that the press's drag steps and release touch nothing.
CCErr deleteAnchorAtHit(ToolHit& hit);

// The Option-click on a curve: a new smooth anchor at the hit, splitting the curve at the hit parameter so
// that the shape does not change (a straight curve gets a retracted anchor exactly at the hit point). On the
// closing curve the new anchor becomes the last. A curve 0 of an open path is no curve: nothing happens. A
// path at the host's anchor limit is refused with kCCTooManySegmentsErr before anything changes.
CCErr insertAnchorAtHit(const ToolHit& hit);

// The curve a hit designates and its two end records. A curve hit: the curve numbered by the hit (start = the
// anchor before, the last one for curve 0 of a closed path). An out handle of anchor k: the curve from k to the
// next anchor; an in handle: the curve from the previous anchor to k. Open ends designate nothing.
struct HitCurve {
    bool found = false;
    std::int16_t start = -1;
    std::int16_t end = -1;
    PathSegment a{}; // the start record
    PathSegment b{}; // the end record
};
CCErr readHitCurve(ArtHandle path, HitPart part, std::int16_t index, HitCurve& curve);
// Writes both end records back.
CCErr writeHitCurve(ArtHandle path, const HitCurve& curve);

// Draws the control polygon a.anchor, a.out, b.in, b.anchor as an open path of corner anchors on top of the
// current layer and keeps it as the press's tempArt, which the framework disposes of at the next step.
CCErr drawCurveFeedback(const PathSegment& a, const PathSegment& b);

// The pressed path still exists (a drag step reverts to the press's state, where it does).
bool hitPathLive(const ToolHit& hit);

// A drag step's point: the tool hit test's point at the cursor (request kind 8), which snaps to other paths'
// anchors and curves but not to the pressed path. After the step's revert that path holds its press-time
// shape, which the drag is replacing, so a hit on it leaves the cursor's own point.
CCErr dragToolPoint(const RealPoint& cursor, ArtHandle pressed, RealPoint& point);

// The same point, replaced by the point the host's snapping request (kind 3) finds at the cursor, when it
// finds one on another object than the pressed path.
CCErr snappedToolPoint(const RealPoint& cursor, ArtHandle pressed, RealPoint& point);

// Whether a hit is on an anchor, a handle or a curve.
inline bool isPathPart(HitPart part)
{
    return part >= HitPart::Anchor && part <= HitPart::Curve;
}

} // namespace curvicraft
