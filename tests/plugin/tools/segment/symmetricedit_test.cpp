// Symmetric Edit, pressed through PluginMain on minihost documents.
#include "plugin/tools/segment/SegmentToolFixture.h"
#include "tools/framework/ToolCtrlr.h"

namespace segmenttest {
namespace {

constexpr double kDeg = kPi / 180;

class SymmetricEdit : public SegmentToolTest {
  protected:
    void SetUp() override { start("Symmetric Edit tool"); }
    SymmSegSettings& settings() { return g().symmSeg; }

    // The curve's two inner handles are mirror images across the chord's perpendicular bisector.
    void expectSymmetric(ObjectId id, std::size_t from, std::size_t to)
    {
        const auto& s = segs(id);
        const RealPoint a = s[from].anchor, b = s[to].anchor;
        const double l = pointDistance(a, b);
        EXPECT_NEAR(pointDistance(s[from].out, a), pointDistance(s[to].in, b), 1e-9 * std::max(1.0, l));
        EXPECT_NEAR(pointDistance(s[from].out, b), pointDistance(s[to].in, a), 1e-9 * std::max(1.0, l));
        EXPECT_EQ(s[from].corner, kCornerAnchor);
        EXPECT_EQ(s[to].corner, kCornerAnchor);
    }

    std::string params()
    {
        SettingsWriter out;
        EXPECT_EQ(createToolCtrlr(kSymmetricSlot)->writeParams(out), kCCNoErr);
        return out.text();
    }

