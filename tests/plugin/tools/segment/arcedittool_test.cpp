// Arc Edit, pressed through PluginMain on minihost documents: the arcs it leaves checked against their
// circles, the Shift toggle, the Option clicks, the selection at the release and the panel's setting.
#include "plugin/geometry/ArcCheck.h"
#include "plugin/tools/segment/SegmentToolFixture.h"
#include "tools/framework/ToolCtrlr.h"

namespace segmenttest {
namespace {

using namespace arccheck;

constexpr double kDeg = kPi / 180;
constexpr int kArcEditSlot = 4;

// Five anchors on the circle of radius 100 about the origin, at 210, 150, 90, 30 and -30 degrees, each curve
// a true 60-degree arc; the inner anchors are smooth, the ends corners.
PathSpec wave()
{
    PathSpec shape;
    const double degrees[] = {210, 150, 90, 30, -30};
    const double h = 4.0 / 3.0 * std::tan(15 * kDeg) * 100;
    for (double d : degrees) {
        const RealPoint a = polarPoint(100, d * kDeg);
        shape.segments.push_back({a, addPoints(a, polarPoint(h, (d + 90) * kDeg)),
                                  addPoints(a, polarPoint(h, (d - 90) * kDeg)), kSmoothAnchor});
    }
    shape.segments.front().in = shape.segments.front().anchor;
    shape.segments.back().out = shape.segments.back().anchor;
    shape.segments.front().corner = shape.segments.back().corner = kCornerAnchor;
    return shape;
}

// A smooth anchor at (0, 40) between the corners (-100, 0) and (100, 0).
PathSpec hump()
{
    PathSpec shape = parsePath("M -100,0 L 0,40 L 100,0");
    shape.segments[1] = {{0, 40}, {-40, 40}, {40, 40}, kSmoothAnchor};
    return shape;
}

class ArcEdit : public SegmentToolTest {
  protected:
    void SetUp() override { start("Arc Edit tool"); }

