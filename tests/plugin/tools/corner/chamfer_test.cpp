// Chamfer: whole presses through PluginMain on minihost documents. The corner anchor becomes two corner
// anchors joined by a straight cut; the lengths come from the drag, the stored lengths (segment mode) or,
// in fixed-face mode, from the length of the cut itself.
#include "plugin/tools/corner/CornerPressFixture.h"
#include "tools/corner/CornerTools.h"
#include "tools/framework/ToolCtrlr.h"

#include <cmath>
#include <string>
#include <vector>

using namespace curvicraft;
using cornertest::expectPoint;
using cornertest::towards;
using minihost::ObjectId;

namespace {

// A closed square whose anchor 2 is the corner (100, 100): the segment into it comes down from
// (100, 0) and the one out of it runs left to (0, 100).
const char* const kSquare = "M 0,0 L 100,0 L 100,100 L 0,100 Z";
const RealPoint kO{100, 100};

class ChamferPress : public cornertest::CornerPressTest {
  protected:
    // Linked start, so the chamfer settings in globals() can be written directly and the tool
    // reads them on its next press.
    void SetUp() override { start("Chamfer tool"); }
    // Returns a reference, so each write changes the record the tool uses on its next press.
    BevelCornerSettings& settings() { return globals()->bevelCorner; }

