// The Stretch edit on segment arrays in memory, without a host: lengths are exact for straight curves and
// measured on a fine de Casteljau polyline for curved ones.
#include "geometry/CurveMath.h"
#include "geometry/PointMath.h"
#include "geometry/StretchSegments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace curvicraft;

PathSegment corner(double x, double y)
{
    return PathSegment{{x, y}, {x, y}, {x, y}, kCornerAnchor};
}

void divide(const BezierCurve& c, double t, BezierCurve& first, BezierCurve& second)
{
    auto lerp = [t](const RealPoint& a, const RealPoint& b) { return interpolatePoints(a, b, t); };
    const RealPoint a = lerp(c.p0, c.p1), b = lerp(c.p1, c.p2), d = lerp(c.p2, c.p3);
    const RealPoint ab = lerp(a, b), bd = lerp(b, d), m = lerp(ab, bd);
    first = BezierCurve{c.p0, a, ab, m};
    second = BezierCurve{m, bd, d, c.p3};
}

RealPoint at(const BezierCurve& c, double t)
{
    BezierCurve first{}, second{};
    divide(c, t, first, second);
    return second.p0;
}

double length(const BezierCurve& c)
{
    if (isStraightBezier(c))
        return pointDistance(c.p0, c.p3);
    double sum = 0;
    RealPoint previous = c.p0;
    for (int i = 1; i <= 2000; ++i) {
        const RealPoint p = at(c, i / 2000.0);
        sum += pointDistance(previous, p);
        previous = p;
    }
    return sum;
}

constexpr CurveMeasures kMeasures{length, divide};

struct Path {
    std::vector<PathSegment> s;
    bool closed = false;
};

StretchRequest onCurve(int index, double t, const RealPoint& hit, double halfWidth, const RealPoint& apex,
                       bool pointed = false)
{
    return StretchRequest{false, index, t, hit, apex, halfWidth, pointed};
}

StretchRequest onAnchor(int index, const RealPoint& hit, double halfWidth, const RealPoint& apex,
                        bool pointed = false)
{
    return StretchRequest{true, index, 0, hit, apex, halfWidth, pointed};
}

std::vector<PathSegment> stretched(const Path& path, const StretchEdit& edit)
{
    std::vector<PathSegment> out(path.s.size() + 3);
    applyStretch(path.s.data(), static_cast<int>(path.s.size()), edit, out.data());
    out.resize(static_cast<std::size_t>(stretchedCount(static_cast<int>(path.s.size()), edit)));
    return out;
}

// Every coordinate's bits and the corner flag (the record's padding is no part of it).
bool sameBits(const PathSegment& a, const PathSegment& b)
{
    const double x[6] = {a.anchor.x, a.anchor.y, a.in.x, a.in.y, a.out.x, a.out.y};
    const double y[6] = {b.anchor.x, b.anchor.y, b.in.x, b.in.y, b.out.x, b.out.y};
    return std::memcmp(x, y, sizeof x) == 0 && a.corner == b.corner;
}

void expectPoint(const RealPoint& actual, const RealPoint& expected, const std::string& what, double tol = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
}

BezierCurve curveOf(const PathSegment& a, const PathSegment& b)
{
    return BezierCurve{a.anchor, a.out, b.in, b.anchor};
}

// Three straight sides of 100: (0,0) -> (100,0) -> (100,100) -> (0,100).
Path staple()
{
    return Path{{corner(0, 0), corner(100, 0), corner(100, 100), corner(0, 100)}, false};
}

