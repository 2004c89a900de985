#include "StretchSegments.h"

#include "geometry/CurveMath.h"
#include "geometry/PointMath.h"
#include "geometry/Tolerances.h"

#include <algorithm>
#include <cmath>

namespace curvicraft {

namespace {

// A walk stops when it has covered the half width within this length.
constexpr double kWalkTolerance = kMeetTolerance;
// Measures of the bisection on one curve, the whole curve's included.
constexpr int kBisectionSteps = 100;
// A closed path shorter than this is not stretched.
constexpr double kShortestClosedPath = 1.0;

enum class Way : bool { Back, Forward };

// A piece of the walk: a curve of the path, or the part of the hit curve beyond the hit point, oriented in the
// walk's direction. On the path's own curve `curveIndex` the piece runs from parameter s0 to s1.
struct Piece {
    BezierCurve curve{};
    int far = -1; // the anchor the piece runs to
    int curveIndex = -1;
    double s0 = 0;
    double s1 = 0;
};

// Where a walk ended.
struct Foot {
    PathSegment seg{};
    int consumed = 0;    // anchors walked over, the foot's own anchor included when the foot is one
    bool inside = false; // the foot divides a curve: its far anchor stays and takes farHandle
    int far = -1;
    RealPoint farHandle{};
    int curveIndex = -1; // the path's curve the foot lies on and its parameter there (for a foot on an anchor,
    double s = 0;        // the curve beyond it: s 1 for L, 0 for R)
};

struct Path {
    const PathSegment* s;
    int n;
    bool closed;

