#include "ArcEdit.h"

#include "geometry/CurveMath.h"
#include "geometry/PointMath.h"
#include "geometry/SegmentEdits.h"
#include "geometry/Tolerances.h"

#include <cmath>

namespace curvicraft {

namespace {

double cross(const RealPoint& a, const RealPoint& b)
{
    return a.x * b.y - a.y * b.x;
}

RealPoint scaled(const RealPoint& v, double factor)
{
    return RealPoint{v.x * factor, v.y * factor};
}

// An angle difference of magnitude v, in [0, 2pi), folded onto [0, pi].
double fold(double v)
{
    return v > kPi ? kTwoPi - v : v;
}

// The direction a curve leaves an anchor by: its handle on the curve, or, when that is retracted, the
// anchor's other handle continued through the anchor. False when both are retracted.
bool curveTangent(const RealPoint& anchor, const RealPoint& handle, const RealPoint& otherHandle, RealPoint& direction)
{
    direction = pointsEqual(handle, anchor) ? subtractPoints(anchor, otherHandle) : subtractPoints(handle, anchor);
    return direction.x != 0 || direction.y != 0;
}

// The window's records, one working copy per distinct index, so that positions naming the same anchor (on
// closed paths of two to four anchors) see each other's changes. Corner flags are those the edit counts
// with; only records marked written go back into the path.
class WindowRecords {
  public:
    WindowRecords(std::span<const PathSegment> path, bool closed, const ArcEditWindow& window, bool toggle)
    {
        const int count = static_cast<int>(path.size());
        for (int index : {window.pp, window.p, window.c, window.n, window.nn}) {
            if (index < 0 || find(index) != nullptr)
                continue;
            PathSegment record = path[static_cast<std::size_t>(index)];
            bool corner = arcEditCountsAsCorner(record, index, count, closed);
            const bool openEnd = !closed && (index == 0 || index == count - 1);
            if (toggle && index == window.c && !openEnd)
                corner = !corner;
            record.corner = corner ? kCornerAnchor : kSmoothAnchor;
            indices_[size_] = index;
            records_[size_] = record;
            ++size_;
        }
    }

    // The record at a path index, or null for an absent position.
    PathSegment* at(int index) { return index < 0 ? nullptr : find(index); }

    void markWritten(int index)
    {
        for (int i = 0; i < written_.count; ++i)
            if (written_.indices[static_cast<std::size_t>(i)] == index)
                return;
        written_.indices[static_cast<std::size_t>(written_.count++)] = index;
    }

    ArcEditResult commit(std::span<PathSegment> path)
    {
        for (int i = 0; i < written_.count; ++i) {
            const int index = written_.indices[static_cast<std::size_t>(i)];
            path[static_cast<std::size_t>(index)] = *find(index);
        }
        return written_;
    }

  private:
    PathSegment* find(int index)
    {
        for (int i = 0; i < size_; ++i)
            if (indices_[static_cast<std::size_t>(i)] == index)
                return &records_[static_cast<std::size_t>(i)];
        return nullptr;
    }