// On straight sides the feet sit exactly half the width along the path from the pressed point; the anchors the
// walks pass are removed, and an open end stops a walk on the end anchor. The records kept are the path's own
// bits, the bounding anchors' handles included (they stay retracted on a line).
TEST(StretchSegments, FeetOnStraightSides)
{
    struct Case {
        const char* what;
        StretchRequest request;
        std::vector<int> kept; // indices of the records of the path, in the result's order, -1 for L, P, R
        RealPoint l, r;
    };
    const RealPoint apex{50, 30};
    const std::vector<Case> cases = {
        {"middle of a side", onCurve(1, 0.5, {50, 0}, 10, apex), {0, -1, -1, -1, 1, 2, 3}, {40, 0}, {60, 0}},
        {"on an anchor", onAnchor(1, {100, 0}, 10, apex), {0, -1, -1, -1, 2, 3}, {90, 0}, {100, 10}},
        {"past the next anchor", onCurve(1, 0.95, {95, 0}, 10, apex), {0, -1, -1, -1, 2, 3}, {85, 0}, {100, 5}},
        {"past the open start", onCurve(1, 0.05, {5, 0}, 10, apex), {-1, -1, -1, 1, 2, 3}, {0, 0}, {15, 0}},
        {"past both ends", onCurve(2, 0.5, {100, 50}, 500, apex), {-1, -1, -1}, {0, 0}, {0, 100}},
        {"last anchor", onAnchor(3, {0, 100}, 10, apex), {0, 1, 2, -1, -1, -1}, {10, 100}, {0, 100}},
    };
    const Path path = staple();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StretchEdit edit = planStretch(path.s.data(), 4, false, c.request, kMeasures);
        ASSERT_TRUE(edit.applies);
        const std::vector<PathSegment> out = stretched(path, edit);
        ASSERT_EQ(out.size(), c.kept.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (c.kept[i] >= 0) {
                EXPECT_TRUE(sameBits(out[i], path.s[static_cast<std::size_t>(c.kept[i])])) << "record " << i;
            }
        }
        const auto l = std::find_if(c.kept.begin(), c.kept.end(), [](int k) { return k < 0; }) - c.kept.begin();
        const PathSegment& L = out[static_cast<std::size_t>(l)];
        const PathSegment& P = out[static_cast<std::size_t>(l) + 1];
        const PathSegment& R = out[static_cast<std::size_t>(l) + 2];
        expectPoint(L.anchor, c.l, "L");
        expectPoint(R.anchor, c.r, "R");
        EXPECT_TRUE(pointsEqual(P.anchor, apex));
        const double d = pointDistance(L.anchor, R.anchor);
        EXPECT_NEAR(pointDistance(L.anchor, L.out), d / 6, 1e-9);
        EXPECT_NEAR(pointDistance(R.anchor, R.in), d / 6, 1e-9);
        expectPoint(subtractPoints(P.out, P.anchor), polarPoint(d / 6, pointAngle(L.anchor, R.anchor)), "P.out");
        expectPoint(subtractPoints(P.anchor, P.in), polarPoint(d / 6, pointAngle(L.anchor, R.anchor)), "P.in");
        EXPECT_EQ(L.corner + P.corner + R.corner, 0) << "smooth";
        EXPECT_TRUE(pointsEqual(L.in, L.anchor)) << "a line arrives at L";
        EXPECT_TRUE(pointsEqual(R.out, R.anchor));
    }
}

// The smooth feet continue the path: on the side, L's out handle runs on along the side; across the corner R's
// in handle points back along the side R lies on. Without anything arriving at a foot (an open end) its
// handle points at the other foot.
TEST(StretchSegments, SmoothFeetContinueThePath)
{
    const Path path = staple();
    const StretchEdit edit = planStretch(path.s.data(), 4, false, onCurve(1, 0.95, {95, 0}, 10, {120, -30}), kMeasures);
    ASSERT_TRUE(edit.applies);
    const PathSegment& L = edit.added[0];
    const PathSegment& R = edit.added[2];
    EXPECT_NEAR(pointAngle(L.anchor, L.out), 0, 1e-12) << "on along the bottom side";
    EXPECT_NEAR(pointAngle(R.anchor, R.in), -kHalfPi, 1e-12) << "back down the right side";

    const StretchEdit end = planStretch(path.s.data(), 4, false, onCurve(1, 0.05, {5, 0}, 10, {5, 30}), kMeasures);
    ASSERT_TRUE(end.applies);
    expectPoint(end.added[0].anchor, {0, 0}, "on the end anchor");
    EXPECT_NEAR(pointAngle(end.added[0].anchor, end.added[0].out), 0, 1e-12) << "towards R";
}