    int before(int a) const { return a > 0 ? a - 1 : (closed ? n - 1 : -1); }
    int after(int a) const { return a < n - 1 ? a + 1 : (closed ? 0 : -1); }
};

bool finitePoint(const RealPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool finiteCurve(const BezierCurve& c)
{
    return finitePoint(c.p0) && finitePoint(c.p1) && finitePoint(c.p2) && finitePoint(c.p3);
}

// The curve from anchor a to its neighbour in the walk's direction, or false at an open end.
bool pieceFrom(const Path& path, int a, Way way, Piece& piece)
{
    const PathSegment* s = path.s;
    if (way == Way::Back) {
        const int b = path.before(a);
        if (b < 0)
            return false;
        piece = Piece{BezierCurve{s[a].anchor, s[a].in, s[b].out, s[b].anchor}, b, a, 1, 0};
    } else {
        const int b = path.after(a);
        if (b < 0)
            return false;
        piece = Piece{BezierCurve{s[a].anchor, s[a].out, s[b].in, s[b].anchor}, b, b, 0, 1};
    }
    return true;
}

// The part of the hit curve from the hit point on, in the walk's direction. A straight curve is cut at the hit
// point itself, so that the part stays straight; a curved one is divided at the hit parameter.
Piece hitCurvePart(const Path& path, const StretchRequest& request, Way way, const CurveMeasures& measures)
{
    const int k = request.index;
    Piece whole{};
    pieceFrom(path, way == Way::Back ? k : path.before(k), way, whole);
    const double t = request.t;
    Piece part = whole;
    part.s0 = t;
    if (isStraightBezier(whole.curve)) {
        part.curve = BezierCurve{request.hitPoint, request.hitPoint, whole.curve.p2, whole.curve.p3};
    } else {
        BezierCurve first{};
        measures.divide(whole.curve, way == Way::Back ? 1 - t : t, first, part.curve);
    }
    return part;
}

// The foot on an anchor: its place and its handle on the far side; the near handle retracted.
PathSegment footOnAnchor(const PathSegment& anchor, Way way)
{
    return way == Way::Back ? PathSegment{anchor.anchor, anchor.in, anchor.anchor, kCornerAnchor}
                            : PathSegment{anchor.anchor, anchor.anchor, anchor.out, kCornerAnchor};
}

// The parameter of a curved piece at which the length measured from its start reaches `remaining`, by
// bisection: the first measure within the tolerance, or the closest after all steps. False when a measure is
// not finite.
bool bisect(const BezierCurve& curve, double remaining, const CurveMeasures& measures, double& best)
{
    double lo = 0, hi = 1, u = 0.5;
    double bestError = HUGE_VAL;
    best = u;
    for (int step = 1; step < kBisectionSteps; ++step) {
        BezierCurve first{}, second{};
        measures.divide(curve, u, first, second);
        const double length = measures.length(first);
        if (!std::isfinite(length))
            return false;
        const double error = std::fabs(length - remaining);
        if (error < bestError) {
            bestError = error;
            best = u;
        }
        if (error < kWalkTolerance)
            break;
        if (length < remaining) {
            lo = u;
            u = (u + hi) / 2;
        } else {
            hi = u;
            u = (u + lo) / 2;
        }
    }
    return true;
}

// Walks from the hit point along the path until the half width is covered. False when the walk cannot be
// measured or runs round the whole path.
bool walk(const Path& path, const StretchRequest& request, Way way, const CurveMeasures& measures, Foot& foot)
{
    foot = Foot{};
    Piece piece{};
    int last = request.index; // the anchor the walk came through last
    bool more = request.onAnchor ? pieceFrom(path, request.index, way, piece)
                                 : (piece = hitCurvePart(path, request, way, measures), true);
    double remaining = request.halfWidth;
    for (;;) {
        if (!more) {
            // Past an open path's end: the foot sits on the end anchor, which the walk has taken.
            const RealPoint end = path.s[last].anchor;
            foot.seg = PathSegment{end, end, end, kCornerAnchor};
            foot.curveIndex = -1;
            return true;
        }
        BezierCurve far{};
        if (remaining <= 0) {
            far = piece.curve; // no width: the foot is the piece's start
            foot.s = piece.s0;
        } else {
            const bool straight = isStraightBezier(piece.curve);
            const double length = straight ? pointDistance(piece.curve.p0, piece.curve.p3) : measures.length(piece.curve);
            if (!std::isfinite(length))
                return false;
            if (std::fabs(length - remaining) < kWalkTolerance) {
                foot.seg = footOnAnchor(path.s[piece.far], way);
                ++foot.consumed;
                foot.curveIndex = way == Way::Back ? piece.far : path.after(piece.far);
                foot.s = way == Way::Back ? 1 : 0;
                return true;
            }
            if (length < remaining) {
                remaining -= length;
                last = piece.far;
                if (++foot.consumed >= path.n)
                    return false;
                more = pieceFrom(path, last, way, piece);
                continue;
            }
            if (straight) {
                // A line is cut exactly at the length; its parts stay straight.
                const double part = remaining / length;
                const RealPoint cut = interpolatePoints(piece.curve.p0, piece.curve.p3, part);
                far = BezierCurve{cut, cut, piece.curve.p2, piece.curve.p3};
                foot.s = piece.s0 + (piece.s1 - piece.s0) * part;
            } else {
                double u = 0;
                if (!bisect(piece.curve, remaining, measures, u))
                    return false;
                BezierCurve first{};
                measures.divide(piece.curve, u, first, far);
                foot.s = piece.s0 + (piece.s1 - piece.s0) * u;
            }
        }
        foot.seg = way == Way::Back ? PathSegment{far.p0, far.p1, far.p0, kCornerAnchor}
                                    : PathSegment{far.p0, far.p0, far.p1, kCornerAnchor};
        foot.inside = true;
        foot.far = piece.far;
        foot.farHandle = far.p2;
        foot.curveIndex = piece.curveIndex;
        return finiteCurve(far);
    }
}

// The removed run took every anchor of a closed path: the curve from R back to L is the part between them of
// the one curve left (from the last removed anchor round to the first). False when the feet overlap on it.
bool joinFeetOnLastCurve(const Path& path, int curveIndex, const Foot& left, const Foot& right,
                         const CurveMeasures& measures, PathSegment& l, PathSegment& r)
{
    if (left.curveIndex != curveIndex || right.curveIndex != curveIndex || !(right.s < left.s))
        return false;
    const bool rightOnAnchor = !right.inside, leftOnAnchor = !left.inside;
    if (rightOnAnchor && leftOnAnchor)
        return true; // the whole curve: R.out and L.in are its own handles already
    if (rightOnAnchor) {
        r.out = left.farHandle; // L's division made the curve from R's anchor to L
        return true;
    }
    if (leftOnAnchor) {
        l.in = right.farHandle;
        return true;
    }
    const PathSegment& a = path.s[path.before(curveIndex)];
    const PathSegment& b = path.s[curveIndex];
    const BezierCurve whole{a.anchor, a.out, b.in, b.anchor};
    if (isStraightBezier(whole))
        return true; // both feet cut a line: their handles are retracted
    BezierCurve head{}, rest{}, middle{}, tail{};
    measures.divide(whole, right.s, head, rest);
    measures.divide(rest, (left.s - right.s) / (1 - right.s), middle, tail);
    r.out = middle.p1;
    l.in = middle.p2;
    return true;
}

// A handle of `size` at `anchor` pointing away from the first of the candidates that is not on the anchor
// (so continuing the way the path arrives from it), or `fallback` (a handle already of that size) when none is.
RealPoint handleAwayFrom(const RealPoint& anchor, const RealPoint* candidates, int count, double size,
                         const RealPoint& fallback)
{
    for (int i = 0; i < count; ++i) {
        const RealPoint away = subtractPoints(anchor, candidates[i]);
        const double scale = size / std::hypot(away.x, away.y);
        if (!std::isfinite(scale))
            continue; // on the anchor, or too close to give a direction
        return RealPoint{anchor.x + away.x * scale, anchor.y + away.y * scale};
    }
    return fallback;
}

// Gives L, P and R their handles. fl and fr are the kept anchors next to L and R with their new handles (null
// at an open end). Handles are built from vectors rather than angles, so a side along an axis stays on it.
void shapeFeet(PathSegment& l, PathSegment& p, PathSegment& r, const PathSegment* fl, const PathSegment* fr,
               bool pointed)
{
    const double d = pointDistance(l.anchor, r.anchor);
    if (pointed || d <= kMeetTolerance) {
        l.out = l.anchor;
        r.in = r.anchor;
        p.in = p.anchor;
        p.out = p.anchor;
        l.corner = r.corner = p.corner = kCornerAnchor;
        return;
    }
    const double size = d / 6;
    const RealPoint sixth{(r.anchor.x - l.anchor.x) / 6, (r.anchor.y - l.anchor.y) / 6}; // size along L -> R
    // L goes on the way the path arrives at it: from its in handle, or the curve's other handle or anchor.
    const RealPoint intoL[3] = {l.in, fl ? fl->out : l.anchor, fl ? fl->anchor : l.anchor};
    l.out = handleAwayFrom(l.anchor, intoL, 3, size, addPoints(l.anchor, sixth));
    // R's in handle points back against the way the path leaves it.
    const RealPoint outOfR[3] = {r.out, fr ? fr->in : r.anchor, fr ? fr->anchor : r.anchor};
    r.in = handleAwayFrom(r.anchor, outOfR, 3, size, subtractPoints(r.anchor, sixth));
    p.out = addPoints(p.anchor, sixth);
    p.in = subtractPoints(p.anchor, sixth);
    l.corner = r.corner = p.corner = kSmoothAnchor;
}

bool finiteEdit(const StretchEdit& edit)
{
    for (const PathSegment& s : edit.added)
        if (!finitePoint(s.anchor) || !finitePoint(s.in) || !finitePoint(s.out))
            return false;
    return finitePoint(edit.leftOut) && finitePoint(edit.rightIn);
}

PathSegment keptRecord(const PathSegment* path, int i, const StretchEdit& edit)
{
    PathSegment s = path[i];
    if (i == edit.leftAnchor)
        s.out = edit.leftOut;
    if (i == edit.rightAnchor)
        s.in = edit.rightIn;
    return s;
}

} // namespace

bool stretchHalfWidth(double width, bool closed, double pathLength, double& halfWidth)
{
    if (!std::isfinite(width) || width < 0)
        return false;
    halfWidth = width / 2;
    if (closed) {
        if (!(pathLength >= kShortestClosedPath) || !std::isfinite(pathLength))
            return false;
        halfWidth = std::min(halfWidth, pathLength / 4);
    }
    return true;
}

StretchEdit planStretch(const PathSegment* segments, int n, bool closed, const StretchRequest& request,
                        const CurveMeasures& measures)
{
    StretchEdit edit{};
    const Path path{segments, n, closed};
    const int k = request.index;
    if (n < 2 || k < 0 || k >= n || (!request.onAnchor && k == 0 && !closed))
        return edit;
    if (!(request.halfWidth >= 0) || !std::isfinite(request.halfWidth) || !finitePoint(request.apex) ||
        !finitePoint(request.hitPoint) || !(request.t >= 0 && request.t <= 1))
        return edit;

    Foot left{}, right{};
    if (!walk(path, request, Way::Back, measures, left) || !walk(path, request, Way::Forward, measures, right))
        return edit;
    const int removed = (request.onAnchor ? 1 : 0) + left.consumed + right.consumed;
    if (removed > n)
        return edit; // the walks overlap
    edit.removeFirst = ((k - left.consumed) % n + n) % n;
    edit.removeCount = removed;
    edit.insertAt = edit.removeFirst + removed <= n ? edit.removeFirst : 0;

    PathSegment l = left.seg, p{request.apex, request.apex, request.apex, kCornerAnchor}, r = right.seg;
    const bool everyAnchor = removed == n;
    if (everyAnchor && closed) {
        // Only R and L are left on either side of each other.
        if (!joinFeetOnLastCurve(path, edit.removeFirst, left, right, measures, l, r))
            return edit;
        const PathSegment fl = r, fr = l;
        shapeFeet(l, p, r, &fl, &fr, request.pointed);
    } else {
        if (left.inside) {
            edit.leftAnchor = left.far;
            edit.leftOut = left.farHandle;
        }
        if (right.inside) {
            edit.rightAnchor = right.far;
            edit.rightIn = right.farHandle;
        }
        const int before = path.before(edit.removeFirst);
        const int next = edit.removeFirst + removed;
        const int after = next < n ? next : (closed ? next % n : -1);
        const PathSegment fl = before >= 0 ? keptRecord(segments, before, edit) : PathSegment{};
        const PathSegment fr = after >= 0 ? keptRecord(segments, after, edit) : PathSegment{};
        shapeFeet(l, p, r, before >= 0 ? &fl : nullptr, after >= 0 ? &fr : nullptr, request.pointed);
    }
    edit.added[0] = l;
    edit.added[1] = p;
    edit.added[2] = r;
    edit.applies = finiteEdit(edit);
    return edit;
}

void applyStretch(const PathSegment* path, int n, const StretchEdit& edit, PathSegment* out)
{
    const int first = edit.removeFirst, end = first + edit.removeCount;
    int w = 0;
    if (end <= n) {
        for (int i = 0; i < first; ++i)
            out[w++] = keptRecord(path, i, edit);
        for (const PathSegment& s : edit.added)
            out[w++] = s;
        for (int i = end; i < n; ++i)
            out[w++] = keptRecord(path, i, edit);
    } else {
        for (const PathSegment& s : edit.added)
            out[w++] = s;
        for (int i = end - n; i < first; ++i)
            out[w++] = keptRecord(path, i, edit);
    }
}

} // namespace curvicraft
