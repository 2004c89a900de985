// The drawing tools' geometry on plain records: rounding to a step, the locked polyline step, arcs through
// three points and arcs leaving an anchor tangentially (each checked against the circle it must lie on and
// the direction it must leave in), and the click-by-click curve segment.
#include "ArcCheck.h"

#include "geometry/DrawingMath.h"
#include "geometry/PointMath.h"
#include "geometry/Tolerances.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace curvicraft;
using arccheck::Circle;
using arccheck::radialError;

namespace {

constexpr double kDeg = kPi / 180;
constexpr double kArcError = 5e-4; // the arc handle table's quarter-circle cubic strays up to 4.2e-4 of the radius

void expectNear(const RealPoint& a, const RealPoint& b, const std::string& what, double tol = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
}

// Every piece on the circle, the pieces joined smoothly, the sweep adding up.
void expectOnCircle(const ArcRecords& arc, const Circle& circle, double sweep, const std::string& what)
{
    ASSERT_GE(arc.records.size(), 2u) << what;
    double total = 0;
    for (std::size_t i = 0; i + 1 < arc.records.size(); ++i) {
        EXPECT_LT(radialError(arc.records[i], arc.records[i + 1], circle), kArcError) << what << " piece " << i;
        total += arccheck::sweepAbout(arc.records[i], arc.records[i + 1], circle.centre);
        if (i > 0) {
            EXPECT_EQ(arc.records[i].corner, kSmoothAnchor) << what;
        }
    }
    EXPECT_NEAR(total, sweep, 1e-6) << what;
    EXPECT_NEAR(arc.sweep, sweep, 1e-9) << what;
    EXPECT_NEAR(arc.radius, circle.radius, 1e-9) << what;
    EXPECT_EQ(arc.records.front().corner, kCornerAnchor) << what;
    EXPECT_EQ(arc.records.back().corner, kCornerAnchor) << what;
    expectNear(arc.records.back().out, arc.records.back().anchor, what + ": end's out handle retracted");
}

double leavingAngle(const ArcRecords& arc)
{
    return pointAngle(arc.records.front().anchor, arc.records.front().out);
}

TEST(DrawingMath, RoundToMultipleRoundsHalvesAwayAndNeverDividesByZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double x, step, expected;
    } cases[] = {
        {74, 50, 50},         {76, 50, 100},       {25, 50, 50},      {-25, 50, -50},    {20, 50, 0},
        {22.5 * kDeg, 15 * kDeg, 30 * kDeg},       {-22.5 * kDeg, 15 * kDeg, -30 * kDeg},
        {22.4 * kDeg, 15 * kDeg, 15 * kDeg},
        {2e6, 1, 2e6},        // far past a 16-bit count of steps
        {1e9 + 0.6, 1, 1e9 + 1},
        {37, 0, 37},          // no step: the value stays
        {37, inf, 37},        {37, nan, 37},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(roundToMultiple(c.x, c.step), c.expected, 1e-9) << c.x << " step " << c.step;
    EXPECT_TRUE(std::isnan(roundToMultiple(nan, 5)));
}

TEST(DrawingMath, PolylineStepKeepsToTheLocks)
{
    const RealPoint o{10, 20};
    struct Case {
        const char* what;
        LineLocks locks;
        RealPoint cursor;
        RealPoint end;
    } cases[] = {
        {"free", {}, {40, 60}, {40, 60}},
        {"snap 74 -> 50", {1, 50, 100, false, 0}, {84, 20}, {60, 20}},
        {"snap 76 -> 100", {1, 50, 100, false, 0}, {10, 96}, {10, 120}},
        {"snap 20 -> one step, never 0", {1, 50, 100, false, 0}, {-10, 20}, {-40, 20}},
        {"snap step under 1 is free", {1, 0.5, 100, false, 0}, {13.3, 20}, {13.3, 20}},
        {"fixed", {2, 50, 100, false, 0}, {13, 24}, {70, 100}},
        {"angle 22.4 -> 15", {0, 50, 100, true, 15 * kDeg},
         addPoints(o, polarPoint(100, 22.4 * kDeg)), addPoints(o, polarPoint(100, 15 * kDeg))},
        {"angle step under 0.999 degree ignored", {0, 50, 100, true, 0.9 * kDeg},
         addPoints(o, polarPoint(100, 22.4 * kDeg)), addPoints(o, polarPoint(100, 22.4 * kDeg))},
        {"fixed and angle", {2, 50, 100, true, 90 * kDeg}, {11, 50}, {10, 120}},
    };
    for (const Case& c : cases)
        expectNear(polylineStep(o, c.cursor, c.locks).end, c.end, c.what, 1e-9);
    const LineStep step = polylineStep({0, 0}, {30, 40}, {});
    EXPECT_DOUBLE_EQ(step.length, 50);
    EXPECT_NEAR(step.angle / kDeg, 53.130102354, 1e-8);
}

TEST(DrawingMath, ThreePointArcPassesThroughItsPointsAndKeepsItsDirection)
{
    struct Case {
        RealPoint s, m, e;
    } cases[] = {
        {{0, 0}, {50, 50}, {100, 0}},     // half circle, clockwise
        {{0, 0}, {50, -50}, {100, 0}},    // half circle, counter-clockwise
        {{0, 0}, {100, 100}, {0, 200}},   // half circle on the other side
        {{0, 0}, {-30, 80}, {100, 0}},    // the major arc through m
        {{1e6, 1e6}, {1e6 + 3, 1e6 + 4}, {1e6 + 7, 1e6 + 1}},
    };
    for (const Case& c : cases) {
        ArcRecords arc;
        ASSERT_EQ(threePointArc(c.s, c.m, c.e, {}, arc), ArcOutcome::Built);
        const Circle circle = arccheck::circleThrough(c.s, c.m, c.e);
        // The sweep from s to e that contains m.
        const double a = std::remainder(pointAngle(circle.centre, c.e) - pointAngle(circle.centre, c.s), kTwoPi);
        const double ms = std::remainder(pointAngle(circle.centre, c.m) - pointAngle(circle.centre, c.s), kTwoPi);
        const bool mOnShortWay = (a > 0) == (ms > 0) && std::fabs(ms) < std::fabs(a);
        const double sweep = mOnShortWay ? std::fabs(a) : kTwoPi - std::fabs(a);
        expectOnCircle(arc, circle, sweep, "through m");
        expectNear(arc.records.front().anchor, c.s, "start");
        expectNear(arc.records.back().anchor, c.e, "end", 1e-6);
    }
    ArcRecords arc;
    EXPECT_EQ(threePointArc({0, 0}, {50, 0}, {100, 0}, {}, arc), ArcOutcome::NoCircle);
    EXPECT_EQ(threePointArc({0, 0}, {0.05, 0.05}, {100, 0}, {}, arc), ArcOutcome::EndOnStart);
    EXPECT_TRUE(arc.records.empty());
}

TEST(DrawingMath, ArcLocksSetRadiusAndSweep)
{
    // Fixed radius 30: the end slides along the chord, the arc keeps to the new circle.
    ArcLocks fixed{2, 50, 30, 0, 0, 0};
    ArcRecords arc;
    ASSERT_EQ(tangentArc(chainEndOfStart({0, 0}, 90 * kDeg), {100, 0}, false, fixed, arc), ArcOutcome::Built);
    expectOnCircle(arc, Circle{{30, 0}, 30}, kPi, "fixed radius");
    expectNear(arc.records.back().anchor, {60, 0}, "end on the chord");

    // Sweep rounded to 45 degrees: a 100 degree arc becomes 90, a 20 degree arc becomes one step.
    ArcLocks snap{0, 50, 50, 1, 45 * kDeg, 0};
    const ChainEnd end = chainEndOf(PathSegment{{-100, 0}, {-100, 0}, {-100, 0}, 1}, PathSegment{{0, 0}, {0, 0}, {0, 0}, 1});
    for (auto [sweep, expected] : {std::pair{100.0, 90.0}, {20.0, 45.0}, {150.0, 135.0}}) {
        const RealPoint p = polarPoint(100, (sweep - 90) * kDeg);
        const RealPoint cursor{p.x, p.y + 100}; // on the circle of radius 100 about (0, 100)
        ASSERT_EQ(tangentArc(end, cursor, false, snap, arc), ArcOutcome::Built) << sweep;
        expectOnCircle(arc, Circle{{0, 100}, 100}, expected * kDeg, "snapped sweep " + std::to_string(sweep));
    }
    // A step under 0.999 degree is no step; a fixed sweep of 0 draws nothing.
    ArcLocks tiny{0, 50, 50, 1, 0.5 * kDeg, 0};
    ASSERT_EQ(tangentArc(end, {100, 100}, false, tiny, arc), ArcOutcome::Built);
    EXPECT_NEAR(arc.sweep, kHalfPi, 1e-9);
    ArcLocks none{0, 50, 50, 2, 0, 0};
    EXPECT_NE(tangentArc(end, {100, 100}, false, none, arc), ArcOutcome::Built);
    // A snap radius of 0 cannot divide by zero: the radius stays free.
    ArcLocks zero{1, 0, 50, 0, 0, 0};
    ASSERT_EQ(tangentArc(end, {100, 100}, false, zero, arc), ArcOutcome::Built);
    EXPECT_NEAR(arc.radius, 100, 1e-9);
}

TEST(DrawingMath, TangentArcLeavesAlongTheTangent)
{
    const PathSegment prev{{0, 0}, {0, 0}, {0, 0}, 1};
    const PathSegment last{{100, 0}, {100, 0}, {100, 0}, 1};
    ArcRecords arc;
    // Tangent to the x axis at (100, 0) through (200, 100): centre (100, 100), a quarter turn, one piece.
    ASSERT_EQ(tangentArc(chainEndOf(prev, last), {200, 100}, false, {}, arc), ArcOutcome::Built);
    EXPECT_EQ(arc.records.size(), 2u);
    expectOnCircle(arc, Circle{{100, 100}, 100}, kHalfPi, "quarter");
    EXPECT_NEAR(leavingAngle(arc), 0, 1e-12);
    EXPECT_EQ(arc.records.front().corner, kCornerAnchor); // meets a straight side

    // A point behind the anchor: the major arc, still leaving forward.
    ASSERT_EQ(tangentArc(chainEndOf(prev, last), {50, 60}, false, {}, arc), ArcOutcome::Built);
    EXPECT_NEAR(leavingAngle(arc), 0, 1e-9);
    EXPECT_GT(arc.sweep, kPi);
    // Reversed: it leaves backwards.
    ASSERT_EQ(tangentArc(chainEndOf(prev, last), {200, 100}, true, {}, arc), ArcOutcome::Built);
    EXPECT_NEAR(std::fabs(leavingAngle(arc)), kPi, 1e-9);

    // After a curve the arc continues smoothly and keeps the anchor's in handle.
    const PathSegment curved{{100, 0}, {80, -20}, {100, 0}, 1};
    ASSERT_EQ(tangentArc(chainEndOf(prev, curved), {150, 100}, false, {}, arc), ArcOutcome::Built);
    EXPECT_EQ(arc.records.front().corner, kSmoothAnchor);
    expectNear(arc.records.front().in, {80, -20}, "in handle kept");
    EXPECT_NEAR(leavingAngle(arc), 45 * kDeg, 1e-9);

    EXPECT_EQ(tangentArc(chainEndOf(prev, last), {300, 0}, false, {}, arc), ArcOutcome::NoCircle); // on the tangent
    EXPECT_EQ(tangentArc(chainEndOf(prev, last), {100.05, 0.05}, false, {}, arc), ArcOutcome::EndOnStart);
}

TEST(DrawingMath, TangentLineRunsAlongTheTangent)
{
    const PathSegment last{{100, 0}, {90, 0}, {100, 0}, 1};
    const RealPoint behind{0, 0};
    ArcRecords line;
    ASSERT_EQ(tangentLine(last, &behind, nullptr, {160, 30}, {}, line), ArcOutcome::Built);
    expectNear(line.records[1].anchor, {100 + std::hypot(60, 30), 0}, "forward");
    expectNear(line.records[0].in, {90, 0}, "in handle kept");
    ASSERT_EQ(tangentLine(last, &behind, nullptr, {40, 30}, {}, line), ArcOutcome::Built);
    expectNear(line.records[1].anchor, {100 - std::hypot(60, 30), 0}, "backward", 1e-9);
    const double up = 90 * kDeg;
    ASSERT_EQ(tangentLine(PathSegment{{0, 0}, {0, 0}, {0, 0}, 1}, nullptr, &up, {10, 40}, {2, 50, 30, 0, 0, 0}, line),
              ArcOutcome::Built);
    expectNear(line.records[1].anchor, {0, 30}, "start direction, fixed length");
    EXPECT_EQ(tangentLine(last, &behind, nullptr, {100, 0.05}, {}, line), ArcOutcome::EndOnStart);
}

TEST(DrawingMath, CurveStepShapesTheNewSegment)
{
    const PathSegment l{{0, 0}, {0, 0}, {0, 0}, 1};
    // A click: straight, control points a quarter chord before and after the new anchor.
    CurveStep step = curveStep(l, nullptr, {100, 0}, {100, 0}, false);
    expectNear(step.last.out, {75, 0}, "out");
    expectNear(step.added.in, {125, 0}, "in");
    // A drag to (50, 50) bows the segment towards it.
    step = curveStep(l, nullptr, {100, 0}, {50, 50}, false);
    expectNear(step.last.out, {25, 50}, "out");
    expectNear(step.added.in, {75, 50}, "in");
    // Smooth: the tangent arriving horizontally at (100, 0) meets the line through (150, 0) at 45 degrees.
    const PathSegment arriving{{100, 0}, {60, 0}, {100, 0}, 1};
    step = curveStep(arriving, nullptr, {200, 100}, {150, 0}, true);
    expectNear(step.last.out, {150, 0}, "on the tangent");
    expectNear(step.added.in, {200, 50}, "half a chord on", 1e-9);
    EXPECT_EQ(step.last.corner, kSmoothAnchor);
    // With the in handle retracted the tangent comes from the previous anchor's out handle; parallel lines
    // fall back to the plain shape.
    const RealPoint prevOut{0, 0};
    step = curveStep(PathSegment{{100, 0}, {100, 0}, {100, 0}, 1}, &prevOut, {200, 100}, {150, 0}, true);
    expectNear(step.last.out, {150, 0}, "tangent from the previous out handle");
    step = curveStep(PathSegment{{100, 0}, {100, 0}, {100, 0}, 1}, &prevOut, {200, 0}, {150, 0}, true);
    expectNear(step.last.out, {125, 0}, "parallel: plain");
}

} // namespace