// A width of 0 grows a spike from the pressed point: both feet on it, with the handles the path had there, and
// the path on either side keeps its shape. Feet that close give corners whatever the style; the pointed style
// gives corners with retracted inner handles for any width.
TEST(StretchSegments, ZeroWidthAndPointedStyle)
{
    const Path wave{{PathSegment{{0, 0}, {0, 0}, {0, 60}, kCornerAnchor},
                     PathSegment{{100, 0}, {100, 60}, {100, -60}, kSmoothAnchor},
                     PathSegment{{200, 0}, {200, -60}, {200, 0}, kCornerAnchor}},
                    false};
    const BezierCurve first = curveOf(wave.s[0], wave.s[1]);
    const RealPoint hit = at(first, 0.3);
    const RealPoint apex{30, 100};

    const StretchEdit onCurveEdit = planStretch(wave.s.data(), 3, false, onCurve(1, 0.3, hit, 0, apex), kMeasures);
    ASSERT_TRUE(onCurveEdit.applies);
    const std::vector<PathSegment> a = stretched(wave, onCurveEdit);
    ASSERT_EQ(a.size(), 6u);
    expectPoint(a[1].anchor, hit, "L on the hit point");
    expectPoint(a[3].anchor, hit, "R on the hit point");
    EXPECT_TRUE(pointsEqual(a[2].in, apex) && pointsEqual(a[2].out, apex));
    EXPECT_TRUE(pointsEqual(a[1].out, a[1].anchor) && pointsEqual(a[3].in, a[3].anchor));
    EXPECT_EQ(a[1].corner + a[2].corner + a[3].corner, 3);
    // The two pieces of the curve are the curve divided at the hit: their points lie on it.
    for (double u : {0.25, 0.5, 0.75}) {
        expectPoint(at(curveOf(a[0], a[1]), u), at(first, 0.3 * u), "before the hit", 1e-9);
        expectPoint(at(curveOf(a[3], a[4]), u), at(first, 0.3 + 0.7 * u), "after the hit", 1e-9);
    }

    const StretchEdit onAnchorEdit = planStretch(wave.s.data(), 3, false, onAnchor(1, {100, 0}, 0, apex), kMeasures);
    ASSERT_TRUE(onAnchorEdit.applies);
    const std::vector<PathSegment> b = stretched(wave, onAnchorEdit);
    ASSERT_EQ(b.size(), 5u);
    EXPECT_TRUE(sameBits(b[0], wave.s[0]) && sameBits(b[4], wave.s[2])) << "the neighbours keep their bits";
    EXPECT_TRUE(pointsEqual(b[1].anchor, wave.s[1].anchor) && pointsEqual(b[1].in, wave.s[1].in));
    EXPECT_TRUE(pointsEqual(b[3].anchor, wave.s[1].anchor) && pointsEqual(b[3].out, wave.s[1].out));

    const Path path = staple();
    const StretchEdit spike =
        planStretch(path.s.data(), 4, false, onCurve(1, 0.5, {50, 0}, 10, {50, 30}, true), kMeasures);
    ASSERT_TRUE(spike.applies);
    for (const PathSegment& s : spike.added)
        EXPECT_EQ(s.corner, kCornerAnchor);
    EXPECT_TRUE(pointsEqual(spike.added[1].in, spike.added[1].anchor));
    EXPECT_TRUE(pointsEqual(spike.added[0].out, spike.added[0].anchor));
}

