// Reverse Round Fillet: whole presses through PluginMain on minihost documents. Coves are checked as arcs
// of a circle about the corner: cut points on the corner lines at the radius, the midpoint on the sector's
// bisector, every handle tangent and pointing along the arc, and the cubic pieces close to the circle.
#include "plugin/tools/corner/CornerPressFixture.h"
#include "tools/corner/CornerTools.h"
#include "tools/framework/ToolCtrlr.h"

#include <cmath>
#include <string>
#include <vector>

using namespace curvicraft;
using cornertest::ArtState;
using cornertest::towards;
using kerneltest::parsePath;
using kerneltest::PathSpec;
using minihost::ObjectId;

namespace {

// The closed square used by most cases: its corner (100, 100) is anchor 2, between anchor 1 at
// (100, 0) and anchor 3 at (0, 100), so a cove there replaces anchor 2 by anchors 2 to 4.
const char* const kSquare = "M 0,0 L 100,0 L 100,100 L 0,100 Z";

// Zero means two vectors are perpendicular, which is the tangency test; a positive value means
// they point the same way, which is the direction test.
double dot(const RealPoint& a, const RealPoint& b)
{
    return a.x * b.x + a.y * b.y;
}

// Each coordinate must lie within an absolute 1e-9 of the expected value; `what` names the point
// in the failure message.
void expectPoint(const RealPoint& actual, const RealPoint& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
}

// The three anchors replacing the corner o: an arc of radius r about o from t1 through the point at
// `bisector` degrees to t2.
void expectCove(const PathSegment arc[3], const RealPoint& o, const RealPoint& t1, const RealPoint& t2, double r,
                double bisector)
{
    // The expected midpoint lies r from the corner itself, not from a separate centre, because a
    // cove is an arc about o. For r = 30 at 225 degrees that is (78.787, 78.787).
    const RealPoint m = towards(o, r, bisector);
    expectPoint(arc[0].anchor, t1, "first cut point");
    expectPoint(arc[1].anchor, m, "midpoint on the bisector");
    expectPoint(arc[2].anchor, t2, "second cut point");
    // The outer handles sit on their anchors, so the cove meets the straight corner lines with no
    // handle reaching back along them.
    EXPECT_TRUE(pointsEqual(arc[0].in, arc[0].anchor));
    EXPECT_TRUE(pointsEqual(arc[2].out, arc[2].anchor));
    EXPECT_EQ(arc[0].corner, 1);
    EXPECT_EQ(arc[1].corner, 0);
    EXPECT_EQ(arc[2].corner, 1);
    // Each row pairs a handle with its own anchor. towardsNeighbour gives the anchor that handle
    // must lean towards: arc[0].out towards m, both handles of m towards t1 and t2, and arc[2].in
    // back towards m.
    const RealPoint handles[4][2] = {{arc[0].out, t1}, {arc[1].in, m}, {arc[1].out, m}, {arc[2].in, t2}};
    const RealPoint towardsNeighbour[4] = {m, t1, t2, m};
    for (int i = 0; i < 4; ++i) {
        const RealPoint h = subtractPoints(handles[i][0], handles[i][1]);
        // A handle is tangent when it is perpendicular to the radius from o to its anchor. Both
        // vectors grow with r, so the tolerance scales with r squared.
        EXPECT_NEAR(dot(h, subtractPoints(handles[i][1], o)), 0, 1e-9 * r * r) << "handle " << i << " is tangent";
        // Tangency alone would also pass for a handle pointing backwards, so the dot product with
        // the way to the neighbouring anchor must also be positive.
        EXPECT_GT(dot(h, subtractPoints(towardsNeighbour[i], handles[i][1])), 0)
            << "handle " << i << " follows the arc";
    }
    EXPECT_LT(cornertest::arcDeviation(arc, o, r), 4e-4);
}

// Each test starts on the Reverse Round Fillet tool. settings() is that tool's own block in the
// globals: tests write the mode, step and radius there before a press and read lastRadius
// afterwards.
class RevRoundFilletPress : public cornertest::CornerPressTest {
  protected:
    void SetUp() override { start("Reverse Round Fillet tool"); }
    RadiusCornerSettings& settings() { return globals()->revRoundCorner; }
};

// opeStyle 0 is free, 1 snaps and 2 is fixed. Unlike Round Fillet, a free cove's radius is the
// drag distance itself. Snap goes strictly above: with a step of 20, a drag of 30 gives 40, and
// {76, 68}, exactly 40 from the corner (24 by 32), gives 60. An outward or one-sided drag puts cut
// points on the extensions of the corner lines.
TEST_F(RevRoundFilletPress, CovesForSizeModesSectorsAndCorners)
{
    const RealPoint o{100, 100};
    struct Case {
        const char* what;
        const char* path;
        int anchor;
        std::int16_t opeStyle;
        double fixedRadius;
        RealPoint corner, drag;
        RealPoint t1, t2; // expected cut points
        double radius, bisector;
    };
    const Case cases[] = {
        {"free drag of 30 inwards: a quarter circle",
         kSquare,
         2,
         0,
         50,
         o,
         towards(o, 30, 225),
         {100, 70},
         {70, 100},
         30,
         225},
        {"snap: a drag of 30 gives 40", kSquare, 2, 1, 50, o, towards(o, 30, 225), {100, 60}, {60, 100}, 40, 225},
        {"snap: a drag of exactly 40 gives 60", kSquare, 2, 1, 50, o, {76, 68}, {100, 40}, {40, 100}, 60, 225},
        {"fixed, short drag", kSquare, 2, 2, 50, o, towards(o, 15, 225), {100, 50}, {50, 100}, 50, 225},
        {"fixed, outwards: on the extensions",
         kSquare,
         2,
         2,
         50,
         o,
         towards(o, 15, 45),
         {100, 150},
         {150, 100},
         50,
         45},
        {"free, one side of the corner", kSquare, 2, 0, 50, o, towards(o, 20, 315), {100, 80}, {120, 100}, 20, 315},
        {"radius beyond the neighbour",
         "M 100,0 L 100,100 L 60,100",
         1,
         2,
         80,
         o,
         towards(o, 15, 225),
         {100, 20},
         {20, 100},
         80,
         225},
        {"first anchor of a closed path", kSquare, 0, 0, 50, {0, 0}, towards({0, 0}, 30, 45), {0, 30}, {30, 0}, 30, 45},
    };
    // deselectAll keeps paths from earlier cases out of the press, so only the path added for this
    // case is picked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->deselectAll();
        const ObjectId path = addPath(c.path);
        const std::size_t n = segs(path).size();
        settings().opeStyle = c.opeStyle;
        settings().snapSize = 20;
        settings().fixedRadius = c.fixedRadius;
        // The first drag step, 50 at 200 degrees, is overridden by the last. Only c.drag decides
        // the cove, so earlier steps must not be stacked.
        press(c.corner, {towards(c.corner, 50, 200), c.drag});
        // The corner anchor becomes three: two cut points and the midpoint.
        ASSERT_EQ(segs(path).size(), n + 2);
        expectCove(&segs(path)[static_cast<std::size_t>(c.anchor)], c.corner, c.t1, c.t2, c.radius, c.bisector);
        EXPECT_NEAR(settings().lastRadius, c.radius, 1e-9);
        // The label prints the radius as a whole number here, because every case's radius is
        // whole, for example "label 30 pt".
        EXPECT_TRUE(printed("label " + std::to_string(static_cast<int>(c.radius)) + " pt"));
        EXPECT_EQ(artCount(), 1u) << "no guide";
        // Undo restores the corner, and dispose removes the path, so the next case adds its own
        // path to a document without this one.
        ASSERT_TRUE(host.undo());
        doc->dispose(path);
    }
}

