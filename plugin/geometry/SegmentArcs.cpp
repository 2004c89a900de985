#include "SegmentArcs.h"

#include "geometry/CurveMath.h"
#include "geometry/PointMath.h"
#include "geometry/Tolerances.h"

#include <algorithm>
#include <cmath>

namespace curvicraft {

namespace {

// Length of the lines handed to intersectLines: its vertical and parallel tests are absolute, so a line is
// given by two points this far apart whatever the size of the shape.
constexpr double kLineLength = 100;

// The apex within 1 unit of A counts as lying on it; for shapes under 10 units between the tangents, within
// this share of that distance, so that the tool does not depend on the shape's size there.
constexpr double kApexShare = 0.1;

RealPoint scaled(const RealPoint& v, double k)
{
    return RealPoint{v.x * k, v.y * k};
}

double dot(const RealPoint& a, const RealPoint& b)
{
    return a.x * b.x + a.y * b.y;
}

bool finitePoint(const RealPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// An anchor's tangent: the line from its reference point through it.
struct Tangent {
    RealPoint anchor{};
    RealPoint reference{};
    bool fromOwnHandle = false; // the reference is the anchor's own handle on the far side of the curve

    double angle() const { return pointAngle(reference, anchor); }
    // The two points intersectLines takes, the anchor second so that a vertical line keeps its exact x.
    RealPoint back() const { return subtractPoints(anchor, polarPoint(kLineLength, angle())); }
};

// The tangent at the start of the window's curve (reference A.in, else PA.out) or at its end (B.out, else
// NB.in). False when the reference lies on the anchor: there is no direction.
bool tangentAt(const PathSegment& anchor, const RealPoint& ownHandle, const RealPoint& neighbourHandle, Tangent& t)
{
    t.anchor = anchor.anchor;
    t.fromOwnHandle = !pointsEqual(ownHandle, anchor.anchor);
    t.reference = t.fromOwnHandle ? ownHandle : neighbourHandle;
    return !pointsEqual(t.reference, t.anchor);
}

// Whether `outgoing` continues the handle `incoming` through the anchor: on one line, on the other side,
// within half a degree.
bool continues(const RealPoint& anchor, const RealPoint& incoming, const RealPoint& outgoing)
{
    const RealPoint before = subtractPoints(anchor, incoming), after = subtractPoints(outgoing, anchor);
    const double cross = before.x * after.y - before.y * after.x;
    return !pointsEqual(outgoing, anchor) && std::fabs(std::atan2(cross, dot(before, after))) < kAngle05Deg;
}

// Writes the arc's handles and the anchors' corner flags: an anchor stays smooth only where its tangent came
// from its own far handle and the new handle continues it.
bool placeArc(std::span<PathSegment> path, const ArcWindow& w, const Tangent& ta, const Tangent& tb, const RealPoint& x,
              bool inverse)
{
    PathSegment a = path[w.start], b = path[w.end];
    setQuarterEllipseHandles(a, b, x, inverse);
    if (!finitePoint(a.out) || !finitePoint(b.in))
        return false;
    a.corner = !inverse && ta.fromOwnHandle && continues(a.anchor, a.in, a.out) ? kSmoothAnchor : kCornerAnchor;
    b.corner = !inverse && tb.fromOwnHandle && continues(b.anchor, b.out, b.in) ? kSmoothAnchor : kCornerAnchor;
    path[w.start] = a;
    path[w.end] = b;
    return true;
}

bool windowTangents(std::span<const PathSegment> path, const ArcWindow& w, Tangent& ta, Tangent& tb)
{
    return tangentAt(path[w.start], path[w.start].in, path[w.before].out, ta) &&
           tangentAt(path[w.end], path[w.end].out, path[w.after].in, tb);
}

} // namespace

std::optional<ArcWindow> arcWindow(int count, bool closed, int curve)
{
    if (count < 4 || curve < 0 || curve >= count)
        return std::nullopt;
    const int start = curve > 0 ? curve - 1 : count - 1;
    if (!closed && (curve < 2 || curve > count - 2))
        return std::nullopt;
    return ArcWindow{(start + count - 1) % count, start, curve, (curve + 1) % count};
}

void setQuarterEllipseHandles(PathSegment& a, PathSegment& b, const RealPoint& x, bool inverse)
{
    if (inverse) {
        a.out = addPoints(a.anchor, scaled(subtractPoints(b.anchor, x), kQuarterArcHandle));
        b.in = addPoints(b.anchor, scaled(subtractPoints(a.anchor, x), kQuarterArcHandle));
    } else {
        a.out = interpolatePoints(a.anchor, x, kQuarterArcHandle);
        b.in = interpolatePoints(b.anchor, x, kQuarterArcHandle);
    }
}

bool convertToArc(std::span<PathSegment> path, const ArcWindow& w, bool inverse)
{
    Tangent ta, tb;
    if (!windowTangents(path, w, ta, tb))
        return false;
    RealPoint x{};
    if (!intersectLines(ta.back(), ta.anchor, tb.back(), tb.anchor, x))
        return false;
    return placeArc(path, w, ta, tb, x, inverse);
}

bool ovalizeParallelogram(std::span<PathSegment> path, const ArcWindow& w, bool inverse)
{
    Tangent ta, tb;
    if (!windowTangents(path, w, ta, tb))
        return false;
    RealPoint x{};
    if (intersectLines(ta.back(), ta.anchor, tb.back(), tb.anchor, x))
        return false;
    // The perpendicular through B: B's tangent turned by -90 degrees.
    Tangent across{tb.anchor, {}, false};
    const RealPoint along = subtractPoints(tb.reference, tb.anchor);
    across.reference = addPoints(tb.anchor, RealPoint{along.y, -along.x});
    if (!intersectLines(ta.back(), ta.anchor, across.back(), across.anchor, x))
        return false;
    const double onA = std::min(1.0, kApexShare * pointDistance(x, tb.anchor));
    if (std::fabs(x.x - ta.anchor.x) <= onA && std::fabs(x.y - ta.anchor.y) <= onA)
        return false;
    // A corner behind A: the arc could only leave A backwards, so it takes the inverse form.
    if (dot(subtractPoints(x, ta.anchor), subtractPoints(ta.anchor, ta.reference)) < 0)
        inverse = !inverse;
    return placeArc(path, w, ta, tb, x, inverse);
}

bool ovalizeSemi(PathSegment& a, PathSegment& b, const RealPoint& displacement, const SemiOvalRule& rule,
                 PathSegment& apex, double& ratio)
{
    const RealPoint m = interpolatePoints(a.anchor, b.anchor, 0.5);
    const RealPoint h = subtractPoints(m, a.anchor);
    const RealPoint u{-h.y, h.x};
    const double half = pointDistance(a.anchor, b.anchor) / 2;
    if (!(half >= kCoordTolerance))
        return false;
    // The displacement's length along u (|u| is the half chord).
    const double across = dot(displacement, u) / half;
    double k = 0;
    switch (static_cast<SemiOvalStyle>(rule.style)) {
    case SemiOvalStyle::Snap: {
        const double step = half * rule.snapRatio;
        if (!(step >= kCoordTolerance))
            return false;
        // Whole steps towards zero, counted in a real so that no distance overflows them; a pointer exactly on
        // a step (up to rounding) takes that step.
        const double steps = across / step;
        const double whole = std::trunc(steps + std::copysign(1e-9, steps));
        k = whole * step / half;
        break;
    }
    case SemiOvalStyle::Fixed:
        k = rule.fixedRatio;
        if (rule.inverse)
            k = -k;
        if (!rule.clockwise)
            k = -k;
        break;
    default:
        k = across / half;
        break;
    }
    PathSegment na = a, nb = b, n{};
    na.out = addPoints(a.anchor, scaled(u, kQuarterArcHandle * k));
    nb.in = addPoints(b.anchor, scaled(u, kQuarterArcHandle * k));
    n.anchor = addPoints(m, scaled(u, k));
    n.out = addPoints(n.anchor, scaled(h, kQuarterArcHandle));
    n.in = subtractPoints(n.anchor, scaled(h, kQuarterArcHandle));
    n.corner = kSmoothAnchor;
    if (!std::isfinite(k) || !finitePoint(na.out) || !finitePoint(nb.in) || !finitePoint(n.out) || !finitePoint(n.in))
        return false;
    na.corner = kCornerAnchor;
    nb.corner = kCornerAnchor;
    a = na;
    b = nb;
    apex = n;
    ratio = k;
    return true;
}

} // namespace curvicraft
