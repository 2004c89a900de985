// Oval Fillet and Reverse Oval Fillet: whole presses through PluginMain on minihost documents, in anchor
// mode (press on the corner, drag to the far corner of the parallelogram) and in segment mode (press on one
// curve of the corner, drag onto the other). Most cases use the corner O = (100, 100) of a square, whose
// first segment runs down to (100, 0) and whose second runs left to (0, 100).
#include "plugin/tools/corner/CornerPressFixture.h"
#include "tools/corner/CornerTools.h"
#include "tools/framework/ToolCtrlr.h"

#include <cmath>
#include <string>
#include <vector>

using namespace curvicraft;
using cornertest::ArtState;
using cornertest::bezierPoint;
using cornertest::expectPoint;
using kerneltest::parsePath;
using minihost::ObjectId;

namespace {

// A closed square whose anchor 2 is O = (100, 100): the vertical curve comes into it and the
// horizontal curve leaves it.
const char* const kSquare = "M 0,0 L 100,0 L 100,100 L 0,100 Z";
const RealPoint kO{100, 100};
// The usual cubic quarter-circle handle ratio 4(√2 - 1)/3, used here as the fraction of the way
// from an anchor to O that its handle reaches.
constexpr double kK = 0.5522848;

// The far corner of the parallelogram with len1 along the first segment and len2 along the second.
RealPoint farCorner(double len1, double len2)
{
    return RealPoint{100 - len2, 100 - len1};
}

// Returns p + k·v. With v = O - A and k = kK, this is A's expected handle.
RealPoint plus(const RealPoint& p, double k, const RealPoint& v)
{
    return RealPoint{p.x + k * v.x, p.y + k * v.y};
}

// The quarter ellipse inscribed in the parallelogram O, A, A + B - O, B: handles along the lines towards O.
void expectOval(const PathSegment* arc, const RealPoint& o, const RealPoint& a, const RealPoint& b)
{
    expectPoint(arc[0].anchor, a, "A");
    expectPoint(arc[1].anchor, b, "B");
    EXPECT_TRUE(pointsEqual(arc[0].in, arc[0].anchor));
    EXPECT_TRUE(pointsEqual(arc[1].out, arc[1].anchor));
    // On a 30-long side the handle is 30·kK = 16.568544 long.
    expectPoint(arc[0].out, plus(a, kK, subtractPoints(o, a)), "A's handle towards O");
    expectPoint(arc[1].in, plus(b, kK, subtractPoints(o, b)), "B's handle towards O");
    EXPECT_EQ(arc[0].corner, 1);
    EXPECT_EQ(arc[1].corner, 1);
}

class OvalFilletPress : public cornertest::CornerPressTest {
  protected:
    void SetUp() override { start("Oval Fillet tool"); }
    TwoLengthCornerSettings& settings() { return globals()->ovalCorner; }

