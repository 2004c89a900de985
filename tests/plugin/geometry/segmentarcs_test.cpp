// The straightener's line and the ovalization tools' arcs on plain records. Every arc is sampled along each
// of its pieces and mapped into the frame of the ellipse it belongs to (centre and conjugate semi-diameters):
// there it must keep to the unit circle within the quarter-circle cubic's 0.03 % and stay in its quarter.
#include "geometry/PointMath.h"
#include "geometry/SegmentArcs.h"
#include "geometry/SegmentEdits.h"
#include "geometry/Tolerances.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace curvicraft;

namespace {

constexpr double kDeg = kPi / 180;
constexpr double kArcError = 3e-4; // the quarter-circle cubic with handle 0.5522848 strays up to 2.7e-4

RealPoint at(const RealPoint& p, double k, const RealPoint& v)
{
    return RealPoint{p.x + k * v.x, p.y + k * v.y};
}

RealPoint bezier(const PathSegment& a, const PathSegment& b, double t)
{
    const double s = 1 - t;
    const auto c = [&](double p0, double p1, double p2, double p3) {
        return s * s * s * p0 + 3 * s * s * t * p1 + 3 * s * t * t * p2 + t * t * t * p3;
    };
    return RealPoint{c(a.anchor.x, a.out.x, b.in.x, b.anchor.x), c(a.anchor.y, a.out.y, b.in.y, b.anchor.y)};
}

// An ellipse by its centre and two conjugate semi-diameters: the points centre + cos(s) u + sin(s) v.
struct Ellipse {
    RealPoint centre, u, v;
};

// Samples the piece from a to b and checks it against the ellipse between the frame angles `from` and `to`
// (degrees): radius within kArcError of 1, angle inside the quarter, ends on the ends.
void expectOnEllipse(const PathSegment& a, const PathSegment& b, const Ellipse& e, double from, double to,
                     const std::string& what)
{
    const double det = e.u.x * e.v.y - e.u.y * e.v.x;
    ASSERT_NE(det, 0) << what;
    const double lo = std::min(from, to) * kDeg - 1e-7, hi = std::max(from, to) * kDeg + 1e-7;
    double worst = 0;
    for (int k = 0; k <= 64; ++k) {
        const RealPoint d = subtractPoints(bezier(a, b, k / 64.0), e.centre);
        const double x = (d.x * e.v.y - d.y * e.v.x) / det, y = (e.u.x * d.y - e.u.y * d.x) / det;
        worst = std::max(worst, std::fabs(std::hypot(x, y) - 1));
        double angle = std::atan2(y, x);
        if (angle < lo - kPi / 4)
            angle += 2 * kPi;
        EXPECT_TRUE(angle >= lo && angle <= hi) << what << ": sample " << k << " at " << angle / kDeg << " deg";
        if (k == 0 || k == 64) {
            const double expected = (k == 0 ? from : to) * kDeg;
            EXPECT_NEAR(x, std::cos(expected), 1e-9) << what << " end " << k;
            EXPECT_NEAR(y, std::sin(expected), 1e-9) << what << " end " << k;
        }
    }
    EXPECT_LE(worst, kArcError) << what;
}

// ---- the straightener's line ---------------------------------------------------------------------------

TEST(Straighten, MovesTheAnchorsAcrossTheAxisOnly)
{
    const PathSegment s0{{0, 0}, {-10, 5}, {10, 10}, kSmoothAnchor};
    const PathSegment e0{{100, 50}, {90, 40}, {110, 60}, kSmoothAnchor};
    struct Case {
        const char* what;
        StraightAxis axis;
        RealPoint through;
        PathSegment s, e;
    };
    const Case cases[] = {
        {"horizontal through y 20: outer handles keep their offsets",
         StraightAxis::Horizontal,
         {30, 20},
         {{0, 20}, {-10, 25}, {0, 20}, kCornerAnchor},
         {{100, 20}, {100, 20}, {110, 30}, kCornerAnchor}},
        {"vertical through x 30",
         StraightAxis::Vertical,
         {30, 20},
         {{30, 0}, {20, 5}, {30, 0}, kCornerAnchor},
         {{30, 50}, {30, 50}, {40, 60}, kCornerAnchor}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathSegment s = s0, e = e0;
        ASSERT_TRUE(straightenCurve(s, e, c.axis, c.through));
        for (const auto& [got, want] : {std::pair{s, c.s}, std::pair{e, c.e}}) {
            EXPECT_EQ(got.anchor.x, want.anchor.x);
            EXPECT_EQ(got.anchor.y, want.anchor.y);
            EXPECT_EQ(got.in.x, want.in.x);
            EXPECT_EQ(got.in.y, want.in.y);
            EXPECT_EQ(got.out.x, want.out.x);
            EXPECT_EQ(got.out.y, want.out.y);
            EXPECT_EQ(got.corner, want.corner);
        }
    }
}

// A line along the axis needs the anchors apart along it; a retracted outer handle stays exactly on its
// anchor, whatever the rounding of the move.
TEST(Straighten, DegenerateCurvesAndRetractedHandles)
{
    PathSegment s{{5, 0.1}, {5, 0.1}, {9, 3}, kSmoothAnchor}, e{{5, 40}, {7, 30}, {5, 40}, kSmoothAnchor};
    const PathSegment s0 = s, e0 = e;
    EXPECT_FALSE(straightenCurve(s, e, StraightAxis::Horizontal, {1, 2}));
    EXPECT_EQ(std::memcmp(&s, &s0, sizeof s), 0);
    EXPECT_EQ(std::memcmp(&e, &e0, sizeof e), 0);
    ASSERT_TRUE(straightenCurve(s, e, StraightAxis::Vertical, {0.3, 0}));
    EXPECT_TRUE(pointsEqual(s.in, s.anchor));
    EXPECT_TRUE(pointsEqual(e.out, e.anchor));
    EXPECT_EQ(s.anchor.x, 0.3);

    PathSegment flatS{{0, 7}, {0, 7}, {0, 7}, 1}, flatE{{0, 9}, {0, 9}, {0, 9}, 1};
    EXPECT_FALSE(straightenCurve(flatS, flatE, StraightAxis::Horizontal, {3, 3})) << "anchors above each other";
}

// ---- the window ------------------------------------------------------------------------------------------

TEST(ArcWindow, NeighboursAroundTheCurve)
{
    struct Case {
        int count;
        bool closed;
        int curve;
        bool found;
        ArcWindow window;
    };
    const Case cases[] = {
        {6, true, 0, true, {4, 5, 0, 1}},  {6, true, 1, true, {5, 0, 1, 2}},  {6, true, 5, true, {3, 4, 5, 0}},
        {6, false, 3, true, {1, 2, 3, 4}}, {6, false, 2, true, {0, 1, 2, 3}}, {6, false, 4, true, {2, 3, 4, 5}},
        {6, false, 1, false, {}},          {6, false, 5, false, {}},          {6, false, 0, false, {}},
        {3, true, 1, false, {}},           {4, true, 2, true, {0, 1, 2, 3}},  {6, true, 6, false, {}},
        {6, true, -1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << (c.closed ? " closed" : " open") << " curve " << c.curve);
        const auto w = arcWindow(c.count, c.closed, c.curve);
        ASSERT_EQ(w.has_value(), c.found);
        if (!w)
            continue;
        EXPECT_EQ(w->before, c.window.before);
        EXPECT_EQ(w->start, c.window.start);
        EXPECT_EQ(w->end, c.window.end);
        EXPECT_EQ(w->after, c.window.after);
    }
}

// ---- Convert-to-Arc --------------------------------------------------------------------------------------

// An open path PA, A, B, NB whose legs meet at x: A lies dA before x on a leg turned by `turn`, B lies dB past
// x on a leg `corner` degrees away from the first; the curve A -> B is curve 2.
std::vector<PathSegment> cornerPath(const RealPoint& x, double turn, double corner, double dA, double dB)
{
    const RealPoint toA = polarPoint(1, turn * kDeg), toB = polarPoint(1, (turn + corner) * kDeg);
    const RealPoint a = at(x, dA, toA), b = at(x, dB, toB);
    const RealPoint pa = at(a, dA, toA), nb = at(b, dB, toB);
    auto corner1 = [](const RealPoint& p) { return PathSegment{p, p, p, kCornerAnchor}; };
    return {corner1(pa), corner1(a), corner1(b), corner1(nb)};
}

// The sharp and the flat corners, both sides of a right angle (where a circular arc would change its piece
// count), legs along the axes (vertical lines in the intersection), and tiny to huge sizes far from the origin.
TEST(ConvertToArc, EveryArcKeepsToItsEllipse)
{
    const double corners[] = {1, 30, 89.999, 90, 90.001, 120, 179};
    const double turns[] = {0, 90, 17, -123};
    struct Size {
        double scale;
        RealPoint x;
    };
    const Size sizes[] = {{1e-3, {0.5, -0.25}}, {1, {10, 20}}, {100, {300, 400}}, {1e5, {1e6, -2e6}}};
    const ArcWindow w{0, 1, 2, 3};
    for (const Size& size : sizes)
        for (double turn : turns)
            for (double corner : corners)
                for (bool inverse : {false, true}) {
                    const std::string what = testing::PrintToString(size.scale) + " turn " + std::to_string(turn) +
                                             " corner " + std::to_string(corner) + (inverse ? " inverse" : "");
                    const double dA = 0.7 * size.scale, dB = 1.3 * size.scale;
                    std::vector<PathSegment> path = cornerPath(size.x, turn, corner, dA, dB);
                    const std::vector<PathSegment> before = path;
                    ASSERT_TRUE(convertToArc(path, w, inverse)) << what;
                    const RealPoint a = path[1].anchor, b = path[2].anchor, x = size.x;
                    const Ellipse e = inverse ? Ellipse{x, subtractPoints(a, x), subtractPoints(b, x)}
                                              : Ellipse{subtractPoints(addPoints(a, b), x), subtractPoints(x, b),
                                                        subtractPoints(x, a)};
                    expectOnEllipse(path[1], path[2], e, 0, 90, what);
                    EXPECT_EQ(path[1].corner, kCornerAnchor) << what;
                    EXPECT_EQ(path[2].corner, kCornerAnchor) << what;
                    EXPECT_EQ(std::memcmp(&path[0], &before[0], sizeof(PathSegment)), 0) << what;
                    EXPECT_EQ(std::memcmp(&path[3], &before[3], sizeof(PathSegment)), 0) << what;
                    EXPECT_TRUE(pointsEqual(path[1].in, before[1].in)) << what;
                    EXPECT_TRUE(pointsEqual(path[2].out, before[2].out)) << what;
                }
}

// The right corner between two corner anchors: handles towards the corner at 0.5522848 of the distances.
// Anchors with their own far handles stay smooth where the new handle continues them; parallel tangents and an
// anchor without any tangent are refused.
TEST(ConvertToArc, HandlesFlagsAndRefusals)
{
    std::vector<PathSegment> path = cornerPath({100, 100}, 180, 90, 50, 50); // A (50, 100), B (100, 50)
    ASSERT_TRUE(convertToArc(path, {0, 1, 2, 3}, false));
    EXPECT_NEAR(path[1].out.x, 50 + 50 * kQuarterArcHandle, 1e-12);
    EXPECT_NEAR(path[1].out.y, 100, 1e-12);
    EXPECT_NEAR(path[2].in.x, 100, 1e-12);
    EXPECT_NEAR(path[2].in.y, 50 + 50 * kQuarterArcHandle, 1e-12);

    std::vector<PathSegment> smooth = cornerPath({100, 100}, 180, 90, 50, 50);
    smooth[1].in = {40, 100};  // A's own in handle gives its tangent
    smooth[2].out = {100, 30}; // B's own out handle
    smooth[1].corner = smooth[2].corner = kSmoothAnchor;
    ASSERT_TRUE(convertToArc(smooth, {0, 1, 2, 3}, false));
    EXPECT_EQ(smooth[1].corner, kSmoothAnchor);
    EXPECT_EQ(smooth[2].corner, kSmoothAnchor);
    ASSERT_TRUE(convertToArc(smooth, {0, 1, 2, 3}, true));
    EXPECT_EQ(smooth[1].corner, kCornerAnchor) << "the inverse turns the arc off the tangents";
    EXPECT_EQ(smooth[2].corner, kCornerAnchor);

    // The tangents' corner lies behind A: A's new handle points back along its in handle, a cusp.
    std::vector<PathSegment> behind = cornerPath({100, 100}, 180, 90, 50, 50);
    behind[1].in = {60, 100};
    behind[1].corner = kSmoothAnchor;
    behind[1].anchor = {120, 100}; // past the corner (100, 100), the in handle still on the left
    ASSERT_TRUE(convertToArc(behind, {0, 1, 2, 3}, false));
    EXPECT_EQ(behind[1].corner, kCornerAnchor) << "a cusp is no smooth anchor";

    std::vector<PathSegment> parallel = cornerPath({0, 0}, 0, 180, 30, 30);
    parallel[2] = PathSegment{{-30, 10}, {-30, 10}, {-30, 10}, kCornerAnchor};
    parallel[3] = PathSegment{{-60, 10}, {-60, 10}, {-60, 10}, kCornerAnchor};
    const auto p0 = parallel;
    EXPECT_FALSE(convertToArc(parallel, {0, 1, 2, 3}, false));
    EXPECT_EQ(std::memcmp(parallel.data(), p0.data(), sizeof(PathSegment) * 4), 0);

    std::vector<PathSegment> noTangent = cornerPath({100, 100}, 180, 90, 50, 50);
    noTangent[0] = noTangent[1]; // PA on A, A's in handle retracted
    EXPECT_FALSE(convertToArc(noTangent, {0, 1, 2, 3}, false));
}

// ---- Parallelogram Ovalization ---------------------------------------------------------------------------

// PA (0, 0) -> A (100, 0) heading right; B at (bx, h) continuing to NB, parallel to A's tangent.
std::vector<PathSegment> parallelPath(double bx, double h, double nbDirection, double scale, const RealPoint& shift)
{
    auto p = [&](double x, double y) {
        const RealPoint q{shift.x + scale * x, shift.y + scale * y};
        return PathSegment{q, q, q, kCornerAnchor};
    };
    return {p(0, 0), p(100, 0), p(bx, h), p(bx + 100 * nbDirection, h)};
}

TEST(ParallelogramOvalization, EveryArcKeepsToItsEllipse)
{
    struct Case {
        const char* what;
        double bx, h, nbDirection;
        bool shift;
        bool expectInverse;
    };
    const Case cases[] = {
        {"foot ahead of A", 130, 50, -1, false, false},
        {"foot ahead, NB onwards", 130, 50, 1, false, false},
        {"foot ahead with Shift", 130, 50, -1, true, true},
        {"foot behind A: the inverse without Shift", 70, 50, -1, false, true},
        {"foot behind with Shift: the plain form", 70, 50, -1, true, false},
        {"foot far behind A, beyond PA", -150, 50, -1, false, true},
        {"below the tangent", 160, -40, 1, false, false},
    };
    struct Size {
        double scale;
        RealPoint shift;
    };
    const Size sizes[] = {{1e-3, {0, 0}}, {1, {0, 0}}, {1e4, {1e6, 1e6}}};
    for (const Size& size : sizes)
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + " at scale " + testing::PrintToString(size.scale);
            std::vector<PathSegment> path = parallelPath(c.bx, c.h, c.nbDirection, size.scale, size.shift);
            ASSERT_TRUE(ovalizeParallelogram(path, {0, 1, 2, 3}, c.shift)) << what;
            const RealPoint a = path[1].anchor, b = path[2].anchor;
            const RealPoint x{b.x, a.y}; // the foot of the perpendicular from B on A's tangent
            const Ellipse e = c.expectInverse ? Ellipse{x, subtractPoints(a, x), subtractPoints(b, x)}
                                              : Ellipse{subtractPoints(addPoints(a, b), x), subtractPoints(x, b),
                                                        subtractPoints(x, a)};
            expectOnEllipse(path[1], path[2], e, 0, 90, what);
            EXPECT_EQ(path[2].corner, kCornerAnchor) << what << ": B's tangent turns by a right angle";
        }
}

// Meeting tangents, and a foot on A, are refused; how near is "on A" scales down for shapes under 10 wide.
TEST(ParallelogramOvalization, Refusals)
{
    std::vector<PathSegment> meeting = cornerPath({100, 100}, 180, 90, 50, 50);
    EXPECT_FALSE(ovalizeParallelogram(meeting, {0, 1, 2, 3}, false));
    struct Case {
        double bx, h, scale;
        bool done;
    };
    const Case cases[] = {
        {100, 50, 1, false},                           // the foot is A itself
        {100.9, 50, 1, false},                         // within 1 unit
        {101.1, 50, 1, true},  {100.9, 500, 1, false}, // within 1 unit, however wide the shape
        {100.2, 3, 1, false},                          // within a tenth of the 3 between the tangents
        {100.4, 3, 1, true},                           // a small shape still ovalizes beyond that tenth
        {105, 30, 0.01, true},                         // scaled to 0.01: the foot 0.05 from A, the tangents 0.3 apart
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bx << " " << c.h << " scale " << c.scale);
        std::vector<PathSegment> path = parallelPath(c.bx, c.h, -1, c.scale, {0, 0});
        EXPECT_EQ(ovalizeParallelogram(path, {0, 1, 2, 3}, false), c.done);
    }
}

