// Convert-to-Arc, Parallelogram Ovalization and Semi Ovalization, pressed through PluginMain on minihost
// documents. The arcs' fidelity to their ellipses across angles and sizes is checked on plain records in
// segmentarcs_test; here the presses, the windows, the modifiers, the settings and the undo.
#include "plugin/tools/segment/SegmentToolFixture.h"
#include "tools/framework/ToolCtrlr.h"

namespace segmenttest {
namespace {

constexpr const char* kConvert = "Convert-to-Arc tool";
constexpr const char* kParallelogram = "Parallelogram Ovalization tool";
constexpr const char* kSemi = "Semi Ovalization tool";
constexpr double kK = 0.5522848;
constexpr int kSemiSlot = 9;

// PA (0,100), A (50,100), B (100,50), NB (100,0): the curve A -> B (curve 2) is the chord of the right corner
// at (100,100), 50 from both anchors.
constexpr const char* kCorner = "M 0,100 L 50,100 L 100,50 L 100,0";

// The largest |distance to centre - r| / r along the curve from anchor `from` to anchor `to`.
double circleDeviation(const std::vector<CCPathSegment>& s, std::size_t from, std::size_t to, const RealPoint& centre,
                       double r)
{
    double worst = 0;
    for (int k = 0; k <= 64; ++k) {
        const RealPoint p = bezierPoint(s[from].anchor, s[from].out, s[to].in, s[to].anchor, k / 64.0);
        worst = std::max(worst, std::fabs(pointDistance(p, centre) - r) / r);
    }
    return worst;
}

class Ovalization : public SegmentToolTest {
  protected:
    void SetUp() override { start(kConvert); }
    EllipseSegSettings& semi() { return g().ellipseSeg; }

