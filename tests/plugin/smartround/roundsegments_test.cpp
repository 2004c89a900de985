// Smart Rounding of segment arrays in memory, without a host: the measures are exact for straight curves
// and de Casteljau's for curved ones, and memory comes from the test.
#include "geometry/CurveMath.h"
#include "geometry/PointMath.h"
#include "smartround/RoundSegments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace curvicraft;

constexpr double kDeg = std::numbers::pi / 180;

PathSegment corner(double x, double y)
{
    return PathSegment{{x, y}, {x, y}, {x, y}, 1};
}

void divide(const BezierCurve& c, double t, BezierCurve& first, BezierCurve& second)
{
    auto lerp = [t](const RealPoint& a, const RealPoint& b) {
        return RealPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    };
    const RealPoint a = lerp(c.p0, c.p1), b = lerp(c.p1, c.p2), d = lerp(c.p2, c.p3);
    const RealPoint ab = lerp(a, b), bd = lerp(b, d), m = lerp(ab, bd);
    first = BezierCurve{c.p0, a, ab, m};
    second = BezierCurve{m, bd, d, c.p3};
}

double length(const BezierCurve& c)
{
    if (isStraightBezier(c))
        return pointDistance(c.p0, c.p3);
    double sum = 0;
    BezierCurve rest = c, piece{};
    for (int i = 512; i > 1; --i) {
        divide(rest, 1.0 / i, piece, rest);
        sum += pointDistance(piece.p0, piece.p3);
    }
    return sum + pointDistance(rest.p0, rest.p3);
}

bool split(const BezierCurve& c, double t, double at, BezierCurve& first, BezierCurve& second)
{
    if (!isStraightBezier(c)) {
        divide(c, t, first, second);
        return true;
    }
    const double whole = pointDistance(c.p0, c.p3);
    if (!(whole > at))
        return false;
    const RealPoint q{c.p0.x + (c.p3.x - c.p0.x) * at / whole, c.p0.y + (c.p3.y - c.p0.y) * at / whole};
    first = BezierCurve{c.p0, c.p1, q, q};
    second = BezierCurve{q, q, c.p2, c.p3};
    return true;
}

// Memory and selection for one rounding: blocks live as long as the test's Caller.
struct Caller {
    std::vector<std::unique_ptr<double[]>> blocks;
    std::vector<std::string> names;
    int failAt = -1; // index of the allocation that fails
    std::vector<bool> selected;
    std::vector<int> asked;

    RoundingServices services(bool selectedOnly = false)
    {
        return RoundingServices{
            length,
            split,
            divide,
            this,
            selectedOnly ? +[](void* self, int index) {
                auto* c = static_cast<Caller*>(self);
                c->asked.push_back(index);
                return static_cast<bool>(c->selected[static_cast<std::size_t>(index)]);
            } : nullptr,
            [](void* self, std::size_t bytes, const char* name, void** block) -> CCErr {
                auto* c = static_cast<Caller*>(self);
                if (static_cast<int>(c->names.size()) == c->failAt)
                    return kCCOutOfMemoryErr;
                c->names.push_back(name);
                c->blocks.push_back(std::make_unique<double[]>(bytes / sizeof(double) + 1));
                *block = c->blocks.back().get();
                return kCCNoErr;
            },
        };
    }
};

bool same(const PathSegment& a, const PathSegment& b)
{
    return pointsEqual(a.anchor, b.anchor) && pointsEqual(a.in, b.in) && pointsEqual(a.out, b.out) &&
           a.corner == b.corner;
}

bool same(const std::vector<PathSegment>& a, const PathSegment* b, int n)
{
    if (static_cast<int>(a.size()) != n)
        return false;
    for (int i = 0; i < n; ++i)
        if (!same(a[static_cast<std::size_t>(i)], b[i]))
            return false;
    return true;
}

const std::vector<PathSegment> kSquare = {corner(0, 0), corner(100, 0), corner(100, 100), corner(0, 100)};
constexpr int kLeftTurnsConvex = 0; // the orientation of a path whose left turns are convex

RealPoint bezierAt(const BezierCurve& b, double t)
{
    BezierCurve first{}, second{};
    divide(b, t, first, second);
    return first.p3;
}

// Every corner of a square becomes two cut points 20 from it joined by a quarter circle of radius 20, and
// the array handed in stays as it was. The orientation decides the corners' kind, so the same corners are
// rounded with the concave length when left turns are concave.
TEST(RoundSegments, SquareCornersBecomeQuarterCirclesOfTheirLength)
{
    const RoundingLimits convex{20, 0, 180 * kDeg}, concave{0, 20, 180 * kDeg};
    for (auto [limits, orientation] : {std::pair{convex, kLeftTurnsConvex}, {concave, 1 - kLeftTurnsConvex}}) {
        Caller caller;
        RoundedSegments out;
        ASSERT_EQ(roundSegments(limits, kSquare.data(), 4, true, orientation, caller.services(), out), kCCNoErr);
        EXPECT_TRUE(same(kSquare, kSquare.data(), 4));
        ASSERT_EQ(out.count, 8);
        const RealPoint expected[8] = {{0, 20}, {20, 0}, {80, 0}, {100, 20}, {100, 80}, {80, 100}, {20, 100}, {0, 80}};
        const RealPoint centres[4] = {{20, 20}, {80, 20}, {80, 80}, {20, 80}};
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(pointsEqual(out.segments[i].anchor, expected[i])) << i;
        const double handle = arcHandleLength(20, std::numbers::pi / 2);
        for (int c = 0; c < 4; ++c) {
            // Cut points 2c and 2c+1 round corner c; the sides between the corners stay straight.
            const PathSegment& a = out.segments[2 * c];
            const PathSegment& b = out.segments[2 * c + 1];
            EXPECT_NEAR(pointDistance(a.anchor, a.out), handle, 1e-9) << c;
            EXPECT_NEAR(pointDistance(b.anchor, b.in), handle, 1e-9) << c;
            EXPECT_TRUE(pointsEqual(a.in, a.anchor) && pointsEqual(b.out, b.anchor)) << c;
            const BezierCurve arc{a.anchor, a.out, b.in, b.anchor};
            for (double t : {0.25, 0.5, 0.75})
                EXPECT_NEAR(pointDistance(bezierAt(arc, t), centres[c]), 20, 0.01) << c << " at " << t;
        }
    }
}