// On a curve the foot lies at the half width's arc length within 0.1, and the curves between the kept
// anchors and the feet are parts of the path's curves: what is left of a curve keeps its shape.
TEST(StretchSegments, FeetOnCurvesAtTheArcLength)
{
    const Path path{{PathSegment{{0, 0}, {0, 0}, {0, 0}, kCornerAnchor},
                     PathSegment{{100, 0}, {100, 0}, {140, 0}, kSmoothAnchor},
                     PathSegment{{200, 80}, {200, 40}, {200, 80}, kCornerAnchor}},
                    false};
    const BezierCurve bend = curveOf(path.s[1], path.s[2]);
    const double w = 30; // 10 to the anchor at (100, 0), then 20 along the bend
    const StretchEdit edit = planStretch(path.s.data(), 3, false, onCurve(1, 0.9, {90, 0}, w, {95, 40}), kMeasures);
    ASSERT_TRUE(edit.applies);
    const std::vector<PathSegment> out = stretched(path, edit);
    ASSERT_EQ(out.size(), 5u) << "the anchor at (100, 0) is passed over and removed";
    const PathSegment& R = out[3];
    const BezierCurve rest = curveOf(R, out[4]);
    EXPECT_NEAR(length(bend) - length(rest), 20, 0.1 + 1e-6);
    for (double u : {0.2, 0.5, 0.8}) {
        // The rest of the bend coincides with the bend: its points are on it.
        const RealPoint p = at(rest, u);
        double nearest = HUGE_VAL;
        for (int i = 0; i <= 4000; ++i)
            nearest = std::min(nearest, pointDistance(p, at(bend, i / 4000.0)));
        EXPECT_LT(nearest, 0.05) << u;
    }
    EXPECT_TRUE(sameBits(out[0], path.s[0]));
    EXPECT_TRUE(pointsEqual(out[4].anchor, path.s[2].anchor) && pointsEqual(out[4].out, path.s[2].out));
    EXPECT_EQ(edit.rightAnchor, 2);
}

// A short length left over on a long curve puts the foot a fraction of a thousandth into it: the foot is still
// found (within 0.1 of the length), instead of the whole stretch being given up.
TEST(StretchSegments, ShortRemainderOnALongCurve)
{
    const Path path{{corner(0, 0), PathSegment{{10, 0}, {10, 0}, {10, 3000}, kCornerAnchor},
                     PathSegment{{5000, 0}, {5000, 3000}, {5000, 0}, kCornerAnchor}},
                    false};
    // 4 to the anchor at (10, 0), then 0.3 into the curve, whose first handle is 3000 long.
    const StretchEdit edit = planStretch(path.s.data(), 3, false, onCurve(1, 0.6, {6, 0}, 4.3, {5, 20}), kMeasures);
    ASSERT_TRUE(edit.applies);
    const PathSegment& R = edit.added[2];
    EXPECT_NEAR(pointDistance(R.anchor, {10, 0}), 0.3, 0.1);
    EXPECT_EQ(edit.removeCount, 1);
}

// Closed paths: the removed run may wrap past the last anchor to anchor 0; the three anchors then lead the
// path. A cut that takes every anchor leaves, from R back to L, the part of the one curve left between them.
TEST(StretchSegments, ClosedPaths)
{
    const Path square{{corner(0, 0), corner(100, 0), corner(100, 100), corner(0, 100)}, true};
    double w = 0;
    ASSERT_TRUE(stretchHalfWidth(400, true, 400, w));
    EXPECT_EQ(w, 100) << "a quarter of the length";
    const StretchEdit wrap = planStretch(square.s.data(), 4, true, onAnchor(0, {0, 0}, w, {-30, -30}), kMeasures);
    ASSERT_TRUE(wrap.applies);
    EXPECT_EQ(wrap.removeFirst, 3);
    EXPECT_EQ(wrap.removeCount, 3) << "the feet fall on anchors 3 and 1, which go with anchor 0";
    const std::vector<PathSegment> out = stretched(square, wrap);
    ASSERT_EQ(out.size(), 4u);
    expectPoint(out[0].anchor, {0, 100}, "L");
    expectPoint(out[2].anchor, {100, 0}, "R");
    EXPECT_TRUE(sameBits(out[3], square.s[2]));
    EXPECT_NEAR(pointAngle(out[0].anchor, out[0].out), kPi, 1e-12) << "on along the top side";

    const StretchEdit first = planStretch(square.s.data(), 4, true, onCurve(0, 0.5, {0, 50}, 10, {-30, 50}), kMeasures);
    ASSERT_TRUE(first.applies);
    const std::vector<PathSegment> closing = stretched(square, first);
    ASSERT_EQ(closing.size(), 7u);
    expectPoint(closing[0].anchor, {0, 60}, "L on the closing side, leading the path");
    expectPoint(closing[2].anchor, {0, 40}, "R");
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(sameBits(closing[3 + i], square.s[i]));

    // A "D": a straight side of 100 and a bulge of about 180. Pressing the side's middle with a half width of
    // 65 takes both anchors; the closing curve from R to L is the middle of the bulge.
    const Path d{{PathSegment{{0, 0}, {0, 90}, {0, 0}, kCornerAnchor},
                  PathSegment{{100, 0}, {100, 0}, {100, 90}, kCornerAnchor}},
                 true};
    const BezierCurve bulge = curveOf(d.s[1], d.s[0]);
    const StretchEdit all = planStretch(d.s.data(), 2, true, onCurve(1, 0.5, {50, 0}, 65, {50, -40}), kMeasures);
    ASSERT_TRUE(all.applies);
    const std::vector<PathSegment> lpr = stretched(d, all);
    ASSERT_EQ(lpr.size(), 3u);
    const BezierCurve middle = curveOf(lpr[2], lpr[0]);
    EXPECT_NEAR(length(middle), length(bulge) - 30, 0.2 + 1e-6);
    for (double u : {0.1, 0.5, 0.9}) {
        const RealPoint p = at(middle, u);
        double nearest = HUGE_VAL;
        for (int i = 0; i <= 4000; ++i)
            nearest = std::min(nearest, pointDistance(p, at(bulge, i / 4000.0)));
        EXPECT_LT(nearest, 0.05) << "on the bulge at " << u;
    }
}

