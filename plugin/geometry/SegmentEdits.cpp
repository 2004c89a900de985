/*
 * Edits the records of one curve in place: each function takes the anchors at its ends by
 * reference, rewrites their handles, and sets the corner flags the result can still honour. The
 * drag edits first extend retracted inner handles with extendCurveHandles, then move each inner
 * handle by its share of the pointer's displacement. The symmetric edits place the grabbed handle
 * under the settings through applyGrabbedSide, then copy it onto the other end with
 * mirrorAcrossBisector. Both symmetric edits report their measure with the same sign convention
 * that measureSymmetricSide reads back.
 */
#include "SegmentEdits.h"

#include "geometry/PointMath.h"

#include <cmath>

namespace curvicraft {

namespace {

RealPoint scaled(const RealPoint& v, double k)
{
    return RealPoint{v.x * k, v.y * k};
}

// The chord's measures of Symmetric Edit.
struct Chord {
    double theta = 0;  // angle(a -> b)
    double length = 0; // |a b|
};

Chord chordOf(const PathSegment& a, const PathSegment& b)
{
    return Chord{pointAngle(a.anchor, b.anchor), pointDistance(a.anchor, b.anchor)};
}

// +1 when the pointer lies on the left of the chord or on it (its angle from a, less the chord's, in
// [0, pi]), -1 on the right: the side chooses the bulge of a fixed angle.
double sideOf(const RealPoint& anchor, const RealPoint& pointer, double theta)
{
    // Wraps the difference into (-pi, pi]. Example: pointer angle 3.0 and chord angle -3.0 give
    // 6.0, less 2 pi is about -0.283, so the pointer is on the right and the result is -1.
    double delta = pointAngle(anchor, pointer) - theta;
    if (delta <= -kPi)
        delta += kTwoPi;
    else if (delta > kPi)
        delta -= kTwoPi;
    return delta >= 0 ? 1.0 : -1.0;
}

double ratioOf(double length, double chord)
{
    // A zero chord reports 0 rather than dividing by zero.
    return chord != 0 ? length / chord : 0;
}

// The grabbed handle's edit under the settings, the handle having already been moved to `moved`: returns
// the handle length and the angle to the chord, and leaves the final handle in `handle`. `startSide` measures
// angles at a (angle(a -> handle) - theta) rather than at b ((theta + pi) - angle(b -> handle)).
void applyGrabbedSide(const RealPoint& anchor, RealPoint& handle, bool startSide, const Chord& chord,
                      const SymmetricSettings& settings, double side, double& length, double& beta)
{
    // Seen from b, the chord points at theta + pi, and the angle there is measured the other way
    // round. A handle and its mirror image across the bisector therefore report the same beta.
    const double base = startSide ? chord.theta : chord.theta + kPi;
    const double sign = startSide ? 1.0 : -1.0;
    // The dragged length is kept, but the direction is forced to the set angle, on the side the
    // pointer chose.
    if (settings.fixedAngle) {
        length = pointDistance(handle, anchor);
        handle = addPoints(anchor, polarPoint(length, base + sign * side * settings.angle));
        beta = side * settings.angle;
        return;
    }
    // The length comes from the chord ratio, and the direction from where the drag left the
    // handle.
    if (settings.fixedLength) {
        length = chord.length * settings.lengthRatio;
        handle = addPoints(anchor, polarPoint(length, pointAngle(anchor, handle)));
    } else {
        length = pointDistance(handle, anchor);
    }
    // Not reduced here; the callers pass beta through reduceAngle.
    beta = sign * (pointAngle(anchor, handle) - base);
}

} // namespace

bool extendRetractedHandle(const RealPoint& anchor, RealPoint& handle, const RealPoint& reference)
{
    // A handle that is already extended is not touched.
    if (!pointsEqual(handle, anchor))
        return false;
    // Example: anchor (0,0) and reference (9,0) give the handle (3,0).
    handle = addPoints(anchor, polarPoint(pointDistance(anchor, reference) / 3, pointAngle(anchor, reference)));
    return true;
}

ExtendedHandles extendCurveHandles(PathSegment& start, PathSegment& end)
{
    // Saved because the next line may overwrite start.out before end.in needs it. Example: both
    // handles retracted, start at (0,0), end at (9,0): start.out becomes (3,0), and end.in aims at
    // the saved (0,0), giving (6,0).
    const RealPoint startOut = start.out;
    ExtendedHandles extended;
    extended.start = extendRetractedHandle(start.anchor, start.out, end.in);
    extended.end = extendRetractedHandle(end.anchor, end.in, startOut);
    return extended;
}

PathSegment splitCurve(PathSegment& start, PathSegment& end, double t, const RealPoint& onCurve)
{
    // Both inner handles are retracted, so start and end keep their records unchanged.
    if (pointsEqual(start.out, start.anchor) && pointsEqual(end.in, end.anchor))
        return PathSegment{onCurve, onCurve, onCurve, kSmoothAnchor};
    // Each mix is the linear blend at t; three rounds of blending reach the curve point.
    const double u = 1 - t;
    auto mix = [u, t](const RealPoint& p, const RealPoint& q) {
        return RealPoint{u * p.x + t * q.x, u * p.y + t * q.y};
    };
    const RealPoint p01 = mix(start.anchor, start.out);
    const RealPoint p12 = mix(start.out, end.in);
    const RealPoint p23 = mix(end.in, end.anchor);
    const RealPoint p012 = mix(p01, p12);
    const RealPoint p123 = mix(p12, p23);
    start.out = p01;
    end.in = p23;
    // The point at t, between p012 and p123 on one line, which is why the new anchor can be
    // smooth.
    return PathSegment{mix(p012, p123), p012, p123, kSmoothAnchor};
}

void dragCurveDirect(PathSegment& start, PathSegment& end, double t, const RealPoint& delta)
{
    extendCurveHandles(start, end);
    // The grabbed point's nearer end moves most. Example: t = 0.25 and delta (8,0) move start.out
    // by 6 and end.in by 2.
    start.out = addPoints(start.out, scaled(delta, 1 - t));
    end.in = addPoints(end.in, scaled(delta, t));
    start.corner = kCornerAnchor;
    end.corner = kCornerAnchor;
}

RealPoint rotateAbout(const RealPoint& point, const RealPoint& centre, double angle)
{
    // Zero returns the point exactly, without rounding through cos and sin.
    if (angle == 0)
        return point;
    const double c = std::cos(angle), s = std::sin(angle);
    const double dx = point.x - centre.x, dy = point.y - centre.y;
    return RealPoint{centre.x + c * dx - s * dy, centre.y + s * dx + c * dy};
}

void dragCurveSmooth(PathSegment& start, PathSegment& end, double t, const RealPoint& delta)
{
    const ExtendedHandles extended = extendCurveHandles(start, end);
    if (extended.start || pointsEqual(start.in, start.anchor))
        start.corner = kCornerAnchor;
    if (extended.end || pointsEqual(end.out, end.anchor))
        end.corner = kCornerAnchor;

    // The old handle is kept to measure how far the inner handle turned.
    const RealPoint startOut = start.out;
    start.out = addPoints(start.out, scaled(delta, 1 - t));
    // Rotating by the change of the inner handle's angle keeps the outer handle on the same line
    // through the anchor.
    if (start.corner == kSmoothAnchor)
        start.in = rotateAbout(start.in, start.anchor,
                               pointAngle(start.anchor, start.out) - pointAngle(start.anchor, startOut));

    const RealPoint endIn = end.in;
    end.in = addPoints(end.in, scaled(delta, t));
    if (end.corner == kSmoothAnchor)
        end.out = rotateAbout(end.out, end.anchor, pointAngle(end.anchor, end.in) - pointAngle(end.anchor, endIn));
}

double reduceAngle(double angle)
{
    // Example: 4.0 becomes about -2.283.
    if (angle < -kPi)
        return angle + kTwoPi;
    if (angle > kPi)
        return angle - kTwoPi;
    return angle;
}

RealPoint mirrorAcrossBisector(const RealPoint& p, const RealPoint& a, const RealPoint& b)
{
    // The reflection across the line through the midpoint perpendicular to the chord: the component of
    // p - M along the chord changes sign.
    const RealPoint m{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)};
    // The along-chord component of p - M is subtracted twice, which flips it. Example: a (0,0), b
    // (10,0), p (2,3): M is (5,0), along is -3, and the result is (8,3).
    const double theta = pointAngle(a, b);
    const double ux = std::cos(theta), uy = std::sin(theta);
    const double dx = p.x - m.x, dy = p.y - m.y;
    const double along = dx * ux + dy * uy;
    return RealPoint{p.x - 2 * along * ux, p.y - 2 * along * uy};
}

