#include "SegmentArrays.h"

#include "geometry/PointMath.h"

#include <cmath>
#include <utility>

namespace curvicraft {

void reverseSegments(PathSegment* segments, int n)
{
    for (int i = 0; i < n / 2; ++i)
        std::swap(segments[i], segments[n - 1 - i]);
    for (int i = 0; i < n; ++i)
        std::swap(segments[i].in, segments[i].out);
}

void mirrorSegmentsAlongChord(PathSegment* segments, int n)
{
    if (n <= 0)
        return;
    // Reflection across the line through the origin at the chord's angle a: (x, y) -> M (x, y) with
    // M = [cos 2a, sin 2a; sin 2a, -cos 2a].
    const double a = vectorAngle(subtractPoints(segments[n - 1].anchor, segments[0].anchor));
    const double c = std::cos(2 * a), s = std::sin(2 * a);
    auto reflect = [c, s](RealPoint& p) { p = RealPoint{c * p.x + s * p.y, s * p.x - c * p.y}; };
    for (int i = 0; i < n; ++i) {
        reflect(segments[i].anchor);
        reflect(segments[i].out);
        reflect(segments[i].in);
    }
}

} // namespace curvicraft
