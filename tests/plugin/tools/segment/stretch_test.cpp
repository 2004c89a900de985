// Stretch, pressed through PluginMain on minihost documents.
#include "document/CurveMeasure.h"
#include "geometry/StretchSegments.h"
#include "settings/Units.h"
#include "plugin/tools/segment/SegmentToolFixture.h"
#include "suites/Suites.h"
#include "tools/framework/ToolCtrlr.h"

#include <bit>
#include <cstdint>

namespace segmenttest {
namespace {

constexpr int kStretchSlot = 10;

void hostDivide(const BezierCurve& c, double t, BezierCurve& first, BezierCurve& second)
{
    sRealBezier->Divide(&c, t, &first, &second);
}

// Every coordinate's bits and corner flag of two paths (the records' padding is no part of them).
bool sameBits(const std::vector<CCPathSegment>& a, const std::vector<CCPathSegment>& b)
{
    auto bits = [](const std::vector<CCPathSegment>& path) {
        std::vector<std::uint64_t> all;
        for (const CCPathSegment& s : path)
            for (double v : {s.anchor.x, s.anchor.y, s.in.x, s.in.y, s.out.x, s.out.y, double(s.corner)})
                all.push_back(std::bit_cast<std::uint64_t>(v));
        return all;
    };
    return bits(a) == bits(b);
}

class Stretch : public SegmentToolTest {
  protected:
    void SetUp() override { start("Stretch tool"); }
    RoughenSegSettings& settings() { return g().roughenSeg; }

    std::string params()
    {
        SettingsWriter out;
        EXPECT_EQ(createToolCtrlr(kStretchSlot)->writeParams(out), kCCNoErr);
        return out.text();
    }

