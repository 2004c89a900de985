// Horizontal and Vertical Straightener, pressed through PluginMain on minihost documents.
#include "plugin/tools/segment/SegmentToolFixture.h"
#include "tools/framework/ToolCtrlr.h"

#include <cstring>
#include <tuple>

namespace segmenttest {
namespace {

constexpr const char* kHorizontal = "Horizontal Straightener tool";
constexpr const char* kVertical = "Vertical Straightener tool";

// Anchors 0 (-50,-20), 1 (0,0) with both handles, 2 (100,60) with both handles, 3 (150,100): the curve from
// 1 to 2 is curve 2.
constexpr const char* kWave = "M -50,-20 C -30,-20 -20,0 0,0 C 20,40 60,60 100,60 C 120,60 140,80 150,100";

class Straighteners : public SegmentToolTest {
  protected:
    void SetUp() override { start(kHorizontal); }

    // Curve 2 of the wave as a line along the axis through `through`; the rest of the path as it was.
    void expectStraightened(ObjectId id, const std::vector<CCPathSegment>& before, bool horizontal,
                            const RealPoint& through)
    {
        const auto& s = segs(id);
        ASSERT_EQ(s.size(), before.size());
        for (std::size_t i : {std::size_t(0), std::size_t(3)})
            EXPECT_EQ(std::memcmp(&s[i], &before[i], sizeof(CCPathSegment)), 0) << "anchor " << i << " stays";
        for (std::size_t i : {std::size_t(1), std::size_t(2)}) {
            const double across = horizontal ? s[i].anchor.y : s[i].anchor.x;
            const double along = horizontal ? s[i].anchor.x : s[i].anchor.y;
            EXPECT_EQ(across, horizontal ? through.y : through.x) << "anchor " << i;
            EXPECT_EQ(along, horizontal ? before[i].anchor.x : before[i].anchor.y) << "anchor " << i;
            EXPECT_EQ(s[i].corner, kCornerAnchor);
        }
        EXPECT_TRUE(pointsEqual(s[1].out, s[1].anchor)) << "the curve's handles retract";
        EXPECT_TRUE(pointsEqual(s[2].in, s[2].anchor));
        // The outer handles moved with their anchors.
        const RealPoint in1 = subtractPoints(s[1].in, s[1].anchor),
                        was1 = subtractPoints(before[1].in, before[1].anchor);
        const RealPoint out2 = subtractPoints(s[2].out, s[2].anchor),
                        was2 = subtractPoints(before[2].out, before[2].anchor);
        expectPoint(in1, was1, "anchor 1's in handle keeps its offset", 1e-12);
        expectPoint(out2, was2, "anchor 2's out handle keeps its offset", 1e-12);
    }
};

// A click straightens at once through the clicked point; Shift swaps the axis; every anchor ends selected
// and one undo restores the path bit for bit.
TEST_F(Straighteners, ClickStraightensThroughTheClickedPoint)
{
    struct Case {
        const char* tool;
        std::int32_t modifiers;
        bool horizontal;
    };
    const Case cases[] = {
        {kHorizontal, 0, true}, {kHorizontal, kShift, false}, {kVertical, 0, false}, {kVertical, kShift, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + (c.modifiers ? " with Shift" : ""));
        use(c.tool);
        const ObjectId id = addPath(kWave);
        const auto before = segs(id);
        const auto original = numbers(id);
        const RealPoint at = curvePoint(id, 1, 2, 0.4);
        pressHolding(c.modifiers, at, {});
        EXPECT_LT(pointDistance(g().pressPoint, at), 1e-6) << "the hit point is the clicked point on the curve";
        expectStraightened(id, before, c.horizontal, g().pressPoint);
        EXPECT_EQ(selection(id), (std::vector<std::int16_t>{1, 1, 1, 1}));
        ASSERT_TRUE(host.undo());
        EXPECT_EQ(numbers(id), original);
        doc->dispose(id);
    }
}

// A curve whose anchors already share the coordinate along the axis would become a line of no length: left
// alone. So is a curve 0 of an open path, which does not exist.
TEST_F(Straighteners, CurvesThatCannotTakeTheAxisStayAsTheyAre)
{
    const ObjectId upright = addPath("M 300,0 C 340,30 260,70 300,100");
    const ObjectId flat = addPath("M 400,0 C 430,40 470,-40 500,0");
    for (const auto& [tool, id, at] : std::vector<std::tuple<const char*, ObjectId, RealPoint>>{
             {kHorizontal, upright, curvePoint(upright, 0, 1, 0.5)}, {kVertical, flat, curvePoint(flat, 0, 1, 0.3)}}) {
        SCOPED_TRACE(tool);
        use(tool);
        const auto before = numbers(id);
        press(at, {{at.x + 20, at.y + 20}});
        EXPECT_EQ(numbers(id), before);
    }
}

// Dragging moves the line with the pointer from the press's state at every step, also by less than the hit
// tolerance (the pressed path's old shape, which each step reverts to, draws no snap), and snaps to another
// object's centre point. One undo restores the press's state.
TEST_F(Straighteners, DragMovesTheLineWithThePointer)
{
    const ObjectId id = addPath(kWave);
    const ObjectId square = addPath("M 200,200 L 240,200 L 240,240 L 200,240 Z", 0);
    const auto before = segs(id);
    const auto original = numbers(id);
    const RealPoint at = curvePoint(id, 1, 2, 0.5);
    ASSERT_EQ(host.mouseDown(at), kCCNoErr);
    struct Step {
        RealPoint pointer;
        double y;
    };
    const Step steps[] = {
        {{at.x + 1, at.y + 2}, at.y + 2},     // within the tolerance of the old curve
        {{at.x, at.y - 1.5}, at.y - 1.5},     // and of the line the last step drew
        {{at.x + 40, at.y + 70}, at.y + 70},  // far off
        {{221.5, 219}, 220},                  // onto the square's centre point
        {{at.x - 3, at.y + 0.5}, at.y + 0.5}, // back near the press
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.pointer.x << "," << step.pointer.y);
        ASSERT_EQ(host.mouseDrag(step.pointer), kCCNoErr);
        expectStraightened(id, before, true, {0, step.y});
        EXPECT_EQ(segs(id)[1].anchor.y, step.y);
    }
    ASSERT_EQ(host.mouseUp(steps[4].pointer), kCCNoErr);
    ASSERT_TRUE(host.undo());
    EXPECT_EQ(numbers(id), original);
    EXPECT_EQ(doc->get(square)->segments.size(), 4u);
}

// A grabbed anchor moves across the axis only, with its handles, from its first drag step on (also by less
// than the tolerance); near another object's anchor the pointer snaps to it.
TEST_F(Straighteners, AnchorDragAcrossTheAxis)
{
    use(kVertical);
    const ObjectId id = addPath(kWave);
    const ObjectId other = addPath("M 180,300 L 260,300", 0);
    const auto before = segs(id);
    const auto original = numbers(id);
    const auto expectAnchorAtX = [&](double x) {
        const auto& s = segs(id);
        EXPECT_EQ(s[2].anchor.x, x);
        EXPECT_EQ(s[2].anchor.y, 60) << "the other coordinate stays";
        EXPECT_DOUBLE_EQ(s[2].in.x - s[2].anchor.x, before[2].in.x - before[2].anchor.x);
        EXPECT_DOUBLE_EQ(s[2].out.x - s[2].anchor.x, before[2].out.x - before[2].anchor.x);
        EXPECT_EQ(s[2].in.y, before[2].in.y);
        for (std::size_t i : {std::size_t(0), std::size_t(1), std::size_t(3)})
            EXPECT_EQ(std::memcmp(&s[i], &before[i], sizeof(CCPathSegment)), 0);
    };
    press({100, 60}, {{102, 61}});
    expectAnchorAtX(102);
    ASSERT_TRUE(host.undo());
    press({100, 60}, {{130, 20}, {178.5, 301}});
    expectAnchorAtX(180);
    ASSERT_TRUE(host.undo());
    EXPECT_EQ(numbers(id), original);
    EXPECT_EQ(doc->get(other)->segments[0].anchor.x, 180);
}

// Option deletes a clicked anchor and inserts one on a clicked curve instead of straightening; the drag then
// does nothing. Shift with Option on a curve does nothing at the press, and the drag straightens vertically.
TEST_F(Straighteners, OptionClicks)
{
    const ObjectId id = addPath(kWave);
    const auto before = segs(id);
    const auto original = numbers(id);
    const RealPoint at = curvePoint(id, 1, 2, 0.5);
    ASSERT_EQ(host.mouseDown(at, kAlt), kCCNoErr);
    ASSERT_EQ(host.mouseDrag({at.x, at.y + 30}, kAlt), kCCNoErr);
    ASSERT_EQ(host.mouseUp({at.x, at.y + 30}, kAlt), kCCNoErr);
    ASSERT_EQ(segs(id).size(), 5u) << "an anchor inserted";
    EXPECT_LT(pointDistance(segs(id)[2].anchor, at), 1e-6) << "on the curve, which keeps its shape";
    ASSERT_TRUE(host.undo());
    pressHolding(kAlt, {150, 100}, {{170, 120}});
    EXPECT_EQ(segs(id).size(), 3u) << "anchor 3 deleted";
    ASSERT_TRUE(host.undo());
    ASSERT_EQ(numbers(id), original);

    ASSERT_EQ(host.mouseDown(at, kShift | kAlt), kCCNoErr);
    EXPECT_EQ(numbers(id), original);
    ASSERT_EQ(host.mouseDrag({at.x + 25, at.y + 25}, kShift | kAlt), kCCNoErr);
    ASSERT_EQ(host.mouseUp({at.x + 25, at.y + 25}, kShift | kAlt), kCCNoErr);
    expectStraightened(id, before, false, {at.x + 25, 0});
}

// The closing curve of a closed path, paths in groups and compound paths are straightened; locked, hidden and
// unselected ones are not.
TEST_F(Straighteners, WhichCurvesAreStraightened)
{
    const ObjectId triangle = addPath("M 0,0 L 100,0 L 50,80 Z");
    press({25, 40}, {});
    const auto& t = segs(triangle);
    EXPECT_EQ(t[0].anchor.y, 40);
    EXPECT_EQ(t[2].anchor.y, 40);
    EXPECT_EQ(t[0].anchor.x, 0);
    EXPECT_EQ(t[2].anchor.x, 50);
    EXPECT_EQ(t[1].anchor.y, 0) << "anchor 1 stays";

    const ObjectId group = doc->create(kCCGroupArt, kCCPlaceInsideOnTop, 0);
    const ObjectId compound = doc->create(kCCCompoundPathArt, kCCPlaceInsideOnTop, 0);
    struct Case {
        ObjectId id;
        double y;
        bool edited;
    };
    const Case cases[] = {
        {addPath("M 300,0 L 400,20", kCCArtSelected, group), 0, true},
        {addPath("M 300,100 L 400,120", kCCArtSelected, compound), 100, true},
        {addPath("M 300,200 L 400,220", 0), 200, false},
        {addPath("M 300,300 L 400,320", kCCArtSelected | kCCArtLocked), 300, false},
        {addPath("M 300,400 L 400,420", kCCArtSelected | kCCArtHidden), 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        const auto before = numbers(c.id);
        press({350, c.y + 10}, {});
        EXPECT_EQ(numbers(c.id) != before, c.edited);
        if (c.edited) {
            EXPECT_EQ(segs(c.id)[0].anchor.y, c.y + 10);
            EXPECT_EQ(segs(c.id)[1].anchor.y, c.y + 10);
        }
    }
}

// At the host's anchor limit the straightener still straightens, and its Option-click insertion is refused
// without changing anything.
TEST_F(Straighteners, AtTheAnchorLimit)
{
    PathSpec zigzag;
    for (int i = 0; i < kCCMaxPathSegments; ++i) {
        const CCRealPoint p{i * 10.0, (i % 2) * 5.0};
        zigzag.segments.push_back(CCPathSegment{p, p, p, 1});
    }
    const ObjectId id = addPath(zigzag);
    const auto before = numbers(id);
    const RealPoint at{15, 2.5}; // the middle of curve 2, from (10, 5) to (20, 0)
    pressHolding(kAlt, at, {});
    EXPECT_EQ(numbers(id), before) << "no room for one more anchor";
    press(at, {});
    ASSERT_EQ(segs(id).size(), std::size_t(kCCMaxPathSegments));
    EXPECT_EQ(segs(id)[1].anchor.y, 2.5);
    EXPECT_EQ(segs(id)[2].anchor.y, 2.5);
}

// The tools have no settings: nothing to show, and any payload is taken without effect.
TEST_F(Straighteners, NoSettings)
{
    for (int slot : {5, 6}) {
        const auto ctrlr = createToolCtrlr(slot);
        SettingsWriter low, high, params;
        ctrlr->writeMinValues(low);
        ctrlr->writeMaxValues(high);
        EXPECT_EQ(ctrlr->writeParams(params), kCCNoErr);
        EXPECT_EQ(low.text() + high.text() + params.text(), "");
        EXPECT_EQ(ctrlr->readParams("<payload><x>garbage</x>"), 1);
    }
}

} // namespace
} // namespace segmenttest
