// Numeric Edit, clicked through PluginMain on minihost documents.
#include "plugin/tools/segment/SegmentToolFixture.h"
#include "tools/framework/ToolCtrlr.h"

namespace segmenttest {
namespace {

constexpr double kDeg = kPi / 180;
constexpr int kNumericSlot = 3;

class NumericEdit : public SegmentToolTest {
  protected:
    void SetUp() override { start("Numeric Edit tool"); }
    FixDirLineSettings& settings() { return g().fixDirLine; }
    void set(bool fixedLength, double length, bool fixedDirection, double degrees)
    {
        settings() = {static_cast<std::int16_t>(fixedLength), length, static_cast<std::int16_t>(fixedDirection),
                      degrees * kDeg};
    }
};

// Which handle a click sets, and to what, for the switches and values of the panel.
TEST_F(NumericEdit, ClickSetsOneHandle)
{
    struct Case {
        const char* what;
        bool fixedLength;
        double length;
        bool fixedDirection;
        double degrees;
        RealPoint at; // on "M 0,0 C 30,30 60,0 90,0 L 90,90" (curve 2 straight)
        std::size_t anchor;
        bool out;
        RealPoint expected; // the handle afterwards
    } cases[] = {
        {"both off: nothing", false, 40, false, 0, {30, 30}, 0, true, {30, 30}},
        {"length 0, direction 0: retracted", true, 0, true, 0, {30, 30}, 0, true, {0, 0}},
        {"fixed both", true, 10, true, 90, {60, 0}, 1, false, {90, 10}},
        {"direction only: keeps its length", false, 0, true, 180, {30, 30}, 0, true, {-std::hypot(30.0, 30.0), 0}},
        {"length only: keeps its direction", true, 10, false, 0, {30, 30}, 0, true, {10 / std::sqrt(2.0), 10 / std::sqrt(2.0)}},
        {"direction only on a retracted handle: stays", false, 0, true, 45, {90, 20}, 1, true, {90, 0}},
        {"length only on a retracted handle: along +x", true, 25, false, 0, {90, 20}, 1, true, {115, 0}},
        {"curve past its middle: the end's in handle", true, 5, true, -90, {90, 60}, 2, false, {90, 85}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set(c.fixedLength, c.length, c.fixedDirection, c.degrees);
        const ObjectId id = addPath("M 0,0 C 30,30 60,0 90,0 L 90,90");
        const auto before = segs(id);
        press(c.at, {});
        const CCPathSegment& s = segs(id)[c.anchor];
        expectPoint(c.out ? s.out : s.in, c.expected, "handle", 1e-9);
        expectPoint(c.out ? s.in : s.out, c.out ? before[c.anchor].in : before[c.anchor].out, "the other stays");
        const bool changed = c.fixedLength || c.fixedDirection;
        EXPECT_EQ(s.corner, changed ? kCornerAnchor : before[c.anchor].corner);
        for (std::int16_t state : selection(id))
            EXPECT_EQ(state, kCCSegmentInAndOutSelected) << "every handle shown after the click";
        doc->dispose(id);
    }
}

// A curve's nearer end decides: t = 0.5 sets the end's in handle, just below it the start's out handle; on the
// closing curve of a closed path the start is the last anchor. Directions 180 and -180 give the same handle.
TEST_F(NumericEdit, CurveEndsAndTheClosingCurve)
{
    set(true, 20, true, 180);
    const ObjectId id = addPath("M 0,0 L 100,0 L 100,100 L 0,100 Z");
    press({50, 0}, {});
    EXPECT_EQ(g().toolHit.t, 0.5);
    expectPoint(segs(id)[1].in, {80, 0}, "end's in handle");
    press({0, 60}, {}); // the closing curve from (0,100) to (0,0), nearer its start
    expectPoint(segs(id)[3].out, {-20, 100}, "the last anchor's out handle");
    press({51, 100}, {}); // curve 3 from (100,100) to (0,100): t just below 0.5
    EXPECT_LT(g().toolHit.t, 0.5);
    expectPoint(segs(id)[2].out, {80, 100}, "start's out handle");
    set(true, 20, true, -180);
    const auto at180 = segs(id)[2].out;
    press({51, 100}, {});
    expectPoint(segs(id)[2].out, at180, "-180 as 180", 1e-12);
}

// Dragging edits nothing more; an anchor click sets nothing but still shows every handle.
TEST_F(NumericEdit, DragAndAnchorClicks)
{
    set(true, 30, true, 90);
    const ObjectId id = addPath("M 0,0 L 90,0");
    press({20, 0}, {{40, 40}, {60, -50}});
    expectPoint(segs(id)[0].out, {0, 30}, "set once, at the press");
    EXPECT_TRUE(pointsEqual(segs(id)[1].in, segs(id)[1].anchor));
    const auto before = numbers(id);
    press({90, 0}, {});
    EXPECT_EQ(numbers(id), before);
    EXPECT_EQ(selection(id), (std::vector<std::int16_t>{kCCSegmentInAndOutSelected, kCCSegmentInAndOutSelected}));
}

// Shift+Option picks the length and the direction of a handle up, of any path, without editing it; an anchor
// picks nothing up; a curve gives the handle at its nearer end.
TEST_F(NumericEdit, PickUp)
{
    set(false, 7, true, 10);
    const ObjectId other = addPath("M 200,0 C 230,40 300,50 300,0", 0);
    const auto before = numbers(other);
    pressHolding(kShift | kAlt, {230, 40}, {});
    EXPECT_NEAR(settings().length, 50, 1e-12);
    EXPECT_NEAR(settings().direction, std::atan2(40.0, 30.0), 1e-12);
    EXPECT_EQ(settings().fixedLen, 0);
    EXPECT_EQ(settings().fixedDir, 1);
    pressHolding(kShift | kAlt, {300, 0}, {});
    EXPECT_NEAR(settings().length, 50, 1e-12) << "an anchor picks nothing up";
    pressHolding(kShift | kAlt, curvePoint(other, 0, 1, 0.9), {});
    EXPECT_NEAR(settings().length, 50, 1e-12);
    EXPECT_NEAR(settings().direction, 90 * kDeg, 1e-12) << "the end's in handle";
    EXPECT_EQ(numbers(other), before);
}

// Panel text in the document's units: lengths in the current units, directions in degrees.
TEST_F(NumericEdit, PanelSettings)
{
    const auto ctrlr = createToolCtrlr(kNumericSlot);
    SettingsWriter low, high, params;
    ctrlr->writeMinValues(low);
    ctrlr->writeMaxValues(high);
    EXPECT_EQ(low.text(), "<length>0</length><direction>-180</direction>");
    EXPECT_EQ(high.text(), "<length>4000</length><direction>180</direction>");
    ASSERT_EQ(host.setRulerUnits("mm"), kCCNoErr);
    EXPECT_EQ(ctrlr->readParams("<fixed_len>0</fixed_len><length>25.4</length><fixed_dir>false</fixed_dir>"
                                "<direction>-90</direction>"),
              1);
    EXPECT_EQ(settings().fixedLen, 0);
    EXPECT_NEAR(settings().length, 72, 1e-9);
    EXPECT_EQ(settings().fixedDir, 0);
    EXPECT_DOUBLE_EQ(settings().direction, -90 * kDeg);
    ASSERT_EQ(ctrlr->writeParams(params), kCCNoErr);
    EXPECT_EQ(params.text(), "<units>mm</units><fixed_len>0</fixed_len><length>25.4</length><fixed_dir>0</fixed_dir>"
                             "<direction>-90</direction>");
    ctrlr->readParams("<length>-3</length><direction>720</direction>");
    EXPECT_EQ(settings().length, 0);
    EXPECT_DOUBLE_EQ(settings().direction, kPi);
}

} // namespace
} // namespace segmenttest
