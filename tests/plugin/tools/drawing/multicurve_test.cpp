// Multi-Curve through PluginMain: clicked and dragged segments, the smooth continuation with Shift, moving
// the new anchor with Alt, the control polygon shown while dragging, continuing a path, closing, the anchor
// limit and undo per press.
#include "DrawingToolFixture.h"

#include "tools/drawing/DrawingTools.h"

namespace drawingtest {
namespace {

class MultiCurve : public DrawingToolTest {
  protected:
    void SetUp() override { start("Multi-Curve tool"); }
};

TEST_F(MultiCurve, ClicksAndDragsShapeTheSegments)
{
    EXPECT_EQ(g().serialCurve.handleDispDrag, 1) << "the default shows the control polygon";
    click({0, 0});
    click({100, 0});
    const ObjectId path = drawn();
    auto s = segs(path);
    ASSERT_EQ(s.size(), 2u);
    expectPoint(s[0].out, {75, 0}, "a quarter chord before the new anchor");
    expectPoint(s[1].in, {125, 0}, "and after it");
    expectPoint(s[1].out, s[1].anchor, "new out retracted");
    EXPECT_EQ(s[1].corner, kCornerAnchor);

    const auto before = snapshot();
    ASSERT_EQ(host.mouseDown({200, 0}), kCCNoErr);
    ASSERT_EQ(host.mouseDrag({160, 60}), kCCNoErr);
    // The control polygon of the new segment, while dragging.
    const minihost::Art* polygon = tempArt();
    ASSERT_NE(polygon, nullptr);
    ASSERT_EQ(polygon->segments.size(), 4u);
    expectPoint(polygon->segments[0].anchor, {100, 0}, "polygon from the last anchor");
    expectPoint(polygon->segments[1].anchor, {135, 60}, "its out handle");
    expectPoint(polygon->segments[3].anchor, {200, 0}, "to the new anchor");
    ASSERT_EQ(host.mouseDrag({150, 50}), kCCNoErr);
    ASSERT_EQ(host.mouseUp({150, 50}), kCCNoErr);
    EXPECT_EQ(tempArt(), nullptr);
    s = segs(path);
    ASSERT_EQ(s.size(), 3u);
    expectPoint(s[1].out, {125, 50}, "w = (25, 0) before the drag point");
    expectPoint(s[2].in, {175, 50}, "and after it");
    EXPECT_EQ(paths().size(), 1u) << "no feedback left behind";
    ASSERT_TRUE(host.undo());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(MultiCurve, ShiftContinuesSmoothly)
{
    panel(kMultiCurveSlot, "<handle_disp_drag>0</handle_disp_drag>");
    const ObjectId path = addPath("M 0,0 C 50,50 60,0 100,0");
    press({100, 0}, {}); // picks the last anchor: the drawing continues this path
    ASSERT_EQ(host.mouseDown({200, 100}, kShift), kCCNoErr);
    EXPECT_EQ(tempArt(), nullptr) << "no control polygon when switched off";
    ASSERT_EQ(host.mouseDrag({150, 0}, kShift), kCCNoErr);
    ASSERT_EQ(host.mouseUp({150, 0}, kShift), kCCNoErr);
    const auto& s = segs(path);
    ASSERT_EQ(s.size(), 3u);
    expectPoint(s[1].out, {150, 0}, "on the arriving horizontal tangent");
    expectPoint(s[2].in, {200, 50}, "half a chord along the chord's direction", 1e-9);
    EXPECT_EQ(s[1].corner, kSmoothAnchor);
}

TEST_F(MultiCurve, AltDragMovesTheNewAnchor)
{
    click({0, 0});
    ASSERT_EQ(host.mouseDown({100, 0}), kCCNoErr);
    ASSERT_EQ(host.mouseDrag({110, 20}, kAlt), kCCNoErr);
    ASSERT_EQ(host.mouseDrag({120, 40}, kAlt), kCCNoErr);
    ASSERT_EQ(host.mouseUp({120, 40}, kAlt), kCCNoErr);
    const auto& s = segs(drawn());
    ASSERT_EQ(s.size(), 2u);
    expectPoint(s[1].anchor, {120, 40}, "moved with the mouse");
    const RealPoint w = polarPoint(pointDistance({0, 0}, {120, 40}) / 4, pointAngle({0, 0}, {120, 40}));
    expectPoint(s[0].out, subtractPoints({120, 40}, w), "handles follow the new position");
    expectPoint(s[1].in, addPoints({120, 40}, w), "handles follow the new position");
}

TEST_F(MultiCurve, ContinuesFromTheFirstAnchorAndCloses)
{
    const ObjectId path = addPath("M 0,0 L 100,0 L 100,100");
    click({0, 0}); // the first anchor: reversed so that drawing goes on from it
    expectPoint(anchors(path).back(), {0, 0}, "reversed");
    click({-100, 50});
    EXPECT_EQ(segs(path).size(), 4u);
    click({100, 100}); // back on the other end: the path closes
    EXPECT_TRUE(doc->get(path)->closed);
    EXPECT_EQ(segs(path).size(), 4u);
    // Three clicks ending on the first anchor make a two-anchor closed path.
    doc->deselectAll();
    click({300, 0});
    click({400, 0});
    click({300, 0});
    EXPECT_TRUE(doc->get(drawn())->closed);
    EXPECT_EQ(segs(drawn()).size(), 2u);
}

TEST_F(MultiCurve, APathAtTheAnchorLimitIsRefusedUntouched)
{
    std::string text = "M 0,0";
    for (int i = 1; i < kCCMaxPathSegments; ++i)
        text += " L " + std::to_string(i) + ",0";
    const ObjectId full = addPath(text);
    click({kCCMaxPathSegments - 1.0, 0}); // picks the last anchor
    const auto before = snapshot();
    // The plug-in answers the host 0 whatever its handler met: the refusal shows in the document alone.
    EXPECT_EQ(host.mouseDown({40000, 50}), kCCNoErr);
    host.mouseUp({40000, 50});
    EXPECT_EQ(segs(full).size(), std::size_t(kCCMaxPathSegments));
    EXPECT_EQ(snapshot(), before);
}

} // namespace
} // namespace drawingtest