    // Counts host output lines that contain " SendData ", to check whether a press sent anything.
    std::size_t sendDataCount() const
    {
        std::size_t n = 0;
        for (const std::string& line : lines)
            n += line.find(" SendData ") != std::string::npos;
        return n;
    }
};

TEST_F(OvalFilletPress, AnchorModeSizesShiftAndSigns)
{
    struct Case {
        const char* what;
        std::int16_t dragStyle;
        std::int32_t modifiers;
        RealPoint drag;
        RealPoint a, b;
        const char* info;
    };
    // Shift uses the larger of 30 and 60 on both sides. The snap step of 20 takes 30 to 40 and 61
    // to 80. Outward drags keep their sign, and -30 and -10 snap outwards to -40 and -20. Fixed
    // mode uses 50 whatever the drag.
    const Case cases[] = {
        {"free: 30 and 60", 0, 0, farCorner(30, 60), {100, 70}, {40, 100}, "30 pt,  60 pt"},
        {"free with Shift: both 60",
         0,
         kCCEventModifierShift,
         farCorner(30, 60),
         {100, 40},
         {40, 100},
         "60 pt,  60 pt"},
        {"snap 20: 40 and 80", 1, 0, farCorner(30, 61), {100, 60}, {20, 100}, "40 pt,  80 pt"},
        {"fixed 50 for a short drag", 2, 0, farCorner(10, 15), {100, 50}, {50, 100}, "50 pt,  50 pt"},
        {"outwards along the first segment's extension",
         0,
         0,
         farCorner(-30, 60),
         {100, 130},
         {40, 100},
         "-30 pt,  60 pt"},
        {"outwards along both, snapped", 1, 0, farCorner(-30, -10), {100, 140}, {120, 100}, "-40 pt,  -20 pt"},
    };
    const ObjectId path = addPath(kSquare);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings().dragStyle = c.dragStyle;
        lines.clear();
        // Every case drags first to farCorner(5, 5), then to the case point.
        pressHolding(c.modifiers, kO, {farCorner(5, 5), c.drag});
        ASSERT_EQ(segs(path).size(), 5u) << "the corner becomes two anchors";
        expectOval(&segs(path)[2], kO, c.a, c.b);
        EXPECT_TRUE(printed(std::string("label ") + c.info));
        // The last output line of the release carries the same lengths as the cursor label.
        EXPECT_NE(lines.back().find(std::string("<curr_info>") + c.info + "</curr_info>"), std::string::npos)
            << "the release sends the shown lengths";
        ASSERT_TRUE(host.undo());
        // Undo takes the path back to four anchors before the next case.
        ASSERT_EQ(segs(path).size(), 4u);
    }
}

TEST_F(OvalFilletPress, HandlesOfTheThirtySixtyOvalAndItsGuide)
{
    const ObjectId path = addPath(kSquare);
    ASSERT_EQ(host.mouseDown(kO), kCCNoErr);
    ASSERT_EQ(host.mouseDrag(farCorner(30, 60)), kCCNoErr);
    // The oval is already in the path before the release. Its handles are 30·kK and 60·kK long.
    const PathSegment* oval = &segs(path)[2];
    EXPECT_NEAR(pointDistance(oval[0].out, oval[0].anchor), 16.568544, 1e-9);
    EXPECT_NEAR(pointDistance(oval[1].in, oval[1].anchor), 33.137088, 1e-9);

    // While dragging, the guide runs A, P', B: the parallelogram's two far sides.
    ASSERT_EQ(artCount(), 2u);
    ASSERT_NE(globals()->tempArt, nullptr);
    const minihost::Art* guide = doc->get(minihost::fromHandle(globals()->tempArt));
    ASSERT_NE(guide, nullptr);
    ASSERT_EQ(guide->segments.size(), 3u);
    // The guide is open and runs A, P', B, where P' = farCorner(30, 60) = (40, 70).
    const RealPoint expected[3] = {{100, 70}, {40, 70}, {40, 100}};
    for (int i = 0; i < 3; ++i)
        expectPoint(guide->segments[static_cast<std::size_t>(i)].anchor, expected[i], "guide");
    EXPECT_FALSE(guide->closed);

    ASSERT_EQ(host.mouseUp(farCorner(30, 60)), kCCNoErr);
    EXPECT_EQ(artCount(), 1u) << "the guide is gone after the release";
    EXPECT_EQ(segs(path).size(), 5u);
}

