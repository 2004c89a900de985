#include "RevRoundFillet.h"

#include "geometry/PointMath.h"
#include "geometry/Tolerances.h"
#include "tools/corner/CornerSector.h"
#include "tools/corner/TwoPieceArc.h"

#include <cmath>

namespace curvicraft {

bool computeRevRoundFillet(const PathSegment* segments, int count, bool closed, int anchorIndex,
                           const RealPoint& current, const RealPoint& press, const RadiusCornerSettings& settings,
                           RevRoundFillet& out)
{
    CornerNeighbours corner;
    if (!findStraightCorner(segments, count, closed, anchorIndex, corner))
        return false;
    const RealPoint o = segments[anchorIndex].anchor;
    // On purpose, a corner within one degree of straight is cut with its sector folded towards the cursor
    // like any other corner's, rather than left unfolded with a half-arc of up to 90.5 degrees. Unfolded,
    // the cove would stay on the side the corner's angle opens to, away from the cursor whenever the drag
    // goes to the other side, and its half-arcs would pass the 90 degrees the handle tables end at.
    // Folded, the cove follows the drag to either side and each half-arc stays below 90 degrees.
    CornerSector sector;
    if (!chooseCornerSector(o, segments[corner.prev].anchor, segments[corner.next].anchor, current,
                            NearStraightCorner::Accept, sector))
        return false;

    const double r = sizeForMode(sizeModeOf(settings.opeStyle), pointDistance(current, press), settings.snapSize,
                                 settings.fixedRadius);
    if (!(std::fabs(r) >= kMeetTolerance))
        return false;

    const double a = sector.alpha, b = sector.beta, h = sector.bisector;
    const RealPoint t1 = addPoints(o, polarPoint(r, a));
    const RealPoint t2 = addPoints(o, polarPoint(r, b));
    const RealPoint m = addPoints(o, polarPoint(r, h));
    // Each half of the arc spans half the sector, below 90 degrees since the sector is the cursor's.
    const ArcHandleLengths lengths = twoPieceArcHandles(r, toDegrees(sector.halfAngle));

    // Every handle is tangent to the circle and points along the arc towards its neighbouring point.
    const double turn = sector.alphaCcw ? -kHalfPi : kHalfPi;
    twoPieceArcSegments(t1, polarPoint(1, a + turn), m, polarPoint(1, h - turn), t2, polarPoint(1, b - turn), lengths,
                        out.arc);
    out.radius = r;

    for (const PathSegment& s : out.arc)
        if (!std::isfinite(s.anchor.x) || !std::isfinite(s.anchor.y) || !std::isfinite(s.in.x) ||
            !std::isfinite(s.in.y) || !std::isfinite(s.out.x) || !std::isfinite(s.out.y))
            return false;
    return true;
}

} // namespace curvicraft
