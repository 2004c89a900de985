// The curve and handle edits of the segment tools on plain records: no host calls. A curve is the cubic
// start.anchor, start.out, end.in, end.anchor; Δ is the pointer's displacement since the press and t the
// curve parameter of the grabbed point.
#pragma once

#include "geometry/PathModel.h"

namespace curvicraft {

// Replaces a retracted handle by one a third of the way towards a reference point R:
// anchor + polar(|anchor R| / 3, angle(anchor -> R)). Returns whether the handle was retracted. A reference
// on the anchor leaves the handle retracted (still reported as extended: the caller treats it as handled).
bool extendRetractedHandle(const RealPoint& anchor, RealPoint& handle, const RealPoint& reference);

// Extends both inner handles of a curve: start.out towards end.in, then end.in towards start.out as it was
// before. Two retracted handles become the straight curve's handles at one and two thirds of the chord.
struct ExtendedHandles {
    bool start = false;
    bool end = false;
};
ExtendedHandles extendCurveHandles(PathSegment& start, PathSegment& end);

// The records of a curve split at parameter t by de Casteljau: start.out and end.in shortened, and the new
// smooth anchor between them. A straight curve (both inner handles retracted) gets a retracted new anchor at
// `onCurve` (the hit point) and keeps its ends, so the split adds no handles to a line.
PathSegment splitCurve(PathSegment& start, PathSegment& end, double t, const RealPoint& onCurve);

// Segment Direct Edit: both inner handles extended when retracted, start.out moved by (1 - t)Δ and end.in by
// tΔ; both anchors become corners, their outer handles stay.
void dragCurveDirect(PathSegment& start, PathSegment& end, double t, const RealPoint& delta);

// Segment Edit: as dragCurveDirect, but a smooth anchor stays smooth: its outer handle turns about the anchor
// by as much as its inner handle turned and keeps its length. An anchor whose inner handle had to be extended,
// or whose outer handle is retracted, has no line to keep and becomes a corner.
void dragCurveSmooth(PathSegment& start, PathSegment& end, double t, const RealPoint& delta);

// Turns point about centre by angle (radians, counter-clockwise). Distances to the centre are kept.
RealPoint rotateAbout(const RealPoint& point, const RealPoint& centre, double angle);

// Reduces an angle difference to [-pi, pi] by one turn at most, as the segment tools report angles.
double reduceAngle(double angle);

// Symmetric Edit. The chord of the curve runs from a.anchor to b.anchor; mirror() reflects across its
// perpendicular bisector, so a handle at one end mirrored gives the symmetric handle at the other.
struct SymmetricSettings {
    bool fixedLength = false;
    double lengthRatio = 0; // handle length over chord length
    bool fixedAngle = false;
    double angle = 0; // handle angle to the chord, radians
};

// The curve's measures after an edit: the handle length over the chord length (0 on a zero chord) and the
// handle's signed angle to the chord in [-pi, pi].
struct SymmetricMeasure {
    double ratio = 0;
    double angle = 0;
};

// Reflects p across the perpendicular bisector of the chord from a to b. On a zero chord the bisector is
// taken vertical through the point (the chord's angle is 0).
RealPoint mirrorAcrossBisector(const RealPoint& p, const RealPoint& a, const RealPoint& b);

// The curve edit of Symmetric Edit for the grabbed parameter t and the pointer at `pointer`, Δ from the press.
// Unless both settings are fixed, retracted inner handles are first extended; the grabbed side (start for
// t < 0.5) takes its share of Δ and the fixed settings, and the other side becomes its mirror image. Both
// anchors become corners.
SymmetricMeasure symmetricCurveEdit(PathSegment& a, PathSegment& b, double t, const RealPoint& delta,
                                    const RealPoint& pointer, const SymmetricSettings& settings);

// The handle edit: the grabbed handle (a.out when grabbedStart, else b.in) goes to `pointer` under the fixed
// settings, and the other becomes its mirror image; both anchors become corners. Returns false and changes
// nothing when the handle is already at the pointer and the settings do not fix both length and angle.
bool symmetricHandleEdit(PathSegment& a, PathSegment& b, bool grabbedStart, const RealPoint& pointer,
                         const SymmetricSettings& settings, SymmetricMeasure& measure);

// The measure of an existing curve on the side given: handle length over chord and signed angle to the
// chord; 0 and 0 for a retracted handle or a zero chord.
SymmetricMeasure measureSymmetricSide(const PathSegment& a, const PathSegment& b, bool startSide);

// Numeric Edit: the handle of anchor set to a length and an absolute direction. Without a fixed direction
// the handle keeps its own (0 for a retracted one); without a fixed length it keeps its length. The anchor
// becomes a corner; the other handle stays. Nothing changes when neither is fixed.
void setHandleNumerically(PathSegment& anchor, bool outHandle, bool fixedLength, double length, bool fixedDirection,
                          double direction);

// The two straighteners' axes.
enum class StraightAxis : int {
    Horizontal, // the line runs along x: both anchors take the y of the point it goes through
    Vertical,   // along y: both anchors take its x
};

// Turns the curve from s to e into a straight line along the axis through `through`: both anchors move
// across the axis onto it, their outer handles (s.in, e.out) moving with them (a retracted one stays
// exactly on its anchor), the curve's own handles retract and both anchors become corners. False, with
// nothing changed, when the anchors already share the coordinate along the axis (x for a horizontal line):
// the line would have no length.
bool straightenCurve(PathSegment& s, PathSegment& e, StraightAxis axis, const RealPoint& through);

} // namespace curvicraft
