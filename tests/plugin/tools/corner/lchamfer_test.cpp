// L-Chamfer: whole presses through PluginMain on minihost documents. The corner anchor of a square's corner
// O = (100, 100) (first segment down to (100, 0), second left to (0, 100)) becomes the step A, P', B.
#include "plugin/tools/corner/CornerPressFixture.h"

#include <string>
#include <vector>

using namespace curvicraft;
using cornertest::ArtState;
using cornertest::expectPoint;
using minihost::ObjectId;

namespace {

// The same closed square as in the other corner tests, with O at anchor 2.
const char* const kSquare = "M 0,0 L 100,0 L 100,100 L 0,100 Z";
const RealPoint kO{100, 100};

class LChamferPress : public cornertest::CornerPressTest {
  protected:
    void SetUp() override { start("L-Chamfer tool"); }
    // The record for this tool is rectCorner, which the tests below set and read back.
    TwoLengthCornerSettings& settings() { return globals()->rectCorner; }
};

TEST_F(LChamferPress, NotchesAndStepsOfTheTwoLengths)
{
    struct Case {
        const char* what;
        std::int16_t dragStyle;
        std::int32_t modifiers;
        RealPoint drag;
        RealPoint a, far, b;
        const char* info;
    };
    // Drag (70, 80) lies 100 - 80 = 20 along the vertical line from O and 100 - 70 = 30 along the
    // horizontal one. Shift uses the larger length, 30, on both sides. With a snap size of 20,
    // each length goes to the next multiple above it, so 20 and 30 both become 40. Fixed mode uses
    // 50 for both, whatever the drag.
    const Case cases[] = {
        {"free: a 20 by 30 notch", 0, 0, {70, 80}, {100, 80}, {70, 80}, {70, 100}, "20 pt,  30 pt"},
        {"Shift: a square notch", 0, kCCEventModifierShift, {70, 80}, {100, 70}, {70, 70}, {70, 100}, "30 pt,  30 pt"},
        {"outwards: a step outside the corner",
         0,
         0,
         {130, 120},
         {100, 120},
         {130, 120},
         {130, 100},
         "-20 pt,  -30 pt"},
        {"snap 20: 20 and 30 become 40 and 40", 1, 0, {70, 80}, {100, 60}, {60, 60}, {60, 100}, "40 pt,  40 pt"},
        {"fixed", 2, 0, {95, 90}, {100, 50}, {50, 50}, {50, 100}, "50 pt,  50 pt"},
    };
    // One path serves every case, and each case is undone before the next one starts.
    const ObjectId path = addPath(kSquare);
    const std::vector<ArtState> before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings().dragStyle = c.dragStyle;
        ASSERT_EQ(host.mouseDown(kO, c.modifiers), kCCNoErr);
        // A first small drag comes before the case's own drag point, with the modifiers held on
        // every event.
        ASSERT_EQ(host.mouseDrag({90, 90}, c.modifiers), kCCNoErr);
        ASSERT_EQ(host.mouseDrag(c.drag, c.modifiers), kCCNoErr);
        // artCount leaves out the layer group, so 1 means only the square exists while the drag is
        // under way.
        EXPECT_EQ(artCount(), 1u) << "no guide: the step shows the parallelogram";
        ASSERT_EQ(host.mouseUp(c.drag, c.modifiers), kCCNoErr);

        // Corner 2 becomes A, the far corner and B at indices 2 to 4.
        ASSERT_EQ(segs(path).size(), 6u) << "the path gains two anchors";
        const RealPoint expected[3] = {c.a, c.far, c.b};
        for (std::size_t i = 0; i < 3; ++i) {
            const PathSegment& s = segs(path)[2 + i];
            expectPoint(s.anchor, expected[i], "step anchor " + std::to_string(i), 1e-9);
            // Retracted handles on all three anchors, so the step is made only of straight lines.
            EXPECT_TRUE(pointsEqual(s.in, s.anchor) && pointsEqual(s.out, s.anchor));
            EXPECT_EQ(s.corner, 1);
        }
        EXPECT_TRUE(printed(std::string("label ") + c.info));
        ASSERT_TRUE(host.undo());
        EXPECT_EQ(snapshot(), before) << "one undo takes back the whole press";
    }
}

TEST_F(LChamferPress, SegmentModeAndTheAltCopy)
{
    const ObjectId path = addPath(kSquare);
    // The outward drag (130, 120) gives -20 along the vertical line and -30 along the horizontal
    // one, and Alt stores both with their signs.
    pressHolding(kCCEventModifierOption, kO, {{130, 120}});
    EXPECT_NEAR(settings().fixedLen1, -20, 1e-9);
    EXPECT_NEAR(settings().fixedLen2, -30, 1e-9);
    ASSERT_TRUE(host.undo());

    // Pressed on the second segment first: fixed_len1 runs along it.
    press({50, 100}, {{100, 50}});
    ASSERT_EQ(segs(path).size(), 6u);
    // Segment mode with the stored lengths: fixedLen1 = -20 runs along the horizontal curve,
    // pressed first, and reaches (120, 100). fixedLen2 = -30 runs along the vertical curve and
    // reaches (100, 130).
    expectPoint(segs(path)[2].anchor, {100, 130}, "A");
    expectPoint(segs(path)[3].anchor, {120, 130}, "P'");
    expectPoint(segs(path)[4].anchor, {120, 100}, "B");

    // The press starts on a curve rather than on an anchor, so Shift+Alt does not overwrite
    // fixedLen1.
    pressHolding(kCCEventModifierShift | kCCEventModifierOption, {100, 80}, {{100, 60}});
    EXPECT_NEAR(settings().fixedLen1, -20, 1e-9) << "a segment press stores nothing";
}

} // namespace