// ---- Semi Ovalization ------------------------------------------------------------------------------------

// The chord from a to b rotated and scaled, a drag across it of `across` half chords (free style).
TEST(SemiOvalization, EveryHalfEllipseKeepsToItsEllipse)
{
    const double ratios[] = {1, -1, 0.4, -2.5, 0.01, 40};
    const double turns[] = {0, 90, 33, -150};
    struct Size {
        double half;
        RealPoint from;
    };
    const Size sizes[] = {{0.002, {0.1, 0.1}}, {50, {10, 20}}, {5e5, {-3e6, 1e6}}};
    for (const Size& size : sizes)
        for (double turn : turns)
            for (double k : ratios) {
                const std::string what = "half " + testing::PrintToString(size.half) + " turn " + std::to_string(turn) +
                                         " k " + std::to_string(k);
                const RealPoint dir = polarPoint(1, turn * kDeg), left{-dir.y, dir.x};
                PathSegment a{size.from, size.from, size.from, kSmoothAnchor};
                const RealPoint bAnchor = at(size.from, 2 * size.half, dir);
                PathSegment b{bAnchor, bAnchor, bAnchor, kSmoothAnchor}, apex{};
                double ratio = 0;
                const RealPoint drag = at(polarPoint(0.3 * size.half, turn * kDeg), k * size.half, left);
                ASSERT_TRUE(ovalizeSemi(a, b, drag, SemiOvalRule{}, apex, ratio)) << what;
                EXPECT_NEAR(ratio, k, 1e-9 * std::max(1.0, std::fabs(k))) << what;
                const RealPoint m = interpolatePoints(a.anchor, b.anchor, 0.5);
                const RealPoint h = subtractPoints(m, a.anchor);
                const Ellipse e{m, h, RealPoint{-h.y * ratio, h.x * ratio}};
                expectOnEllipse(a, apex, e, 180, 90, what + " first quarter");
                expectOnEllipse(apex, b, e, 90, 0, what + " second quarter");
                EXPECT_EQ(a.corner, kCornerAnchor);
                EXPECT_EQ(b.corner, kCornerAnchor);
                EXPECT_EQ(apex.corner, kSmoothAnchor);
                EXPECT_TRUE(pointsEqual(a.in, a.anchor)) << "the outer handles stay";
            }
}