SymmetricMeasure symmetricCurveEdit(PathSegment& a, PathSegment& b, double t, const RealPoint& delta,
                                    const RealPoint& pointer, const SymmetricSettings& settings)
{
    const Chord chord = chordOf(a, b);
    // The side is always judged from a, whichever end is grabbed.
    const double side = sideOf(a.anchor, pointer, chord.theta);
    // t exactly 0.5 counts as the end side.
    const bool startSide = t < 0.5;
    double length = 0, beta = 0;
    // With both settings fixed, the handle is built from scratch: delta and the old handles are
    // ignored, and nothing is extended.
    if (settings.fixedLength && settings.fixedAngle) {
        length = chord.length * settings.lengthRatio;
        if (startSide)
            a.out = addPoints(a.anchor, polarPoint(length, chord.theta + side * settings.angle));
        else
            b.in = addPoints(b.anchor, polarPoint(length, chord.theta + kPi - side * settings.angle));
        beta = side * settings.angle;
    } else {
        // Extending first gives a retracted grabbed handle a direction before its share of delta
        // is added.
        extendCurveHandles(a, b);
        if (startSide) {
            a.out = addPoints(a.out, scaled(delta, 1 - t));
            applyGrabbedSide(a.anchor, a.out, true, chord, settings, side, length, beta);
        } else {
            b.in = addPoints(b.in, scaled(delta, t));
            applyGrabbedSide(b.anchor, b.in, false, chord, settings, side, length, beta);
        }
    }
    if (startSide)
        b.in = mirrorAcrossBisector(a.out, a.anchor, b.anchor);
    else
        a.out = mirrorAcrossBisector(b.in, a.anchor, b.anchor);
    a.corner = kCornerAnchor;
    b.corner = kCornerAnchor;
    // beta can leave [-pi, pi] after subtracting the base, hence the reduction.
    return SymmetricMeasure{ratioOf(length, chord.length), reduceAngle(beta)};
}

