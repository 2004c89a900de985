// Arc Edit's geometry on plain records: one anchor C of a path moves to a point Q and the curves that meet at
// it are rebuilt as circular arcs. A smooth C keeps both curves on the one circle through its two neighbours
// and Q; beside a corner C each curve is fitted to the circle through a smooth neighbour, its neighbour and Q,
// or becomes straight when that neighbour is a corner too. Smooth neighbours stay smooth: their handles turn
// with the change of their circle's tangent. No host calls.
#pragma once

#include "geometry/PathModel.h"

#include <array>
#include <span>

namespace curvicraft {

// A curve whose chord would be shorter than this is not rebuilt, and the whole edit changes nothing.
inline constexpr double kArcEditMinChord = 0.001;
// The first handle length laid along a new tangent, as a fraction of the chord: a quarter circle's
// handle/chord ratio. fitArcHandles then sets the true length.
inline constexpr double kQuarterCircleChordRatio = 0.3905243168358726;
// Tangent lines whose directions differ by less than this sine count as parallel in fitArcHandles.
inline constexpr double kArcParallelSine = 0.001;

// Rebuilds s.out and e.in so that the curve from s.anchor to e.anchor approximates a circular arc, keeping
// each handle's direction: s.out along s.out - s.anchor (s.anchor - s.in when s.out is retracted), e.in along
// e.in - e.anchor (e.anchor - e.out when retracted). Both handles get the arc table's length for the angle
// the curve turns through and the radius that angle gives on the chord. Tangents that are parallel and point
// the same way are the ends of a half circle on the chord; returns false and changes nothing when the curve
// turns through less than 0.1 degree (tangents that face each other along the chord included), when a
// direction is missing, or when the anchors coincide. Curves turning through more than a half circle get
// the handles of their complement's angle: one cubic piece spans at most 180 degrees.
bool fitArcHandles(PathSegment& s, PathSegment& e);

// The anchors around the moved anchor C at index k, by their indices; -1 where an open path has none.
// Indices wrap around on a closed path, so on closed paths of 2, 3 or 4 anchors some positions name the
// same anchor.
struct ArcEditWindow {
    int pp = -1;
    int p = -1;
    int c = -1;
    int n = -1;
    int nn = -1;
};
ArcEditWindow arcEditWindow(int count, bool closed, int k);

// Whether an anchor takes part in the edit as a corner: the ends of an open path and anchors with a
// retracted handle do, others by their own flag. In toggle mode the moved anchor's answer is inverted,
// unless it is an end of an open path.
bool arcEditCountsAsCorner(const PathSegment& segment, int index, int count, bool closed);

// The records an edit wrote, by index in the order written; none when the edit changed nothing.
struct ArcEditResult {
    int count = 0;
    std::array<int, 5> indices{};
};

// Moves anchor k of the path to q and rebuilds its curves (see the file comment). Only the records listed
// in the result change; they carry the corner flags the edit counted them with. Nothing changes when the
// path has fewer than two anchors, k is out of range, or q comes within kArcEditMinChord of a neighbour it
// would span a curve to.
//   - Two anchors: an open path, or a closed one whose anchors both count as corners, becomes a straight
//     segment with retracted handles; otherwise a closed pair becomes a circle through q and the other
//     anchor, two half-circle pieces.
//   - The moved anchor's handle at an open end is retracted onto q.
//   - A corner anchor beyond a turned smooth neighbour turns its handle on that side the other way, so that
//     a curve that was an arc of the neighbour's old circle meets the new circle's tangents at both ends.
ArcEditResult arcEditAnchor(std::span<PathSegment> path, bool closed, int k, const RealPoint& q, bool toggle);

} // namespace curvicraft