TEST(SemiOvalization, HeightRules)
{
    const PathSegment a0{{0, 0}, {0, 0}, {0, 0}, 1}, b0{{100, 0}, {100, 0}, {100, 0}, 1};
    struct Case {
        const char* what;
        SemiOvalRule rule;
        RealPoint drag;
        bool done;
        double k;
    };
    const Case cases[] = {
        {"free: the drag across the chord, in half chords", {}, {80, 30}, true, 0.6},
        {"free: no drag, a straight chord", {}, {0, 0}, true, 0},
        {"snap 0.2: half a half chord gives 0.4", {1, 0.2, 1, false, true}, {0, 25}, true, 0.4},
        {"snap 0.2: the other side gives -0.4", {1, 0.2, 1, false, true}, {0, -25}, true, -0.4},
        {"snap: a pointer on a step takes that step", {1, 0.2, 1, false, true}, {0, 20}, true, 0.4},
        // 40000 steps of 0.05 would wrap in a 16-bit count.
        {"snap: step counts past 32767", {1, 0.001, 1, false, true}, {0, 2000}, true, 40},
        {"snap: a step under 0.001 writes nothing", {1, 0.00001, 1, false, true}, {0, 30}, false, 0},
        {"fixed: the ratio, clockwise path", {2, 0.2, 1, false, true}, {0, -80}, true, 1},
        {"fixed with Shift", {2, 0.2, 1, true, true}, {0, 0}, true, -1},
        {"fixed, counter-clockwise path", {2, 0.2, 0.5, false, false}, {0, 0}, true, -0.5},
        {"fixed, counter-clockwise with Shift", {2, 0.2, 0.5, true, false}, {0, 0}, true, 0.5},
        {"unknown style acts as free", {7, 0.2, 1, false, true}, {0, 10}, true, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathSegment a = a0, b = b0, apex{};
        double ratio = -99;
        ASSERT_EQ(ovalizeSemi(a, b, c.drag, c.rule, apex, ratio), c.done);
        if (!c.done) {
            EXPECT_EQ(ratio, -99);
            EXPECT_TRUE(pointsEqual(a.out, a.anchor));
            continue;
        }
        EXPECT_NEAR(ratio, c.k, 1e-12);
        EXPECT_NEAR(apex.anchor.x, 50, 1e-12);
        EXPECT_NEAR(apex.anchor.y, 50 * c.k, 1e-9) << "u points left of A -> B: +y";
    }
    // Three steps of 0.3 over a half chord of 1.1 divide to 2.9999999999999996: still three steps.
    PathSegment a = a0, b{{2.2, 0}, {2.2, 0}, {2.2, 0}, 1}, apex{};
    double ratio = 0;
    ASSERT_TRUE(ovalizeSemi(a, b, {0, 0.99}, SemiOvalRule{1, 0.3, 1, false, true}, apex, ratio));
    EXPECT_NEAR(ratio, 0.9, 1e-12);
    // A chord shorter than 0.002 has no half ellipse.
    a = a0;
    b = PathSegment{{0.0015, 0}, {0.0015, 0}, {0.0015, 0}, 1};
    EXPECT_FALSE(ovalizeSemi(a, b, {0, 1}, SemiOvalRule{}, apex, ratio));
}

} // namespace