    std::array<int, 5> indices_{};
    std::array<PathSegment, 5> records_{};
    int size_ = 0;
    ArcEditResult written_;
};

bool isCorner(const PathSegment& segment)
{
    return segment.corner != kSmoothAnchor;
}

// A closed pair or an open pair of anchors: the moved anchor c and the other one.
bool editPair(PathSegment& c, PathSegment& other, bool closed, const RealPoint& q)
{
    const double chord = pointDistance(q, other.anchor);
    if (chord < kArcEditMinChord)
        return false;
    c.anchor = q;
    if (!closed || (isCorner(c) && isCorner(other))) {
        c.in = c.out = q;
        other.in = other.out = other.anchor;
        c.corner = other.corner = kCornerAnchor;
        return true;
    }
    // Two half circles on the chord as diameter.
    const double h = 0.5 * kArcHandleScale * kHalfCircleArcHandle * chord;
    const double alpha = pointAngle(other.anchor, q);
    c.in = addPoints(q, polarPoint(h, alpha + kHalfPi));
    other.out = addPoints(other.anchor, polarPoint(h, alpha + kHalfPi));
    c.out = addPoints(q, polarPoint(h, alpha - kHalfPi));
    other.in = addPoints(other.anchor, polarPoint(h, alpha - kHalfPi));
    return true;
}

// One side of the moved anchor c (already at q; it was at c0): the curve between c and its neighbour
// `near`, beyond which lies `far`; `across` is c's neighbour on the other side. The incoming side is the
// curve near -> c, the outgoing side c -> near. False when the chord is too short (nothing may be written).
bool rebuildSide(PathSegment& c, const RealPoint& c0, PathSegment& near, PathSegment* far, const PathSegment* across,
                 bool incoming, bool& farTurned)
{
    RealPoint PathSegment::*const cHandle = incoming ? &PathSegment::in : &PathSegment::out;
    RealPoint PathSegment::*const nearHandle = incoming ? &PathSegment::out : &PathSegment::in;
    RealPoint PathSegment::*const nearOther = incoming ? &PathSegment::in : &PathSegment::out;
    const RealPoint q = c.anchor;
    const double d = pointDistance(near.anchor, q);
    if (d < kArcEditMinChord)
        return false;
    // A smooth neighbour is never an open end, so the anchor beyond it exists.
    const bool nearSmooth = !isCorner(near) && far != nullptr;

    // The tangent deviation at q from the chord q -> near: that of the circle through the anchor across
    // (c smooth: one circle for both sides), or through the anchor beyond a smooth neighbour.
    double beta = 0;
    bool straight = false;
    if (!isCorner(c) && across != nullptr)
        beta = pointAngle(across->anchor, near.anchor) - pointAngle(across->anchor, q);
    else if (nearSmooth)
        beta = pointAngle(far->anchor, near.anchor) - pointAngle(far->anchor, q);
    else
        straight = true;

    // How far the tangent at a smooth neighbour turns: the change of the inscribed angle over the chord
    // near-far as the moved anchor goes from c0 to q.
    double rho = 0;
    if (nearSmooth)
        rho = (pointAngle(q, near.anchor) - pointAngle(q, far->anchor)) -
              (pointAngle(c0, near.anchor) - pointAngle(c0, far->anchor));

    if (straight) {
        near.*nearHandle = near.anchor;
        c.*cHandle = q;
    } else {
        const double h = kQuarterCircleChordRatio * d;
        c.*cHandle = addPoints(q, polarPoint(h, pointAngle(q, near.anchor) - beta));
        const double phi = nearSmooth ? pointAngle(near.anchor, near.*nearHandle) + rho
                                      : pointAngle(near.anchor, q) + beta;
        near.*nearHandle = addPoints(near.anchor, polarPoint(h, phi));
        if (incoming)
            fitArcHandles(near, c);
        else
            fitArcHandles(c, near);
    }

    if (nearSmooth) {
        near.*nearOther = rotateAbout(near.*nearOther, near.anchor, rho);
        // The curve between far and near keeps meeting its circle's tangents: where near's tangent turns one
        // way, the tangent at the arc's other end turns the other way. Only a corner's handle is free to turn.
        if (isCorner(*far)) {
            far->*nearHandle = rotateAbout(far->*nearHandle, far->anchor, -rho);
            farTurned = true;
        }
    }
    return true;
}

} // namespace

bool fitArcHandles(PathSegment& s, PathSegment& e)
{
    RealPoint da{}, db{};
    if (!curveTangent(s.anchor, s.out, s.in, da) || !curveTangent(e.anchor, e.in, e.out, db))
        return false;
    const double chord = pointDistance(s.anchor, e.anchor);
    if (chord == 0)
        return false;
    const RealPoint ua = scaled(da, 1 / std::hypot(da.x, da.y));
    const RealPoint ub = scaled(db, 1 / std::hypot(db.x, db.y));
    const double sine = cross(ua, ub);

    double h = 0;
    if (std::fabs(sine) < kArcParallelSine) {
        // Tangents facing each other along the chord: a straight curve, nothing turns.
        if (ua.x * ub.x + ua.y * ub.y < 0)
            return false;
        h = 0.5 * kArcHandleScale * kHalfCircleArcHandle * chord;
    } else {
        // The apex X where the tangent lines meet and the centre O where the normals meet share the
        // determinant `sine` (the normals are the tangents turned by a right angle), so both exist together.
        const RealPoint w = subtractPoints(e.anchor, s.anchor);
        const RealPoint apex = addPoints(s.anchor, scaled(ua, cross(w, ub) / sine));
        const RealPoint na{-ua.y, ua.x}, nb{-ub.y, ub.x};
        const RealPoint centre = addPoints(s.anchor, scaled(na, cross(w, nb) / sine));
        const double toApex = pointAngle(centre, apex);
        double phi = fold(std::fabs(toApex - pointAngle(centre, s.anchor))) +
                     fold(std::fabs(toApex - pointAngle(centre, e.anchor)));
        if (phi < kAngle01Deg)
            return false;
        if (phi > kPi)
            phi = kTwoPi - phi;
        const double radius = chord * 0.5 / std::sin(phi / 2);
        h = arcHandleLength(radius, phi);
    }
    s.out = addPoints(s.anchor, polarPoint(h, vectorAngle(da)));
    e.in = addPoints(e.anchor, polarPoint(h, vectorAngle(db)));
    return true;
}

ArcEditWindow arcEditWindow(int count, bool closed, int k)
{
    if (count < 1 || k < 0 || k >= count)
        return {};
    auto at = [&](int offset) {
        const int i = k + offset;
        if (closed)
            return ((i % count) + count) % count;
        return i >= 0 && i < count ? i : -1;
    };
    return ArcEditWindow{at(-2), at(-1), k, at(1), at(2)};
}

bool arcEditCountsAsCorner(const PathSegment& segment, int index, int count, bool closed)
{
    if (!closed && (index == 0 || index == count - 1))
        return true;
    if (pointsEqual(segment.in, segment.anchor) || pointsEqual(segment.out, segment.anchor))
        return true;
    return isCorner(segment);
}

ArcEditResult arcEditAnchor(std::span<PathSegment> path, bool closed, int k, const RealPoint& q, bool toggle)
{
    const int count = static_cast<int>(path.size());
    if (count < 2 || k < 0 || k >= count)
        return {};
    const ArcEditWindow window = arcEditWindow(count, closed, k);
    WindowRecords records(path, closed, window, toggle);
    PathSegment& c = *records.at(window.c);

    if (count == 2) {
        const int otherIndex = 1 - k;
        if (!editPair(c, *records.at(otherIndex), closed, q))
            return {};
        records.markWritten(k);
        records.markWritten(otherIndex);
        return records.commit(path);
    }

    const RealPoint c0 = c.anchor;
    c.anchor = q;
    PathSegment* pp = records.at(window.pp);
    PathSegment* p = records.at(window.p);
    PathSegment* n = records.at(window.n);
    PathSegment* nn = records.at(window.nn);
    // Closed paths of three or four anchors: the positions beyond the neighbours alias them or each other,
    // and the shared copies carry the incoming side's changes into the outgoing side.
    bool ppTurned = false, nnTurned = false;
    if (p != nullptr && !rebuildSide(c, c0, *p, pp, n, true, ppTurned))
        return {};
    if (n != nullptr && !rebuildSide(c, c0, *n, nn, p, false, nnTurned))
        return {};
    // An open end's free handle shapes no curve: it is retracted onto the moved anchor.
    if (p == nullptr)
        c.in = q;
    if (n == nullptr)
        c.out = q;

    if (ppTurned)
        records.markWritten(window.pp);
    if (p != nullptr)
        records.markWritten(window.p);
    records.markWritten(window.c);
    if (n != nullptr)
        records.markWritten(window.n);
    if (nnTurned)
        records.markWritten(window.nn);
    return records.commit(path);
}

} // namespace curvicraft