    static constexpr int kSymmetricSlot = 2;
};

// A click on a curve without modifiers already makes it symmetric: the handle on the clicked side stays and
// the other mirrors it; the label shows the ratio and the angle to the chord from the press on.
TEST_F(SymmetricEdit, ClickMakesTheCurveSymmetric)
{
    for (const auto& [t, keptOut] : std::vector<std::pair<double, bool>>{{0.3, true}, {0.7, false}}) {
        SCOPED_TRACE(t);
        lines.clear();
        const ObjectId id = addPath("M 0,0 C 10,40 70,20 100,0");
        const RealPoint at = curvePoint(id, 0, 1, t);
        ASSERT_EQ(host.mouseDown(at), kCCNoErr);
        EXPECT_EQ(g().labelActive, 1);
        ASSERT_EQ(host.mouseUp(at), kCCNoErr);
        const auto& s = segs(id);
        if (keptOut) {
            expectPoint(s[0].out, {10, 40}, "kept");
            expectPoint(s[1].in, {90, 40}, "mirrored");
            EXPECT_TRUE(printed("label 41.231 %,  75.964 \xC2\xB0")) << "sqrt(1700) / 100, atan(4)";
        } else {
            expectPoint(s[1].in, {70, 20}, "kept");
            expectPoint(s[0].out, {30, 20}, "mirrored");
            EXPECT_NEAR(settings().currentRatio, std::sqrt(1300.0) / 100, 1e-12);
            EXPECT_NEAR(settings().currentAngle, std::atan2(20.0, 30.0), 1e-12);
        }
        expectSymmetric(id, 0, 1);
        EXPECT_NE(params().find("<curr_info>"), std::string::npos);
        doc->dispose(id);
    }
}

// Fixed length: a straight curve gets handles of the chord times the ratio, mirroring each other.
TEST_F(SymmetricEdit, FixedLengthOnAStraightCurve)
{
    settings().fixedLen = 1;
    settings().lenRatio = 0.33333;
    const ObjectId id = addPath("M 0,0 L 90,0 L 90,90");
    press({20, 0}, {});
    const auto& s = segs(id);
    EXPECT_NEAR(pointDistance(s[0].out, s[0].anchor), 90 * 0.33333, 1e-9);
    expectPoint(s[0].out, {90 * 0.33333, 0}, "along the chord");
    expectSymmetric(id, 0, 1);
    EXPECT_TRUE(pointsEqual(s[1].out, s[1].anchor)) << "the next curve is left alone";
}

// Fixed angle: the pointer's side of the chord chooses the bulge, +45 or -45 degrees, in one press.
TEST_F(SymmetricEdit, FixedAngleFollowsThePointersSide)
{
    settings().fixedAngle = 1;
    settings().angle = 45 * kDeg;
    const ObjectId id = addPath("M 0,0 L 100,0");
    ASSERT_EQ(host.mouseDown({30, 0}), kCCNoErr);
    for (double side : {1.0, -1.0, 1.0}) {
        SCOPED_TRACE(side);
        ASSERT_EQ(host.mouseDrag({30, 25 * side}), kCCNoErr);
        const auto& s = segs(id);
        EXPECT_NEAR(pointAngle(s[0].anchor, s[0].out), side * 45 * kDeg, 1e-12);
        EXPECT_NEAR(settings().currentAngle, side * 45 * kDeg, 1e-12);
        expectSymmetric(id, 0, 1);
    }
    ASSERT_EQ(host.mouseUp({30, 25}), kCCNoErr);
}

// Both fixed: the shape depends only on the pointer's side and on which half was grabbed, not on the distance.
TEST_F(SymmetricEdit, BothFixedIgnoresTheDragDistance)
{
    settings().fixedLen = 1;
    settings().lenRatio = 0.5;
    settings().fixedAngle = 1;
    settings().angle = 30 * kDeg;
    const ObjectId id = addPath("M 0,0 L 100,0");
    std::vector<double> first;
    for (double dy : {5.0, 80.0}) {
        press({30, 0}, {{30, dy}, {60, dy}});
        if (first.empty())
            first = numbers(id);
        else
            EXPECT_EQ(numbers(id), first);
        ASSERT_TRUE(host.undo());
    }
    press({30, 0}, {{30, 40}});
    expectPoint(segs(id)[0].out, {50 * std::cos(30 * kDeg), 50 * std::sin(30 * kDeg)}, "start side");
    expectSymmetric(id, 0, 1);
}

// A grabbed handle follows the pointer and the other inner handle mirrors it; Shift+Option held during a
// drag shows the path as it was at the press; a curve with a zero chord gives finite handles and ratio 0.
TEST_F(SymmetricEdit, HandleDragsAndHeldModifiers)
{
    const ObjectId id = addPath("M 0,0 C 20,30 60,10 100,0");
    for (CCPathSegment& s : doc->edit(id)->segments)
        s.corner = kSmoothAnchor; // neither keeps its line to an outer handle after the edit
    const auto before = numbers(id);
    ASSERT_EQ(host.mouseDown({60, 10}), kCCNoErr);
    ASSERT_EQ(g().toolHit.part, HitPart::InHandle);
    ASSERT_EQ(host.mouseDrag({75, 35}), kCCNoErr);
    expectPoint(segs(id)[1].in, {75, 35}, "follows");
    expectPoint(segs(id)[0].out, {25, 35}, "mirrors");
    expectSymmetric(id, 0, 1);
    EXPECT_NE(tempArt(), nullptr) << "the control polygon shows by default";
    ASSERT_EQ(host.mouseDrag({75, 35}, kShift | kAlt), kCCNoErr);
    EXPECT_EQ(numbers(id), before) << "Shift+Option: the press's state";
    ASSERT_EQ(host.mouseUp({75, 35}, kShift | kAlt), kCCNoErr);

    const ObjectId loop = addPath("M 300,0 C 320,0 280,0 300,0");
    ASSERT_EQ(host.mouseDown({320, 0}), kCCNoErr);
    ASSERT_EQ(host.mouseDrag({330, 30}), kCCNoErr);
    ASSERT_EQ(host.mouseUp({330, 30}), kCCNoErr);
    for (const CCPathSegment& s : segs(loop))
        for (double v : {s.in.x, s.in.y, s.out.x, s.out.y})
            EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(settings().currentRatio, 0) << "no chord: no ratio to show";
}

// The out handle of an open path's last anchor shapes no curve: a press there edits nothing and shows no label.
TEST_F(SymmetricEdit, OpenEndHandleEditsNothing)
{
    const ObjectId id = addPath("M 0,0 L 100,0");
    doc->edit(id)->segments[1].out = {120, 20};
    const auto before = numbers(id);
    press({120, 20}, {{140, 40}});
    EXPECT_EQ(numbers(id), before);
    EXPECT_EQ(g().labelActive, 0);
}

// Shift+Option at the press and the release picks up the ratio and the angle of the curve under the pointer,
// of any path (an unselected one included): the path stays as it was and the panel is sent the new values.
// A zero chord picks up 0, so a later fixed-length edit still writes finite handles.
TEST_F(SymmetricEdit, PickUp)
{
    const ObjectId other = addPath("M 200,0 C 200,50 260,40 300,0", 0);
    const auto before = numbers(other);
    pressHolding(kShift | kAlt, {200, 50}, {});
    EXPECT_EQ(numbers(other), before);
    EXPECT_NEAR(settings().lenRatio, 0.5, 1e-12);
    EXPECT_NEAR(settings().angle, 90 * kDeg, 1e-12);
    EXPECT_NE(params().find("<len_ratio>50</len_ratio>"), std::string::npos) << params();
    EXPECT_NE(params().find("<angle>90</angle>"), std::string::npos) << params();
    EXPECT_EQ(settings().fixedLen, 0) << "the fixed flags stay";

    pressHolding(kShift | kAlt, curvePoint(other, 0, 1, 0.8), {}); // the curve near its end: the end's in handle
    EXPECT_NEAR(settings().lenRatio, std::hypot(40.0, 40.0) / 100, 1e-12);
    EXPECT_NEAR(settings().angle, 45 * kDeg, 1e-12);

    pressHolding(kShift | kAlt, {300, 0}, {}); // an anchor: only the shown values go to 0
    EXPECT_EQ(settings().currentRatio, 0);
    EXPECT_EQ(settings().currentAngle, 0);
    EXPECT_NEAR(settings().lenRatio, std::hypot(40.0, 40.0) / 100, 1e-12);

    addPath("M 400,0 C 420,0 380,10 400,0", 0); // anchors on one point: a zero chord
    pressHolding(kShift | kAlt, {420, 0}, {});
    EXPECT_EQ(settings().lenRatio, 0);
    settings().fixedLen = 1;
    const ObjectId edited = addPath("M 0,-100 L 100,-100");
    press({30, -100}, {{30, -80}});
    for (const CCPathSegment& s : segs(edited))
        for (double v : {s.in.x, s.in.y, s.out.x, s.out.y})
            EXPECT_TRUE(std::isfinite(v));
}

// Panel text: percent and degrees out, fractions and radians in; values beyond the panel's ranges are brought
// into them and garbage is refused.
TEST_F(SymmetricEdit, PanelSettings)
{
    const auto ctrlr = createToolCtrlr(kSymmetricSlot);
    SettingsWriter low, high;
    ctrlr->writeMinValues(low);
    ctrlr->writeMaxValues(high);
    EXPECT_EQ(low.text(), "<len_ratio>0</len_ratio><angle>0</angle>");
    EXPECT_EQ(high.text(), "<len_ratio>4000</len_ratio><angle>180</angle>");
    EXPECT_EQ(params(), "<fixed_len>0</fixed_len><len_ratio>33.333</len_ratio><fixed_angle>0</fixed_angle>"
                        "<angle>45</angle><handle_disp_type>1</handle_disp_type><handle_disp_drag>1</handle_disp_drag>"
                        "<curr_info>0 %,  0 \xC2\xB0</curr_info>");
    EXPECT_EQ(ctrlr->readParams("<fixed_len>1</fixed_len><len_ratio>25</len_ratio><fixed_angle>true</fixed_angle>"
                                "<angle>60</angle><handle_disp_type>2</handle_disp_type>"
                                "<handle_disp_drag>0</handle_disp_drag>"),
              1);
    EXPECT_EQ(settings().fixedLen, 1);
    EXPECT_DOUBLE_EQ(settings().lenRatio, 0.25);
    EXPECT_EQ(settings().fixedAngle, 1);
    EXPECT_DOUBLE_EQ(settings().angle, 60 * kDeg);
    EXPECT_EQ(settings().handleDispType, 2);
    EXPECT_EQ(settings().handleDispDrag, 0);
    ctrlr->readParams("<len_ratio>1e300</len_ratio><angle>-5</angle>");
    EXPECT_DOUBLE_EQ(settings().lenRatio, 40);
    EXPECT_DOUBLE_EQ(settings().angle, 0);
    ctrlr->readParams("<len_ratio>nan</len_ratio><angle>x</angle><fixed_len>");
    EXPECT_DOUBLE_EQ(settings().lenRatio, 40);
    EXPECT_EQ(settings().fixedLen, 1);
}

} // namespace
} // namespace segmenttest
