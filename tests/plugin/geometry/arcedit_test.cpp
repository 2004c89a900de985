// Arc Edit's geometry on plain arrays: the window of anchors, the corner flags it counts with, the fitted arc
// handles, and the moved anchor's curves checked point by point against their circles.
#include "plugin/geometry/ArcCheck.h"

#include "geometry/ArcEdit.h"
#include "geometry/CurveMath.h"
#include "geometry/PointMath.h"
#include "geometry/Tolerances.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace curvicraft;
using namespace arccheck;

namespace {

constexpr double kDeg = kPi / 180;

using Path = std::vector<PathSegment>;

RealPoint at(const RealPoint& centre, double radius, double degrees)
{
    return addPoints(centre, polarPoint(radius, degrees * kDeg));
}

// Anchors on a circle at the given angles, in path order, every curve an arc of the circle with the handles
// of a true arc (4/3 tan(sweep / 4) of the radius). Anchors are smooth; an open path's ends are corners with
// their outer handles retracted.
Path onCircle(const RealPoint& centre, double radius, const std::vector<double>& degrees, bool closed)
{
    const int n = static_cast<int>(degrees.size());
    Path path(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const RealPoint a = at(centre, radius, degrees[static_cast<std::size_t>(i)]);
        path[static_cast<std::size_t>(i)] = PathSegment{a, a, a, kSmoothAnchor};
    }
    for (int i = 0; i < (closed ? n : n - 1); ++i) {
        const int j = (i + 1) % n;
        const double from = degrees[static_cast<std::size_t>(i)], to = degrees[static_cast<std::size_t>(j)];
        const double sweep = std::remainder(to - from, 360.0);
        const double h = 4.0 / 3.0 * std::tan(std::fabs(sweep) * kDeg / 4) * radius;
        const double turn = sweep > 0 ? 90 : -90;
        PathSegment& a = path[static_cast<std::size_t>(i)];
        PathSegment& b = path[static_cast<std::size_t>(j)];
        a.out = addPoints(a.anchor, polarPoint(h, (from + turn) * kDeg));
        b.in = addPoints(b.anchor, polarPoint(h, (to + turn + 180) * kDeg));
    }
    if (!closed) {
        path.front().corner = kCornerAnchor;
        path.back().corner = kCornerAnchor;
    }
    return path;
}

std::vector<int> written(const ArcEditResult& r)
{
    return std::vector<int>(r.indices.begin(), r.indices.begin() + r.count);
}

bool sameRecords(const Path& a, const Path& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!pointsEqual(a[i].anchor, b[i].anchor) || !pointsEqual(a[i].in, b[i].in) ||
            !pointsEqual(a[i].out, b[i].out) || a[i].corner != b[i].corner)
            return false;
    return true;
}

bool allFinite(const Path& path)
{
    for (const PathSegment& s : path)
        for (double v : {s.anchor.x, s.anchor.y, s.in.x, s.in.y, s.out.x, s.out.y})
            if (!std::isfinite(v))
                return false;
    return true;
}

// The handle leaves the anchor along the circle's tangent, towards `along` (the other end of its curve).
void expectTangent(const RealPoint& anchor, const RealPoint& handle, const Circle& circle, const RealPoint& along,
                   const std::string& what)
{
    const RealPoint d = subtractPoints(handle, anchor), r = subtractPoints(anchor, circle.centre);
    const double length = std::hypot(d.x, d.y);
    ASSERT_GT(length, 0) << what;
    EXPECT_NEAR((d.x * r.x + d.y * r.y) / (length * circle.radius), 0, 1e-9) << what << ": tangent";
    const RealPoint chord = subtractPoints(along, anchor);
    EXPECT_GT(d.x * chord.x + d.y * chord.y, 0) << what << ": towards its curve";
}