bool symmetricHandleEdit(PathSegment& a, PathSegment& b, bool grabbedStart, const RealPoint& pointer,
                         const SymmetricSettings& settings, SymmetricMeasure& measure)
{
    const Chord chord = chordOf(a, b);
    const double side = sideOf(a.anchor, pointer, chord.theta);
    PathSegment& grabbed = grabbedStart ? a : b;
    RealPoint& handle = grabbedStart ? a.out : b.in;
    double length = 0, beta = 0;
    if (settings.fixedLength && settings.fixedAngle) {
        length = chord.length * settings.lengthRatio;
        const double direction = grabbedStart ? chord.theta + side * settings.angle
                                              : chord.theta + kPi - side * settings.angle;
        handle = addPoints(grabbed.anchor, polarPoint(length, direction));
        beta = side * settings.angle;
    } else {
        // The false return lets the caller skip an edit that would change nothing.
        if (pointsEqual(handle, pointer))
            return false;
        // The handle jumps to the pointer itself, unlike the curve edit, which adds a share of
        // delta.
        handle = pointer;
        applyGrabbedSide(grabbed.anchor, handle, grabbedStart, chord, settings, side, length, beta);
    }
    if (grabbedStart)
        b.in = mirrorAcrossBisector(a.out, a.anchor, b.anchor);
    else
        a.out = mirrorAcrossBisector(b.in, a.anchor, b.anchor);
    // Both inner handles were set without regard to the anchors' outer handles, so neither anchor can
    // promise smoothness any more, as after a curve edit.
    a.corner = kCornerAnchor;
    b.corner = kCornerAnchor;
    measure = SymmetricMeasure{ratioOf(length, chord.length), reduceAngle(beta)};
    return true;
}