    // The path the plug-in should leave after a press at `at` and a drag to `to`: the edit planned on the
    // records as they were, with the document's own measures and the press's hit and width.
    std::vector<CCPathSegment> planned(ObjectId id, const RealPoint& at, const RealPoint& to)
    {
        const std::vector<CCPathSegment> before = segs(id);
        EXPECT_EQ(host.mouseDown(at), kCCNoErr);
        const ToolHit hit = g().toolHit;
        EXPECT_EQ(hit.path, minihost::toHandle(id));
        double length = 0;
        const bool closed = doc->get(id)->closed;
        if (closed) {
            EXPECT_EQ(sPath->GetPathLength(hit.path, &length, 1.0), kCCNoErr);
        }
        StretchRequest request{hit.part == HitPart::Anchor, hit.segmentIndex, hit.t, hit.point, to, 0,
                               settings().opeStyle != 0};
        EXPECT_TRUE(stretchHalfWidth(settings().currentWidth, closed, length, request.halfWidth));
        const int n = static_cast<int>(before.size());
        const StretchEdit edit =
            planStretch(before.data(), n, closed, request, CurveMeasures{bezierLength, hostDivide});
        EXPECT_TRUE(edit.applies);
        std::vector<CCPathSegment> out(before.size() + 3);
        applyStretch(before.data(), n, edit, out.data());
        out.resize(static_cast<std::size_t>(stretchedCount(n, edit)));
        EXPECT_EQ(host.mouseUp(at), kCCNoErr);
        return out;
    }
};

// The drag from the middle of a long straight side with width 20 and the smooth style: feet 10 on either side
// of the pressed point, the apex at the pointer, handles of |LR| / 6, no anchor removed. Only the last drag
// step counts, the label shows the width from the press on, and one undo restores every bit.
TEST_F(Stretch, DragFromTheMiddleOfAStraightSide)
{
    const ObjectId id = addPath("M 0,0 L 100,0 L 100,100");
    doc->edit(id)->selection = {kCCSegmentPointSelected, 0, kCCSegmentPointSelected};
    const std::vector<CCPathSegment> original = segs(id);
    const auto before = snapshot();
    ASSERT_EQ(host.mouseDown({50, 0}), kCCNoErr);
    EXPECT_EQ(g().labelActive, 1);
    EXPECT_EQ(segs(id).size(), 3u) << "nothing changes at the press";
    ASSERT_EQ(host.mouseDrag({70, 60}), kCCNoErr);
    ASSERT_EQ(host.mouseDrag({50, 30}), kCCNoErr);
    ASSERT_EQ(host.mouseUp({50, 30}), kCCNoErr);
    const auto s = segs(id);
    ASSERT_EQ(s.size(), 6u);
    expectPoint(s[1].anchor, {40, 0}, "L");
    expectPoint(s[2].anchor, {50, 30}, "P");
    expectPoint(s[3].anchor, {60, 0}, "R");
    expectPoint(s[1].out, {40 + 20.0 / 6, 0}, "L.out along the side");
    expectPoint(s[3].in, {60 - 20.0 / 6, 0}, "R.in along the side");
    expectPoint(s[2].out, {50 + 20.0 / 6, 30}, "P.out parallel to LR");
    expectPoint(s[2].in, {50 - 20.0 / 6, 30}, "P.in");
    EXPECT_EQ(s[1].corner + s[2].corner + s[3].corner, 0);
    EXPECT_TRUE(sameBits({s[0], s[4], s[5]}, original)) << "the anchors beyond the feet keep every bit";
    EXPECT_EQ(selection(id), (std::vector<std::int16_t>{kCCSegmentPointSelected, 0, 0, 0, 0, kCCSegmentPointSelected}))
        << "the kept anchors keep their selection";
    EXPECT_TRUE(printed("label 20 pt"));

    std::vector<double> direct;
    {
        ASSERT_TRUE(host.undo());
        EXPECT_EQ(snapshot(), before);
        press({50, 0}, {{50, 30}});
        direct = numbers(id);
        ASSERT_TRUE(host.undo());
    }
    press({50, 0}, {{10, 80}, {90, -50}, {50, 30}});
    EXPECT_EQ(numbers(id), direct) << "every step starts from the press";
    ASSERT_TRUE(host.undo());
    EXPECT_EQ(snapshot(), before);
}

// What the document shows is the edit planned on the path as read, bit for bit, on every kind of path: open
// and closed, pressed on an anchor or a curve, first and last segments, the closing curve, paths inside groups
// and compound paths, zero-length and curved segments, cuts past anchors and past anchor 0 of a closed path.
TEST_F(Stretch, DocumentMatchesThePlanOnEveryKindOfPath)
{
    struct Case {
        const char* what;
        const char* path;
        RealPoint at, to;
        double width = 20;
        std::int16_t style = 0;
        int parentType = 0;
    };
    const std::vector<Case> cases = {
        {"open, middle curve", "M 0,0 C 20,60 80,60 100,0 L 200,0", {150, 0}, {150, 40}},
        {"open, first anchor", "M 0,0 C 20,60 80,60 100,0 L 200,0", {0, 0}, {-30, 30}},
        {"open, last anchor", "M 0,0 C 20,60 80,60 100,0 L 200,0", {200, 0}, {230, 30}},
        {"open, curved anchor", "M 0,0 C 20,60 80,60 100,0 C 120,-60 180,-60 200,0", {100, 0}, {100, 50}, 60},
        {"open, past the middle anchor", "M 0,0 C 20,60 80,60 100,0 L 200,0", {108, 0}, {108, 40}, 30},
        {"closed, closing curve", "M 0,0 L 100,0 L 100,100 L 0,100 Z", {0, 50}, {-40, 50}},
        {"closed, anchor 0", "M 0,0 L 100,0 L 100,100 L 0,100 Z", {0, 0}, {-30, -30}, 60},
        {"closed, past anchor 0 both ways", "M 0,0 L 40,0 L 40,10 L 0,10 Z", {0, 5}, {-30, 5}, 40},
        {"closed, curved", "M 0,0 C 0,-55 100,-55 100,0 C 100,55 0,55 0,0 Z", {50, 41.25}, {50, 80}, 40},
        {"closed, spike", "M 0,0 L 100,0 L 100,100 L 0,100 Z", {100, 50}, {140, 50}, 20, 1},
        {"zero-length segment", "M 0,0 L 50,0 L 50,0 L 100,0", {44, 0}, {44, 30}, 20},
        {"coincident handles", "M 0,0 C 50,40 50,40 100,0", {50, 30}, {50, 70}},
        {"inside a group", "M 0,0 L 100,0", {50, 0}, {50, 30}, 20, 0, kCCGroupArt},
        {"inside a compound path", "M 0,0 L 100,0 L 100,100 Z", {50, 0}, {50, -30}, 20, 0, kCCCompoundPathArt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings().currentWidth = c.width;
        settings().width = c.width;
        settings().opeStyle = c.style;
        const ObjectId parent = c.parentType ? doc->create(static_cast<std::int16_t>(c.parentType),
                                                           kCCPlaceInsideOnTop, 0)
                                             : 0;
        const ObjectId id = addPath(c.path, kCCArtSelected, parent);
        const std::vector<CCPathSegment> expected = planned(id, c.at, c.to);
        press(c.at, {c.to});
        EXPECT_TRUE(sameBits(segs(id), expected)) << "anchors " << segs(id).size() << " planned " << expected.size();
        EXPECT_EQ(doc->get(id)->selection.size(), segs(id).size());
        doc->dispose(parent ? parent : id);
    }
}

// Shift widens by the increment at every drag step and Option narrows, down to 0 (feet on the pressed point);
// with temp_width on the width returns to the setting at the release, with it off the setting keeps the
// width reached and the panel is sent it.
TEST_F(Stretch, ModifiersChangeTheWidth)
{
    const ObjectId id = addPath("M 0,0 L 200,0");
    ASSERT_EQ(host.mouseDown({100, 0}), kCCNoErr);
    for (int step = 1; step <= 3; ++step) {
        ASSERT_EQ(host.mouseDrag({100, 40}, kShift), kCCNoErr);
        EXPECT_EQ(settings().currentWidth, 20 + 2 * step);
        expectPoint(segs(id)[1].anchor, {100.0 - (10 + step), 0}, "L");
    }
    ASSERT_EQ(host.mouseDrag({100, 40}), kCCNoErr);
    EXPECT_EQ(settings().currentWidth, 26) << "no key, no change";
    ASSERT_EQ(host.mouseUp({100, 40}, kShift), kCCNoErr);
    EXPECT_TRUE(printed("label 26 pt"));
    EXPECT_EQ(settings().currentWidth, 20) << "temp_width: back to the setting";
    EXPECT_EQ(settings().width, 20);
    ASSERT_TRUE(host.undo());

    settings().tempWidth = 0;
    settings().increment = 8;
    pressHolding(kAlt, {100, 0}, {{100, 40}, {100, 40}, {100, 40}});
    EXPECT_EQ(settings().width, 0) << "the setting keeps the width reached, never below 0";
    EXPECT_EQ(settings().currentWidth, 0);
    ASSERT_EQ(segs(id).size(), 5u);
    expectPoint(segs(id)[1].anchor, {100, 0}, "L on the pressed point");
    expectPoint(segs(id)[3].anchor, {100, 0}, "R on the pressed point");
    EXPECT_NE(params().find("<width>0</width>"), std::string::npos) << params();
    ASSERT_TRUE(host.undo());

    settings().width = settings().currentWidth = 3999;
    pressHolding(kShift, {100, 0}, {{100, 40}});
    EXPECT_EQ(settings().width, 4000) << "never above 4000";
}

// A closed path of length 60 and a width of 40: the half width is capped at 15, a quarter of the length.
TEST_F(Stretch, ClosedPathCapsTheHalfWidth)
{
    settings().width = settings().currentWidth = 40;
    const ObjectId id = addPath("M 0,0 L 20,0 L 20,10 L 0,10 Z");
    press({10, 0}, {{10, -20}});
    const auto s = segs(id);
    ASSERT_EQ(s.size(), 5u) << "anchors (0, 0) and (20, 0) go";
    expectPoint(s[0].anchor, {0, 5}, "L, 15 from the pressed point");
    expectPoint(s[2].anchor, {20, 5}, "R");
    expectPoint(s[3].anchor, {20, 10}, "kept");
}

// Presses on paths the tool may not edit, or between drags whose path is gone, change nothing; neither does a
// press on a handle.
TEST_F(Stretch, WhichArtIsEdited)
{
    const ObjectId unselected = addPath("M 0,200 L 90,200", 0);
    const ObjectId locked = addPath("M 0,300 L 90,300", kCCArtSelected | kCCArtLocked);
    const ObjectId hidden = addPath("M 0,400 L 90,400", kCCArtSelected | kCCArtHidden);
    const ObjectId handle = addPath("M 0,500 C 0,540 90,540 90,500");
    for (const auto& [id, at] : std::vector<std::pair<ObjectId, RealPoint>>{
             {unselected, {45, 200}}, {locked, {45, 300}}, {hidden, {45, 400}}, {handle, {0, 540}}}) {
        SCOPED_TRACE(at.y);
        const auto before = numbers(id);
        press(at, {{at.x, at.y + 30}});
        EXPECT_EQ(numbers(id), before);
    }
}

// The host's anchor limit: a stretch that would leave more than 32767 anchors is refused before anything
// changes; one that reaches the limit exactly is made.
TEST_F(Stretch, AtTheAnchorLimit)
{
    auto zigzag = [&](int n) {
        PathSpec shape;
        for (int i = 0; i < n; ++i) {
            const RealPoint p{static_cast<double>(i % 2 == 0 ? 0 : 90), static_cast<double>(i)};
            shape.segments.push_back({p, p, p, kCornerAnchor});
        }
        return addPath(shape);
    };
    // Anchor 0 gives way to three anchors: one more than fits. The anchor is not deleted either.
    const ObjectId full = zigzag(kCCMaxPathSegments - 1);
    const auto before = numbers(full);
    press({0, 0}, {{-30, -30}});
    EXPECT_EQ(numbers(full), before);
    EXPECT_FALSE(host.undo()) << "nothing was changed";
    doc->dispose(full);

    const ObjectId room = zigzag(kCCMaxPathSegments - 2);
    press({0, 0}, {{-30, -30}});
    EXPECT_EQ(segs(room).size(), static_cast<std::size_t>(kCCMaxPathSegments)) << "anchor 0 replaced by three";
}

// Panel text: lengths in the current units out and in, clamped to the panel's ranges; garbage, missing and
// extra fields keep the values; a read makes the width the current one, which the label shows in the units.
TEST_F(Stretch, PanelSettings)
{
    const auto ctrlr = createToolCtrlr(kStretchSlot);
    SettingsWriter low, high;
    ctrlr->writeMinValues(low);
    ctrlr->writeMaxValues(high);
    EXPECT_EQ(low.text(), "<width>0</width><increment>0</increment>");
    EXPECT_EQ(high.text(), "<width>4000</width><increment>4000</increment>");
    EXPECT_EQ(params(), "<units>pt</units><ope_style>0</ope_style><width>20</width><increment>2</increment>"
                        "<temp_width>1</temp_width>");

    g().unitsIndex = unitsIndexValue(UnitsIndex::Millimeters);
    EXPECT_EQ(ctrlr->readParams("<payload><tool_index>10</tool_index><ope_style>1</ope_style><width>25.4</width>"
                                "<increment>1e9</increment><temp_width>false</temp_width><extra>3</extra></payload>"),
              1);
    EXPECT_EQ(settings().opeStyle, 1);
    EXPECT_DOUBLE_EQ(settings().width, 72);
    EXPECT_EQ(settings().currentWidth, settings().width);
    EXPECT_EQ(settings().increment, 4000) << "clamped";
    EXPECT_EQ(settings().tempWidth, 0);
    std::string info;
    ASSERT_EQ(ctrlr->currentInfo(info), kCCNoErr);
    EXPECT_EQ(info, "25.4 mm");

    ctrlr->readParams("<width>-5</width><increment>nan</increment><temp_width>");
    EXPECT_EQ(settings().width, 0);
    EXPECT_EQ(settings().increment, 4000);
    EXPECT_EQ(settings().tempWidth, 0);
    ctrlr->readParams("<ope_style>x</ope_style><width>1e400</width>");
    EXPECT_EQ(settings().opeStyle, 1);
    EXPECT_EQ(settings().width, 0);
}

} // namespace
} // namespace segmenttest
