// Segment Direct Edit and Segment Edit, pressed through PluginMain on minihost documents.
#include "plugin/tools/segment/SegmentToolFixture.h"
#include "tools/framework/ToolCtrlr.h"

namespace segmenttest {
namespace {

constexpr const char* kDirect = "Segment Direct Edit tool";
constexpr const char* kSmooth = "Segment Edit tool";

class SegmentEdit : public SegmentToolTest {};

// A straight curve grabbed at its middle: the handles first go to one and two thirds of the chord, then each
// takes half the displacement; both anchors become corners, with either tool (Segment Edit has no line to keep
// because the handles had to be extended). Only the last drag step counts, and one undo restores every bit.
TEST_F(SegmentEdit, StraightCurveDraggedAtItsMiddle)
{
    start(kDirect);
    double y = 0;
    for (const char* tool : {kDirect, kSmooth}) {
        SCOPED_TRACE(tool);
        use(tool);
        y += 200;
        PathSpec shape = parsePath("M 0,0 L 90,0 L 90,90");
        // Smooth anchors with long opposite handles do not stay smooth: the curve's handles were retracted.
        shape.segments[0] = {{0, 0}, {-200, 0}, {0, 0}, kSmoothAnchor};
        shape.segments[1] = {{90, 0}, {90, 0}, {400, 0}, kSmoothAnchor};
        for (CCPathSegment& seg : shape.segments)
            for (CCRealPoint* p : {&seg.anchor, &seg.in, &seg.out})
                p->y += y;
        const ObjectId id = addPath(shape);
        const auto before = snapshot();
        press({45, y}, {{45, y + 12}, {80, y - 40}, {45, y + 30}});
        EXPECT_NEAR(g().toolHit.t, 0.5, 1e-12);
        const auto s = segs(id);
        expectPoint(s[0].out, {30, y + 15}, "start out");
        expectPoint(s[1].in, {60, y + 15}, "end in");
        expectPoint(s[0].in, {-200, y}, "start in stays");
        expectPoint(s[1].out, {400, y}, "end out stays");
        EXPECT_EQ(s[0].corner, kCornerAnchor);
        EXPECT_EQ(s[1].corner, kCornerAnchor);
        EXPECT_EQ(artCount(), 1u) << "no feedback path left";
        ASSERT_TRUE(host.undo());
        EXPECT_EQ(snapshot(), before);
        doc->dispose(id);
    }
}

// Segment Edit between two smooth anchors: the outer handles turn by the same angles as the inner ones and
// keep their lengths; the anchors stay smooth. Segment Direct Edit leaves the outer handles and makes corners.
TEST_F(SegmentEdit, CurveDragKeepsSmoothAnchorsSmooth)
{
    start(kSmooth);
    for (const char* tool : {kSmooth, kDirect}) {
        SCOPED_TRACE(tool);
        use(tool);
        const ObjectId id = addPath("M 0,0 C 20,10 80,10 100,0");
        auto& s0 = doc->edit(id)->segments;
        s0[0] = {{0, 0}, {-30, -15}, {20, 10}, kSmoothAnchor};
        s0[1] = {{100, 0}, {80, 10}, {140, -20}, kSmoothAnchor};
        const std::vector<CCPathSegment> was = s0;
        const RealPoint grab = curvePoint(id, 0, 1, 0.3);
        const RealPoint delta{5, 25};
        press(grab, {addPoints(grab, delta)});
        const double t = g().toolHit.t;
        EXPECT_NEAR(t, 0.3, 1e-6);
        const auto s = segs(id);
        expectPoint(s[0].out, addPoints(was[0].out, {(1 - t) * delta.x, (1 - t) * delta.y}), "start out", 1e-9);
        expectPoint(s[1].in, addPoints(was[1].in, {t * delta.x, t * delta.y}), "end in", 1e-9);
        if (tool == kSmooth) {
            for (int k : {0, 1}) {
                const RealPoint& moved = k == 0 ? s[0].out : s[1].in;
                const RealPoint& other = k == 0 ? s[0].in : s[1].out;
                const RealPoint& otherWas = k == 0 ? was[0].in : was[1].out;
                EXPECT_NEAR(pointDistance(s[k].anchor, other), pointDistance(was[k].anchor, otherWas), 1e-9);
                const double turn = std::remainder(pointAngle(s[k].anchor, moved) - pointAngle(s[k].anchor, other), kTwoPi);
                EXPECT_NEAR(std::fabs(turn), kPi, 1e-9) << "anchor " << k << " still smooth";
                EXPECT_EQ(s[k].corner, kSmoothAnchor);
            }
        } else {
            expectPoint(s[0].in, was[0].in, "start in stays");
            expectPoint(s[1].out, was[1].out, "end out stays");
            EXPECT_EQ(s[0].corner, kCornerAnchor);
            EXPECT_EQ(s[1].corner, kCornerAnchor);
        }
        doc->dispose(id);
    }
}

// A handle of a smooth anchor: Segment Edit turns the opposite handle with it (keeping its length) unless
// Option is held in that step; every step starts again from the press, so letting go of Option mirrors again.
// Segment Direct Edit never turns it and makes the anchor a corner.
TEST_F(SegmentEdit, HandleDragTurnsTheOppositeHandleUnlessOptionIsHeld)
{
    start(kSmooth);
    const ObjectId id = addPath("M 0,0 C 0,0 40,-20 50,0 C 60,20 100,0 100,0");
    doc->edit(id)->segments[1].corner = kSmoothAnchor;
    ASSERT_EQ(host.mouseDown({60, 20}), kCCNoErr);
    ASSERT_EQ(g().toolHit.part, HitPart::OutHandle);
    ASSERT_EQ(host.mouseDrag({50, 30}, kAlt), kCCNoErr);
    expectPoint(segs(id)[1].out, {50, 30}, "dragged");
    expectPoint(segs(id)[1].in, {40, -20}, "Option: the opposite handle stays");
    EXPECT_EQ(segs(id)[1].corner, kCornerAnchor);
    ASSERT_EQ(host.mouseDrag({50, 30}), kCCNoErr);
    expectPoint(segs(id)[1].in, {50, -std::sqrt(500.0)}, "mirrored again, its length kept");
    EXPECT_EQ(segs(id)[1].corner, kSmoothAnchor);
    ASSERT_EQ(host.mouseUp({50, 30}), kCCNoErr);

    doc->dispose(id);
    use(kDirect);
    const ObjectId other = addPath("M 0,0 C 0,0 40,-20 50,0 C 60,20 100,0 100,0");
    doc->edit(other)->segments[1].corner = kSmoothAnchor;
    press({60, 20}, {{50, 30}});
    expectPoint(segs(other)[1].in, {40, -20}, "Direct Edit: the opposite handle stays");
    EXPECT_EQ(segs(other)[1].corner, kCornerAnchor);
}

// An anchor drag moves the anchor with both handles (a retracted handle stays exactly on it); the feedback
// line of a handle drag exists only while dragging and only when handle_disp_drag is on.
TEST_F(SegmentEdit, AnchorDragAndHandleFeedback)
{
    start(kDirect);
    const ObjectId id = addPath("M 0,0 C 0,0 40,-20 50,0 L 100,0");
    // The drag point is the host's hit point: kept clear of the path, which it would snap to.
    press({50, 0}, {{57.25, 13.5}});
    const auto s = segs(id);
    expectPoint(s[1].anchor, {57.25, 13.5}, "anchor");
    expectPoint(s[1].in, {47.25, -6.5}, "in handle moved along");
    EXPECT_TRUE(pointsEqual(s[1].out, s[1].anchor)) << "retracted stays retracted";

    for (std::int16_t drag : {0, 1}) {
        SCOPED_TRACE(drag);
        g().editSeg1.handleDispDrag = drag;
        ASSERT_EQ(host.mouseDown(segs(id)[1].in), kCCNoErr);
        ASSERT_EQ(g().toolHit.part, HitPart::InHandle);
        ASSERT_EQ(host.mouseDrag({30, -30}), kCCNoErr);
        EXPECT_EQ(artCount(), drag ? 2u : 1u);
        if (drag) {
            ASSERT_NE(tempArt(), nullptr);
            const auto& line = tempArt()->segments;
            ASSERT_EQ(line.size(), 2u);
            expectPoint(line[0].anchor, {57.25, 13.5}, "from the anchor");
            expectPoint(line[1].anchor, {30, -30}, "to the handle, also before it moves");
            EXPECT_FALSE(tempArt()->style.fill) << "feedback takes the current style: no fill";
        }
        ASSERT_EQ(host.mouseUp({30, -30}), kCCNoErr);
        EXPECT_EQ(artCount(), 1u);
        EXPECT_EQ(segs(id)[1].corner, kCornerAnchor);
    }
}

// The curve drag's feedback is the control polygon of the new curve, four corner anchors.
TEST_F(SegmentEdit, CurveFeedbackIsTheControlPolygon)
{
    start(kSmooth);
    g().editSeg2.handleDispDrag = 1;
    const ObjectId id = addPath("M 0,0 L 90,0");
    ASSERT_EQ(host.mouseDown({45, 0}), kCCNoErr);
    ASSERT_EQ(host.mouseDrag({45, 30}), kCCNoErr);
    ASSERT_NE(tempArt(), nullptr);
    const auto& polygon = tempArt()->segments;
    ASSERT_EQ(polygon.size(), 4u);
    const RealPoint expected[4] = {{0, 0}, {30, 15}, {60, 15}, {90, 0}};
    for (int i = 0; i < 4; ++i) {
        expectPoint(polygon[i].anchor, expected[i], "corner " + std::to_string(i));
        EXPECT_TRUE(pointsEqual(polygon[i].in, polygon[i].anchor) && pointsEqual(polygon[i].out, polygon[i].anchor));
    }
    ASSERT_EQ(host.mouseUp({45, 30}), kCCNoErr);
    EXPECT_EQ(artCount(), 1u);
    EXPECT_EQ(segs(id).size(), 2u);
}

// Option-click on an anchor deletes it and the press is spent: the drag edits nothing. On a one-anchor path
// the whole path goes, and the drag and release find nothing to edit or select (the press forgets it).
TEST_F(SegmentEdit, OptionClickDeletesAnAnchor)
{
    start(kDirect);
    const ObjectId id = addPath("M 0,0 L 50,0 L 100,0 L 100,50");
    for (const auto& [at, index, remembered] : std::vector<std::tuple<RealPoint, int, int>>{
             {{50, 0}, 1, 0}, {{0, 0}, 0, 0}, {{100, 50}, 1, 0}}) {
        (void)index;
        const std::size_t n = segs(id).size();
        ASSERT_EQ(host.mouseDown(at, kAlt), kCCNoErr);
        EXPECT_EQ(segs(id).size(), n - 1);
        EXPECT_EQ(g().toolHit.segmentIndex, remembered);
        EXPECT_EQ(g().pressConsumed, 1);
        ASSERT_EQ(host.mouseDrag(addPoints(at, {20, 20})), kCCNoErr);
        ASSERT_EQ(host.mouseUp(addPoints(at, {20, 20})), kCCNoErr);
        EXPECT_EQ(segs(id).size(), n - 1) << "the drag edits nothing";
    }
    ASSERT_EQ(segs(id).size(), 1u);
    expectPoint(segs(id)[0].anchor, {100, 0}, "the last anchor");

    g().editSeg1.handleDispType = 2;
    ASSERT_EQ(host.mouseDown({100, 0}, kAlt), kCCNoErr);
    EXPECT_EQ(doc->get(id), nullptr) << "the one-anchor path is gone";
    EXPECT_EQ(g().toolHit.part, HitPart::None);
    EXPECT_EQ(host.mouseDrag({120, 20}), kCCNoErr);
    EXPECT_EQ(host.mouseUp({120, 20}), kCCNoErr);
    EXPECT_EQ(artCount(), 0u);
    ASSERT_TRUE(host.undo());
    EXPECT_NE(doc->get(id), nullptr) << "one undo brings the path back";
}

// Option-click on a curve adds a smooth anchor there: exactly at the hit point with retracted handles on a
// straight curve, and without changing the shape on a curved one, also on the closing curve (new last anchor).
TEST_F(SegmentEdit, OptionClickInsertsAnAnchor)
{
    start(kSmooth);
    const ObjectId line = addPath("M 0,0 L 90,0 L 90,90");
    ASSERT_EQ(host.mouseDown({30, 0}, kAlt), kCCNoErr);
    ASSERT_EQ(host.mouseUp({30, 0}, kAlt), kCCNoErr);
    ASSERT_EQ(segs(line).size(), 4u);
    const CCPathSegment added = segs(line)[1];
    expectPoint(added.anchor, {30, 0}, "at the hit");
    EXPECT_TRUE(pointsEqual(added.in, added.anchor) && pointsEqual(added.out, added.anchor));
    EXPECT_EQ(added.corner, kSmoothAnchor);
    EXPECT_TRUE(pointsEqual(segs(line)[0].out, segs(line)[0].anchor)) << "the line's ends keep no handles";

    const ObjectId round = addPath("M 200,0 C 200,55 245,100 300,100 C 300,40 260,0 200,0 Z");
    ASSERT_EQ(segs(round).size(), 2u);
    // The curve from anchor 0 to 1, then the closing curve (from the last anchor, -1, to anchor 0).
    for (const auto& [first, closing, t] : std::vector<std::tuple<int, bool, double>>{{0, false, 0.37}, {-1, true, 0.6}}) {
        const auto was = segs(round);
        const int from = first < 0 ? static_cast<int>(was.size()) - 1 : first;
        const int to = closing ? 0 : from + 1;
        const RealPoint at = curvePoint(round, from, to, t);
        ASSERT_EQ(host.mouseDown(at, kAlt), kCCNoErr);
        ASSERT_EQ(host.mouseUp(at, kAlt), kCCNoErr);
        const auto s = segs(round);
        ASSERT_EQ(s.size(), was.size() + 1);
        const std::size_t n = s.size();
        const std::size_t mid = closing ? n - 1 : static_cast<std::size_t>(from) + 1;
        const std::size_t end = closing ? 0 : mid + 1;
        EXPECT_NEAR(pointDistance(s[mid].anchor, at), 0, 1e-6);
        const double tHit = g().toolHit.t;
        // Each half is the original curve over its part of the parameter range.
        for (int k = 0; k <= 20; ++k) {
            const double u = k / 20.0;
            const auto& a = was[from];
            const auto& b = was[to];
            EXPECT_NEAR(pointDistance(bezierPoint(s[from].anchor, s[from].out, s[mid].in, s[mid].anchor, u),
                                      bezierPoint(a.anchor, a.out, b.in, b.anchor, u * tHit)),
                        0, 1e-9);
            EXPECT_NEAR(pointDistance(bezierPoint(s[mid].anchor, s[mid].out, s[end].in, s[end].anchor, u),
                                      bezierPoint(a.anchor, a.out, b.in, b.anchor, tHit + u * (1 - tHit))),
                        0, 1e-9);
        }
    }
}

// Shift-click smooths the anchor at the nearer end of the clicked curve (the end anchor from t = 0.5 on) or the
// anchor of a clicked handle; Shift with Option does nothing at the press and the drag then edits normally.
TEST_F(SegmentEdit, ShiftClickSmoothsTheNearerAnchor)
{
    start(kDirect);
    const std::string shape = "M 0,50 L 0,0 L 90,0 L 90,50";
    const ObjectId id = addPath(shape);
    // Curve 2 is straight from (0,0) to (90,0): t = 0.5 exactly at x = 45. The end anchor's in handle is
    // pulled out a third of the way and turned to continue the line from the next anchor.
    ASSERT_EQ(host.mouseDown({45, 0}, kShift), kCCNoErr);
    EXPECT_EQ(g().toolHit.t, 0.5);
    ASSERT_EQ(host.mouseUp({45, 0}, kShift), kCCNoErr);
    EXPECT_EQ(segs(id)[2].corner, kSmoothAnchor) << "t = 0.5: the end anchor";
    expectPoint(segs(id)[2].in, {90, -30}, "continues the line from (90, 50)");
    EXPECT_EQ(segs(id)[1].corner, kCornerAnchor);
    doc->dispose(id);
    const ObjectId second = addPath(shape);
    ASSERT_EQ(host.mouseDown({44.9, 0}, kShift), kCCNoErr);
    EXPECT_LT(g().toolHit.t, 0.5);
    ASSERT_EQ(host.mouseUp({44.9, 0}, kShift), kCCNoErr);
    EXPECT_EQ(segs(second)[1].corner, kSmoothAnchor) << "t < 0.5: the start anchor";
    expectPoint(segs(second)[1].out, {0, -30}, "continues the line from (0, 50)");
    EXPECT_EQ(segs(second)[2].corner, kCornerAnchor);

    const ObjectId third = addPath("M 0,-100 L 90,-100");
    const auto before = numbers(third);
    ASSERT_EQ(host.mouseDown({45, -100}, kShift | kAlt), kCCNoErr);
    EXPECT_EQ(numbers(third), before) << "Shift with Option: no action at the press";
    ASSERT_EQ(host.mouseDrag({45, -70}, kShift | kAlt), kCCNoErr);
    ASSERT_EQ(host.mouseUp({45, -70}, kShift | kAlt), kCCNoErr);
    expectPoint(segs(third)[0].out, {30, -85}, "the drag edits");
}

// The selection the release leaves, for each handle_disp_type, after a drag and after a click action.
TEST_F(SegmentEdit, SelectionLeftAtRelease)
{
    start(kSmooth);
    const ObjectId id = addPath("M 0,0 L 90,0 L 90,90 L 0,90 Z");
    const std::int16_t P = kCCSegmentPointSelected, N = kCCSegmentNotSelected, IN = kCCSegmentInSelected,
                       OUT = kCCSegmentOutSelected, B = kCCSegmentInAndOutSelected;
    struct Case {
        std::int16_t type;
        RealPoint at;
        std::int32_t modifiers;
        std::vector<std::int16_t> expected;
    } cases[] = {
        {0, {45, 0}, 0, {P, P, P, P}},
        {7, {45, 0}, 0, {P, P, P, P}},
        {1, {45, 0}, 0, {OUT, IN, N, N}},
        {1, {90, 90}, 0, {N, N, B, N}},
        {1, {0, 45}, 0, {IN, N, N, OUT}}, // the closing curve: curve 0, from the last anchor
        {2, {45, 0}, 0, {B, B, B, B}},
        {2, {90, 45}, kShift, {B, B, B, B}}, // a click action too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.at.x << "," << c.at.y);
        g().editSeg2.handleDispType = c.type;
        ASSERT_EQ(host.mouseDown(c.at, c.modifiers), kCCNoErr);
        ASSERT_EQ(host.mouseUp(c.at, c.modifiers), kCCNoErr);
        EXPECT_EQ(selection(id), c.expected);
    }
}

// Only selected, visible, unlocked paths are edited, wherever they sit: inside groups and compound paths too.
TEST_F(SegmentEdit, WhichArtIsEdited)
{
    start(kDirect);
    const ObjectId group = doc->create(kCCGroupArt, kCCPlaceInsideOnTop, 0);
    const ObjectId inGroup = addPath("M 0,0 L 90,0", kCCArtSelected, group);
    const ObjectId compound = doc->create(kCCCompoundPathArt, kCCPlaceInsideOnTop, 0);
    const ObjectId inCompound = addPath("M 0,100 L 90,100", kCCArtSelected, compound);
    const ObjectId unselected = addPath("M 0,200 L 90,200", 0);
    const ObjectId locked = addPath("M 0,300 L 90,300", kCCArtSelected | kCCArtLocked);
    const ObjectId hidden = addPath("M 0,400 L 90,400", kCCArtSelected | kCCArtHidden);
    for (const auto& [id, y, edited] : std::vector<std::tuple<ObjectId, double, bool>>{
             {inGroup, 0, true}, {inCompound, 100, true}, {unselected, 200, false}, {locked, 300, false},
             {hidden, 400, false}}) {
        SCOPED_TRACE(y);
        const auto before = numbers(id);
        press({45, y}, {{45, y + 30}});
        EXPECT_EQ(numbers(id) != before, edited);
    }
}

// The settings reach the tool through the panel: missing fields keep their values, garbage is refused.
TEST_F(SegmentEdit, PanelSettings)
{
    start(kDirect);
    // The controller reads what the panel's UpdateParams event carries (the whole path: the panel sessions).
    auto send = [&](const std::string& fields) {
        EXPECT_EQ(createToolCtrlr(0)->readParams("<payload><tool_index>0</tool_index>" + fields + "</payload>"), 1);
    };
    send("<handle_disp_type>2</handle_disp_type><handle_disp_drag>true</handle_disp_drag><extra>9</extra>");
    EXPECT_EQ(g().editSeg1.handleDispType, 2);
    EXPECT_EQ(g().editSeg1.handleDispDrag, 1);
    EXPECT_EQ(g().editSeg2.handleDispType, 1) << "each tool keeps its own copy";
    send("<handle_disp_drag>false</handle_disp_drag>");
    EXPECT_EQ(g().editSeg1.handleDispType, 2) << "a missing field keeps its value";
    EXPECT_EQ(g().editSeg1.handleDispDrag, 0);
    send("<handle_disp_type>abc</handle_disp_type><handle_disp_drag>1</handle_disp_drag>");
    EXPECT_EQ(g().editSeg1.handleDispType, 2) << "no number: refused";
    send("<handle_disp_type>99999</handle_disp_type>");
    EXPECT_EQ(g().editSeg1.handleDispType, 32767) << "saturated; any value but 1 and 2 selects every anchor";
    send("<handle_disp_type>2</handle_disp_type>");
    SettingsWriter params;
    ASSERT_EQ(createToolCtrlr(0)->writeParams(params), kCCNoErr);
    EXPECT_EQ(params.text(), "<handle_disp_type>2</handle_disp_type><handle_disp_drag>1</handle_disp_drag>");
}

// A path at the host's anchor limit: inserting is refused and nothing changes; dragging still works.
TEST_F(SegmentEdit, AtTheAnchorLimit)
{
    start(kDirect);
    PathSpec shape;
    for (int i = 0; i < kCCMaxPathSegments; ++i) {
        const RealPoint p{static_cast<double>(i % 2 == 0 ? 0 : 90), static_cast<double>(i)};
        shape.segments.push_back({p, p, p, kCornerAnchor});
    }
    const ObjectId id = addPath(shape);
    const auto before = numbers(id);
    ASSERT_EQ(host.mouseDown({45, 0.5}, kAlt), kCCNoErr);
    ASSERT_EQ(host.mouseDrag({45, 20}, kAlt), kCCNoErr);
    ASSERT_EQ(host.mouseUp({45, 20}, kAlt), kCCNoErr);
    EXPECT_EQ(numbers(id), before) << "the refused insertion also spends the press";
    press({45, 0.5}, {{45, 20}});
    EXPECT_EQ(segs(id).size(), static_cast<std::size_t>(kCCMaxPathSegments));
    EXPECT_NE(segs(id)[0].out.y, 0);
}

} // namespace
} // namespace segmenttest
