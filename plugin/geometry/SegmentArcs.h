// The elliptical arcs of the ovalization tools, on plain records: no host calls.
//
// Every arc is a quarter of an ellipse in one cubic piece: the affine image of the quarter circle whose
// handles are kQuarterArcHandle times the radius, so its distance from its ellipse stays within the quarter
// circle's 0.03 % of the ellipse's conjugate semi-diameters, whatever the corner's angle or the arc's size.
// A curve's window is the curve from anchor A to anchor B with the anchors PA before A and NB after B; the
// tangent at A runs from its reference point rA (A.in, or PA.out when A.in is retracted) through A, the
// tangent at B from rB (B.out, or NB.in) through B.
#pragma once

#include "geometry/PathModel.h"

#include <optional>
#include <span>

namespace curvicraft {

// Indices of PA, A, B and NB for curve `curve` (numbered by its end anchor) of a path of `count` anchors.
// None below 4 anchors, and none for the first and the last curve of an open path, which lack a neighbour.
struct ArcWindow {
    int before = -1; // PA
    int start = -1;  // A
    int end = -1;    // B
    int after = -1;  // NB
};
std::optional<ArcWindow> arcWindow(int count, bool closed, int curve);

// The handles of the quarter ellipse from a to b for a corner point x. Not inverse: the arc bulges into the
// corner (a.out towards x, b.in towards x), the quarter of the ellipse centred on a + b - x. Inverse: the
// quarter of the ellipse centred on x itself (a.out along x -> b, b.in along x -> a). The anchors and the
// corner flags are left alone.
void setQuarterEllipseHandles(PathSegment& a, PathSegment& b, const RealPoint& x, bool inverse);

// Convert-to-Arc: the curve of the window becomes the quarter ellipse fitted into the corner X where the two
// tangents meet (inverse: the quarter about X, both anchors corners). False, with nothing changed, when the
// tangents are parallel or an anchor has no tangent (its reference point lies on it).
bool convertToArc(std::span<PathSegment> path, const ArcWindow& window, bool inverse);

// Parallelogram Ovalization: for parallel tangents only, the quarter ellipse into the corner X between A's
// tangent and the perpendicular through B, X being the foot of the perpendicular from B on A's tangent. A
// corner behind A (on its reference point's side) gives the inverse form. False, with nothing changed, when
// the tangents meet, an anchor has no tangent, or X lies on A: within 1 unit in both coordinates, or within
// a tenth of the distance between the tangents where that is less (so that small shapes still ovalize).
bool ovalizeParallelogram(std::span<PathSegment> path, const ArcWindow& window, bool inverse);

// Semi Ovalization's height rule (ope_style).
enum class SemiOvalStyle : int {
    Free = 0,  // the drag's distance across the chord
    Snap = 1,  // the same, in whole steps of the snap ratio
    Fixed = 2, // the fixed ratio, on the side Shift and the path's orientation choose
};

struct SemiOvalRule {
    int style = 0;           // SemiOvalStyle; other values act as Free
    double snapRatio = 0.2;  // step, as a fraction of the half chord
    double fixedRatio = 1.0; // height, as a fraction of the half chord
    bool inverse = false;    // Shift: the fixed height on the other side
    bool clockwise = true;   // the path's signed area is not negative
};

// Semi Ovalization of the curve from a to b: the half ellipse over the chord, centred on its midpoint M,
// whose conjugate semi-diameters are the half chord h (towards b) and k u, u being h turned by +90 degrees
// (to the left of a -> b). The height ratio k comes from the rule and the pointer's displacement since the
// press (its component along u, in half chords). a.out and b.in point along u and both anchors become
// corners; `apex` receives the new smooth anchor M + k u with handles along h. With k = 1 the arc is a half
// circle; k = 0 leaves a straight chord with the apex at its midpoint. False, with nothing changed, for a
// chord or a snap step under 0.001 or a result that is not finite.
bool ovalizeSemi(PathSegment& a, PathSegment& b, const RealPoint& displacement, const SemiOvalRule& rule,
                 PathSegment& apex, double& ratio);

} // namespace curvicraft
