// Multi-Arc through PluginMain: the straight first segment, three-point first arcs, tangent arcs and
// tangent segments, the start direction, the radius and sweep locks, continuing a path, closing, and the
// degenerate clicks that draw nothing. Arcs are checked against the circle they must lie on.
#include "DrawingToolFixture.h"

#include "plugin/geometry/ArcCheck.h"

#include "tools/drawing/DrawingTools.h"

namespace drawingtest {
namespace {

using arccheck::Circle;

class MultiArc : public DrawingToolTest {
  protected:
    void SetUp() override { start("Multi-Arc tool"); }
    void settings(const std::string& fields) { panel(kMultiArcSlot, fields); }

    // The arc from anchor `from` to anchor `to` keeps to the circle and sweeps `degrees` in all.
    void expectArc(ObjectId id, std::size_t from, std::size_t to, const Circle& circle, double degrees)
    {
        const auto& s = segs(id);
        ASSERT_LT(to, s.size());
        double sweep = 0;
        for (std::size_t i = from; i < to; ++i) {
            EXPECT_LT(arccheck::radialError(s[i], s[i + 1], circle), 3e-4) << "piece " << i;
            sweep += arccheck::sweepAbout(s[i], s[i + 1], circle.centre);
        }
        EXPECT_NEAR(sweep / kDeg, degrees, 1e-6);
    }
};

TEST_F(MultiArc, TwoClicksMakeASegmentAndATangentArcFollows)
{
    click({0, 0});
    click({100, 0});
    const ObjectId path = drawn();
    expectAnchors(path, {{0, 0}, {100, 0}}, "straight first segment");
    click({200, 100});
    expectAnchors(path, {{0, 0}, {100, 0}, {200, 100}}, "one quarter piece");
    expectArc(path, 1, 2, Circle{{100, 100}, 100}, 90);
    const auto& s = segs(path);
    EXPECT_NEAR(pointAngle(s[1].anchor, s[1].out), 0, 1e-12) << "leaves along the x axis";
    EXPECT_EQ(s[1].corner, kCornerAnchor) << "a straight side meets the arc";
    EXPECT_DOUBLE_EQ(g().serialArc.lastRadius, 100);
    EXPECT_EQ(info(kMultiArcSlot), "100 pt,  90 \xC2\xB0");
    // The next arc continues the first one smoothly.
    click({100, 200});
    EXPECT_EQ(segs(path)[2].corner, kSmoothAnchor);
    expectArc(path, 2, segs(path).size() - 1, Circle{{100, 100}, 100}, 90);
}

TEST_F(MultiArc, SecondPressDragsAThreePointArc)
{
    click({0, 0});
    press({50, 50}, {{80, 60}, {100, 0}});
    const ObjectId path = drawn();
    expectArc(path, 0, segs(path).size() - 1, Circle{{50, 0}, 50}, 180);
    expectPoint(anchors(path).front(), {0, 0}, "start");
    expectPoint(anchors(path).back(), {100, 0}, "release point");
    // Undo takes the whole press back: the start anchor alone.
    ASSERT_TRUE(host.undo());
    expectAnchors(path, {{0, 0}}, "after undo");
}

TEST_F(MultiArc, StartDirectionGivesAHalfCircleUpward)
{
    settings("<start_dir_f>1</start_dir_f><start_dir>90</start_dir>");
    click({0, 0});
    click({100, 0});
    const ObjectId path = drawn();
    ASSERT_EQ(segs(path).size(), 3u) << "two pieces of 90 degrees";
    expectArc(path, 0, 2, Circle{{50, 0}, 50}, 180);
    EXPECT_NEAR(pointAngle(segs(path)[0].anchor, segs(path)[0].out), 90 * kDeg, 1e-9);
    expectPoint(anchors(path)[1], {50, 50}, "over the top");
}

TEST_F(MultiArc, RadiusAndSweepLocks)
{
    settings("<ope_radius>2</ope_radius><fixed_radius>30</fixed_radius>");
    click({0, 0});
    click({100, 0});
    click({200, 100});
    const ObjectId path = drawn();
    const auto& s = segs(path);
    expectArc(path, 1, s.size() - 1, Circle{{100, 30}, 30}, 90);
    // The end lies on the chord towards the cursor, at 2 r sin(sweep / 2) from the anchor.
    const RealPoint end = s.back().anchor;
    EXPECT_NEAR(pointAngle({100, 0}, end), 45 * kDeg, 1e-9);
    EXPECT_NEAR(pointDistance({100, 0}, end), 60 * std::sin(45 * kDeg), 1e-9);

    doc->deselectAll();
    settings("<ope_radius>0</ope_radius><ope_angle>1</ope_angle><snap_angle>45</snap_angle>");
    click({0, 0});
    click({100, 0});
    // A cursor 100 degrees round the circle about (100, 100) makes a 90 degree arc.
    click(addPoints({100, 100}, polarPoint(100, 10 * kDeg)));
    expectArc(drawn(), 1, segs(drawn()).size() - 1, Circle{{100, 100}, 100}, 90);
    // The panel's minimum snap radius (0) leaves the radius free rather than dividing by zero.
    doc->deselectAll();
    settings("<ope_angle>0</ope_angle><ope_radius>1</ope_radius><snap_radius>0</snap_radius>");
    click({0, 0});
    click({100, 0});
    click({200, 100});
    expectArc(drawn(), 1, 2, Circle{{100, 100}, 100}, 90);
}

TEST_F(MultiArc, ShiftAppendsATangentSegmentAndOptionDrags)
{
    click({0, 0});
    click({100, 0});
    click({200, 100});
    const ObjectId path = drawn();
    click({300, 180}, kShift);
    const auto& s = segs(path);
    ASSERT_EQ(s.size(), 4u);
    expectPoint(s[3].anchor, {200, 100 + std::hypot(100, 80)}, "along the arc's end tangent (straight up)", 1e-9);
    // While dragging, Option gives the tangent segment.
    ASSERT_EQ(host.mouseDown({250, 400}), kCCNoErr);
    ASSERT_EQ(host.mouseDrag({260, 420}, kAlt), kCCNoErr);
    ASSERT_EQ(host.mouseUp({260, 420}, kAlt), kCCNoErr);
    ASSERT_EQ(segs(path).size(), 5u);
    EXPECT_NEAR(segs(path)[4].anchor.x, 200, 1e-9);
}

TEST_F(MultiArc, DegenerateClicksDrawNothing)
{
    click({0, 0});
    click({100, 0});
    const ObjectId path = drawn();
    click({300, 0}); // on the tangent line
    click({100.05, 0.05});
    expectAnchors(path, {{0, 0}, {100, 0}}, "nothing drawn");
    click({200, 100});
    EXPECT_EQ(segs(path).size(), 3u) << "the drawing goes on";
}

TEST_F(MultiArc, ClosesWhenTheChainReturnsToItsStart)
{
    click({0, 0});
    click({100, 0});
    click({100, 100}); // a half circle up to (100, 100), then a quarter back to the start
    click({0, 0});
    const ObjectId path = drawn();
    EXPECT_TRUE(doc->get(path)->closed);
    expectPoint(anchors(path).front(), {0, 0}, "start kept");
}

TEST_F(MultiArc, ContinuesFromTheFirstAnchorOfASelectedPath)
{
    const ObjectId path = addPath("M 0,0 L 100,0");
    press({0, 0}, {{-100, 100}});
    // Reversed, then an arc leaving (0, 0) along the direction from (100, 0): a quarter about (0, 100).
    expectPoint(anchors(path).front(), {100, 0}, "reversed");
    expectPoint(anchors(path).back(), {-100, 100}, "arc end");
    expectArc(path, 1, segs(path).size() - 1, Circle{{0, 100}, 100}, 90);
}

} // namespace
} // namespace drawingtest
