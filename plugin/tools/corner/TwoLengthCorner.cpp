#include "TwoLengthCorner.h"

#include "geometry/CurveMath.h"
#include "geometry/PointMath.h"
#include "geometry/Tolerances.h"
#include "tools/corner/CornerSector.h"

#include <cmath>

namespace curvicraft {

namespace {

// The corner anchor of a press and whether the press was on the curve after it (so that the lengths swap).
bool pressedCorner(int count, bool closed, int first, int second, int& anchor, bool& pressedAfter)
{
    pressedAfter = false;
    if (first == kAnchorMode) {
        anchor = second;
        return true;
    }
    if (first < 0 || second < 0)
        return false;
    const int d = first - second;
    if (d == -1 || (closed && d == count - 1)) {
        anchor = first; // pressed on the curve that ends at the corner
        return true;
    }
    if (d == 1 || (closed && d == 1 - count)) {
        anchor = second;
        pressedAfter = true;
        return true;
    }
    return false;
}

// A neighbour must lie more than 0.1 from the corner in x or in y.
bool apart(const RealPoint& a, const RealPoint& b)
{
    return std::fabs(a.x - b.x) > kMeetTolerance || std::fabs(a.y - b.y) > kMeetTolerance;
}

bool finite(const RealPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

bool computeTwoLengthCorner(const PathSegment* segments, int count, bool closed, int first, int second,
                            const RealPoint& current, const TwoLengthCornerSettings& settings,
                            const double* fixedFaceDrag, bool shift, TwoLengthCorner& out)
{
    int a = -1;
    bool pressedAfter = false;
    if (count < 3 || !pressedCorner(count, closed, first, second, a, pressedAfter))
        return false;
    CornerNeighbours neighbours;
    if (!findStraightCorner(segments, count, closed, a, neighbours))
        return false;
    const RealPoint o = segments[a].anchor;
    const RealPoint prev = segments[neighbours.prev].anchor;
    const RealPoint next = segments[neighbours.next].anchor;
    if (!apart(prev, o) || !apart(next, o))
        return false;

    const bool segmentMode = first != kAnchorMode;
    // In segment mode the reference point is the midpoint of the neighbours: A and B start half-way along
    // the two segments, so their directions are those of the segments.
    const RealPoint p = segmentMode ? interpolatePoints(prev, next, 0.5) : current;
    RealPoint pa{}, pb{};
    if (!decomposeAlongCorner(o, prev, next, p, pa, pb))
        return false;
    double alpha = pointAngle(o, pa);
    double beta = pointAngle(o, pb);
    double opening = std::fabs(alpha - beta);
    if (opening > kPi)
        opening = kTwoPi - opening;

    double len1 = pointDistance(pa, o);
    double len2 = pointDistance(pb, o);
    RealPoint pointA = pa, pointB = pb, far = p;
    auto placeBoth = [&] {
        pointA = addPoints(o, polarPoint(len1, alpha));
        pointB = addPoints(o, polarPoint(len2, beta));
        far = addPoints(pointA, polarPoint(len2, beta));
    };

    if (segmentMode) {
        len1 = pressedAfter ? settings.fixedLen2 : settings.fixedLen1;
        len2 = pressedAfter ? settings.fixedLen1 : settings.fixedLen2;
        if (std::fabs(len1) < kCoordTolerance || std::fabs(len2) < kCoordTolerance)
            return false;
        // A negative length reaches beyond the corner, as an outward drag gives it; the direction turns so
        // that the sign test below reports it negative again.
        placeBoth();
        if (len1 < 0) {
            len1 = -len1;
            alpha += kPi;
        }
        if (len2 < 0) {
            len2 = -len2;
            beta += kPi;
        }
    } else {
        switch (static_cast<TwoLengthSize>(settings.dragStyle)) {
        case TwoLengthSize::Free:
            if (len1 < kCoordTolerance || len2 < kCoordTolerance)
                return false;
            break;
        case TwoLengthSize::Snap:
            // A step of 0 has no multiple above the length.
            if (settings.snapSize == 0)
                return false;
            len1 = sizeForMode(SizeMode::Snap, len1, settings.snapSize, 0);
            len2 = sizeForMode(SizeMode::Snap, len2, settings.snapSize, 0);
            placeBoth();
            break;
        case TwoLengthSize::Fixed:
            len1 = len2 = settings.fixedDrag;
            placeBoth();
            break;
        case TwoLengthSize::FixedFace: {
            if (!fixedFaceDrag)
                return false;
            const double s = std::fabs(std::sin(opening / 2));
            if (s == 0)
                return false;
            len1 = len2 = *fixedFaceDrag / (2 * s);
            placeBoth();
            break;
        }
        default:
            return false;
        }
        if (shift) {
            if (len1 > len2) {
                len2 = len1;
                pointB = addPoints(o, polarPoint(len2, beta));
            } else {
                len1 = len2;
                pointA = addPoints(o, polarPoint(len1, alpha));
            }
            far = addPoints(pointA, subtractPoints(pointB, o));
        }
    }

    if (anglesOpposed(pointAngle(o, prev), alpha))
        len1 = -len1;
    if (anglesOpposed(pointAngle(o, next), beta))
        len2 = -len2;
    if (shift && !segmentMode) {
        len1 = std::fabs(len1);
        len2 = std::fabs(len2);
    }

    if (!finite(pointA) || !finite(pointB) || !finite(far) || !std::isfinite(len1) || !std::isfinite(len2))
        return false;
    out.anchor = a;
    out.corner = o;
    out.first = pointA;
    out.second = pointB;
    out.far = far;
    out.len1 = len1;
    out.len2 = len2;
    out.opening = opening;
    return true;
}

} // namespace curvicraft