// The cove is made where Round Fillet refuses. The drag (100, 30) is 30 straight up, so the radius
// is 30. The cut points lie on the line to (0, 0) and on the rising segment, and the bisector is
// midway between 180 and 0.4, which is 90.2 degrees.
TEST_F(RevRoundFilletPress, NearlyStraightCornerIsCutWhereRoundFilletRefuses)
{
    // 179.6 degrees at (100, 0) between (0, 0) and a segment rising 0.4 degrees.
    const RealPoint o{100, 0};
    PathSpec shape = parsePath("M 0,0 L 100,0 L 200,0");
    const RealPoint next = towards(o, 100, 0.4);
    shape.segments[2] = {next, next, next, 1};
    const ObjectId path = addPath(shape);
    const std::vector<ArtState> before = snapshot();

    press(o, {{100, 30}});
    ASSERT_EQ(segs(path).size(), 5u);
    expectCove(&segs(path)[1], o, {70, 0}, towards(o, 30, 0.4), 30, 90.2);

    // Dragged to the other side the cove follows the cursor there, on the extensions beyond the corner.
    ASSERT_TRUE(host.undo());
    // Dragging below the corner flips the sector: the cut points move to the extensions, at 0 and
    // 180.4 degrees, and the bisector turns by 180 degrees to 270.2.
    press(o, {{100, -30}});
    ASSERT_EQ(segs(path).size(), 5u);
    expectCove(&segs(path)[1], o, {130, 0}, towards(o, 30, 180.4), 30, 270.2);

    ASSERT_TRUE(host.undo());
    ASSERT_EQ(snapshot(), before);
    ASSERT_EQ(host.selectTool(host.findTool("Round Fillet tool")), kCCNoErr);
    press(o, {{100, 30}});
    EXPECT_EQ(snapshot(), before) << "Round Fillet leaves the corner alone";

    // A straight line is left alone by both.
    const ObjectId line = addPath("M 0,50 L 100,50 L 200,50");
    ASSERT_EQ(host.selectTool(host.findTool("Reverse Round Fillet tool")), kCCNoErr);
    press({100, 50}, {{100, 80}});
    EXPECT_EQ(segs(line).size(), 3u);
}

