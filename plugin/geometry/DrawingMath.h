// The geometry of the drawing tools, on plain records: the next point of a polyline under the length and
// angle locks, circular arcs through three points or leaving an anchor tangentially, and the shaped curve
// segment of a click-by-click curve.
#pragma once

#include "geometry/PathModel.h"

#include <vector>

namespace curvicraft {

// x rounded to the nearest multiple of step, halves away from zero. A zero, negative-zero or non-finite step
// (or a non-finite x) leaves x as it is: there is no multiple to round to, and a divided-by-zero quotient
// must never reach a point. The multiple is counted in a real, so any distance has one.
double roundToMultiple(double x, double step);

// The polyline's locks: length mode 0 free, 1 rounded to snapLength (when at least 1), 2 fixedLength; the
// direction rounded to angleStep when snapAngle is set.
struct LineLocks {
    int lengthMode = 0;
    double snapLength = 50;
    double fixedLength = 100;
    bool snapAngle = false;
    double angleStep = 0;
};

// The arcs' locks: radius mode 0 free, 1 rounded to snapRadius, 2 fixedRadius (also the length of a tangent
// segment); sweep mode 0 free, 1 rounded to snapSweep, 2 fixedSweep.
struct ArcLocks {
    int radiusMode = 0;
    double snapRadius = 50;
    double fixedRadius = 50;
    int sweepMode = 0;
    double snapSweep = 0;
    double fixedSweep = 0;
};

// A segment of a polyline: its end point, length and direction (radians).
struct LineStep {
    RealPoint end;
    double length = 0;
    double angle = 0;
};

// The segment from base towards p under the polyline's locks: a fixed length, a length rounded to a step
// (never 0: a step too short becomes one step), and a direction rounded to an angle step of at least 0.999
// degree. Without locks the segment ends at p.
LineStep polylineStep(const RealPoint& base, const RealPoint& p, const LineLocks& locks);

// An arc (or a straight segment) made of anchor records, and the radius and sweep to show for it.
struct ArcRecords {
    std::vector<PathSegment> records;
    double radius = 0;
    double sweep = 0;
};

// Why nothing was built: the end lies on the start (within 0.1 on each axis), or the points do not define
// a circle (collinear, or a tangent the end point lies on).
enum class ArcOutcome { Built, EndOnStart, NoCircle };

// The arc from s through m to e about centre c, cut into pieces of at most 90 degrees. Counter-clockwise
// when m lies on the counter-clockwise way from s to e, else clockwise. With a sweep mode the sweep becomes
// a multiple of the sweep step (the step itself when the multiple would be 0) or the fixed sweep, and e
// moves round the circle to match. With preferred >= 0 the arc leaves s within 90 degrees of that
// direction: when the first choice does not, it goes the other way round. The first record is a corner at
// s with a retracted in handle, the last a corner at the end with a retracted out handle, the pieces
// between are smooth. A sweep too small to draw gives no records.
ArcRecords buildArcSegments(const RealPoint& s, const RealPoint& m, const RealPoint& e, const RealPoint& c,
                            double preferred, const ArcLocks& locks);

// The first arc of a chain: through the start s, the point m and the end e (radius mode applied about s).
ArcOutcome threePointArc(const RealPoint& s, const RealPoint& m, const RealPoint& e,
                         const ArcLocks& locks, ArcRecords& out);

// Where a chain continues from: the last anchor s and a point r behind it on the tangent; behind is the
// point whose side of s says which arc (minor or major) leaves s along the tangent.
struct ChainEnd {
    RealPoint s;
    RealPoint r;      // the tangent runs from r through s
    RealPoint behind; // the point that tells the arc's side
    RealPoint lastIn; // the last anchor's in handle, kept by the first record
    bool corner = true; // the arc meets a straight side (the last anchor's in handle is retracted)
};

// The chain end of a path's last two records (prev, last), or of a lone start anchor and a start direction.
ChainEnd chainEndOf(const PathSegment& prev, const PathSegment& last);
ChainEnd chainEndOfStart(const RealPoint& s, double startDirection);

// An arc leaving the chain end along its tangent (the reversed tangent with reverse) and ending at p (or on
// the chord towards p under a radius mode). The records replace the last anchor: the first keeps its in
// handle, and is smooth when the last anchor had an in handle.
ArcOutcome tangentArc(const ChainEnd& end, const RealPoint& p, bool reverse, const ArcLocks& locks,
                      ArcRecords& out);

// A straight segment from the chain end along its tangent (forward or backward, whichever is nearer p),
// under the radius mode as a length mode. With no tangent (a lone anchor), direction is used when given,
// else the direction of p. The records replace the last anchor (in handle kept, out retracted, corner).
// A free-length segment to a p on the anchor (within 0.1) builds nothing.
ArcOutcome tangentLine(const PathSegment& last, const RealPoint* behind, const double* direction,
                       const RealPoint& p, const ArcLocks& locks, ArcRecords& out);

// A click-by-click curve segment: the last anchor l (and prevOut, the out handle of the anchor before it,
// or null), the new anchor c and the shaping point p. Plain: the inner handles lie a quarter chord before
// and after p. Smooth (with a previous anchor): l's out handle is where l's tangent meets the line through
// p along the chord, and the new in handle half a chord beyond it; parallel lines fall back to plain.
struct CurveStep {
    PathSegment last;  // l with its new out handle
    PathSegment added; // the new anchor: corner, retracted out handle
};
CurveStep curveStep(const PathSegment& l, const RealPoint* prevOut, const RealPoint& c, const RealPoint& p,
                    bool smooth);

} // namespace curvicraft