// Width rules: half the width, capped at a quarter of a closed path's length; nothing for a closed path shorter
// than 1 or a width that is no length.
TEST(StretchSegments, HalfWidth)
{
    struct Case {
        double width;
        bool closed;
        double length;
        bool ok;
        double half;
    };
    for (const Case& c : std::vector<Case>{{20, false, 0, true, 10},
                                           {40, true, 60, true, 15},
                                           {20, true, 100, true, 10},
                                           {0, true, 5, true, 0},
                                           {20, true, 0.5, false, 0},
                                           {20, true, std::nan(""), false, 0},
                                           {-1, false, 0, false, 0},
                                           {std::numeric_limits<double>::infinity(), false, 0, false, 0}}) {
        double half = -1;
        EXPECT_EQ(stretchHalfWidth(c.width, c.closed, c.length, half), c.ok) << c.width << " " << c.length;
        if (c.ok) {
            EXPECT_EQ(half, c.half);
        }
    }
}

// What cannot be measured or placed leaves the path alone: too few anchors, a hit outside the path, curve 0 of
// an open path, coordinates whose lengths overflow, an apex that is not a number.
TEST(StretchSegments, NothingQualifies)
{
    const Path path = staple();
    const Path huge{{PathSegment{{-1.7e308, 0}, {-1.7e308, 0}, {-1.7e308, 1e308}, kCornerAnchor},
                     PathSegment{{1.7e308, 0}, {1.7e308, 1e308}, {1.7e308, 0}, kCornerAnchor}},
                    false};
    const RealPoint nan{std::nan(""), 0};
    struct Case {
        const char* what;
        const Path& path;
        int n;
        StretchRequest request;
    };
    const std::vector<Case> cases = {
        {"one anchor", path, 1, onAnchor(0, {0, 0}, 10, {0, 20})},
        {"index past the end", path, 4, onAnchor(4, {0, 0}, 10, {0, 20})},
        {"curve 0 of an open path", path, 4, onCurve(0, 0.5, {0, 50}, 10, {0, 20})},
        {"overflowing length", huge, 2, onCurve(1, 0.5, {0, 7.5e307}, 10, {0, 20})},
        {"apex not a number", path, 4, onCurve(1, 0.5, {50, 0}, 10, nan)},
        {"parameter not a number", path, 4, onCurve(1, std::nan(""), {50, 0}, 10, {0, 20})},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(planStretch(c.path.s.data(), c.n, false, c.request, kMeasures).applies) << c.what;
}

} // namespace
