// The Stretch edit on plain records: the stretch of a path within half a width on either side of a pressed
// point, measured along the path, is cut out and replaced by three anchors: a left foot, the apex and a right
// foot. No host calls: lengths and divisions come from the caller (the document's measures), so that an edit
// planned here is bit for bit the one the plug-in writes.
//
// Everything outside the cut stretch keeps its bits: the anchors beyond it are copied as they are, and the
// only records that change are the two anchors that bound it, each in the one handle of the curve that now
// ends at a foot.
#pragma once

#include "geometry/PathModel.h"

namespace curvicraft {

// What the walks measure and divide curved curves with: the document's bezierLength and the division of a
// curve at a parameter. Straight curves are measured and cut here, exactly.
struct CurveMeasures {
    double (*length)(const BezierCurve& curve);
    void (*divide)(const BezierCurve& curve, double t, BezierCurve& first, BezierCurve& second);
};

struct StretchRequest {
    bool onAnchor = false; // pressed on anchor `index`; otherwise on curve `index` at parameter t
    int index = -1;        // curves are numbered by their end anchor; curve 0 is a closed path's closing curve
    double t = 0;
    RealPoint hitPoint{}; // the pressed point on the path, where both walks start
    RealPoint apex{};     // where the middle anchor goes
    double halfWidth = 0; // length walked along the path on either side
    bool pointed = false; // a spike with corner anchors; otherwise a smooth bump
};

// The edit to make on the path as read, in this order: the two bounding anchors get their new handles, the
// run of removed anchors goes, and L, P, R are inserted at insertAt of what is left.
struct StretchEdit {
    bool applies = false; // false: the path stays as it was
    int removeFirst = 0;  // first removed anchor, an index of the path as read
    int removeCount = 0;  // anchors removed from removeFirst on, running past the last to anchor 0 on a closed path
    int insertAt = 0;     // index of L after the removal; 0 when the removed run wraps past the last anchor
    PathSegment added[3]{}; // L, P, R
    int leftAnchor = -1;    // the kept anchor whose out handle now runs to L, or -1
    RealPoint leftOut{};
    int rightAnchor = -1; // the kept anchor whose in handle now comes from R, or -1
    RealPoint rightIn{};
};

// The half width for a full width: width / 2, at most a quarter of a closed path's length so that the two
// walks cannot meet. False (no edit) for a closed path shorter than 1 and for a width that is negative or not
// finite.
bool stretchHalfWidth(double width, bool closed, double pathLength, double& halfWidth);

// Plans the edit on the n records of a path. Each walk starts at the hit point and runs along the path
// (backward for L, forward for R) until it has covered the half width, within 0.1: whole curves it covers are
// removed with their far anchors, a foot within 0.1 of an anchor takes that anchor's place, and otherwise the
// curve it stops on is divided at the foot. A walk past an open path's end leaves its foot on the end anchor,
// handles retracted. A half width of 0 puts both feet on the hit point, so the spike grows from there.
//
// Smooth style: L and R get handles of |LR| / 6 continuing the curves that reach them, P one of the same
// length parallel to LR, all three smooth; feet closer than 0.1 or the pointed style give corner anchors with
// retracted inner handles. When the cut takes every anchor of a closed path, the curve from R back to L is
// the part between them of the one curve left.
//
// Nothing applies for fewer than 2 anchors, a hit outside the path (or on curve 0 of an open path), walks
// that would overlap, or lengths and points that are not finite.
StretchEdit planStretch(const PathSegment* path, int n, bool closed, const StretchRequest& request,
                        const CurveMeasures& measures);

// The anchor count after an edit that applies.
inline int stretchedCount(int n, const StretchEdit& edit)
{
    return n - edit.removeCount + 3;
}

// The edited path: stretchedCount(n, edit) records written to out (room for n + 3), for an edit that applies.
void applyStretch(const PathSegment* path, int n, const StretchEdit& edit, PathSegment* out);

} // namespace curvicraft