// Paths that rounding leaves alone: either no result (nothing to write), or, when no corner qualified, the
// path's own records.
TEST(RoundSegments, NothingToRoundGivesNoResult)
{
    struct Case {
        const char* what;
        std::vector<PathSegment> path;
        bool closed;
        RoundingLimits limits;
        CCErr status;
        int count; // 0: no result
    };
    const std::vector<Case> cases = {
        {"both lengths 0", kSquare, true, {0, 0, 180 * kDeg}, kCCNoErr, 0},
        {"convex corners disabled", kSquare, true, {0, 20, 180 * kDeg}, kCCNoErr, 4},
        {"every angle ignored", kSquare, true, {20, 20, 80 * kDeg}, kCCNoErr, 4},
        {"open with two anchors", {corner(0, 0), corner(100, 0)}, false, {20, 20, 180 * kDeg}, kCCNoErr, 0},
        {"negative length", kSquare, true, {-1, 20, 180 * kDeg}, kCCBadParameterErr, 0},
        {"non-finite angle", kSquare, true, {20, 20, std::nan("")}, kCCBadParameterErr, 0},
    };
    for (const Case& c : cases) {
        Caller caller;
        RoundedSegments out{c.path.data(), 99};
        const int n = static_cast<int>(c.path.size());
        EXPECT_EQ(roundSegments(c.limits, c.path.data(), n, c.closed, kLeftTurnsConvex, caller.services(), out),
                  c.status)
            << c.what;
        if (c.count == 0)
            EXPECT_TRUE(out.count == 0 && out.segments == nullptr) << c.what;
        else
            EXPECT_TRUE(same(c.path, out.segments, out.count)) << c.what;
    }
}

// The ends of an open path are never rounded and do not share: both inner corners take their full length
// along the end sides, and the ends come through exactly as they were.
TEST(RoundSegments, OpenPathEndsStayAsTheyAre)
{
    std::vector<PathSegment> path = {corner(0, 0), corner(100, 0), corner(100, 100), corner(200, 100)};
    Caller caller;
    RoundedSegments out;
    ASSERT_EQ(roundSegments({30, 30, 180 * kDeg}, path.data(), 4, false, kLeftTurnsConvex, caller.services(), out),
              kCCNoErr);
    ASSERT_EQ(out.count, 6);
    EXPECT_TRUE(same(out.segments[0], path.front()));
    EXPECT_TRUE(same(out.segments[5], path.back()));
    const RealPoint cuts[4] = {{70, 0}, {100, 30}, {100, 70}, {130, 100}};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(pointDistance(out.segments[i + 1].anchor, cuts[i]), 0, 1e-9) << i;
}

// With selected corners only, the selection is asked of corners only, and only selected ones are rounded.
TEST(RoundSegments, OnlySelectedCornersAreRounded)
{
    std::vector<PathSegment> path = kSquare;
    path.insert(path.begin() + 1, corner(50, 0)); // a straight-through anchor, never a corner
    Caller caller;
    caller.selected = {false, true, false, true, false};
    RoundedSegments out;
    ASSERT_EQ(roundSegments({20, 20, 180 * kDeg}, path.data(), 5, true, kLeftTurnsConvex, caller.services(true), out),
              kCCNoErr);
    EXPECT_EQ(caller.asked, (std::vector<int>{0, 2, 3, 4}));
    ASSERT_EQ(out.count, 6); // corner 3 (100,100) becomes two cut points
    EXPECT_TRUE(pointsEqual(out.segments[3].anchor, RealPoint{100, 80}));
    EXPECT_TRUE(pointsEqual(out.segments[4].anchor, RealPoint{80, 100}));
}

// Working memory is taken in one order, and a refusal at any point ends the rounding with its status.
TEST(RoundSegments, MemoryRefusalEndsWithItsStatus)
{
    const std::vector<std::string> expected = {"segsData", "tmpSegs", "tmpData", "lenData", "newSegs", "newSegFlags"};
    Caller all;
    RoundedSegments out;
    ASSERT_EQ(roundSegments({20, 20, 180 * kDeg}, kSquare.data(), 4, true, 0, all.services(), out), kCCNoErr);
    EXPECT_EQ(all.names, expected);
    for (int fail = 0; fail < 6; ++fail) {
        Caller caller;
        caller.failAt = fail;
        EXPECT_EQ(roundSegments({20, 20, 180 * kDeg}, kSquare.data(), 4, true, 0, caller.services(), out),
                  kCCOutOfMemoryErr)
            << expected[static_cast<std::size_t>(fail)];
        EXPECT_EQ(out.count, 0);
    }
}

} // namespace