    std::string params()
    {
        SettingsWriter out;
        EXPECT_EQ(createToolCtrlr(kSemiSlot)->writeParams(out), kCCNoErr);
        return out.text();
    }
};

// A click on the chord of a right corner between two corner anchors makes the quarter circle into the corner;
// with Shift, the quarter about the corner, both anchors corners. The pointer does not matter, Shift does,
// and one undo restores the path bit for bit.
TEST_F(Ovalization, ConvertToArcQuarterCircles)
{
    const ObjectId id = addPath(kCorner);
    const auto original = numbers(id);
    ASSERT_EQ(host.mouseDown({75, 75}), kCCNoErr);
    for (const auto& [pointer, shift] : std::vector<std::pair<RealPoint, bool>>{
             {{75, 75}, false}, {{10, -60}, false}, {{30, 30}, true}, {{300, 75}, false}}) {
        SCOPED_TRACE(testing::Message() << pointer.x << "," << pointer.y << (shift ? " shift" : ""));
        if (pointer.x != 75) {
            ASSERT_EQ(host.mouseDrag(pointer, shift ? kShift : 0), kCCNoErr);
        }
        const auto& s = segs(id);
        if (!shift) {
            expectPoint(s[1].out, {50 + 50 * kK, 100}, "A's handle towards the corner", 1e-12);
            expectPoint(s[2].in, {100, 50 + 50 * kK}, "B's handle towards the corner", 1e-12);
            EXPECT_LE(circleDeviation(s, 1, 2, {50, 50}, 50), 3e-4);
        } else {
            expectPoint(s[1].out, {50, 100 - 50 * kK}, "A's handle along corner -> B", 1e-12);
            expectPoint(s[2].in, {100 - 50 * kK, 50}, "B's handle along corner -> A", 1e-12);
            EXPECT_LE(circleDeviation(s, 1, 2, {100, 100}, 50), 3e-4);
        }
        EXPECT_EQ(s[1].corner, kCornerAnchor);
        EXPECT_EQ(s[2].corner, kCornerAnchor);
        EXPECT_TRUE(pointsEqual(s[1].in, s[1].anchor));
        EXPECT_TRUE(pointsEqual(s[2].out, s[2].anchor));
    }
    ASSERT_EQ(host.mouseUp({300, 75}), kCCNoErr);
    EXPECT_EQ(selection(id), (std::vector<std::int16_t>{1, 1, 1, 1}));
    ASSERT_TRUE(host.undo());
    EXPECT_EQ(numbers(id), original);
}

// The window needs four anchors and a neighbour on both sides: an open path's first and last curves and a
// three-anchor path are left alone; the closing curve of a closed path takes its neighbours across anchor 0.
TEST_F(Ovalization, ConvertToArcWindows)
{
    const ObjectId open = addPath(kCorner);
    const ObjectId three = addPath("M 200,100 L 250,100 L 300,50");
    const auto openBefore = numbers(open), threeBefore = numbers(three);
    for (const RealPoint& at : {RealPoint{25, 100}, RealPoint{100, 25}, RealPoint{275, 75}})
        press(at, {});
    EXPECT_EQ(numbers(open), openBefore);
    EXPECT_EQ(numbers(three), threeBefore);

    // A closed square with its corners cut: the closing curve from (0, 40) to (40, 0) is curve 0.
    const ObjectId cut = addPath("M 40,-200 L 160,-200 L 200,-160 L 200,-40 L 160,0 L 40,0 L 0,-40 L 0,-160 Z");
    press({20, -180}, {}); // the cut between (0,-160) and (40,-200): curve 0, from the last anchor to anchor 0
    const auto& s = segs(cut);
    expectPoint(s[7].out, {0, -160 - 40 * kK}, "the last anchor's handle down its side", 1e-9);
    expectPoint(s[0].in, {40 - 40 * kK, -200}, "anchor 0's handle along its side", 1e-9);
    EXPECT_LE(circleDeviation(s, 7, 0, {40, -160}, 40), 3e-4);
}

// Dragging an anchor moves it with both handles to the pointer, which snaps to another object's points but
// not to the dragged path's old shape. Option deletes an anchor or inserts one on a curve; the drag after it
// does nothing.
TEST_F(Ovalization, ConvertToArcAnchorsAndOption)
{
    const ObjectId id = addPath("M 0,100 L 50,100 C 70,100 100,80 100,50 L 100,0");
    addPath("M 300,300 L 380,300", 0);
    const auto original = numbers(id);
    press({100, 50}, {{101.5, 52}});
    expectPoint(segs(id)[2].anchor, {101.5, 52}, "within the tolerance of its own old place");
    expectPoint(segs(id)[2].in, {101.5, 82}, "its handle moved with it");
    ASSERT_TRUE(host.undo());
    press({100, 50}, {{140, 90}, {298, 301}});
    expectPoint(segs(id)[2].anchor, {300, 300}, "snapped to the other path's anchor");
    ASSERT_TRUE(host.undo());
    ASSERT_EQ(numbers(id), original);

    pressHolding(kAlt, curvePoint(id, 1, 2, 0.5), {{200, 200}});
    EXPECT_EQ(segs(id).size(), 5u);
    ASSERT_TRUE(host.undo());
    pressHolding(kAlt, {50, 100}, {{200, 200}});
    EXPECT_EQ(segs(id).size(), 3u);
    ASSERT_TRUE(host.undo());
    EXPECT_EQ(numbers(id), original);
}

// Parallel tangents: the quarter ellipse into the corner at the foot of the perpendicular from B on A's
// tangent; a foot behind A gives the inverse form without Shift; meeting tangents are left to Convert-to-Arc.
TEST_F(Ovalization, ParallelogramOvalization)
{
    use(kParallelogram);
    struct Case {
        const char* what;
        const char* path;
        std::int32_t modifiers;
        RealPoint aOut, bIn;
    };
    // PA (0,0) -> A (100,0) heads right; B (bx, 50) continues leftwards to NB, parallel to it.
    const Case cases[] = {
        {"foot (130, 0) ahead of A", "M 0,0 L 100,0 L 130,50 L 30,50", 0, {100 + 30 * kK, 0}, {130, 50 - 50 * kK}},
        {"the same with Shift", "M 0,0 L 100,0 L 130,50 L 30,50", kShift, {100, 50 * kK}, {130 - 30 * kK, 50}},
        {"foot (70, 0) behind A", "M 0,0 L 100,0 L 70,50 L -30,50", 0, {100, 50 * kK}, {70 + 30 * kK, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ObjectId id = addPath(c.path);
        const auto original = numbers(id);
        const RealPoint at = curvePoint(id, 1, 2, 0.5);
        pressHolding(c.modifiers, at, {{at.x + 40, at.y - 10}});
        const auto& s = segs(id);
        expectPoint(s[1].out, c.aOut, "A's handle", 1e-9);
        expectPoint(s[2].in, c.bIn, "B's handle", 1e-9);
        EXPECT_EQ(s[2].corner, kCornerAnchor);
        ASSERT_TRUE(host.undo());
        EXPECT_EQ(numbers(id), original);
        doc->dispose(id);
    }
    const ObjectId corner = addPath(kCorner);
    const auto original = numbers(corner);
    pressHolding(kAlt, {75, 75}, {});
    press({100, 50}, {{150, 150}});
    EXPECT_EQ(numbers(corner), original) << "tangents that meet, no Option action, no anchor drag";
}

// Snap style, step 0.2: half a half chord away gives 0.4, the other side -0.4; the drag never adds more than
// the one apex anchor; the label and the panel show the ratio.
TEST_F(Ovalization, SemiOvalizationSnapsTheHeight)
{
    use(kSemi);
    semi().opeStyle = 1;
    const ObjectId id = addPath("M 0,0 L 100,0 L 100,-80");
    const auto original = numbers(id);
    ASSERT_EQ(host.mouseDown({50, 0}), kCCNoErr);
    EXPECT_EQ(g().labelActive, 1);
    ASSERT_EQ(segs(id).size(), 4u) << "k 0: the apex on the chord";
    for (const auto& [pointer, k] : std::vector<std::pair<RealPoint, double>>{
             {{55, 25}, 0.4}, {{60, -25}, -0.4}, {{50, 1.5}, 0}, {{50, 95}, 1.8}, {{40, 25}, 0.4}}) {
        SCOPED_TRACE(k);
        ASSERT_EQ(host.mouseDrag(pointer), kCCNoErr);
        const auto& s = segs(id);
        ASSERT_EQ(s.size(), 4u);
        expectPoint(s[1].anchor, {50, 50 * k}, "the apex", 1e-12);
        expectPoint(s[1].in, {50 - 50 * kK, 50 * k}, "the apex's handles along the chord", 1e-12);
        expectPoint(s[0].out, {0, 50 * k * kK}, "A's handle across the chord", 1e-12);
        expectPoint(s[2].in, {100, 50 * k * kK}, "B's handle across the chord", 1e-12);
        EXPECT_TRUE(pointsEqual(s[2].out, s[2].anchor)) << "B's other handle stays";
        EXPECT_NEAR(semi().lastRatio, k, 1e-12);
    }
    ASSERT_EQ(host.mouseUp({40, 25}), kCCNoErr);
    EXPECT_TRUE(printed("label 180 %"));
    EXPECT_TRUE(printed("label 40 %"));
    EXPECT_NE(params().find("<curr_info>40 %</curr_info>"), std::string::npos) << params();
    EXPECT_EQ(selection(id), (std::vector<std::int16_t>{1, 1, 1, 1}));
    ASSERT_TRUE(host.undo());
    EXPECT_EQ(numbers(id), original);
}

// Fixed style: a half circle on the outside of the path whichever way it runs (the host's signed area decides),
// on the inside with Shift; the closing curve's apex becomes anchor 0. A free-style click leaves the apex on the
// chord, and a chord too short or a path at the anchor limit is left alone.
TEST_F(Ovalization, SemiOvalizationFixedSidesAndLimits)
{
    use(kSemi);
    semi().opeStyle = 2;
    struct Case {
        const char* what;
        const char* path;
        std::int32_t modifiers;
        RealPoint click;
        std::size_t apexIndex;
        RealPoint apex;
    };
    const Case cases[] = {
        {"clockwise square, bottom edge", "M 0,0 L 0,100 L 100,100 L 100,0 Z", 0, {50, 0}, 0, {50, -50}},
        {"counter-clockwise square, bottom edge", "M 0,0 L 100,0 L 100,100 L 0,100 Z", 0, {50, 0}, 1, {50, -50}},
        {"counter-clockwise with Shift: inside", "M 0,0 L 100,0 L 100,100 L 0,100 Z", kShift, {50, 0}, 1, {50, 50}},
        {"clockwise with Shift: inside", "M 0,0 L 0,100 L 100,100 L 100,0 Z", kShift, {50, 0}, 0, {50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ObjectId id = addPath(c.path);
        pressHolding(c.modifiers, c.click, {{c.click.x + 30, c.click.y + 70}});
        const auto& s = segs(id);
        ASSERT_EQ(s.size(), 5u);
        expectPoint(s[c.apexIndex].anchor, c.apex, "apex", 1e-12);
        const std::size_t from = (c.apexIndex + 4) % 5, to = (c.apexIndex + 1) % 5;
        EXPECT_LE(circleDeviation(s, from, c.apexIndex, {50, 0}, 50), 3e-4);
        EXPECT_LE(circleDeviation(s, c.apexIndex, to, {50, 0}, 50), 3e-4);
        doc->dispose(id);
    }

    semi().opeStyle = 0;
    const ObjectId line = addPath("M 0,300 L 100,300");
    press({30, 300}, {});
    ASSERT_EQ(segs(line).size(), 3u);
    expectPoint(segs(line)[1].anchor, {50, 300}, "free click: the apex at the chord's middle");

    // Zoomed in far enough for the click to find the curve between anchors 0.0015 apart.
    const ObjectId dot = addPath("M 500,300 L 500.0015,300");
    const auto dotBefore = numbers(dot);
    host.impl().hitTolerance = 0.1;
    ASSERT_EQ(host.setZoom(640), kCCNoErr);
    ASSERT_EQ(host.mouseDown({500.00075, 300}), kCCNoErr);
    EXPECT_EQ(g().toolHit.part, HitPart::Curve);
    ASSERT_EQ(host.mouseDrag({500.00075, 300.01}), kCCNoErr);
    ASSERT_EQ(host.mouseUp({500.00075, 300.01}), kCCNoErr);
    EXPECT_EQ(numbers(dot), dotBefore);
    ASSERT_EQ(host.setZoom(1), kCCNoErr);
    host.impl().hitTolerance = 4;

    PathSpec zigzag;
    for (int i = 0; i < kCCMaxPathSegments; ++i) {
        const CCRealPoint p{i * 10.0, 1000 + (i % 2) * 5.0};
        zigzag.segments.push_back(CCPathSegment{p, p, p, 1});
    }
    const ObjectId full = addPath(zigzag);
    const auto fullBefore = numbers(full);
    press({15, 1002.5}, {{15, 1030}});
    EXPECT_EQ(numbers(full), fullBefore) << "no room for the apex";
}

// Panel text: percentages out, fractions in; values beyond the panel's ranges are brought into them, garbage
// and missing fields keep the values.
TEST_F(Ovalization, SemiOvalizationPanel)
{
    const auto ctrlr = createToolCtrlr(kSemiSlot);
    SettingsWriter low, high;
    ctrlr->writeMinValues(low);
    ctrlr->writeMaxValues(high);
    EXPECT_EQ(low.text(), "<snap_height_ratio>0</snap_height_ratio><fixed_height_ratio>-4000</fixed_height_ratio>");
    EXPECT_EQ(high.text(), "<snap_height_ratio>4000</snap_height_ratio><fixed_height_ratio>4000</fixed_height_ratio>");
    EXPECT_EQ(params(), "<ope_style>0</ope_style><snap_height_ratio>20</snap_height_ratio>"
                        "<fixed_height_ratio>100</fixed_height_ratio><curr_info>0 %</curr_info>");
    EXPECT_EQ(
        ctrlr->readParams("<payload><tool_index>9</tool_index><ope_style>2</ope_style>"
                          "<snap_height_ratio>12.5</snap_height_ratio><fixed_height_ratio>-150</fixed_height_ratio>"
                          "<extra>1</extra></payload>"),
        1);
    EXPECT_EQ(semi().opeStyle, 2);
    EXPECT_DOUBLE_EQ(semi().snapHeightRatio, 0.125);
    EXPECT_DOUBLE_EQ(semi().fixedHeightRatio, -1.5);
    ctrlr->readParams("<snap_height_ratio>-5</snap_height_ratio><fixed_height_ratio>1e300</fixed_height_ratio>");
    EXPECT_DOUBLE_EQ(semi().snapHeightRatio, 0);
    EXPECT_DOUBLE_EQ(semi().fixedHeightRatio, 40);
    ctrlr->readParams("<ope_style>x</ope_style><snap_height_ratio>nan</snap_height_ratio><fixed_height_ratio>");
    EXPECT_EQ(semi().opeStyle, 2);
    EXPECT_DOUBLE_EQ(semi().snapHeightRatio, 0);
    EXPECT_DOUBLE_EQ(semi().fixedHeightRatio, 40);
    EXPECT_EQ(params(), "<ope_style>2</ope_style><snap_height_ratio>0</snap_height_ratio>"
                        "<fixed_height_ratio>4000</fixed_height_ratio><curr_info>0 %</curr_info>");

    // A snap step of 0 writes nothing, whatever the drag.
    use(kSemi);
    semi().opeStyle = 1;
    const ObjectId id = addPath("M 0,0 L 100,0");
    const auto before = numbers(id);
    press({50, 0}, {{50, 40}});
    EXPECT_EQ(numbers(id), before);
}

} // namespace
} // namespace segmenttest
