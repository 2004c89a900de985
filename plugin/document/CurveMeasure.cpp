/*
 * Measures and divides single Bezier curves, asking the host's Bezier routines only for curved
 * ones.
 */
#include "CurveMeasure.h"

#include "geometry/CurveMath.h"
#include "geometry/PointMath.h"
#include "suites/Suites.h"

namespace curvicraft {

double bezierLength(const BezierCurve& curve)
{
    if (isStraightBezier(curve))
        return pointDistance(curve.p0, curve.p3);
    return sRealBezier->Length(&curve, 1.0);
}

bool splitBezier(const BezierCurve& curve, double t, double length, BezierCurve& first, BezierCurve& second)
{
    if (!isStraightBezier(curve)) {
        sRealBezier->Divide(&curve, t, &first, &second);
        return true;
    }
    // A cut at or beyond the end leaves both outputs unwritten; for example, p0 (0,0), p3 (10,0)
    // and length 4 give q (4,0).
    if (!(pointDistance(curve.p0, curve.p3) > length))
        return false;
    const RealPoint q = addPoints(curve.p0, polarPoint(length, pointAngle(curve.p0, curve.p3)));
    first = BezierCurve{curve.p0, curve.p1, q, q};
    second = BezierCurve{q, q, curve.p2, curve.p3};
    return true;
}

} // namespace curvicraft