    void expectArc(ObjectId id, std::size_t from, std::size_t to, const Circle& circle, const std::string& what)
    {
        const auto& s = segs(id);
        const double sweep = sweepAbout(s[from], s[to], circle.centre);
        EXPECT_LE(radialError(s[from], s[to], circle), arcTolerance(sweep)) << what << ", sweep " << sweep / kDeg;
    }
};

// A smooth anchor dragged between two corners: only the last step counts, both curves are arcs of the circle
// through the neighbours and the pointer, the anchor stays smooth, and one undo restores every bit.
TEST_F(ArcEdit, DragLeavesArcsOfOneCircleAndOneUndoRestores)
{
    const ObjectId id = addPath(hump());
    const auto before = snapshot();
    press({0, 40}, {{20, 60}, {-30, 80}, {70.71067811865476, 70.71067811865476}});
    const auto& s = segs(id);
    expectPoint(s[1].anchor, {70.71067811865476, 70.71067811865476}, "the anchor follows the pointer", 0);
    const Circle circle{{0, 0}, 100};
    expectArc(id, 0, 1, circle, "incoming, 135 degrees");
    expectArc(id, 1, 2, circle, "outgoing, 45 degrees");
    EXPECT_EQ(s[1].corner, kSmoothAnchor);
    EXPECT_LT(smoothnessGap(s[1]), 1e-9);
    EXPECT_EQ(g().labelActive, 0) << "Arc Edit shows no label";
    EXPECT_EQ(artCount(), 1u);
    ASSERT_TRUE(host.undo());
    EXPECT_EQ(snapshot(), before);
}

// Shift at the press reshapes at once with the anchor taken as a corner: on a path that already lies on one
// circle the curves stay on it and the anchor becomes a corner. Each drag step decides again from the keys it
// carries: with Shift each curve is fitted to its smooth neighbour's circle, without it the anchor is smooth.
TEST_F(ArcEdit, ShiftTogglesTheAnchorForEachStep)
{
    const ObjectId id = addPath(wave());
    const std::vector<CCPathSegment> was = segs(id);
    ASSERT_EQ(host.mouseDown(was[2].anchor, kShift), kCCNoErr);
    EXPECT_EQ(g().pressConsumed, 0);
    EXPECT_EQ(segs(id)[2].corner, kCornerAnchor) << "edited at the press";
    expectArc(id, 1, 2, Circle{{0, 0}, 100}, "still the circle");
    expectArc(id, 2, 3, Circle{{0, 0}, 100}, "still the circle");

    const RealPoint q{10, 125};
    ASSERT_EQ(host.mouseDrag(q, kShift), kCCNoErr);
    expectArc(id, 1, 2, circleThrough(was[0].anchor, was[1].anchor, q), "incoming, fitted to P's circle");
    expectArc(id, 2, 3, circleThrough(q, was[3].anchor, was[4].anchor), "outgoing, fitted to N's circle");
    EXPECT_EQ(segs(id)[2].corner, kCornerAnchor);
    EXPECT_GT(smoothnessGap(segs(id)[2]), 0.1) << "a real corner";
    for (std::size_t k : {1u, 3u})
        EXPECT_LT(smoothnessGap(segs(id)[k]), 1e-9) << "smooth neighbour " << k;

    ASSERT_EQ(host.mouseDrag(q), kCCNoErr);
    EXPECT_EQ(segs(id)[2].corner, kSmoothAnchor) << "Shift let go: smooth again";
    EXPECT_LT(smoothnessGap(segs(id)[2]), 1e-9);
    ASSERT_EQ(host.mouseDrag(q, kShift | kAlt), kCCNoErr);
    EXPECT_EQ(segs(id)[2].corner, kSmoothAnchor) << "Shift with Option is no toggle";
    ASSERT_EQ(host.mouseUp(q), kCCNoErr);
    ASSERT_TRUE(host.undo());
    EXPECT_EQ(segs(id)[2].corner, kSmoothAnchor);
    expectPoint(segs(id)[2].out, was[2].out, "restored", 0);
}

// Option-click on an anchor deletes it and on a curve inserts one; the press is then spent. A plain press on
// a curve or a handle moves nothing, whatever the drag.
TEST_F(ArcEdit, ClicksAndPartsThatDoNotMove)
{
    const ObjectId id = addPath(wave());
    const auto before = numbers(id);
    press(curvePoint(id, 1, 2, 0.5), {{20, 160}, {40, 170}});
    EXPECT_EQ(numbers(id), before) << "a curve never moves";
    pressHolding(kShift, curvePoint(id, 1, 2, 0.5), {{20, 160}});
    EXPECT_EQ(numbers(id), before) << "nor with Shift";
    press(segs(id)[2].out, {{20, 160}});
    EXPECT_EQ(numbers(id), before) << "handles are not taken";

    pressHolding(kAlt, curvePoint(id, 1, 2, 0.4), {{20, 160}});
    ASSERT_EQ(segs(id).size(), 6u);
    EXPECT_EQ(segs(id)[2].corner, kSmoothAnchor);
    EXPECT_LT(radialError(segs(id)[1], segs(id)[2], Circle{{0, 0}, 100}), arcTolerance(60 * kDeg))
        << "the split keeps the arc";

    ASSERT_EQ(host.mouseDown(segs(id)[3].anchor, kAlt), kCCNoErr);
    EXPECT_EQ(segs(id).size(), 5u);
    EXPECT_EQ(g().toolHit.segmentIndex, 2);
    EXPECT_EQ(g().pressConsumed, 1);
    const auto afterDelete = numbers(id);
    ASSERT_EQ(host.mouseDrag({20, 160}, kAlt), kCCNoErr);
    ASSERT_EQ(host.mouseUp({20, 160}, kAlt), kCCNoErr);
    EXPECT_EQ(numbers(id), afterDelete) << "the drag after a click edits nothing";
}

// Two anchors: an open path becomes straight; a closed one with a smooth anchor becomes the circle on the
// chord, handles 0.5 x 1.1045696 x 1.207118501179102 of the chord.
TEST_F(ArcEdit, TwoAnchorPaths)
{
    PathSpec loop = parsePath("M 0,0 L 100,0 Z");
    loop.segments[0] = {{0, 0}, {0, 30}, {0, -30}, kSmoothAnchor};
    loop.segments[1] = {{100, 0}, {110, -20}, {110, 20}, kCornerAnchor};
    const ObjectId closed = addPath(loop);
    const RealPoint q{30, -70};
    press({0, 0}, {q});
    const double chord = pointDistance(q, {100, 0});
    const Circle circle{interpolatePoints(q, {100, 0}, 0.5), chord / 2};
    expectArc(closed, 0, 1, circle, "first half");
    expectArc(closed, 1, 0, circle, "second half");
    for (const CCPathSegment& s : segs(closed))
        for (const RealPoint& h : {s.in, s.out})
            EXPECT_NEAR(pointDistance(s.anchor, h), 0.5 * 1.1045696 * 1.207118501179102 * chord, 1e-9);

    loop.closed = false;
    for (auto& s : loop.segments)
        for (CCRealPoint* p : {&s.anchor, &s.in, &s.out})
            p->y += 300;
    const ObjectId open = addPath(loop);
    press({100, 300}, {{160, 380}});
    for (const CCPathSegment& s : segs(open)) {
        EXPECT_TRUE(pointsEqual(s.in, s.anchor) && pointsEqual(s.out, s.anchor));
        EXPECT_EQ(s.corner, kCornerAnchor);
    }
    expectPoint(segs(open)[1].anchor, {160, 380}, "moved", 0);
}

// The pointer on the neighbouring anchor (the host snaps it there exactly): that step leaves the path as it
// was at the press, and the next step edits again.
TEST_F(ArcEdit, StepOntoANeighbourChangesNothing)
{
    const ObjectId id = addPath(hump());
    const auto before = numbers(id);
    ASSERT_EQ(host.mouseDown({0, 40}), kCCNoErr);
    ASSERT_EQ(host.mouseDrag({30, 90}), kCCNoErr);
    ASSERT_NE(numbers(id), before);
    ASSERT_EQ(host.mouseDrag({100.4, 0.3}), kCCNoErr);
    EXPECT_EQ(g().currentPoint.x, 100);
    EXPECT_EQ(numbers(id), before);
    ASSERT_EQ(host.mouseDrag({0, 100}), kCCNoErr);
    expectArc(id, 0, 1, Circle{{0, 0}, 100}, "edited again");
    ASSERT_EQ(host.mouseUp({0, 100}), kCCNoErr);
}

// The first anchor of an open path: its free in handle goes with it, retracted; its curve is fitted to the
// circle through its smooth neighbour.
TEST_F(ArcEdit, OpenEndKeepsNoFreeHandle)
{
    PathSpec shape = wave();
    shape.segments[0].in = {-120, -30};
    const ObjectId id = addPath(shape);
    const RealPoint q{-110, -20};
    press(shape.segments[0].anchor, {q});
    const auto& s = segs(id);
    EXPECT_TRUE(pointsEqual(s[0].in, q)) << "retracted onto the moved anchor";
    expectArc(id, 0, 1, circleThrough(q, shape.segments[1].anchor, shape.segments[2].anchor), "fitted");
    EXPECT_EQ(s[0].corner, kCornerAnchor);
}

// The selection the release leaves, for each handle_disp_type: after an anchor drag, a curve press, and an
// Option-click.
TEST_F(ArcEdit, SelectionLeftAtRelease)
{
    const ObjectId id = addPath("M 0,0 L 90,0 L 90,90 L 0,90 Z");
    const std::int16_t P = kCCSegmentPointSelected, N = kCCSegmentNotSelected, IN = kCCSegmentInSelected,
                       OUT = kCCSegmentOutSelected, B = kCCSegmentInAndOutSelected;
    struct Case {
        std::int16_t type;
        RealPoint at;
        std::int32_t modifiers;
        std::vector<std::int16_t> expected;
    } cases[] = {
        {1, {90, 90}, 0, {N, N, B, N}},   {1, {45, 0}, 0, {OUT, IN, N, N}},    {0, {90, 90}, 0, {P, P, P, P}},
        {2, {45, 0}, 0, {B, B, B, B}},    {5, {90, 90}, 0, {P, P, P, P}},      {1, {0, 45}, 0, {IN, N, N, OUT}},
        {2, {0, 45}, kAlt, {B, B, B, B, B}}, // the insertion, then every anchor with both handles
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.at.x << "," << c.at.y);
        g().circularSegs.handleDispType = c.type;
        pressHolding(c.modifiers, c.at, {});
        EXPECT_EQ(selection(id), c.expected);
    }
}

// Only selected, visible, unlocked paths are edited, wherever they sit: inside groups and compound paths too.
TEST_F(ArcEdit, WhichArtIsEdited)
{
    const ObjectId group = doc->create(kCCGroupArt, kCCPlaceInsideOnTop, 0);
    const ObjectId compound = doc->create(kCCCompoundPathArt, kCCPlaceInsideOnTop, 0);
    auto at = [](double y) {
        PathSpec s = hump();
        for (auto& seg : s.segments)
            for (CCRealPoint* p : {&seg.anchor, &seg.in, &seg.out})
                p->y += y;
        return s;
    };
    const ObjectId inGroup = addPath(at(0), kCCArtSelected, group);
    const ObjectId inCompound = addPath(at(200), kCCArtSelected, compound);
    const ObjectId unselected = addPath(at(400), 0);
    const ObjectId locked = addPath(at(600), kCCArtSelected | kCCArtLocked);
    const ObjectId hidden = addPath(at(800), kCCArtSelected | kCCArtHidden);
    for (const auto& [id, y, edited] : std::vector<std::tuple<ObjectId, double, bool>>{
             {inGroup, 0, true}, {inCompound, 200, true}, {unselected, 400, false}, {locked, 600, false},
             {hidden, 800, false}}) {
        SCOPED_TRACE(y);
        const auto before = numbers(id);
        press({0, y + 40}, {{0, y + 100}});
        EXPECT_EQ(numbers(id) != before, edited);
        if (edited)
            expectArc(id, 0, 1, Circle{{0, y}, 100}, "on the circle");
    }
}

// A path at the host's anchor limit: the insertion is refused and changes nothing; an anchor drag still works
// and writes only the anchors around the moved one.
TEST_F(ArcEdit, AtTheAnchorLimit)
{
    PathSpec shape;
    for (int i = 0; i < kCCMaxPathSegments; ++i) {
        const RealPoint p{static_cast<double>(i % 2 == 0 ? 0 : 90), static_cast<double>(i)};
        shape.segments.push_back({p, p, p, kCornerAnchor});
    }
    shape.segments[200].corner = kSmoothAnchor;
    shape.segments[200].in = {-10, 200};
    shape.segments[200].out = {10, 200};
    const ObjectId id = addPath(shape);
    const auto before = numbers(id);
    pressHolding(kAlt, {45, 0.5}, {{45, 20}});
    EXPECT_EQ(numbers(id), before) << "the refused insertion changes nothing";
    press({0, 200}, {{-40, 200.5}});
    const auto after = numbers(id);
    ASSERT_EQ(after.size(), before.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < after.size(); i += 7)
        if (!std::equal(after.begin() + static_cast<long>(i), after.begin() + static_cast<long>(i + 7),
                        before.begin() + static_cast<long>(i)))
            ++changed;
    EXPECT_EQ(changed, 3u) << "the anchor and its two neighbours";
    expectArc(id, 199, 200, circleThrough(segs(id)[199].anchor, {-40, 200.5}, segs(id)[201].anchor), "fitted");
}

// Zero-length curves and coincident handles around the moved anchor give finite geometry.
TEST_F(ArcEdit, DegenerateSegments)
{
    PathSpec shape = parsePath("M 0,0 L 0,0 L 50,0 L 100,0 L 100,0");
    shape.segments[1].out = shape.segments[1].in = {0, 0};
    shape.segments[2] = {{50, 0}, {50, 0}, {50, 0}, kSmoothAnchor};
    shape.segments[3] = {{100, 0}, {120, 0}, {120, 0}, kSmoothAnchor};
    const ObjectId id = addPath(shape);
    for (const RealPoint& q : {RealPoint{50, 40}, RealPoint{30, -20}}) {
        for (std::int32_t mods : {0, kShift}) {
            pressHolding(mods, {50, 0}, {q});
            for (const CCPathSegment& s : segs(id))
                for (double v : {s.anchor.x, s.anchor.y, s.in.x, s.in.y, s.out.x, s.out.y})
                    EXPECT_TRUE(std::isfinite(v));
            ASSERT_TRUE(host.undo());
        }
    }
}

// The panel's one setting: written as an integer, read back; missing or unterminated fields keep it, garbage
// is refused, a value beyond 16 bits saturates.
TEST_F(ArcEdit, PanelSettings)
{
    const auto ctrlr = createToolCtrlr(kArcEditSlot);
    SettingsWriter low, high, params;
    ctrlr->writeMinValues(low);
    ctrlr->writeMaxValues(high);
    EXPECT_EQ(low.text(), "");
    EXPECT_EQ(high.text(), "");
    ASSERT_EQ(ctrlr->writeParams(params), kCCNoErr);
    EXPECT_EQ(params.text(), "<handle_disp_type>1</handle_disp_type>");
    std::string info = "x";
    EXPECT_EQ(ctrlr->currentInfo(info), kCCNoErr);
    EXPECT_EQ(info, "") << "no label text";
    struct Case {
        const char* payload;
        std::int16_t expected;
    };
    const Case cases[] = {
        {"<payload><tool_index>4</tool_index><handle_disp_type>2</handle_disp_type><extra>9</extra></payload>", 2},
        {"<payload><tool_index>4</tool_index></payload>", 2},
        {"<handle_disp_type>abc</handle_disp_type>", 2},
        {"<handle_disp_type>0", 2},
        {"<handle_disp_type></handle_disp_type>", 0}, // the settings text's empty value
        {"<handle_disp_type>1</handle_disp_type>", 1},
        {"<handle_disp_type>99999</handle_disp_type>", 32767},
        {"<handle_disp_type>-99999</handle_disp_type>", -32768},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ctrlr->readParams(c.payload), 1) << c.payload;
        EXPECT_EQ(g().circularSegs.handleDispType, c.expected) << c.payload;
    }
    g().circularSegs.handleDispType = 2;
    SettingsWriter again;
    ASSERT_EQ(ctrlr->writeParams(again), kCCNoErr);
    EXPECT_EQ(again.text(), "<handle_disp_type>2</handle_disp_type>");
}

} // namespace
} // namespace segmenttest