    // The cut replacing the corner: two retracted corner anchors.
    void expectCut(ObjectId path, std::size_t at, const RealPoint& a, const RealPoint& b)
    {
        // Reads the segments at `at` and `at + 1`, so callers first check that the path has gained
        // its extra anchor.
        const PathSegment* cut = &segs(path)[at];
        expectPoint(cut[0].anchor, a, "A", 1e-6);
        expectPoint(cut[1].anchor, b, "B", 1e-6);
        for (int i = 0; i < 2; ++i) {
            // Both handles are retracted onto the anchor, so the cut and the curves on either side
            // of it stay straight.
            EXPECT_TRUE(pointsEqual(cut[i].in, cut[i].anchor) && pointsEqual(cut[i].out, cut[i].anchor));
            EXPECT_EQ(cut[i].corner, 1);
        }
    }
};

TEST_F(ChamferPress, FixedFaceCutsAFaceOfTheGivenLength)
{
    // Drag style 3 is the fixed-face mode: the tool ignores how far the drag goes and makes the
    // cut itself 50 long.
    settings().lengths.dragStyle = 3;
    settings().fixedFaceDrag = 50;
    // For a corner angle θ, each leg of an isosceles cut is face / (2 sin(θ/2)). On 90° this gives
    // 50 / 1.4142 = 35.355. On 60° it gives 50 / (2 · 0.5) = 50, which is why that case expects an
    // equilateral cut.
    const double d = 50 / (2 * std::sin(kPi / 4)); // 35.355 on a right angle
    struct Case {
        const char* what;
        const char* path;
        std::size_t corner;
        RealPoint o, drag, a, b;
    };
    const Case cases[] = {
        {"right angle", kSquare, 2, kO, {90, 80}, {100, 100 - d}, {100 - d, 100}},
        {"60 degrees: an equilateral cut",
         "M 100,0 L 0,0 L 50,86.60254037844386",
         1,
         {0, 0},
         towards({0, 0}, 30, 30),
         {50, 0},
         towards({0, 0}, 50, 60)},
        {"right angle, dragged outwards: the same face beyond the corner",
         kSquare,
         2,
         kO,
         {110, 130},
         {100, 100 + d},
         {100 + d, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Deselects everything first, so the press can only act on the path just added.
        doc->deselectAll();
        const ObjectId path = addPath(c.path);
        const std::size_t n = segs(path).size();
        press(c.o, {c.drag});
        // One corner anchor becomes two, so the path gains exactly one segment.
        ASSERT_EQ(segs(path).size(), n + 1);
        expectCut(path, c.corner, c.a, c.b);
        // The cut length is 50 whatever the corner angle or drag direction, including the outward
        // case, where the anchors lie on the extensions beyond O.
        EXPECT_NEAR(pointDistance(segs(path)[c.corner].anchor, segs(path)[c.corner + 1].anchor), 50, 1e-9);
        ASSERT_TRUE(host.undo());
        EXPECT_EQ(segs(path).size(), n);
        // Disposes of the path, so the next case's path is the only object in the document.
        doc->dispose(path);
    }
}

TEST_F(ChamferPress, ShiftShowsTheCommonLengthAndTheFaceAndAltStoresThem)
{
    const ObjectId path = addPath(kSquare);
    // The drag is 100 - 70 = 30 from O along the line to (100, 0), and 100 - 60 = 40 along the
    // line to (0, 100).
    const RealPoint drag{60, 70}; // 30 along the first segment, 40 along the second

    // Clears the output, so printed() and lines.back() only see this press.
    lines.clear();
    pressHolding(kCCEventModifierShift | kCCEventModifierOption, kO, {drag});
    // Shift uses the larger length, 40, on both sides. The label therefore shows 40 and the face
    // 40·√2 = 56.569, and Alt stores both values while leaving fixedLen1 at 50.
    expectCut(path, 2, {100, 60}, {60, 100});
    EXPECT_TRUE(printed("label 40 pt,  56.569 pt"));
    EXPECT_NE(lines.back().find("<curr_info>40 pt,  56.569 pt</curr_info>"), std::string::npos);
    EXPECT_NEAR(settings().lengths.fixedDrag, 40, 1e-9);
    EXPECT_NEAR(settings().fixedFaceDrag, 40 * std::sqrt(2.0), 1e-9);
    EXPECT_EQ(settings().lengths.fixedLen1, 50);
    ASSERT_TRUE(host.undo());

    // Alt alone keeps the two lengths apart (30 and 40), and it stores them in fixedLen1 and
    // fixedLen2.
    pressHolding(kCCEventModifierOption, kO, {drag});
    expectCut(path, 2, {100, 70}, {60, 100});
    EXPECT_TRUE(printed("label 30 pt,  40 pt"));
    EXPECT_NEAR(settings().lengths.fixedLen1, 30, 1e-9);
    EXPECT_NEAR(settings().lengths.fixedLen2, 40, 1e-9);
    ASSERT_TRUE(host.undo());

    // The stored face is used by the fixed-face mode; Alt in that mode stores nothing.
    settings().lengths.dragStyle = 3;
    pressHolding(kCCEventModifierOption, kO, {drag});
    // The stored face of 56.569 on a right angle gives legs of 56.569 / 1.4142 = 40, the same cut
    // as the Shift press.
    expectCut(path, 2, {100, 60}, {60, 100});
    EXPECT_NEAR(settings().lengths.fixedLen1, 30, 1e-9);
    EXPECT_NEAR(settings().fixedFaceDrag, 40 * std::sqrt(2.0), 1e-9);
}

TEST_F(ChamferPress, SegmentModeTakesTheFirstLengthAlongTheCurvePressedFirst)
{
    settings().lengths.fixedLen1 = 10;
    settings().lengths.fixedLen2 = 45;
    const ObjectId path = addPath(kSquare);
    // The press starts on a curve rather than on an anchor, so segment mode applies. fixedLen1 =
    // 10 goes along the pressed vertical curve to (100, 90), and 45 goes along the horizontal one
    // to (55, 100).
    press({100, 50}, {{50, 100}});
    expectCut(path, 2, {100, 90}, {55, 100});
    ASSERT_TRUE(host.undo());
    // With the order reversed, 10 goes along the horizontal curve and 45 along the vertical one.
    press({50, 100}, {{100, 50}});
    expectCut(path, 2, {100, 55}, {90, 100});
    EXPECT_EQ(segs(path).size(), 5u);
}

TEST_F(ChamferPress, PanelTextCarriesTheFixedFace)
{
    // A fresh controller for the chamfer slot. It reads and writes the same globals record as the
    // tool.
    const std::unique_ptr<ToolCtrlr> ctrlr = createToolCtrlr(kChamferSlot);
    ASSERT_NE(ctrlr, nullptr);
    // Both the minimum and the maximum writes go into one writer, so the text holds all the
    // minimums followed by all the maximums. Only the two segment lengths may go negative, down to
    // -4000.
    SettingsWriter limits;
    ctrlr->writeMinValues(limits);
    ctrlr->writeMaxValues(limits);
    EXPECT_EQ(limits.text(), "<snap_size>0</snap_size><fixed_drag>0</fixed_drag><fixed_face_drag>0</fixed_face_drag>"
                             "<fixed_len1>-4000</fixed_len1><fixed_len2>-4000</fixed_len2>"
                             "<snap_size>4000</snap_size><fixed_drag>4000</fixed_drag>"
                             "<fixed_face_drag>4000</fixed_face_drag><fixed_len1>4000</fixed_len1>"
                             "<fixed_len2>4000</fixed_len2>");
    // A return of 1 and the values read back show that the drag style and the face were both taken
    // in.
    EXPECT_EQ(ctrlr->readParams("<drag_style>3</drag_style><fixed_face_drag>12.5</fixed_face_drag>"), 1);
    EXPECT_EQ(settings().lengths.dragStyle, 3);
    EXPECT_EQ(settings().fixedFaceDrag, 12.5);
    SettingsWriter params;
    ASSERT_EQ(ctrlr->writeParams(params), kCCNoErr);
    // The values this test did not set are written as they stand. curr_info is 0 because nothing
    // has been pressed yet.
    EXPECT_EQ(params.text(), "<units>pt</units><drag_style>3</drag_style><snap_size>20</snap_size>"
                             "<fixed_drag>50</fixed_drag><fixed_face_drag>12.5</fixed_face_drag>"
                             "<fixed_len1>50</fixed_len1><fixed_len2>100</fixed_len2>"
                             "<curr_info>0 pt,  0 pt</curr_info>");
}

} // namespace
