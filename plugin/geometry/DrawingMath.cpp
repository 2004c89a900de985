/*
 * Builds the drawing tools' records from plain points. threePointArc and tangentArc find a
 * circle's centre from perpendicular bisectors or from the tangent's normal, scale it about the
 * start under a radius mode, and pass centre, side point and end to buildArcSegments, which cuts
 * the arc into pieces of at most 90 degrees and writes the anchor records. polylineStep,
 * tangentLine and curveStep build the straight and click-by-click segments. The anonymous helpers
 * fold angles, test near points and apply the locks; no state is kept between calls.
 */
#include "DrawingMath.h"

#include "geometry/CurveMath.h"
#include "geometry/PointMath.h"
#include "geometry/Tolerances.h"

#include <cmath>

namespace curvicraft {

namespace {

// Below this a sweep or radius draws nothing: the pieces would have no length.
constexpr double kTinyArc = 1e-9;

// An angle brought into [0, 2 pi).
double wrapTurn(double a)
{
    a = std::fmod(a, kTwoPi);
    if (a < 0)
        a += kTwoPi;
    // fmod of a tiny negative value plus 2 pi can give exactly 2 pi in doubles; that result is
    // mapped back to 0 to keep the range half-open.
    return a >= kTwoPi ? 0 : a;
}

// The difference of two directions, folded into [0, pi].
double angleApart(double a, double b)
{
    const double d = wrapTurn(a - b);
    return d > kPi ? kTwoPi - d : d;
}

bool within01(const RealPoint& a, const RealPoint& b)
{
    return std::fabs(a.x - b.x) <= kMeetTolerance && std::fabs(a.y - b.y) <= kMeetTolerance;
}

RealPoint midpoint(const RealPoint& a, const RealPoint& b)
{
    return RealPoint{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// A second point of the perpendicular bisector of a and b (the first is their midpoint).
RealPoint bisectorPoint(const RealPoint& a, const RealPoint& b)
{
    const RealPoint mid = midpoint(a, b);
    // The vector b - a turned a quarter turn counter-clockwise: a = (0, 0) and b = (2, 0) give (1,
    // 2), the vertical bisector x = 1.
    return RealPoint{mid.x - (b.y - a.y), mid.y + (b.x - a.x)};
}

RealPoint scaleAbout(const RealPoint& origin, const RealPoint& p, double k)
{
    return RealPoint{origin.x + (p.x - origin.x) * k, origin.y + (p.y - origin.y) * k};
}

bool finite(const RealPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The radius a radius mode makes of r: rounded to the step (one step rather than 0), or the fixed radius.
double lockedRadius(double r, const ArcLocks& locks)
{
    if (locks.radiusMode == 1) {
        // Example: r = 20 with a step of 50 rounds to 0 and becomes 50.
        const double rounded = roundToMultiple(r, locks.snapRadius);
        return rounded == 0 ? locks.snapRadius : rounded;
    }
    if (locks.radiusMode == 2)
        return locks.fixedRadius;
    return r;
}

// The sweep a sweep mode makes of a free sweep; a step under 0.999 degree is no step.
double lockedSweep(double sweep, const ArcLocks& locks, bool& locked)
{
    locked = false;
    // locked tells the caller that the end point must move round the circle to the new sweep.
    if (locks.sweepMode == 1 && std::fabs(locks.snapSweep) >= kMinAngleStep) {
        locked = true;
        const double rounded = roundToMultiple(sweep, locks.snapSweep);
        return rounded != 0 ? rounded : locks.snapSweep;
    }
    if (locks.sweepMode == 2) {
        locked = true;
        return locks.fixedSweep;
    }
    return sweep;
}

} // namespace

double roundToMultiple(double x, double step)
{
    if (!std::isfinite(x) || !std::isfinite(step) || step == 0)
        return x;
    const double q = x / step;
    // Halves go away from zero; the slack keeps a half that division left a hair short a half.
    const double m = q > 0 ? std::floor(q + 0.5 + 1e-9) : std::ceil(q - 0.5 - 1e-9);
    return m * step;
}

LineStep polylineStep(const RealPoint& base, const RealPoint& p, const LineLocks& locks)
{
    const RealPoint v = subtractPoints(p, base);
    double c = std::hypot(v.x, v.y);
    double d = vectorAngle(v);
    // Without locks p is returned as it is, not rebuilt from length and angle, so the end keeps
    // p's exact coordinates.
    if (locks.lengthMode == 0 && !locks.snapAngle)
        return LineStep{p, c, d};
    if (locks.lengthMode == 2) {
        c = locks.fixedLength;
    } else if (locks.lengthMode == 1 && locks.snapLength >= 1) {
        c = roundToMultiple(c, locks.snapLength);
        if (c == 0)
            c = locks.snapLength;
    }
    if (locks.snapAngle && std::fabs(locks.angleStep) >= kMinAngleStep)
        d = roundToMultiple(d, locks.angleStep);
    return LineStep{addPoints(base, polarPoint(c, d)), c, d};
}

ArcRecords buildArcSegments(const RealPoint& s, const RealPoint& m, const RealPoint& e, const RealPoint& c,
                            double preferred, const ArcLocks& locks)
{
    ArcRecords out;
    const double r = pointDistance(s, c);
    if (!(r > kTinyArc) || !finite(s) || !finite(m) || !finite(e) || !finite(c))
        return out;
    const double u = pointAngle(c, s);
    // u is the start's direction from c; t and a are how far m and e lie counter-clockwise beyond
    // it. With m at 90 degrees and e at 180, a >= t, so the arc runs counter-clockwise with sweep
    // pi; with m at 270 degrees it runs clockwise with sweep 2 pi - pi.
    const double t = wrapTurn(pointAngle(c, m) - u);
    const double a = wrapTurn(pointAngle(c, e) - u);
    bool ccw = a >= t;
    double freeSweep = ccw ? a : kTwoPi - a;

    // There is at most one turn-around: only pass 0 flips, and pass 1 always returns with the
    // sweep recomputed for the reversed way.
    for (int pass = 0; pass < 2; ++pass) {
        bool locked = false;
        const double sweep = lockedSweep(freeSweep, locks, locked);
        const double sign = ccw ? 1 : -1;
        // This is the tangent at s in the direction of travel. threePointArc passes a negative
        // preferred, which skips the turn-around.
        const double handleDirection = u + sign * kHalfPi;
        if (pass == 0 && preferred >= 0 && angleApart(handleDirection, preferred) > kHalfPi) {
            // The other way round to the same end point.
            ccw = !ccw;
            freeSweep = kTwoPi - freeSweep;
            continue;
        }
        if (!(sweep > kTinyArc) || !std::isfinite(sweep))
            return out;
        // Unlocked, the end keeps e's exact point; locked, it is placed on the circle at the
        // locked sweep from s.
        const double endAngle = locked ? u + sign * sweep : pointAngle(c, e);
        const RealPoint end = locked ? addPoints(c, polarPoint(r, endAngle)) : e;
        // Example: 200 degrees gives 3 equal pieces of about 66.7 degrees, each with the table's
        // handle length for that angle.
        const int pieces = arcPieceCount(sweep);
        const double theta = sweep / pieces;
        const double h = arcHandleLength(r, theta);

        out.records.reserve(static_cast<std::size_t>(pieces) + 1);
        // s gets a retracted in handle; each inner anchor gets handles backwards and forwards
        // along its own tangent, so it is smooth; the end gets only an in handle.
        out.records.push_back(PathSegment{s, s, addPoints(s, polarPoint(h, handleDirection)), kCornerAnchor});
        for (int i = 1; i < pieces; ++i) {
            const double phi = u + sign * i * theta;
            const RealPoint anchor = addPoints(c, polarPoint(r, phi));
            out.records.push_back(PathSegment{anchor, addPoints(anchor, polarPoint(h, phi - sign * kHalfPi)),
                                              addPoints(anchor, polarPoint(h, phi + sign * kHalfPi)), kSmoothAnchor});
        }
        out.records.push_back(PathSegment{end, addPoints(end, polarPoint(h, endAngle - sign * kHalfPi)), end, kCornerAnchor});
        out.radius = r;
        out.sweep = sweep;
        return out;
    }
    return out;
}

ArcOutcome threePointArc(const RealPoint& s, const RealPoint& m, const RealPoint& e, const ArcLocks& locks,
                         ArcRecords& out)
{
    out = ArcRecords{};
    if (within01(s, m) || within01(m, e) || within01(s, e))
        return ArcOutcome::EndOnStart;
    RealPoint c{};
    // The centre is where the perpendicular bisectors of s-m and m-e cross; collinear points make
    // them parallel.
    if (!intersectLines(midpoint(s, m), bisectorPoint(s, m), midpoint(m, e), bisectorPoint(m, e), c) || !finite(c))
        return ArcOutcome::NoCircle;
    const double r = pointDistance(s, c);
    // Scaling m, e and c about s by k keeps all three points on one circle through s, of radius k
    // r. Example: r = 40 with a step of 50 gives k = 1.25.
    const double k = lockedRadius(r, locks) / r;
    if (!(k > 0) || !std::isfinite(k))
        return ArcOutcome::NoCircle;
    out = buildArcSegments(s, scaleAbout(s, m, k), scaleAbout(s, e, k), scaleAbout(s, c, k), -kTwoPi, locks);
    return out.records.empty() ? ArcOutcome::NoCircle : ArcOutcome::Built;
}

ChainEnd chainEndOf(const PathSegment& prev, const PathSegment& last)
{
    ChainEnd end;
    end.s = last.anchor;
    end.lastIn = last.in;
    // With a retracted in handle, the cubic's end tangent comes from its previous control point,
    // prev's out handle, and prev's anchor serves as the side point.
    end.corner = pointsEqual(last.in, last.anchor);
    end.r = end.corner ? prev.out : last.in;
    end.behind = end.corner ? prev.anchor : last.in;
    return end;
}

ChainEnd chainEndOfStart(const RealPoint& s, double startDirection)
{
    ChainEnd end;
    end.s = s;
    end.lastIn = s;
    end.corner = true;
    end.r = subtractPoints(s, polarPoint(100, startDirection));
    end.behind = end.r;
    return end;
}

ArcOutcome tangentArc(const ChainEnd& end, const RealPoint& p, bool reverse, const ArcLocks& locks, ArcRecords& out)
{
    out = ArcRecords{};
    const RealPoint& s = end.s;
    RealPoint tangent = subtractPoints(s, end.r);
    if (reverse)
        tangent = RealPoint{-tangent.x, -tangent.y};
    if (pointsEqual(tangent, RealPoint{0, 0}) || !finite(tangent))
        return ArcOutcome::NoCircle;
    // b is brought into [0, 2 pi) so that buildArcSegments, which only uses a preferred >= 0,
    // always applies it; directions within 0.01 degree of 0 count as 0.
    double b = vectorAngle(tangent);
    if (std::fabs(b) < kAngle001Deg)
        b = 0;
    if (b < 0)
        b += kTwoPi;
    if (within01(p, s))
        return ArcOutcome::EndOnStart;

    // The centre lies on the normal at s and on the perpendicular bisector of s and p.
    const RealPoint handle = subtractPoints(end.r, s);
    // handle turned a quarter turn gives a second point of the normal at s; a p on the tangent
    // line makes the normal and the bisector parallel.
    const RealPoint normal{s.x + handle.y, s.y - handle.x};
    RealPoint c{};
    if (!intersectLines(s, normal, midpoint(s, p), bisectorPoint(s, p), c) || !finite(c))
        return ArcOutcome::NoCircle;
    const double r = pointDistance(c, s);
    const double k = lockedRadius(r, locks) / r;
    if (!(k > 0) || !std::isfinite(k))
        return ArcOutcome::NoCircle;
    c = scaleAbout(s, c, k);
    const RealPoint e = scaleAbout(s, p, k);
    const RealPoint mid = midpoint(s, e);

    // The side point: on the minor arc when p lies ahead of s along the tangent, else on the major one.
    const double ahead = angleApart(pointAngle(s, end.behind), pointAngle(s, e));
    // d points from c towards the chord's midpoint, so c + d lies on the minor arc. Example: s =
    // (0, 0), tangent +x, behind (-1, 0), p = (2, 2) give c = (0, 2); e lies 135 degrees from
    // behind, so m = c + d, about (1.41, 0.59). reverse swaps the sides.
    const RealPoint d = polarPoint(r * k, pointAngle(c, mid));
    const RealPoint m = (ahead < kHalfPi) != reverse ? subtractPoints(c, d) : addPoints(c, d);

    out = buildArcSegments(s, m, e, c, b, locks);
    if (out.records.empty())
        return ArcOutcome::NoCircle;
    // The arc's first out handle lies on the tangent, so a kept in handle makes the joint smooth.
    out.records.front().in = end.lastIn;
    out.records.front().corner = end.corner ? kCornerAnchor : kSmoothAnchor;
    return ArcOutcome::Built;
}

ArcOutcome tangentLine(const PathSegment& last, const RealPoint* behind, const double* direction,
                       const RealPoint& p, const ArcLocks& locks, ArcRecords& out)
{
    out = ArcRecords{};
    const RealPoint& s = last.anchor;
    const double toP = pointAngle(s, p);
    // The direction comes from behind through s, else from direction, else from the way to p; if
    // it points more than 90 degrees away from p it is turned round.
    double a = behind ? pointAngle(*behind, s) : direction ? *direction : toP;
    if (angleApart(a, toP) > kHalfPi)
        a += kPi; // backwards along the tangent
    a = wrapTurn(a);
    if (a > kPi)
        a -= kTwoPi;

    double length = pointDistance(s, p);
    if (locks.radiusMode == 2) {
        length = locks.fixedRadius;
    } else if (locks.radiusMode == 1 && locks.snapRadius >= 1) {
        length = roundToMultiple(length, locks.snapRadius);
        if (length == 0)
            length = locks.snapRadius;
    } else if (within01(s, p)) {
        return ArcOutcome::EndOnStart;
    }
    if (!std::isfinite(length) || !std::isfinite(a))
        return ArcOutcome::NoCircle;
    const RealPoint q = addPoints(s, polarPoint(length, a));
    out.records = {PathSegment{s, last.in, s, kCornerAnchor}, PathSegment{q, q, q, kCornerAnchor}};
    out.radius = length;
    out.sweep = a;
    return ArcOutcome::Built;
}

CurveStep curveStep(const PathSegment& l, const RealPoint* prevOut, const RealPoint& c, const RealPoint& p,
                    bool smooth)
{
    CurveStep step{l, PathSegment{c, c, c, kCornerAnchor}};
    const RealPoint v = subtractPoints(c, l.anchor);
    const double e = std::hypot(v.x, v.y);
    const double f = vectorAngle(v);
    if (smooth) {
        const bool inRetracted = pointsEqual(l.in, l.anchor);
        // l's tangent comes from its in handle, else from the previous anchor's out handle; with
        // neither, the curve is plain.
        const RealPoint from = !inRetracted ? l.in : prevOut ? *prevOut : l.anchor;
        if (!pointsEqual(from, l.anchor)) {
            const double tangent = pointAngle(from, l.anchor);
            RealPoint x{};
            if (intersectLines(l.anchor, addPoints(l.anchor, polarPoint(100, tangent)), p,
                               addPoints(p, polarPoint(100, f)), x) &&
                finite(x)) {
                step.last.out = x;
                step.added.in = addPoints(x, polarPoint(e / 2, f));
                // The out handle now lies on l's tangent, so an existing in handle makes l smooth
                // under the 0.5-degree test; a retracted one keeps l's flag.
                if (!inRetracted)
                    updateCornerFlag(step.last);
                return step;
            }
        }
    }
    // Example: l at (0, 0), c at (100, 0) and p at (50, 40) give w = (25, 0), an out handle at
    // (25, 40) and a new in handle at (75, 40).
    const RealPoint w = polarPoint(e / 4, f);
    step.last.out = subtractPoints(p, w);
    step.added.in = addPoints(p, w);
    return step;
}

} // namespace curvicraft
