// Round Fillet: the corner geometry on segment arrays, then whole presses through PluginMain on minihost
// documents. Fillets are checked as circles: tangent points on the corner lines at the foot of the centre,
// handles along the tangents, and the two cubic pieces close to the true arc.
#include "HostImpl_p.h"
#include "KernelFixture.h"
#include "geometry/PointMath.h"
#include "geometry/Tolerances.h"
#include "host/CurvicraftPlugin.h"
#include "host/PluginEntry.h"
#include "plugin/tools/corner/CornerPressFixture.h"
#include "state/CurvicraftGlobals.h"
#include "tools/corner/CornerSector.h"
#include "tools/corner/CornerTools.h"
#include "tools/corner/RoundFillet.h"
#include "tools/corner/TwoPieceArc.h"
#include "tools/framework/ToolCtrlr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace curvicraft;
using kerneltest::parsePath;
using kerneltest::PathSpec;

namespace {

// polarPoint takes radians in these tests, so degrees are multiplied by this factor.
constexpr double kDeg = kPi / 180;
// A circle fitted in the square's right angle has its centre on the bisector, d from the corner
// and d·sqrt(0.5) from each side. A free drag of 30 therefore gives a radius of 21.213.
const double kSqrtHalf = std::sqrt(0.5);

// Radial deviation of the two-piece arc from its circle, relative to the radius. The tables give at most
// about 3e-4 for any opening; a wrong entry or interpolation gives far more.
constexpr double kArcDeviation = 4e-4;

// Zero means the vectors are parallel. This tests that a point lies on a corner line through the
// corner.
double cross(const RealPoint& a, const RealPoint& b)
{
    return a.x * b.y - a.y * b.x;
}

// Zero means perpendicular, which tests feet of perpendiculars and tangents; the sign tells
// whether two vectors point the same way.
double dot(const RealPoint& a, const RealPoint& b)
{
    return a.x * b.x + a.y * b.y;
}

using cornertest::arcDeviation;

// Divides by the length, so callers pass two distinct points.
RealPoint unit(const RealPoint& v)
{
    const double l = std::hypot(v.x, v.y);
    return RealPoint{v.x / l, v.y / l};
}

// Checks that three anchors form a fillet of radius r about the centre, tangent to the line through prev
// and the corner at arc[0] and to the line through next and the corner at arc[2].
void expectFillet(const PathSegment arc[3], const RealPoint& prev, const RealPoint& corner, const RealPoint& next,
                  const RealPoint& centre, double r, const std::string& what)
{
    SCOPED_TRACE(what);
    // For large fillets, such as radius 500, the tolerance grows with r, but it never drops below
    // 1e-9.
    const double eps = 1e-9 * std::max(1.0, r);
    const RealPoint& t1 = arc[0].anchor;
    const RealPoint& m = arc[1].anchor;
    const RealPoint& t2 = arc[2].anchor;
    // Directions of the two corner lines, each running from the neighbour to the corner; the
    // tangent points are tested against these lines, which may extend beyond the segments.
    const RealPoint lineP = unit(subtractPoints(corner, prev));
    const RealPoint lineN = unit(subtractPoints(corner, next));

    // Tangent points on the corner lines, at the foot of the centre, on the circle.
    EXPECT_NEAR(cross(lineP, subtractPoints(t1, corner)), 0, eps);
    // The second tangent point lies on the line through next and the corner.
    EXPECT_NEAR(cross(lineN, subtractPoints(t2, corner)), 0, eps);
    // The centre projects onto each line exactly at its tangent point, which is what tangency of a
    // circle to a line means.
    EXPECT_NEAR(dot(lineP, subtractPoints(centre, t1)), 0, eps);
    EXPECT_NEAR(dot(lineN, subtractPoints(centre, t2)), 0, eps);
    // fabs allows a signed radius; here all three anchors must lie on the circle.
    EXPECT_NEAR(pointDistance(t1, centre), std::fabs(r), eps);
    EXPECT_NEAR(pointDistance(t2, centre), std::fabs(r), eps);
    EXPECT_NEAR(pointDistance(m, centre), std::fabs(r), eps);

    // Handles: the ends run along the corner lines towards the corner, the middle ones along the tangent.
    EXPECT_TRUE(pointsEqual(arc[0].in, t1));
    // The second tangent point's out handle is retracted, mirroring arc[0].in.
    EXPECT_TRUE(pointsEqual(arc[2].out, t2));
    // The end handles run along the corner lines, so the fillet leaves each straight segment
    // without a kink.
    EXPECT_NEAR(cross(lineP, subtractPoints(arc[0].out, t1)), 0, eps);
    EXPECT_NEAR(cross(lineN, subtractPoints(arc[2].in, t2)), 0, eps);
    // These handles must also point towards the corner rather than away from it. For a fillet on
    // the extensions, t1 at (100, 110) still has its handle pointing down towards (100, 100).
    EXPECT_GT(dot(subtractPoints(arc[0].out, t1), subtractPoints(corner, t1)), 0);
    EXPECT_GT(dot(subtractPoints(arc[2].in, t2), subtractPoints(corner, t2)), 0);
    // The midpoint's handles are perpendicular to its radius. Both vectors scale with r, so the
    // tolerance is multiplied by r once more.
    EXPECT_NEAR(dot(subtractPoints(arc[1].in, m), subtractPoints(m, centre)), 0, eps * std::max(1.0, r));
    // The midpoint's handles are point-mirrored about m, so the midpoint is smooth.
    EXPECT_NEAR(arc[1].in.x - m.x, m.x - arc[1].out.x, eps);
    EXPECT_NEAR(arc[1].in.y - m.y, m.y - arc[1].out.y, eps);
    // The midpoint's in handle points back to the first tangent point's side.
    EXPECT_GT(dot(subtractPoints(arc[1].in, m), subtractPoints(t1, m)), 0);

    // Both tangent points are corner anchors and the midpoint is smooth.
    EXPECT_EQ(arc[0].corner, 1);
    EXPECT_EQ(arc[1].corner, 0);
    EXPECT_EQ(arc[2].corner, 1);
    // The radial deviation of the cubics from the true circle, relative to r, must stay under
    // kArcDeviation.
    EXPECT_LT(arcDeviation(arc, centre, r), kArcDeviation);
}

// Builds a RadiusCornerSettings with one mode. Most geometry cases use a step of 20 and a fixed
// radius of 50.
RadiusCornerSettings settingsFor(std::int16_t opeStyle, double snapSize = 20, double fixedRadius = 50)
{
    RadiusCornerSettings s;
    s.opeStyle = opeStyle;
    s.snapSize = snapSize;
    s.fixedRadius = fixedRadius;
    return s;
}

// Runs the corner geometry on a segment array without a host. anchor is the corner's index,
// current is the cursor and press is the mouse-down point. The result tells whether a fillet was
// made.
bool fillet(const PathSpec& path, int anchor, const RealPoint& current, const RealPoint& press,
            const RadiusCornerSettings& settings, RoundFillet& out)
{
    return computeRoundFillet(path.segments.data(), static_cast<int>(path.segments.size()), path.closed, anchor,
                              current, press, settings, out);
}

// The square's corner (100, 100) lies between anchor 1 (100, 0) and anchor 3 (0, 100).
const char* const kSquare = "M 0,0 L 100,0 L 100,100 L 0,100 Z";

// Every case drags along the inward bisector. Free mode puts the centre at the cursor, so a drag
// of 30 gives a radius of 21.213. Snap with step 20 rounds that up to 40, and with step 15 to 30.
// Fixed mode ignores the drag length. An unknown mode 7 falls back to free. Fixed 0.1 is accepted,
// while NoChange shows 0.099 refused.
TEST(RoundFilletGeometry, SizeModesOnTheSquareCorner)
{
    const PathSpec square = parsePath(kSquare);
    const RealPoint o{100, 100};
    struct Case {
        const char* what;
        RadiusCornerSettings settings;
        double drag; // along the inward bisector from the corner
        double radius;
    };
    const Case cases[] = {
        {"free: centre at the drag distance", settingsFor(0), 30, 30 * kSqrtHalf},
        {"unknown mode behaves as free", settingsFor(7), 30, 30 * kSqrtHalf},
        {"snap rounds up to the next step", settingsFor(1, 20), 30, 40},
        {"snap with a step that is not a divisor", settingsFor(1, 15), 30, 30},
        {"fixed, short drag", settingsFor(2, 20, 50), 5, 50},
        {"fixed, long drag", settingsFor(2, 20, 50), 200, 50},
        {"fixed radius at the 0.1 limit", settingsFor(2, 20, 0.1), 30, 0.1},
    };
    for (const Case& c : cases) {
        const RealPoint p = addPoints(o, polarPoint(c.drag, 225 * kDeg));
        RoundFillet f;
        ASSERT_TRUE(fillet(square, 2, p, o, c.settings, f)) << c.what;
        EXPECT_NEAR(f.radius, c.radius, 1e-9) << c.what;
        // The centre sits radius/sqrt(0.5) from the corner along the bisector; for radius 40 that
        // is 56.569.
        const RealPoint centre = addPoints(o, polarPoint(c.radius / kSqrtHalf, 225 * kDeg));
        EXPECT_NEAR(f.centre.x, centre.x, 1e-9) << c.what;
        EXPECT_NEAR(f.centre.y, centre.y, 1e-9) << c.what;
        expectFillet(f.arc, {100, 0}, o, {0, 100}, f.centre, f.radius, c.what);
        // The guide is drawn from the first tangent point, through the centre, to the second.
        EXPECT_TRUE(pointsEqual(f.guide[0], f.arc[0].anchor) && pointsEqual(f.guide[1], f.centre) &&
                    pointsEqual(f.guide[2], f.arc[2].anchor))
            << c.what;
    }
}

TEST(RoundFilletGeometry, BisectorDragOfThirty)
{
    const PathSpec square = parsePath(kSquare);
    RoundFillet f;
    // The cursor is 30 from the corner along the bisector, so it is the centre itself.
    ASSERT_TRUE(fillet(square, 2, {100 - 30 * kSqrtHalf, 100 - 30 * kSqrtHalf}, {100, 100}, settingsFor(0), f));
    const double r = 30 * kSqrtHalf; // 21.213
    EXPECT_NEAR(r, 21.213, 5e-4);
    EXPECT_NEAR(f.arc[0].anchor.x, 100, 1e-9);
    EXPECT_NEAR(f.arc[0].anchor.y, 100 - r, 1e-9);
    EXPECT_NEAR(f.arc[2].anchor.x, 100 - r, 1e-9);
    EXPECT_NEAR(f.arc[2].anchor.y, 100, 1e-9);
    // The arc's midpoint on the bisector, r from the centre towards the corner; half-arcs of 45 degrees take
    // the ninth entries of the handle tables.
    EXPECT_NEAR(pointDistance(f.arc[1].anchor, {100, 100}), 30 - r, 1e-9);
    // The tables go in 5 degree steps, so entry 9 belongs to a 45 degree half-arc. The end handle
    // is r·kQuarterArcHandle·kArcEndHandleRatio[9]. The midpoint's handle uses the mid table the
    // same way.
    EXPECT_NEAR(pointDistance(f.arc[0].out, f.arc[0].anchor), r * kQuarterArcHandle * kArcEndHandleRatio[9], 1e-9);
    EXPECT_NEAR(pointDistance(f.arc[1].in, f.arc[1].anchor), r * kQuarterArcHandle * kArcMidHandleRatio[9], 1e-9);
}

// With a fixed radius of 10, the drag direction picks which pair of rays the circle touches.
// Inward it touches both segments; at 45 degrees both extensions beyond the corner; at 135 and 315
// one segment and one extension.
TEST(RoundFilletGeometry, DragDirectionChoosesTheSector)
{
    const PathSpec square = parsePath(kSquare);
    const RealPoint o{100, 100};
    struct Case {
        const char* what;
        double direction; // of the drag from the corner, degrees
        RealPoint t1, t2; // expected tangent points for a fixed radius of 10
    };
    const Case cases[] = {
        {"inwards", 225, {100, 90}, {90, 100}},
        {"outwards: on the extensions beyond the corner", 45, {100, 110}, {110, 100}},
        {"along the first segment's extension side", 135, {100, 110}, {90, 100}},
        {"along the second segment's extension side", 315, {100, 90}, {110, 100}},
    };
    for (const Case& c : cases) {
        RoundFillet f;
        ASSERT_TRUE(fillet(square, 2, addPoints(o, polarPoint(30, c.direction * kDeg)), o, settingsFor(2, 20, 10), f))
            << c.what;
        EXPECT_NEAR(f.arc[0].anchor.x, c.t1.x, 1e-9) << c.what;
        EXPECT_NEAR(f.arc[0].anchor.y, c.t1.y, 1e-9) << c.what;
        EXPECT_NEAR(f.arc[2].anchor.x, c.t2.x, 1e-9) << c.what;
        EXPECT_NEAR(f.arc[2].anchor.y, c.t2.y, 1e-9) << c.what;
        expectFillet(f.arc, {100, 0}, o, {0, 100}, f.centre, 10, c.what);
    }
}

// A right angle puts each tangent point r from the corner. With r = 500 they land at y = -400 and
// x = -400, far past the neighbours at (100, 0) and (60, 100), and are kept there.
TEST(RoundFilletGeometry, RadiusBeyondTheNeighboursIsNotClamped)
{
    // Segments of 100 and 40 with a radius of 500: both tangent points lie past the neighbouring anchors.
    const PathSpec path = parsePath("M 100,0 L 100,100 L 60,100");
    const RealPoint o{100, 100};
    RoundFillet f;
    ASSERT_TRUE(fillet(path, 1, addPoints(o, polarPoint(30, 225 * kDeg)), o, settingsFor(2, 20, 500), f));
    EXPECT_NEAR(f.arc[0].anchor.y, -400, 1e-9);
    EXPECT_NEAR(f.arc[2].anchor.x, -400, 1e-9);
    expectFillet(f.arc, {100, 0}, o, {60, 100}, f.centre, 500, "radius 500");
}

TEST(RoundFilletGeometry, OpeningAngles)
{
    // Corner at the origin between the negative x axis and a ray at `opening` degrees; the drag goes into
    // the sector between them (or the wider one, which folds onto the narrow side of the opposite rays).
    struct Case {
        const char* what;
        double opening;
        double dragDirection;
        bool filleted;
    };
    const Case cases[] = {
        {"sharp 20 degrees", 20, 170, true},
        {"obtuse 120 degrees", 120, 150, true},
        {"178 degrees", 178, 89, true},
        {"178 degrees, the wide side", 178, 269, true},
        {"179.5 degrees is left alone", 179.5, 89.75, false},
        {"179.5 degrees, the wide side", 179.5, 269.75, false},
        {"a straight line", 180, 90, false},
    };
    for (const Case& c : cases) {
        const RealPoint prev{-100, 0};
        // Placing next at (180 - opening) degrees makes the angle between the ray to prev (180
        // degrees) and the ray to next equal the opening.
        const RealPoint next = polarPoint(100, (180 - c.opening) * kDeg);
        PathSpec path;
        path.segments = {{prev, prev, prev, 1}, {{0, 0}, {0, 0}, {0, 0}, 1}, {next, next, next, 1}};
        RoundFillet f;
        // A fixed radius of 10 makes the result depend only on the opening and the sector. 178
        // degrees is filleted on either side, while 179.5 and 180 are refused.
        const bool made = fillet(path, 1, polarPoint(30, c.dragDirection * kDeg), {0, 0}, settingsFor(2, 20, 10), f);
        EXPECT_EQ(made, c.filleted) << c.what;
        // The geometry is checked only when a fillet was both made and expected, so an unexpected
        // success reports just the first mismatch.
        if (made && c.filleted)
            expectFillet(f.arc, prev, {0, 0}, next, f.centre, 10, c.what);
    }
}

TEST(RoundFilletGeometry, NoChange)
{
    const PathSpec square = parsePath(kSquare);
    const RealPoint o{100, 100};
    const RealPoint inwards = addPoints(o, polarPoint(30, 225 * kDeg));
    struct Case {
        const char* what;
        PathSpec path;
        int anchor;
        RealPoint current;
        RadiusCornerSettings settings;
    };
    const Case cases[] = {
        {"two anchors", parsePath("M 0,0 L 100,0"), 1, {50, -30}, settingsFor(0)},
        {"first anchor of an open path", parsePath("M 100,100 L 100,0 L 0,0"), 0, inwards, settingsFor(0)},
        {"last anchor of an open path", parsePath("M 0,0 L 100,0 L 100,100"), 2, inwards, settingsFor(0)},
        {"anchor index out of range", square, 4, inwards, settingsFor(0)},
        {"curved previous segment", parsePath("M 0,0 L 100,0 C 110,30 110,70 100,100 L 0,100 Z"), 2, inwards,
         settingsFor(0)},
        {"curved next segment", parsePath("M 0,0 L 100,0 L 100,100 C 70,110 30,110 0,100 Z"), 2, inwards,
         settingsFor(0)},
        {"cursor on the corner", square, 2, o, settingsFor(2)},
        {"cursor on the first corner line", square, 2, {100, 70}, settingsFor(2)},
        {"cursor within 0.01 degree of the second line", square, 2, addPoints(o, polarPoint(30, 179.995 * kDeg)),
         settingsFor(2)},
        {"cursor on the extension of a line", square, 2, {100, 130}, settingsFor(2)},
        {"free radius below 0.1", square, 2, addPoints(o, polarPoint(0.1, 225 * kDeg)), settingsFor(0)},
        {"snap size 0", square, 2, inwards, settingsFor(1, 0)},
        {"fixed radius below 0.1", square, 2, inwards, settingsFor(2, 20, 0.099)},
        {"fixed radius 0", square, 2, inwards, settingsFor(2, 20, 0)},
        {"NaN cursor", square, 2, {std::nan(""), 50}, settingsFor(2)},
        {"NaN fixed radius", square, 2, inwards, settingsFor(2, 20, std::nan(""))},
    };
    for (const Case& c : cases) {
        RoundFillet f;
        EXPECT_FALSE(fillet(c.path, c.anchor, c.current, o, c.settings, f)) << c.what;
    }

    // A corner anchor whose own handles are extended (a smooth point on straight neighbours).
    PathSpec handles = square;
    handles.segments[2].in = {100, 90};
    RoundFillet f;
    EXPECT_FALSE(fillet(handles, 2, inwards, o, settingsFor(0), f));
    handles = square;
    handles.segments[2].out = {90, 100};
    EXPECT_FALSE(fillet(handles, 2, inwards, o, settingsFor(0), f));
}

TEST(RoundFilletGeometry, FirstAnchorOfAClosedPathUsesTheLastAsNeighbour)
{
    const PathSpec square = parsePath(kSquare);
    RoundFillet f;
    // On a closed path, anchor 0's previous neighbour wraps to the last anchor. A drag of 30 at 45
    // degrees gives a radius of 21.213, with t1 on x = 0 and t2 on y = 0.
    ASSERT_TRUE(fillet(square, 0, polarPoint(30, 45 * kDeg), {0, 0}, settingsFor(0), f));
    // Neighbours (0, 100), the last anchor, and (100, 0), the second.
    EXPECT_NEAR(f.arc[0].anchor.x, 0, 1e-9);
    EXPECT_NEAR(f.arc[2].anchor.y, 0, 1e-9);
    expectFillet(f.arc, {0, 100}, {0, 0}, {100, 0}, f.centre, 30 * kSqrtHalf, "closed path, anchor 0");
}

TEST(RoundFilletGeometry, SnapIsStrictlyAboveAndHandleTablesInterpolate)
{
    struct Case {
        SizeMode mode;
        double free, snap, fixed, expected;
    };
    // Snap goes strictly above the free size: 40 becomes 60, 39.999 becomes 40, and 0 becomes 20.
    // A step of 0 gives 0. A free size of 1e308 with a step of 1e-308, whose quotient overflows to
    // infinity, also gives 0.
    const Case cases[] = {
        {SizeMode::Snap, 21.213, 20, 50, 40}, {SizeMode::Snap, 40, 20, 50, 60},
        {SizeMode::Snap, 39.999, 20, 50, 40}, {SizeMode::Snap, 0, 20, 50, 20},
        {SizeMode::Snap, 30, 0, 50, 0},       {SizeMode::Fixed, 30, 20, 50, 50},
        {SizeMode::Free, 30, 20, 50, 30},     {SizeMode::Snap, 1e308, 1e-308, 50, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sizeForMode(c.mode, c.free, c.snap, c.fixed), c.expected) << c.free << " step " << c.snap;
    // Mode 1 is snap and 2 is fixed; any other value, such as -1, is free.
    EXPECT_EQ(sizeModeOf(1), SizeMode::Snap);
    EXPECT_EQ(sizeModeOf(2), SizeMode::Fixed);
    EXPECT_EQ(sizeModeOf(-1), SizeMode::Free);

    // Half-arc of 7.5 degrees: halfway between the 5 and 10 degree entries.
    const ArcHandleLengths l = twoPieceArcHandles(10, 7.5);
    EXPECT_DOUBLE_EQ(l.end, 10 * kQuarterArcHandle * (kArcEndHandleRatio[1] + kArcEndHandleRatio[2]) / 2);
    EXPECT_DOUBLE_EQ(l.mid, 10 * kQuarterArcHandle * (kArcMidHandleRatio[1] + kArcMidHandleRatio[2]) / 2);
    // At 90 degrees the trailing entries are weighted by 0; out-of-range and NaN angles stay in the table.
    EXPECT_DOUBLE_EQ(twoPieceArcHandles(1, 90).end, kQuarterArcHandle);
    EXPECT_DOUBLE_EQ(twoPieceArcHandles(1, 120).mid, kQuarterArcHandle);
    EXPECT_EQ(twoPieceArcHandles(1, std::nan("")).end, 0);
}

// ---- whole presses through PluginMain --------------------------------------------------------------

class RoundFilletPress : public cornertest::CornerPressTest {
  protected:
    // Each press test starts on the Round Fillet tool; settings() is that tool's block,
    // roundCorner, in the globals.
    void SetUp() override { start("Round Fillet tool"); }
    RadiusCornerSettings& settings() { return globals()->roundCorner; }
};

using cornertest::ArtState;
using cornertest::towards;
using minihost::ObjectId;

TEST_F(RoundFilletPress, BisectorDragThroughTheShippedLibrary)
{
    // Restart on the library the host loads, not the linked copy.
    host.shutdown();
    host.setDocument(nullptr);
    host.unload(true);
    lines.clear();
    start("Round Fillet tool", false);
    const ObjectId square = addPath(kSquare);
    const std::vector<CCPathSegment> before = segs(square);

    const RealPoint o{100, 100};
    // The drag goes 10, then 30 along the bisector. Only the last step counts, so the fillet has
    // radius 21.213 with its centre at the final cursor.
    press(o, {towards(o, 10, 225), towards(o, 30, 225)});
    const double r = 30 * kSqrtHalf;
    ASSERT_EQ(segs(square).size(), 6u) << "the corner anchor becomes three";
    expectFillet(&segs(square)[2], {100, 0}, o, {0, 100}, towards(o, 30, 225), r, "bisector drag of 30");
    // The anchors before the corner keep their indices, and the old anchor 3 moves to index 5
    // because two anchors were inserted.
    for (int i : {0, 1})
        EXPECT_TRUE(pointsEqual(segs(square)[i].anchor, before[i].anchor));
    EXPECT_TRUE(pointsEqual(segs(square)[5].anchor, before[3].anchor));
    // The cursor label prints the radius to three decimals.
    EXPECT_TRUE(printed("label 21.213 pt")) << "the cursor label shows the radius";
    EXPECT_EQ(artCount(), 1u) << "the radius guide is gone after the release";
}

// A drag a billion points away puts the cursor label far off the view: its place stops at the ends of the
// view's 32-bit coordinates instead of overflowing them.
TEST_F(RoundFilletPress, FarOffDragPinsTheLabelToTheViewRange)
{
    const ObjectId square = addPath(kSquare);
    const RealPoint o{100, 100};
    // At zoom 8, a drag of 1e9 points would put the label beyond the int32 range of view
    // coordinates.
    ASSERT_EQ(host.setZoom(8), kCCNoErr); // 1e9 points are then past the 32-bit range of view pixels
    ASSERT_EQ(host.selectTool(host.findTool("Round Fillet tool")), kCCNoErr);
    ASSERT_EQ(host.mouseDown({o.x, o.y}), kCCNoErr);
    const RealPoint far = towards(o, 1e9, 225);
    ASSERT_EQ(host.mouseDrag({far.x, far.y}), kCCNoErr);
    bool labelled = false;
    for (const minihost::Host::DrawOp& op : host.lastDrawing())
        if (op.kind == minihost::Host::DrawOp::Rect) {
            labelled = true;
            EXPECT_LE(op.values[1], op.values[3]) << "the label box keeps its top above its bottom";
            EXPECT_EQ(op.values[3], std::numeric_limits<std::int32_t>::max());
        }
    EXPECT_TRUE(labelled);
    ASSERT_EQ(host.mouseUp({far.x, far.y}), kCCNoErr);
    // The release over the far-off cursor must leave every anchor finite.
    for (const CCPathSegment& s : segs(square))
        EXPECT_TRUE(std::isfinite(s.anchor.x) && std::isfinite(s.anchor.y));
}

TEST_F(RoundFilletPress, DragStepsRebuildFromTheMouseDownStateAndShowTheGuide)
{
    const ObjectId square = addPath(kSquare);
    const RealPoint o{100, 100};
    ASSERT_EQ(host.mouseDown(o), kCCNoErr);
    EXPECT_EQ(artCount(), 1u) << "nothing changes with the cursor on the anchor";
    // The drag lengths go 50, 12, 30, shrinking and then growing. Each step is rebuilt from the
    // mouse-down square, so the path always has 6 anchors and never more.
    for (double drag : {50.0, 12.0, 30.0}) {
        ASSERT_EQ(host.mouseDrag(towards(o, drag, 225)), kCCNoErr);
        const double r = drag * kSqrtHalf;
        ASSERT_EQ(segs(square).size(), 6u) << "drag " << drag << ": earlier steps are reverted, not stacked";
        expectFillet(&segs(square)[2], {100, 0}, o, {0, 100}, towards(o, drag, 225), r, "drag step");

        // The guide: a new open path on top of the layer from tangent point through centre to tangent point.
        ASSERT_EQ(artCount(), 2u);
        // The guide is the layer group's first child, which is where the test looks for art placed
        // on top.
        const ObjectId guide = doc->get(doc->layer(layer)->group)->firstChild;
        ASSERT_NE(guide, square);
        const auto& g = segs(guide);
        ASSERT_EQ(g.size(), 3u);
        EXPECT_FALSE(doc->get(guide)->closed);
        // The guide's ends coincide with the fillet's tangent points at indices 2 and 4. Its
        // middle anchor is the centre, which in free mode is the cursor.
        EXPECT_TRUE(pointsEqual(g[0].anchor, segs(square)[2].anchor));
        EXPECT_NEAR(g[1].anchor.x, towards(o, drag, 225).x, 1e-9);
        EXPECT_NEAR(g[1].anchor.y, towards(o, drag, 225).y, 1e-9);
        EXPECT_TRUE(pointsEqual(g[2].anchor, segs(square)[4].anchor));
        for (const CCPathSegment& s : g)
            EXPECT_TRUE(pointsEqual(s.in, s.anchor) && pointsEqual(s.out, s.anchor) && s.corner == 1);
        // lastRadius follows every drag step, not just the release.
        EXPECT_NEAR(settings().lastRadius, r, 1e-9);
    }
    ASSERT_EQ(host.mouseUp(towards(o, 30, 225)), kCCNoErr);
    EXPECT_EQ(artCount(), 1u) << "only the fillet remains";
    EXPECT_EQ(segs(square).size(), 6u);
    // After the release the filleted path is still selected.
    EXPECT_NE(doc->get(square)->attrs & kCCArtSelected, 0);
}

// A radius of 0 marks the cases that must leave the document snapshot unchanged. Otherwise the
// expected centre and radius are checked against the path as it was before the press.
TEST_F(RoundFilletPress, SizeModesSectorsAndCorners)
{
    struct Case {
        const char* what;
        const char* path;
        int anchor;
        std::int16_t opeStyle;
        double snapSize, fixedRadius;
        RealPoint drag;   // cursor of the last drag step
        RealPoint centre; // expected
        double radius;    // expected; 0 when nothing changes
    };
    const RealPoint o{100, 100};
    const Case cases[] = {
        {"snap 20 above 21.213", kSquare, 2, 1, 20, 50, towards(o, 30, 225), towards(o, 40 / kSqrtHalf, 225), 40},
        {"fixed 50, short drag", kSquare, 2, 2, 20, 50, towards(o, 10, 225), towards(o, 50 / kSqrtHalf, 225), 50},
        {"fixed 50, long drag", kSquare, 2, 2, 20, 50, towards(o, 90, 225), towards(o, 50 / kSqrtHalf, 225), 50},
        {"fixed 50, outwards", kSquare, 2, 2, 20, 50, towards(o, 10, 45), towards(o, 50 / kSqrtHalf, 45), 50},
        {"outwards, free: tangent points on the extensions", kSquare, 2, 0, 20, 50, towards(o, 30, 45),
         towards(o, 30, 45), 30 * kSqrtHalf},
        {"radius beyond both neighbours", "M 100,0 L 100,100 L 60,100", 1, 2, 20, 500, towards(o, 30, 225),
         towards(o, 500 / kSqrtHalf, 225), 500},
        {"first anchor of a closed path", kSquare, 0, 0, 20, 50, towards({0, 0}, 30, 45), towards({0, 0}, 30, 45),
         30 * kSqrtHalf},
        {"first anchor of an open path", "M 0,0 L 100,0 L 100,100", 0, 0, 20, 50, towards({0, 0}, 30, 45), {}, 0},
        {"last anchor of an open path", "M 0,0 L 100,0 L 100,100", 2, 0, 20, 50, towards(o, 30, 225), {}, 0},
        {"snap size 0", kSquare, 2, 1, 0, 50, towards(o, 30, 225), {}, 0},
        {"fixed radius below 0.1", kSquare, 2, 2, 20, 0.09, towards(o, 30, 225), {}, 0},
        {"a curved neighbour",
         "M 0,0 L 100,0 L 100,100 C 70,130 30,130 0,100 Z",
         2,
         0,
         20,
         50,
         towards(o, 30, 225),
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rejected cases skip dispose, so deselectAll keeps their leftover paths out of the next
        // press.
        doc->deselectAll();
        const ObjectId path = addPath(c.path);
        const std::vector<CCPathSegment> before = segs(path);
        const std::vector<ArtState> document = snapshot();
        settings().opeStyle = c.opeStyle;
        settings().snapSize = c.snapSize;
        settings().fixedRadius = c.fixedRadius;
        // The corner is read from the path before the press, so it is still valid after the
        // rewrite.
        const RealPoint corner = before[static_cast<std::size_t>(c.anchor)].anchor;
        press(corner, {c.drag});
        if (c.radius == 0) {
            EXPECT_EQ(snapshot(), document) << "nothing changes";
            continue;
        }
        ASSERT_EQ(segs(path).size(), before.size() + 2);
        const int n = static_cast<int>(before.size());
        // The neighbour indices wrap around for a closed path. For anchor 0 of the square, (0 + 4
        // - 1) % 4 gives 3, the last anchor.
        const RealPoint prev = before[static_cast<std::size_t>((c.anchor + n - 1) % n)].anchor;
        const RealPoint next = before[static_cast<std::size_t>((c.anchor + 1) % n)].anchor;
        expectFillet(&segs(path)[static_cast<std::size_t>(c.anchor)], prev, corner, next, c.centre, c.radius, c.what);
        EXPECT_NEAR(settings().lastRadius, c.radius, 1e-9);
        // After the release there is one art fewer than snapshot entries, exactly as before the
        // press, so no guide is left.
        EXPECT_EQ(artCount() + 1, document.size()) << "no guide left";
        doc->dispose(path);
    }
}

TEST_F(RoundFilletPress, NearlyStraightCorners)
{
    // The corner at (100, 0) between (0, 0) and a segment rising at `rise` degrees.
    for (auto [rise, filleted] : {std::pair{0.5, false}, std::pair{2.0, true}}) {
        SCOPED_TRACE(rise);
        const RealPoint corner{100, 0};
        PathSpec shape = parsePath("M 0,0 L 100,0 L 200,0");
        const RealPoint next = towards(corner, 100, rise);
        shape.segments[2] = {next, next, next, 1};
        const ObjectId path = addPath(shape);
        const std::vector<CCPathSegment> before = segs(path);
        press(corner, {{100, 30}});
        if (!filleted) {
            EXPECT_EQ(segs(path).size(), 3u) << "179.5 degrees is left alone";
            continue;
        }
        ASSERT_EQ(segs(path).size(), 5u) << "178 degrees is filleted";
        // f is half the opening in radians. The centre lies 30 from the corner on the bisector at
        // 90 + rise/2 degrees, and the radius is 30·sin(f), about 29.995 for a rise of 2.
        const double f = (180 - rise) / 2 * kDeg;
        expectFillet(&segs(path)[1], {0, 0}, corner, before[2].anchor, towards(corner, 30, 90 + rise / 2),
                     30 * std::sin(f), "178 degrees");
        doc->dispose(path);
    }
}

TEST_F(RoundFilletPress, AltReleaseCopiesTheLastRadiusInFreeAndSnapMode)
{
    const ObjectId square = addPath(kSquare);
    const RealPoint o{100, 100};
    struct Case {
        std::int16_t opeStyle;
        double expectedFixed;
    };
    // Each press fillets the square's corner again (then undone); the last radius of the press is copied.
    const Case cases[] = {{0, 30 * kSqrtHalf}, {1, 40}, {9, 30 * kSqrtHalf}};
    for (const Case& c : cases) {
        settings().opeStyle = c.opeStyle;
        settings().fixedRadius = 50;
        press(o, {towards(o, 30, 225)}, kCCEventModifierOption);
        EXPECT_NEAR(settings().fixedRadius, c.expectedFixed, 1e-9) << "ope_style " << c.opeStyle;
        ASSERT_TRUE(host.undo());
    }

    // Without Alt nothing is copied.
    settings().opeStyle = 0;
    settings().fixedRadius = 50;
    press(o, {towards(o, 30, 225)});
    EXPECT_EQ(settings().fixedRadius, 50);
    ASSERT_TRUE(host.undo());

    // Fixed mode: a press that makes no fillet leaves the last radius (21.213) in place, and Alt keeps 50.
    settings().opeStyle = 2;
    // A press with no drag makes no fillet. lastRadius still holds 21.213 from the press before
    // it, and fixed mode keeps fixedRadius at 50 despite Alt.
    press(o, {}, kCCEventModifierOption);
    EXPECT_NEAR(settings().lastRadius, 30 * kSqrtHalf, 1e-9);
    EXPECT_EQ(settings().fixedRadius, 50);
    // The same press in free mode copies it.
    settings().opeStyle = 0;
    // In free mode the same empty press copies that leftover 21.213. The square, undone earlier,
    // still has its 4 anchors.
    press(o, {}, kCCEventModifierOption);
    EXPECT_NEAR(settings().fixedRadius, 30 * kSqrtHalf, 1e-9);
    EXPECT_EQ(segs(square).size(), 4u);
}

TEST_F(RoundFilletPress, OneUndoTakesBackTheWholePress)
{
    const ObjectId square = addPath(kSquare);
    const std::vector<ArtState> before = snapshot();
    const RealPoint o{100, 100};
    // The middle step leaves the bisector, but the last step, 40 at 225 degrees, decides the
    // fillet of radius 28.284.
    press(o, {towards(o, 10, 225), towards(o, 20, 200), towards(o, 40, 225)});
    ASSERT_NE(snapshot(), before);
    ASSERT_TRUE(host.undo());
    EXPECT_EQ(snapshot(), before) << "the square is back exactly, no guide left";
    EXPECT_FALSE(host.undo()) << "the press was one step";
    // Redo brings back the fillet of the last step, again with no guide.
    ASSERT_TRUE(host.redo());
    ASSERT_EQ(segs(square).size(), 6u);
    expectFillet(&segs(square)[2], {100, 0}, o, {0, 100}, towards(o, 40, 225), 40 * kSqrtHalf, "redone");
    EXPECT_EQ(artCount(), 1u);
}

TEST_F(RoundFilletPress, FailedPressesLeaveTheDocumentAsItWas)
{
    const RealPoint o{100, 100};
    struct Case {
        const char* what;
        std::function<void()> build;
        RealPoint at;
        // Only the pick of a corner succeeded in that case, so its release may change fixedRadius
        // and the check is skipped.
        bool picked = false; // the press picks the corner; only the rebuild fails
    };
    const Case cases[] = {
        {"unselected path", [&] { addPath(kSquare, 0); }, o},
        {"empty space", [&] { addPath(kSquare); }, {300, 300}},
        {"on a segment, not an anchor", [&] { addPath(kSquare); }, {100, 50}},
        {"on a handle of a selected path",
         [&] { addPath("M 0,0 L 100,0 L 100,100 C 100,140 40,160 0,100 Z"); },
         {100, 140}},
        {"path carrying text on a path",
         [&] {
             // A text-on-path art is created, the square is placed inside it, and the text art is
             // selected together with it.
             const ObjectId text = doc->create(kCCTextPathArt, kCCPlaceInsideOnTop, 0);
             addPath(kSquare, kCCArtSelected, text);
             doc->setAttrs(text, kCCArtSelected | kCCArtFullySelected, kCCArtSelected | kCCArtFullySelected);
         },
         o},
        {"a path that cannot take two more anchors",
         [&] {
             // A square corner at (100, 100) followed by a long row of anchors up to 32,766 in all.
             std::string text = "M 0,0 L 100,0 L 100,100";
             // The path ends one anchor below the limit, so a fillet's two extra anchors would
             // pass it by one.
             for (int i = 3; i < kCCMaxPathSegments - 1; ++i)
                 text += " L " + std::to_string(-i * 0.001) + ",100";
             addPath(text);
         },
         o, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh document with one layer; the fixture's layer and doc are
        // repointed before the old document is replaced.
        host.setDocument(nullptr);
        auto d = std::make_unique<minihost::Document>();
        layer = d->addLayer("Layer 1");
        doc = d.get();
        host.setDocument(std::move(d));
        c.build();
        const std::vector<ArtState> before = snapshot();
        // Alt is held so that a release of any press would copy a radius into fixedRadius.
        press(c.at, {towards(c.at, 30, 225), towards(c.at, 40, 225)}, kCCEventModifierOption);
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(host.undo()) << "no history entry";
        if (!c.picked) {
            EXPECT_EQ(settings().fixedRadius, 50) << "the release of a failed pick does nothing";
        }
    }
}

TEST_F(RoundFilletPress, PanelTextInDocumentUnits)
{
    const std::unique_ptr<ToolCtrlr> ctrlr = createToolCtrlr(kRoundFilletSlot);
    ASSERT_NE(ctrlr, nullptr);
    SettingsWriter limits;
    ctrlr->writeMinValues(limits);
    ctrlr->writeMaxValues(limits);
    EXPECT_EQ(limits.text(), "<snap_size>0</snap_size><fixed_radius>0</fixed_radius>"
                             "<snap_size>4000</snap_size><fixed_radius>4000</fixed_radius>");

    // A fillet of 21.213 pt, shown in millimetres.
    const ObjectId square = addPath(kSquare);
    const RealPoint o{100, 100};
    press(o, {towards(o, 30, 225)});
    ASSERT_EQ(segs(square).size(), 6u);
    // Units index 5 shows millimetres: 21.213 pt is 7.484 mm. The step of 20 pt and the fixed
    // radius of 50 pt become 7.05556 and 17.6389 mm.
    globals()->unitsIndex = 5;
    std::string info;
    ASSERT_EQ(ctrlr->currentInfo(info), kCCNoErr);
    EXPECT_EQ(info, "7.484 mm");
    SettingsWriter params;
    ASSERT_EQ(ctrlr->writeParams(params), kCCNoErr);
    EXPECT_EQ(params.text(), "<units>mm</units><ope_style>0</ope_style><snap_size>7.05556</snap_size>"
                             "<fixed_radius>17.6389</fixed_radius><curr_info>7.484 mm</curr_info>");

    // What the panel sends back is read in the same units; the last radius is cleared.
    EXPECT_EQ(ctrlr->readParams("<ope_style>2</ope_style><snap_size>5</snap_size><fixed_radius>25.4</fixed_radius>"),
              1);
    EXPECT_EQ(settings().opeStyle, 2);
    // Values come in as millimetres: 5 mm is 5·72/25.4 pt, and 25.4 mm is 72 pt.
    EXPECT_NEAR(settings().snapSize, 5 * 72 / 25.4, 1e-9);
    EXPECT_NEAR(settings().fixedRadius, 72, 1e-9);
    EXPECT_EQ(settings().lastRadius, 0);
    ASSERT_EQ(ctrlr->currentInfo(info), kCCNoErr);
    // With lastRadius cleared, the info reads 0 in the current units.
    EXPECT_EQ(info, "0 mm");

    // Tags that are missing or no numbers keep their values.
    EXPECT_EQ(ctrlr->readParams("<snap_size>abc</snap_size>"), 1);
    EXPECT_EQ(settings().opeStyle, 2);
    EXPECT_NEAR(settings().snapSize, 5 * 72 / 25.4, 1e-9);
    EXPECT_NEAR(settings().fixedRadius, 72, 1e-9);

    // The next press uses what the panel set: fixed mode, 72 pt.
    ASSERT_TRUE(host.undo());
    press(o, {towards(o, 30, 225)});
    ASSERT_EQ(segs(square).size(), 6u);
    // In fixed mode with 72 pt, the centre sits 72/sqrt(0.5), about 101.82, from the corner along
    // the bisector.
    expectFillet(&segs(square)[2], {100, 0}, o, {0, 100}, towards(o, 72 / kSqrtHalf, 225), 72, "fixed 72 pt");
}

} // namespace
