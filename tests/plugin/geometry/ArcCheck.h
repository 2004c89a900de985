// Checks of curves that are meant to be circular arcs: the circle through three points, the largest radial
// error of a cubic against a circle, and the error a single cubic piece cannot avoid at a given sweep.
#pragma once

#include "geometry/PathModel.h"
#include "geometry/PointMath.h"
#include "geometry/Tolerances.h"

#include <algorithm>
#include <cmath>

namespace arccheck {

using curvicraft::PathSegment;
using curvicraft::RealPoint;

struct Circle {
    RealPoint centre{};
    double radius = 0;
};

// The circle through three points (not collinear).
inline Circle circleThrough(const RealPoint& a, const RealPoint& b, const RealPoint& c)
{
    // Relative to a, so that far-off coordinates keep their precision.
    const double bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
    const double d = 2 * (bx * cy - by * cx);
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
    return Circle{{a.x + ux, a.y + uy}, std::hypot(ux, uy)};
}

inline RealPoint cubicPoint(const PathSegment& from, const PathSegment& to, double t)
{
    const double s = 1 - t;
    const double w0 = s * s * s, w1 = 3 * s * s * t, w2 = 3 * s * t * t, w3 = t * t * t;
    return RealPoint{w0 * from.anchor.x + w1 * from.out.x + w2 * to.in.x + w3 * to.anchor.x,
                     w0 * from.anchor.y + w1 * from.out.y + w2 * to.in.y + w3 * to.anchor.y};
}

// The largest |distance to the centre - radius| / radius over the curve from `from` to `to`.
inline double radialError(const PathSegment& from, const PathSegment& to, const Circle& circle)
{
    double worst = 0;
    for (int k = 0; k <= 256; ++k) {
        const RealPoint p = cubicPoint(from, to, k / 256.0);
        worst = std::max(worst, std::fabs(curvicraft::pointDistance(p, circle.centre) - circle.radius) / circle.radius);
    }
    return worst;
}

// The angle the curve from `from` to `to` sweeps about the centre, measured through its midpoint.
inline double sweepAbout(const PathSegment& from, const PathSegment& to, const RealPoint& centre)
{
    using curvicraft::pointAngle;
    const double a = pointAngle(centre, from.anchor), m = pointAngle(centre, cubicPoint(from, to, 0.5)),
                 b = pointAngle(centre, to.anchor);
    return std::fabs(std::remainder(m - a, curvicraft::kTwoPi)) + std::fabs(std::remainder(b - m, curvicraft::kTwoPi));
}

// What the arc handle table allows for one cubic piece of a sweep: below 1e-3 up to about 100 degrees,
// then the error every single cubic has, growing with the sixth power of the sweep to 1.84 % at a half
// circle.
inline double arcTolerance(double sweep)
{
    return 5e-4 + 0.0184 * std::pow(sweep / curvicraft::kPi, 6);
}

// The handle directions of an anchor are opposite: the anchor is smooth in shape, not only by its flag.
inline double smoothnessGap(const PathSegment& s)
{
    using curvicraft::pointAngle;
    return std::fabs(std::fabs(std::remainder(pointAngle(s.anchor, s.in) - pointAngle(s.anchor, s.out),
                                              curvicraft::kTwoPi)) -
                     curvicraft::kPi);
}

} // namespace arccheck
