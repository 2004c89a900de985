// Length and division of a curve, measured by the host's Bezier routines; a straight curve is measured
// here, exactly, without asking.
#pragma once

#include "geometry/PathModel.h"

namespace curvicraft {

// Length of a curve: the chord of a straight curve, else the host's measure with flatness 1.0.
double bezierLength(const BezierCurve& curve);

// Splits a curve. A curved one is divided by the host at parameter t (true). A straight one is cut at
// the length L from p0 instead: true with two straight halves when it is longer than L, else false with
// nothing written.
bool splitBezier(const BezierCurve& curve, double t, double length, BezierCurve& first, BezierCurve& second);

} // namespace curvicraft