SymmetricMeasure measureSymmetricSide(const PathSegment& a, const PathSegment& b, bool startSide)
{
    const Chord chord = chordOf(a, b);
    // A zero chord would divide by zero in the ratio.
    if (chord.length == 0)
        return {};
    const PathSegment& s = startSide ? a : b;
    const RealPoint& handle = startSide ? a.out : b.in;
    if (pointsEqual(handle, s.anchor))
        return {};
    // The same convention as applyGrabbedSide, so a measured curve reports what the edit produced.
    const double beta = startSide ? pointAngle(a.anchor, handle) - chord.theta
                                  : (chord.theta + kPi) - pointAngle(b.anchor, handle);
    return SymmetricMeasure{pointDistance(handle, s.anchor) / chord.length, reduceAngle(beta)};
}

void setHandleNumerically(PathSegment& anchor, bool outHandle, bool fixedLength, double length, bool fixedDirection,
                          double direction)
{
    // Returns before the corner flag is touched.
    if (!fixedLength && !fixedDirection)
        return;
    RealPoint& handle = outHandle ? anchor.out : anchor.in;
    const bool retracted = pointsEqual(handle, anchor.anchor);
    // Example: a retracted handle given fixed length 5 and no direction becomes anchor + (5,0).
    const double angle = fixedDirection ? direction : (retracted ? 0 : pointAngle(anchor.anchor, handle));
    const double size = fixedLength ? length : pointDistance(handle, anchor.anchor);
    handle = addPoints(anchor.anchor, polarPoint(size, angle));
    anchor.corner = kCornerAnchor;
}

namespace {

// A handle coordinate on its anchor's stays exactly on it; any other keeps its offset.
double followAnchor(double handle, double oldAnchor, double newAnchor)
{
    // Example: handle y 4, old anchor y 1, new y 10 give 13.
    return handle == oldAnchor ? newAnchor : handle + (newAnchor - oldAnchor);
}

} // namespace

bool straightenCurve(PathSegment& s, PathSegment& e, StraightAxis axis, const RealPoint& through)
{
    if (axis == StraightAxis::Horizontal) {
        // Anchors sharing x would collapse the horizontal line to a point.
        if (s.anchor.x == e.anchor.x)
            return false;
        // The outer handles are moved first, because followAnchor needs the anchors' old
        // coordinates.
        s.in.y = followAnchor(s.in.y, s.anchor.y, through.y);
        e.out.y = followAnchor(e.out.y, e.anchor.y, through.y);
        s.anchor.y = e.anchor.y = through.y;
    } else {
        if (s.anchor.y == e.anchor.y)
            return false;
        s.in.x = followAnchor(s.in.x, s.anchor.x, through.x);
        e.out.x = followAnchor(e.out.x, e.anchor.x, through.x);
        s.anchor.x = e.anchor.x = through.x;
    }
    // Retracting both inner handles makes the curve a straight line between the moved anchors.
    s.out = s.anchor;
    e.in = e.anchor;
    s.corner = kCornerAnchor;
    e.corner = kCornerAnchor;
    return true;
}

} // namespace curvicraft