// The four presses hit an unselected path's corner, a corner with a curved neighbour, the first
// anchor of an open path, and a point on a segment. None of them may change the document or leave
// an undo entry.
TEST_F(RevRoundFilletPress, OnlyQualifyingPressesChangeTheDocumentAndOneUndoTakesItBack)
{
    const ObjectId square = addPath(kSquare);
    addPath("M 200,0 L 300,0 L 300,100", 0);                          // unselected
    addPath("M 0,200 L 100,200 C 130,230 130,270 100,300 L 0,300 Z"); // curved neighbour at (100, 200)
    const ObjectId open = addPath("M 200,200 L 300,200 L 300,300");
    const std::vector<ArtState> before = snapshot();
    for (RealPoint at : {RealPoint{300, 0}, RealPoint{100, 200}, RealPoint{200, 200}, RealPoint{100, 50}}) {
        press(at, {towards(at, 30, 225)});
        EXPECT_EQ(snapshot(), before) << at.x << "," << at.y;
        EXPECT_FALSE(host.undo());
    }
    EXPECT_EQ(segs(open).size(), 3u);

    const RealPoint o{100, 100};
    // Three drag steps end at 30 along the bisector, and only that last step must show in the
    // cove.
    press(o, {towards(o, 10, 225), towards(o, 45, 240), towards(o, 30, 225)});
    expectCove(&segs(square)[2], o, {100, 70}, {70, 100}, 30, 225);
    ASSERT_TRUE(host.undo());
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(host.undo()) << "the press was one step";
}

// An Alt release copies the press's radius into fixedRadius in free mode (30) and in snap mode
// (40, the snapped size). In fixed mode it keeps 50. Round Fillet's block must stay at 50, because
// the two tools keep separate settings.
TEST_F(RevRoundFilletPress, AltReleaseCopiesTheLastRadiusInFreeAndSnapMode)
{
    addPath(kSquare);
    const RealPoint o{100, 100};
    struct Case {
        std::int16_t opeStyle;
        double expectedFixed;
    };
    for (const Case& c : {Case{0, 30}, Case{1, 40}, Case{2, 50}}) {
        settings().opeStyle = c.opeStyle;
        settings().fixedRadius = 50;
        press(o, {towards(o, 30, 225)}, kCCEventModifierOption);
        EXPECT_EQ(settings().fixedRadius, c.expectedFixed) << "ope_style " << c.opeStyle;
        ASSERT_TRUE(host.undo());
    }
    EXPECT_EQ(globals()->roundCorner.fixedRadius, 50) << "Round Fillet keeps its own block";
}

TEST_F(RevRoundFilletPress, PanelTextOfItsOwnBlock)
{
    const std::unique_ptr<ToolCtrlr> ctrlr = createToolCtrlr(kReverseRoundFilletSlot);
    ASSERT_NE(ctrlr, nullptr);
    SettingsWriter limits;
    // Minimum and maximum values append to the same writer, so the text holds the two minimum tags
    // followed by the two maximum tags.
    ctrlr->writeMinValues(limits);
    ctrlr->writeMaxValues(limits);
    EXPECT_EQ(limits.text(), "<snap_size>0</snap_size><fixed_radius>0</fixed_radius>"
                             "<snap_size>4000</snap_size><fixed_radius>4000</fixed_radius>");

    addPath(kSquare);
    const RealPoint o{100, 100};
    press(o, {towards(o, 30, 225)});
    SettingsWriter params;
    ASSERT_EQ(ctrlr->writeParams(params), kCCNoErr);
    // After a free press of 30, curr_info reports the last radius in points, next to the unchanged
    // step and fixed radius.
    EXPECT_EQ(params.text(), "<units>pt</units><ope_style>0</ope_style><snap_size>20</snap_size>"
                             "<fixed_radius>50</fixed_radius><curr_info>30 pt</curr_info>");
    EXPECT_TRUE(printed("panel-event com.adobe.csxs.events.CurvicraftTool_UpdatePanelSettings SendData "
                        "<payload><tool_index>13</tool_index><contents>params</contents>" +
                        std::string(params.text().substr(0)) + "</payload>"))
        << "the release sends the new parameters";

    // readParams returns 1 after taking all three tags. It also clears lastRadius, and it leaves
    // Round Fillet's fixedRadius alone.
    EXPECT_EQ(ctrlr->readParams("<ope_style>2</ope_style><snap_size>5</snap_size><fixed_radius>25</fixed_radius>"), 1);
    EXPECT_EQ(settings().opeStyle, 2);
    EXPECT_EQ(settings().snapSize, 5);
    EXPECT_EQ(settings().fixedRadius, 25);
    EXPECT_EQ(settings().lastRadius, 0);
    EXPECT_EQ(globals()->roundCorner.fixedRadius, 50);
}

} // namespace