TEST_F(OvalFilletPress, AltReleaseStoresTheShownLengthsAndSegmentModeReplaysThem)
{
    const ObjectId path = addPath(kSquare);
    // An outward drag shows a negative first length; Alt stores both with their signs.
    pressHolding(kCCEventModifierOption, kO, {farCorner(-30, 60)});
    EXPECT_NEAR(settings().fixedLen1, -30, 1e-9);
    EXPECT_NEAR(settings().fixedLen2, 60, 1e-9);
    // fixedDrag keeps its starting value of 50, because the press was free and not Shift.
    EXPECT_EQ(settings().fixedDrag, 50);
    // A copy, not a reference, because undo replaces the path's segments.
    const std::vector<CCPathSegment> anchorMode(segs(path).begin(), segs(path).end());
    ASSERT_TRUE(host.undo());

    // The stored lengths rebuild the same corner from its two curves: the negative length reaches beyond O.
    press({100, 50}, {{50, 100}});
    ASSERT_EQ(segs(path).size(), 5u);
    for (std::size_t i = 2; i < 4; ++i) {
        expectPoint(segs(path)[i].anchor, anchorMode[i].anchor, "anchor", 1e-6);
        expectPoint(segs(path)[i].out, anchorMode[i].out, "out", 1e-6);
        expectPoint(segs(path)[i].in, anchorMode[i].in, "in", 1e-6);
    }
    ASSERT_TRUE(host.undo());

    // With Shift the common length becomes fixed_drag; in fixed mode Alt changes nothing.
    pressHolding(kCCEventModifierShift | kCCEventModifierOption, kO, {farCorner(30, 60)});
    // The common length under Shift is 60, the larger of 30 and 60. fixedLen1 keeps the -30 stored
    // by the first press.
    EXPECT_NEAR(settings().fixedDrag, 60, 1e-9);
    EXPECT_NEAR(settings().fixedLen1, -30, 1e-9);
    ASSERT_TRUE(host.undo());
    // A copy of the record taken after undo, used to prove that the fixed-mode Alt press changes
    // none of its three lengths.
    const TwoLengthCornerSettings stored = settings();
    settings().dragStyle = 2;
    pressHolding(kCCEventModifierOption, kO, {farCorner(30, 40)});
    EXPECT_EQ(settings().fixedDrag, stored.fixedDrag);
    EXPECT_EQ(settings().fixedLen1, stored.fixedLen1);
    EXPECT_EQ(settings().fixedLen2, stored.fixedLen2);
}

TEST_F(OvalFilletPress, SegmentModeMeasuresTheFirstLengthAlongTheCurvePressedFirst)
{
    settings().fixedLen1 = 20;
    settings().fixedLen2 = 35;
    struct Case {
        const char* what;
        RealPoint from, to; // points on the two curves
        std::size_t corner;
        RealPoint o, a, b;
    };
    // The curve pressed first takes fixedLen1 = 20, and the other curve takes 35. A stays the
    // anchor earlier in path order. On corner 0, A sits on the closing curve at (0, 20) and B on
    // the first curve at (35, 0).
    const Case cases[] = {
        {"pressed on the curve before the corner", {100, 50}, {50, 100}, 2, kO, {100, 80}, {65, 100}},
        {"pressed on the curve after the corner", {50, 100}, {100, 50}, 2, kO, {100, 65}, {80, 100}},
        {"the last curve, then the closing curve", {50, 100}, {0, 50}, 3, {0, 100}, {20, 100}, {0, 65}},
        {"the closing curve, then the last curve", {0, 50}, {50, 100}, 3, {0, 100}, {35, 100}, {0, 80}},
        {"the first anchor of the closed path", {0, 50}, {50, 0}, 0, {0, 0}, {0, 20}, {35, 0}},
    };
    const ObjectId path = addPath(kSquare);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t sent = sendDataCount();
        // A one-point step off the pressed curve comes before the drag reaches the other curve.
        press(c.from, {{c.from.x + 1, c.from.y + 1}, c.to});
        ASSERT_EQ(segs(path).size(), 5u);
        expectOval(&segs(path)[c.corner], c.o, c.a, c.b);
        EXPECT_EQ(sendDataCount(), sent) << "a segment press sends nothing";
        // Segment mode leaves no guide once the press is over.
        EXPECT_EQ(artCount(), 1u);
        ASSERT_TRUE(host.undo());
        // A second undo fails because the whole press is one undo step. The redo and undo that
        // follow leave the square as it was for the next case.
        EXPECT_FALSE(host.undo()) << "the press was one step";
        ASSERT_TRUE(host.redo());
        ASSERT_TRUE(host.undo());
    }
}