TEST(ArcEditGeometry, Window)
{
    struct Case {
        int count;
        bool closed;
        int k;
        ArcEditWindow expected;
    };
    const Case cases[] = {
        {5, false, 0, {-1, -1, 0, 1, 2}}, {5, false, 1, {-1, 0, 1, 2, 3}}, {5, false, 3, {1, 2, 3, 4, -1}},
        {5, false, 4, {2, 3, 4, -1, -1}}, {3, false, 1, {-1, 0, 1, 2, -1}}, {2, false, 0, {-1, -1, 0, 1, -1}},
        {2, false, 1, {-1, 0, 1, -1, -1}}, {5, true, 0, {3, 4, 0, 1, 2}},  {5, true, 1, {4, 0, 1, 2, 3}},
        {5, true, 3, {1, 2, 3, 4, 0}},     {5, true, 4, {2, 3, 4, 0, 1}},  {2, true, 0, {0, 1, 0, 1, 0}},
        {2, true, 1, {1, 0, 1, 0, 1}},
        {3, true, 1, {2, 0, 1, 2, 0}}, // PP is N, NN is P
        {4, true, 2, {0, 1, 2, 3, 0}}, // PP is NN
        {4, true, 5, {-1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        const ArcEditWindow w = arcEditWindow(c.count, c.closed, c.k);
        EXPECT_EQ((std::vector<int>{w.pp, w.p, w.c, w.n, w.nn}),
                  (std::vector<int>{c.expected.pp, c.expected.p, c.expected.c, c.expected.n, c.expected.nn}))
            << c.count << (c.closed ? " closed" : " open") << ", k = " << c.k;
    }
}

TEST(ArcEditGeometry, CountsAsCorner)
{
    const PathSegment smooth{{0, 0}, {-5, 0}, {5, 0}, kSmoothAnchor};
    const PathSegment retractedIn{{0, 0}, {0, 0}, {5, 0}, kSmoothAnchor};
    const PathSegment retractedOut{{0, 0}, {-5, 0}, {0, 0}, kSmoothAnchor};
    const PathSegment corner{{0, 0}, {-5, 3}, {5, 0}, kCornerAnchor};
    EXPECT_FALSE(arcEditCountsAsCorner(smooth, 1, 3, false));
    EXPECT_TRUE(arcEditCountsAsCorner(smooth, 0, 3, false)) << "open start";
    EXPECT_TRUE(arcEditCountsAsCorner(smooth, 2, 3, false)) << "open end";
    EXPECT_FALSE(arcEditCountsAsCorner(smooth, 0, 3, true)) << "a closed path has no ends";
    EXPECT_TRUE(arcEditCountsAsCorner(retractedIn, 1, 3, true));
    EXPECT_TRUE(arcEditCountsAsCorner(retractedOut, 1, 3, true));
    EXPECT_TRUE(arcEditCountsAsCorner(corner, 1, 3, true));
}

// fitArcHandles on the ends of true arcs whose handles point the right way but have the wrong lengths: the
// handles keep their directions, get one length, and the curve lies on the circle as closely as one cubic
// piece of that sweep can, at any size and with tangents on or off the axes (sweeps around every quarter
// turn, up to the half circle whose tangents are parallel).
TEST(ArcEditGeometry, FitArcHandlesMakesTrueArcs)
{
    for (double sweep : {0.2, 1.0, 44.99, 45.0, 89.99, 90.0, 90.01, 134.99, 135.0, 179.9, 179.99, 180.0})
        for (double start : {0.0, 90.0, 27.0, -180.0})
            for (double radius : {0.004, 1.0, 3e6})
                for (double sense : {1.0, -1.0}) {
                    SCOPED_TRACE(testing::Message() << "sweep " << sweep << " from " << start << " radius " << radius
                                                    << " sense " << sense);
                    const RealPoint centre{radius > 1e3 ? 1e6 : radius * 0.3, -7.0};
                    const double end = start + sense * sweep;
                    PathSegment s{at(centre, radius, start), {}, {}, kCornerAnchor};
                    PathSegment e{at(centre, radius, end), {}, {}, kCornerAnchor};
                    const double turn = sense * 90;
                    const double chord = pointDistance(s.anchor, e.anchor);
                    s.in = s.anchor;
                    s.out = addPoints(s.anchor, polarPoint(0.2 * chord, (start + turn) * kDeg));
                    e.in = addPoints(e.anchor, polarPoint(0.9 * chord, (end + turn + 180) * kDeg));
                    e.out = addPoints(e.anchor, polarPoint(5 * chord, (end + turn) * kDeg));
                    const RealPoint sOut = s.out, eIn = e.in, eOut = e.out;
                    ASSERT_TRUE(fitArcHandles(s, e));
                    const double hs = pointDistance(s.anchor, s.out), he = pointDistance(e.anchor, e.in);
                    EXPECT_NEAR(hs, he, 1e-9 * hs);
                    EXPECT_NEAR(std::remainder(pointAngle(s.anchor, s.out) - pointAngle(s.anchor, sOut), kTwoPi), 0, 1e-9);
                    EXPECT_NEAR(std::remainder(pointAngle(e.anchor, e.in) - pointAngle(e.anchor, eIn), kTwoPi), 0, 1e-9);
                    EXPECT_TRUE(pointsEqual(e.out, eOut) && pointsEqual(s.in, s.anchor)) << "outer handles stay";
                    const Circle circle{centre, radius};
                    EXPECT_LE(radialError(s, e, circle), arcTolerance(sweep * kDeg));
                    EXPECT_NEAR(sweepAbout(s, e, centre), sweep * kDeg, 1e-6);
                }
}

// The half circle is the parallel case: 0.5 x 1.1045696 x 1.207118501179102 of the chord, that is 4/3 of the
// radius; a curve whose tangents face each other along the chord, or turn through less than 0.1 degree, or
// has no direction at an end, keeps its handles.
TEST(ArcEditGeometry, FitArcHandlesEdgeCases)
{
    PathSegment s{{0, 0}, {0, 0}, {0, 30}, kCornerAnchor}, e{{100, 0}, {100, 10}, {100, 0}, kCornerAnchor};
    ASSERT_TRUE(fitArcHandles(s, e));
    const double h = 0.5 * 1.1045696 * 1.207118501179102 * 100;
    EXPECT_DOUBLE_EQ(s.out.y, h);
    EXPECT_DOUBLE_EQ(e.in.y, h);
    EXPECT_NEAR(h, 4.0 / 3.0 * 50, 1e-3);

    struct Case {
        const char* what;
        PathSegment s, e;
    };
    const Case unchanged[] = {
        {"straight: the tangents face each other", {{0, 0}, {0, 0}, {30, 0}, 1}, {{100, 0}, {60, 0}, {100, 0}, 1}},
        {"turning 0.05 degree: parallel, facing",
         {{0, 0}, {0, 0}, addPoints({0, 0}, polarPoint(30, 0.025 * kDeg)), 1},
         {{100, 0}, addPoints({100, 0}, polarPoint(30, (180 - 0.025) * kDeg)), {100, 0}, 1}},
        {"turning 0.08 degree: below the least turning",
         {{0, 0}, {0, 0}, addPoints({0, 0}, polarPoint(30, 0.04 * kDeg)), 1},
         {{100, 0}, addPoints({100, 0}, polarPoint(30, (180 - 0.04) * kDeg)), {100, 0}, 1}},
        {"no direction at the start", {{0, 0}, {0, 0}, {0, 0}, 1}, {{100, 0}, {100, 10}, {100, 0}, 1}},
        {"no direction at the end", {{0, 0}, {0, 0}, {0, 30}, 1}, {{100, 0}, {100, 0}, {100, 0}, 1}},
        {"anchors on one point", {{0, 0}, {0, 0}, {0, 30}, 1}, {{0, 0}, {10, 10}, {0, 0}, 1}},
    };
    for (const Case& c : unchanged) {
        PathSegment a = c.s, b = c.e;
        EXPECT_FALSE(fitArcHandles(a, b)) << c.what;
        EXPECT_TRUE(sameRecords({a, b}, {c.s, c.e})) << c.what;
    }

    // A retracted handle on the curve takes the direction of the anchor's other handle continued through it.
    PathSegment a{{0, 0}, {-10, -10}, {0, 0}, kSmoothAnchor}, b{{100, 0}, {100, 0}, {110, -10}, kSmoothAnchor};
    ASSERT_TRUE(fitArcHandles(a, b));
    EXPECT_NEAR(pointAngle(a.anchor, a.out), 45 * kDeg, 1e-12);
    EXPECT_NEAR(pointAngle(b.anchor, b.in), 135 * kDeg, 1e-12);
    EXPECT_LE(radialError(a, b, Circle{{50, -50}, std::sqrt(5000.0)}), arcTolerance(90 * kDeg));
}

// A smooth anchor between two corners, moved to points of the circle through its neighbours at every kind of
// angle: both curves become arcs of that one circle and the anchor stays smooth. The same at a tiny and a huge
// scale, far from the origin, and in turned frames; where the moved anchor comes within 0.001 of a neighbour
// nothing changes at all.
TEST(ArcEditGeometry, SmoothAnchorBetweenCornersKeepsOneCircle)
{
    struct Frame {
        double scale;
        RealPoint offset;
        double turn;
    };
    const Frame frames[] = {{1, {0, 0}, 0}, {1, {3, -2}, 90}, {1, {0, 0}, 33}, {1e-4, {0.5, -0.25}, 10},
                            {1e5, {1e6, -2e6}, -120}};
    for (const Frame& f : frames)
        for (double psi : {0.05, 1.0, 45.0, 89.99, 90.0, 90.01, 135.0, 179.9, 179.97}) {
            SCOPED_TRACE(testing::Message() << "scale " << f.scale << " turn " << f.turn << " psi " << psi);
            auto T = [&](const RealPoint& p) {
                const RealPoint r = addPoints(polarPoint(p.x, f.turn * kDeg), polarPoint(p.y, (f.turn + 90) * kDeg));
                return RealPoint{f.offset.x + f.scale * r.x, f.offset.y + f.scale * r.y};
            };
            const Path before = {{T({-100, 0}), T({-100, 0}), T({-100, 0}), kCornerAnchor},
                                 {T({0, 40}), T({-40, 40}), T({40, 40}), kSmoothAnchor},
                                 {T({100, 0}), T({100, 0}), T({100, 0}), kCornerAnchor}};
            const RealPoint q = T(at({0, 0}, 100, psi));
            Path path = before;
            const ArcEditResult r = arcEditAnchor(path, false, 1, q, false);
            if (std::min(pointDistance(q, before[0].anchor), pointDistance(q, before[2].anchor)) < kArcEditMinChord) {
                EXPECT_EQ(r.count, 0);
                EXPECT_TRUE(sameRecords(path, before));
                continue;
            }
            EXPECT_EQ(written(r), (std::vector<int>{0, 1, 2}));
            EXPECT_TRUE(pointsEqual(path[1].anchor, q));
            const Circle circle{T({0, 0}), 100 * f.scale};
            EXPECT_LE(radialError(path[0], path[1], circle), arcTolerance((180 - psi) * kDeg)) << "incoming";
            EXPECT_LE(radialError(path[1], path[2], circle), arcTolerance(psi * kDeg)) << "outgoing";
            EXPECT_NEAR(sweepAbout(path[0], path[1], circle.centre), (180 - psi) * kDeg, 1e-5);
            EXPECT_NEAR(sweepAbout(path[1], path[2], circle.centre), psi * kDeg, 1e-5);
            EXPECT_EQ(path[1].corner, kSmoothAnchor);
            EXPECT_LT(smoothnessGap(path[1]), 1e-9);
            EXPECT_EQ(path[0].corner, kCornerAnchor);
            EXPECT_EQ(path[2].corner, kCornerAnchor);
            EXPECT_TRUE(pointsEqual(path[0].in, before[0].in) && pointsEqual(path[2].out, before[2].out));
        }
}

// A corner anchor between smooth neighbours: each curve is fitted to the circle through the neighbour, the
// anchor beyond it and the moved anchor. The neighbours stay smooth with their outer handles' lengths, and
// the corners beyond them turn their handles so that the curves there meet the new circles' tangents.
TEST(ArcEditGeometry, CornerAnchorFitsEachSideToItsNeighboursCircle)
{
    for (const RealPoint& q : {RealPoint{10, 120}, RealPoint{-30, 70}, RealPoint{0, 100.5}, RealPoint{60, 140}}) {
        SCOPED_TRACE(testing::Message() << "to " << q.x << "," << q.y);
        Path before = onCircle({0, 0}, 100, {210, 150, 90, 30, -30}, false);
        before[2].corner = kCornerAnchor;
        Path path = before;
        const ArcEditResult r = arcEditAnchor(path, false, 2, q, false);
        EXPECT_EQ(written(r), (std::vector<int>{0, 1, 2, 3, 4}));
        const Circle in = circleThrough(before[0].anchor, before[1].anchor, q);
        const Circle out = circleThrough(q, before[3].anchor, before[4].anchor);
        EXPECT_LE(radialError(path[1], path[2], in), arcTolerance(sweepAbout(path[1], path[2], in.centre)));
        EXPECT_LE(radialError(path[2], path[3], out), arcTolerance(sweepAbout(path[2], path[3], out.centre)));
        EXPECT_EQ(path[2].corner, kCornerAnchor);
        for (int k : {1, 3}) {
            const auto i = static_cast<std::size_t>(k);
            EXPECT_EQ(path[i].corner, kSmoothAnchor) << k;
            EXPECT_LT(smoothnessGap(path[i]), 1e-9) << k;
        }
        EXPECT_NEAR(pointDistance(path[1].anchor, path[1].in), pointDistance(before[1].anchor, before[1].in), 1e-9);
        EXPECT_NEAR(pointDistance(path[3].anchor, path[3].out), pointDistance(before[3].anchor, before[3].out), 1e-9);
        expectTangent(path[0].anchor, path[0].out, in, path[1].anchor, "the corner before P");
        expectTangent(path[1].anchor, path[1].in, in, path[0].anchor, "P's other handle");
        expectTangent(path[4].anchor, path[4].in, out, path[3].anchor, "the corner after N");
        expectTangent(path[3].anchor, path[3].out, out, path[4].anchor, "N's other handle");
        EXPECT_TRUE(pointsEqual(path[0].in, before[0].in) && pointsEqual(path[4].out, before[4].out));
    }
}

// Shift: the moved anchor counts as the other kind for the step, and is written back as that kind. An open
// path's ends are corners whatever Shift says.
TEST(ArcEditGeometry, ToggleTreatsTheAnchorAsTheOtherKind)
{
    struct Case {
        const char* what;
        Path path;
        bool closed;
        int k;
        RealPoint q;
    };
    Path wave = onCircle({0, 0}, 100, {210, 150, 90, 30, -30}, false);
    Path hump = {{{-100, 0}, {-100, 0}, {-100, 0}, kCornerAnchor},
                 {{0, 40}, {-40, 40}, {40, 40}, kSmoothAnchor},
                 {{100, 0}, {100, 0}, {100, 0}, kCornerAnchor}};
    const Case cases[] = {
        {"smooth anchor between corners", hump, false, 1, {10, 70}},
        {"smooth anchor between smooth neighbours", wave, false, 2, {10, 120}},
        {"smooth anchor of a closed path", onCircle({0, 0}, 100, {0, 90, 180, 270}, true), true, 0, {130, 20}},
        {"the open start", wave, false, 0, {-100, -20}},
        {"the open end", wave, false, 4, {100, -20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool openEnd = !c.closed && (c.k == 0 || c.k == static_cast<int>(c.path.size()) - 1);
        Path toggled = c.path, other = c.path;
        auto& kind = other[static_cast<std::size_t>(c.k)].corner;
        if (!openEnd)
            kind = kind == kSmoothAnchor ? kCornerAnchor : kSmoothAnchor;
        const ArcEditResult r = arcEditAnchor(toggled, c.closed, c.k, c.q, true);
        arcEditAnchor(other, c.closed, c.k, c.q, false);
        EXPECT_GT(r.count, 0);
        EXPECT_TRUE(sameRecords(toggled, other));
        EXPECT_EQ(toggled[static_cast<std::size_t>(c.k)].corner, kCornerAnchor)
            << "a smooth anchor toggled, or an open end, is written as a corner";
    }
    // Toggled between two corners: both curves straight.
    Path straight = hump;
    arcEditAnchor(straight, false, 1, {10, 70}, true);
    EXPECT_TRUE(pointsEqual(straight[0].out, straight[0].anchor));
    EXPECT_TRUE(pointsEqual(straight[1].in, RealPoint{10, 70}) && pointsEqual(straight[1].out, RealPoint{10, 70}));
    EXPECT_TRUE(pointsEqual(straight[2].in, straight[2].anchor));
    // A corner toggled to smooth between smooth neighbours keeps one tangent line through it.
    Path corner = wave;
    corner[2].corner = kCornerAnchor;
    arcEditAnchor(corner, false, 2, {10, 120}, true);
    EXPECT_EQ(corner[2].corner, kSmoothAnchor);
    EXPECT_LT(smoothnessGap(corner[2]), 1e-9);
}

// The ends of an open path: the moved end's free handle is retracted onto it; its one curve is fitted to the
// circle through the smooth neighbour and the anchor beyond.
TEST(ArcEditGeometry, OpenEnds)
{
    const Path before = onCircle({0, 0}, 100, {210, 150, 90, 30, -30}, false);
    for (const auto& [k, q] : std::vector<std::pair<int, RealPoint>>{{0, {-100, -20}}, {4, {100, -20}}}) {
        SCOPED_TRACE(k);
        Path path = before;
        const ArcEditResult r = arcEditAnchor(path, false, k, q, false);
        const int n1 = k == 0 ? 1 : 3, n2 = 2;
        EXPECT_EQ(written(r), k == 0 ? (std::vector<int>{0, 1}) : (std::vector<int>{3, 4}));
        const auto i = static_cast<std::size_t>(k);
        EXPECT_TRUE(pointsEqual(k == 0 ? path[i].in : path[i].out, q)) << "no free handle left behind";
        EXPECT_FALSE(pointsEqual(k == 0 ? path[i].out : path[i].in, q)) << "the curve's handle is fitted";
        const Circle circle = circleThrough(q, before[static_cast<std::size_t>(n1)].anchor,
                                            before[static_cast<std::size_t>(n2)].anchor);
        const PathSegment& from = k == 0 ? path[0] : path[3];
        const PathSegment& to = k == 0 ? path[1] : path[4];
        EXPECT_LE(radialError(from, to, circle), arcTolerance(sweepAbout(from, to, circle.centre)));
        EXPECT_LT(smoothnessGap(path[static_cast<std::size_t>(n1)]), 1e-9);
    }
}

// Two anchors: an open pair, or a closed pair of corners, becomes a straight segment with retracted handles; a
// closed pair with a smooth anchor becomes a circle on the chord as diameter, two half circles whose handles are
// 0.5 x 1.1045696 x 1.207118501179102 of the chord (4/3 of the radius).
TEST(ArcEditGeometry, TwoAnchorPaths)
{
    const PathSegment smooth{{0, 0}, {0, 20}, {0, -20}, kSmoothAnchor};
    const PathSegment corner{{100, 0}, {90, 10}, {110, 10}, kCornerAnchor};
    const RealPoint q{20, 30};
    for (const auto& [k, toggle] : std::vector<std::pair<int, bool>>{{0, false}, {1, false}, {0, true}}) {
        Path path = {smooth, corner};
        arcEditAnchor(path, false, k, q, toggle);
        for (const PathSegment& s : path) {
            EXPECT_TRUE(pointsEqual(s.in, s.anchor) && pointsEqual(s.out, s.anchor)) << "open, k = " << k;
            EXPECT_EQ(s.corner, kCornerAnchor);
        }
        EXPECT_TRUE(pointsEqual(path[static_cast<std::size_t>(k)].anchor, q));
    }

    Path circle = {smooth, corner};
    EXPECT_EQ(written(arcEditAnchor(circle, true, 0, q, false)), (std::vector<int>{0, 1}));
    const double chord = pointDistance(q, corner.anchor);
    const Circle expected{interpolatePoints(q, corner.anchor, 0.5), chord / 2};
    EXPECT_LE(radialError(circle[0], circle[1], expected), arcTolerance(kPi));
    EXPECT_LE(radialError(circle[1], circle[0], expected), arcTolerance(kPi));
    for (const PathSegment& s : circle)
        for (const RealPoint& handle : {s.in, s.out})
            EXPECT_NEAR(pointDistance(s.anchor, handle), 0.5 * 1.1045696 * 1.207118501179102 * chord, 1e-12 * chord);
    EXPECT_NEAR(pointDistance(circle[0].anchor, circle[0].out), 4.0 / 3.0 * expected.radius, 1e-4 * chord);
    EXPECT_EQ(circle[0].corner, kSmoothAnchor);
    EXPECT_EQ(circle[1].corner, kCornerAnchor);

    // Shift turns the smooth anchor into a corner: two corners, a straight segment; a toggled corner beside a
    // corner is smooth: a circle again.
    Path toggled = {smooth, corner};
    arcEditAnchor(toggled, true, 0, q, true);
    EXPECT_TRUE(pointsEqual(toggled[0].out, q) && pointsEqual(toggled[1].in, corner.anchor));
    Path corners = {corner, PathSegment{{0, 0}, {0, 0}, {0, 0}, kSmoothAnchor}};
    arcEditAnchor(corners, true, 1, q, true);
    EXPECT_EQ(corners[1].corner, kSmoothAnchor);
    EXPECT_LE(radialError(corners[0], corners[1], expected), arcTolerance(kPi));
}

// Closed paths of three and four anchors, where positions beyond the neighbours name the neighbours or each
// other: every change reaches the one record, each anchor is written once, and the edit is the same wherever
// the path's numbering starts.
TEST(ArcEditGeometry, SmallClosedPathsWriteEveryAnchorConsistently)
{
    // Three anchors: P smooth, C smooth, N a corner with its handles on the circle. Both curves at C lie on
    // the circle through N, P and Q; N's out handle turns for P (as the corner beyond it) and its in handle
    // is fitted for C, in one record, so the third curve meets the new circle's tangents at both ends.
    Path three = onCircle({0, 0}, 100, {210, 90, -30}, true);
    three[2].corner = kCornerAnchor;
    const RealPoint q{20, 130};
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        Path path(3);
        for (int i = 0; i < 3; ++i)
            path[static_cast<std::size_t>((i + start) % 3)] = three[static_cast<std::size_t>(i)];
        const auto idx = [&](int i) { return static_cast<std::size_t>((i + start) % 3); };
        const ArcEditResult r = arcEditAnchor(path, true, static_cast<int>(idx(1)), q, false);
        EXPECT_EQ(r.count, 3);
        const Circle circle = circleThrough(three[0].anchor, q, three[2].anchor);
        const PathSegment &p = path[idx(0)], &c = path[idx(1)], &n = path[idx(2)];
        EXPECT_LE(radialError(p, c, circle), arcTolerance(sweepAbout(p, c, circle.centre)));
        EXPECT_LE(radialError(c, n, circle), arcTolerance(sweepAbout(c, n, circle.centre)));
        expectTangent(n.anchor, n.out, circle, p.anchor, "N out, turned as the corner beyond P");
        expectTangent(p.anchor, p.in, circle, n.anchor, "P in, turned with P");
        expectTangent(n.anchor, n.in, circle, c.anchor, "N in, fitted");
        EXPECT_EQ(c.corner, kSmoothAnchor);
        EXPECT_EQ(n.corner, kCornerAnchor);
    }

    // Four anchors: PP and NN are one corner; both of its handles turn, one for each smooth neighbour.
    Path four = onCircle({0, 0}, 100, {270, 180, 90, 0}, true);
    four[0].corner = kCornerAnchor;
    four[2].corner = kCornerAnchor;
    Path path = four;
    const RealPoint q4{15, 125};
    EXPECT_EQ(written(arcEditAnchor(path, true, 2, q4, false)), (std::vector<int>{0, 1, 2, 3}));
    const Circle in = circleThrough(four[0].anchor, four[1].anchor, q4);
    const Circle out = circleThrough(q4, four[3].anchor, four[0].anchor);
    EXPECT_LE(radialError(path[1], path[2], in), arcTolerance(sweepAbout(path[1], path[2], in.centre)));
    EXPECT_LE(radialError(path[2], path[3], out), arcTolerance(sweepAbout(path[2], path[3], out.centre)));
    expectTangent(path[0].anchor, path[0].out, in, path[1].anchor, "the shared corner's out handle");
    expectTangent(path[0].anchor, path[0].in, out, path[3].anchor, "the shared corner's in handle");
}

// Moving the anchor within 0.001 of a neighbour it spans a curve to changes nothing, whatever the kind of curve
// (straight, fitted, or a two-anchor circle); just beyond it, the edit is made.
TEST(ArcEditGeometry, ShortChordChangesNothing)
{
    const Path wave = onCircle({0, 0}, 100, {210, 150, 90, 30, -30}, false);
    Path straight = wave;
    for (PathSegment& s : straight)
        s.corner = kCornerAnchor;
    const Path pair = {{{0, 0}, {0, 20}, {0, -20}, kSmoothAnchor}, {{100, 0}, {90, 10}, {110, 10}, kCornerAnchor}};
    struct Case {
        const char* what;
        const Path& path;
        bool closed;
        int k;
        RealPoint neighbour;
    };
    const Case cases[] = {
        {"onto P, fitted", wave, false, 2, wave[1].anchor},
        {"onto N, fitted", wave, false, 2, wave[3].anchor},
        {"onto P, straight", straight, false, 2, straight[1].anchor},
        {"onto N, straight", straight, false, 2, straight[3].anchor},
        {"open end onto its neighbour", wave, false, 4, wave[3].anchor},
        {"two-anchor circle", pair, true, 0, pair[1].anchor},
        {"two-anchor line", pair, false, 1, pair[0].anchor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Path path = c.path;
        const ArcEditResult r = arcEditAnchor(path, c.closed, c.k, addPoints(c.neighbour, {0.0006, -0.0007}), false);
        EXPECT_EQ(r.count, 0);
        EXPECT_TRUE(sameRecords(path, c.path));
        EXPECT_GT(arcEditAnchor(path, c.closed, c.k, addPoints(c.neighbour, {0.0008, -0.0007}), false).count, 0);
    }
}

// Degenerate neighbourhoods still give finite records: anchors on one point, handles on their anchors or on
// each other, the moved anchor onto the anchor beyond a neighbour.
TEST(ArcEditGeometry, DegenerateNeighbourhoodsStayFinite)
{
    Path wave = onCircle({0, 0}, 100, {210, 150, 90, 30, -30}, false);
    Path samePoint = wave;
    samePoint[0].anchor = samePoint[0].out = samePoint[1].anchor; // PP on P
    Path coincidentHandles = wave;
    coincidentHandles[1].in = coincidentHandles[1].out; // a smooth flag over handles on one point
    Path closed = onCircle({0, 0}, 100, {0, 90, 180, 270}, true);
    closed[3].anchor = closed[3].in = closed[3].out = closed[0].anchor; // two anchors on one point
    struct Case {
        const char* what;
        Path path;
        bool closed;
        int k;
        RealPoint q;
    };
    const Case cases[] = {
        {"PP on P", samePoint, false, 2, {10, 120}},
        {"coincident handles", coincidentHandles, false, 2, {10, 120}},
        {"onto the anchor beyond P", wave, false, 2, wave[0].anchor},
        {"closed, two anchors on one point", closed, true, 1, {20, 130}},
        {"closed, moved between the two", closed, true, 0, {120, 5}},
    };
    for (const Case& c : cases) {
        for (bool toggle : {false, true}) {
            Path path = c.path;
            arcEditAnchor(path, c.closed, c.k, c.q, toggle);
            EXPECT_TRUE(allFinite(path)) << c.what << (toggle ? " toggled" : "");
        }
    }
}

} // namespace