TEST_F(OvalFilletPress, WhatDoesNotQualifyLeavesTheDocumentAsItWas)
{
    const ObjectId square = addPath(kSquare);
    addPath("M 200,0 L 300,0 L 300,100", 0);                          // unselected
    addPath("M 0,200 L 100,200 C 130,230 130,270 100,300 L 0,300 Z"); // curved neighbour at (100, 200)
    addPath("M 200,200 L 300,200 L 300,300");                         // open: (200, 200) is an end
    // The last anchor is about 0.0707 from (300, 400), which is within the 0.1 noted in the case
    // name.
    addPath("M 200,400 L 300,400 L 300.05,400.05");                   // neighbour within 0.1 of (300, 400)
    const ObjectId other = addPath("M 400,0 L 500,0 L 500,100 Z");
    (void)other;
    const std::vector<ArtState> before = snapshot();

    struct Case {
        const char* what;
        RealPoint at;
        std::vector<RealPoint> drags;
        std::int16_t dragStyle = 0;
    };
    // Pressing on O and dragging to (100, 60), a point on the vertical corner line, gives a second
    // length of 0. Drag style 3 is not one of the Oval Fillet modes 0 to 2 used above.
    const Case cases[] = {
        {"unselected path", {300, 0}, {{270, 30}}},
        {"curved neighbour", {100, 200}, {{70, 230}}},
        {"end of an open path", {200, 200}, {{230, 230}}},
        {"neighbour within 0.1", {300, 400}, {{280, 380}}},
        {"on a corner line", kO, {{100, 60}}},
        {"drag_style out of range", kO, {farCorner(30, 60)}, 3},
        {"segment mode: the same curve again", {100, 50}, {{100, 30}}},
        {"segment mode: curves that do not meet", {100, 50}, {{0, 50}}},
        {"segment mode: onto another path", {100, 50}, {{50, 100}, {450, 0}}},
        {"segment mode: onto empty space", {100, 50}, {{50, 100}, {50, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings().dragStyle = c.dragStyle;
        press(c.at, c.drags);
        EXPECT_EQ(snapshot(), before);
        // Whether undo succeeds is not checked, only that the document still matches the snapshot
        // afterwards.
        host.undo();
        EXPECT_EQ(snapshot(), before);
    }
    // The square keeps its four anchors after all ten presses.
    EXPECT_EQ(segs(square).size(), 4u);

    // A snap step of 0 has no multiple above the length: nothing rather than points that are not numbers.
    settings().dragStyle = 1;
    settings().snapSize = 0;
    press(kO, {farCorner(30, 60)});
    EXPECT_EQ(snapshot(), before);

    // A fixed length of 0 leaves two anchors on the corner.
    settings().dragStyle = 2;
    settings().fixedDrag = 0;
    press(kO, {farCorner(30, 60)});
    ASSERT_EQ(segs(square).size(), 5u);
    // A length of 0 puts A, B and both handles on O, because kK times a zero vector is zero.
    expectOval(&segs(square)[2], kO, kO, kO);
}

TEST_F(OvalFilletPress, PanelText)
{
    const std::unique_ptr<ToolCtrlr> ctrlr = createToolCtrlr(kOvalFilletSlot);
    ASSERT_NE(ctrlr, nullptr);
    SettingsWriter limits;
    ctrlr->writeMinValues(limits);
    ctrlr->writeMaxValues(limits);
    // Unlike the chamfer, there is no fixed_face_drag here: four values, with only the two segment
    // lengths allowed below 0.
    EXPECT_EQ(limits.text(), "<snap_size>0</snap_size><fixed_drag>0</fixed_drag><fixed_len1>-4000</fixed_len1>"
                             "<fixed_len2>-4000</fixed_len2><snap_size>4000</snap_size><fixed_drag>4000</fixed_drag>"
                             "<fixed_len1>4000</fixed_len1><fixed_len2>4000</fixed_len2>");

    addPath(kSquare);
    // This press sets the shown lengths, which the separately created controller then reports as
    // curr_info 30 and 60.
    press(kO, {farCorner(30, 60)});
    SettingsWriter params;
    ASSERT_EQ(ctrlr->writeParams(params), kCCNoErr);
    EXPECT_EQ(params.text(), "<units>pt</units><drag_style>0</drag_style><snap_size>20</snap_size>"
                             "<fixed_drag>50</fixed_drag><fixed_len1>50</fixed_len1><fixed_len2>100</fixed_len2>"
                             "<curr_info>30 pt,  60 pt</curr_info>");

    // With inches selected, readParams converts at 72 points to the inch: 0.5 becomes 36, 1
    // becomes 72, -2 becomes -144 and 0.25 becomes 18.
    globals()->unitsIndex = 1; // inches
    EXPECT_EQ(ctrlr->readParams("<drag_style>1</drag_style><snap_size>0.5</snap_size><fixed_drag>1</fixed_drag>"
                                "<fixed_len1>-2</fixed_len1><fixed_len2>0.25</fixed_len2>"),
              1);
    EXPECT_EQ(settings().dragStyle, 1);
    EXPECT_DOUBLE_EQ(settings().snapSize, 36);
    EXPECT_DOUBLE_EQ(settings().fixedDrag, 72);
    EXPECT_DOUBLE_EQ(settings().fixedLen1, -144);
    EXPECT_DOUBLE_EQ(settings().fixedLen2, 18);
    EXPECT_NEAR(settings().lastLen1, 30, 1e-9) << "parsing keeps the shown lengths";
    std::string info;
    ASSERT_EQ(ctrlr->currentInfo(info), kCCNoErr);
    // The shown lengths in inches: 30 / 72 = 0.417 and 60 / 72 = 0.833, written to three decimals.
    EXPECT_EQ(info, "0.417 in,  0.833 in");
    EXPECT_EQ(globals()->revOvalCorner.fixedDrag, 50) << "Reverse Oval Fillet keeps its own block";
}

class RevOvalFilletPress : public cornertest::CornerPressTest {
  protected:
    // This tool keeps its settings in globals()->revOvalCorner, apart from ovalCorner.
    void SetUp() override { start("Reverse Oval Fillet tool"); }
};

TEST_F(RevOvalFilletPress, EqualLengthsOnARightAngleGiveAQuarterCircleAboutTheCorner)
{
    const ObjectId path = addPath(kSquare);
    // Equal lengths of 30 on a right angle put A at (100, 70) and B at (70, 100).
    press(kO, {farCorner(30, 30)});
    ASSERT_EQ(segs(path).size(), 5u);
    const PathSegment* cove = &segs(path)[2];
    expectPoint(cove[0].anchor, {100, 70}, "A");
    expectPoint(cove[1].anchor, {70, 100}, "B");
    // Each handle is parallel to the other corner line.
    expectPoint(cove[0].out, {100 - 30 * kK, 70}, "A's handle");
    expectPoint(cove[1].in, {70, 100 - 30 * kK}, "B's handle");
    // The curve is sampled at 21 points. A kK cubic stays within about 3e-4 of its radius, here
    // 30·3e-4 = 0.009.
    for (int k = 0; k <= 20; ++k) {
        const RealPoint p = bezierPoint(cove[0].anchor, cove[0].out, cove[1].in, cove[1].anchor, k / 20.0);
        EXPECT_NEAR(pointDistance(p, kO), 30, 30 * 3e-4) << "on the circle about the corner at t = " << k / 20.0;
    }
    EXPECT_TRUE(printed("label 30 pt,  30 pt"));
    EXPECT_EQ(globals()->revOvalCorner.lastLen1, 30);
    EXPECT_EQ(globals()->ovalCorner.lastLen1, 0) << "Oval Fillet keeps its own block";

    // Unequal lengths in segment mode: the ellipse about O through A and B with tangents parallel to the lines.
    ASSERT_TRUE(host.undo());
    globals()->revOvalCorner.fixedLen1 = 20;
    globals()->revOvalCorner.fixedLen2 = 60;
    // The stored lengths apply in segment mode: 20 along the vertical curve, pressed first, and 60
    // along the horizontal one.
    press({100, 50}, {{50, 100}});
    cove = &segs(path)[2];
    expectPoint(cove[0].anchor, {100, 80}, "A");
    expectPoint(cove[1].anchor, {40, 100}, "B");
    // Each handle is kK times the other side's length: A's handle is 60·kK long and runs
    // horizontally, and B's is 20·kK long and runs vertically.
    expectPoint(cove[0].out, {100 - 60 * kK, 80}, "A's handle");
    expectPoint(cove[1].in, {40, 100 - 20 * kK}, "B's handle");
}

} // namespace
