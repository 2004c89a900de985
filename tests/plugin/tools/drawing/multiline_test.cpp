// Multi-Line through PluginMain: clicks, rubber-band presses, the length and angle locks, continuing a
// selected path from either end, closing, the anchor limit, where new paths go, and undo per press.
#include "DrawingToolFixture.h"

#include "suites/Suites_p.h"
#include "tools/drawing/DrawingTools.h"

namespace drawingtest {
namespace {

// Each test starts with the Multi-Line tool selected; settings() changes the tool's options
// through kMultiLineSlot, the way the tool-options panel does.
class MultiLine : public DrawingToolTest {
  protected:
    void SetUp() override { start("Multi-Line tool"); }
    // The fields go through panel(), which wraps them in a payload element for the tool
    // controller's readParams. Fields a payload leaves out keep their earlier values, so settings
    // made earlier in a test still hold.
    void settings(const std::string& fields) { panel(kMultiLineSlot, fields); }
    // The second anchor of a fresh drawing from the origin towards the cursor.
    RealPoint segmentTo(const RealPoint& cursor)
    {
        // Deselecting first makes the origin click start a new path instead of adding to the path
        // left selected by an earlier call.
        doc->deselectAll();
        click({0, 0});
        click(cursor);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void and this helper returns a point.
        EXPECT_EQ(anchors(drawn()).size(), 2u);
        return anchors(drawn()).back();
    }
};

TEST_F(MultiLine, ClicksDrawAPolylineInANewPathOnTop)
{
    // With attributes 0 this path is not a selected path for the tool to continue, so the first
    // click starts a new path whose parent and rank can be compared with it.
    const ObjectId other = addPath("M 0,300 L 100,300", 0);
    click({0, 0});
    const ObjectId path = drawn();
    ASSERT_NE(path, 0u);
    expectAnchors(path, {{0, 0}}, "a click puts down a lone anchor");
    click({30, 40});
    click({130, 40});
    expectAnchors(path, {{0, 0}, {30, 40}, {130, 40}}, "polyline");
    for (const CCPathSegment& s : segs(path)) {
        expectPoint(s.in, s.anchor, "in retracted");
        expectPoint(s.out, s.anchor, "out retracted");
        EXPECT_EQ(s.corner, kCornerAnchor);
    }
    EXPECT_FALSE(doc->get(path)->closed);
    EXPECT_TRUE(doc->get(path)->attrs & kCCArtSelected);
    EXPECT_EQ(doc->get(path)->parent, doc->get(other)->parent);
    // A smaller rank than the existing path is what counts as on top here.
    EXPECT_LT(doc->get(path)->rank, doc->get(other)->rank) << "on top";
    EXPECT_FALSE(doc->get(path)->style.fill.has_value()) << "the document's current style: no fill";
    ASSERT_TRUE(doc->get(path)->style.stroke.has_value());
    // The last segment runs from (30, 40) to (130, 40): 100 long and horizontal, hence 100 pt and
    // an angle of 0 in the info text.
    EXPECT_DOUBLE_EQ(g().serialLine.lastLength, 100);
    EXPECT_EQ(info(kMultiLineSlot), "100 pt,  0 \xC2\xB0");
}

TEST_F(MultiLine, FreeSegmentShowsLengthAndAngle)
{
    click({0, 0});
    click({30, 40});
    // From (0, 0) to (30, 40): hypot(30, 40) = 50, and atan2(40, 30) is about 53.13 degrees, the
    // angle the info text shows.
    EXPECT_DOUBLE_EQ(g().serialLine.lastLength, 50);
    EXPECT_EQ(info(kMultiLineSlot), "50 pt,  53.13 \xC2\xB0");
}

TEST_F(MultiLine, LengthAndAngleLocks)
{
    // Lengths round to the nearest multiple of 50: 74 is 1.48 steps and gives 50, 76 is 1.52 steps
    // and gives 100, and 20 would round to zero steps but is given one step, so -20 becomes -50.
    settings("<ope_len>1</ope_len><snap_len>50</snap_len>");
    expectPoint(segmentTo({74, 0}), {50, 0}, "74 -> 50");
    expectPoint(segmentTo({0, 76}), {0, 100}, "76 -> 100");
    expectPoint(segmentTo({-20, 0}), {-50, 0}, "20 -> one step");
    settings("<ope_len>2</ope_len><fixed_len>100</fixed_len>");
    // A fixed length of 100 along the cursor's direction: (30, 40) has length 50 and unit vector
    // (0.6, 0.8), so the anchor lands at (60, 80).
    expectPoint(segmentTo({30, 40}), {60, 80}, "fixed length towards the cursor");
    settings("<ope_len>0</ope_len><snap_angle_f>1</snap_angle_f><snap_angle>15</snap_angle>");
    // Angles round to multiples of 15 degrees while the length of 80 stays: 22.4 is 1.49 steps and
    // gives 15, 23 is 1.53 steps and gives 30, and -23 gives -30 in the same way.
    expectPoint(segmentTo(polarPoint(80, 22.4 * kDeg)), polarPoint(80, 15 * kDeg), "22.4 -> 15", 1e-9);
    expectPoint(segmentTo(polarPoint(80, 23 * kDeg)), polarPoint(80, 30 * kDeg), "23 -> 30", 1e-9);
    expectPoint(segmentTo(polarPoint(80, -23 * kDeg)), polarPoint(80, -30 * kDeg), "-23 -> -30", 1e-9);
    // Only the step changes. The angle lock switched on above stays on, yet a step of 0.5 leaves
    // the cursor's angle as it is.
    settings("<snap_angle>0.5</snap_angle>");
    expectPoint(segmentTo(polarPoint(80, 22.4 * kDeg)), polarPoint(80, 22.4 * kDeg), "step under 0.999 ignored", 1e-9);
}

TEST_F(MultiLine, PressDragsTheNewSegmentAndOneUndoTakesItBack)
{
    click({0, 0});
    click({100, 0});
    const ObjectId path = drawn();
    const auto before = snapshot();
    // The anchor goes in at the press point and follows each drag point, so only the release point
    // (200, 80) remains.
    press({100, 100}, {{120, 130}, {150, 160}, {200, 80}});
    expectAnchors(path, {{0, 0}, {100, 0}, {200, 80}}, "the release decides");
    ASSERT_TRUE(host.undo());
    EXPECT_EQ(snapshot(), before);

    // A drag that never leaves the press point adds the clicked segment only.
    press({100, 100}, {{100, 100}});
    expectAnchors(path, {{0, 0}, {100, 0}, {100, 100}}, "zero-length drag");

    // Shift moves the last anchor instead of adding one.
    pressHolding(kShift, {250, 100}, {{300, 50}});
    expectAnchors(path, {{0, 0}, {100, 0}, {300, 50}}, "shift");
    // Across the page edge (the page is 612 x 792): drawing goes on.
    click({-400, 1200});
    EXPECT_EQ(anchors(path).back().y, 1200);
}

TEST_F(MultiLine, ShiftOnALoneAnchorMovesIt)
{
    // The lone anchor from the first click is the last anchor, so Shift moves it to the new point
    // instead of adding a second one.
    click({0, 0});
    click({40, 30}, kShift);
    expectAnchors(drawn(), {{40, 30}}, "the start point moves");
}

TEST_F(MultiLine, EndsThatMeetCloseThePath)
{
    click({0, 0});
    click({100, 0});
    click({100, 100});
    // (0.05, 0.05) lies close enough to the start (0, 0) to close the path instead of adding a
    // fourth anchor. The 0.1 tolerance below accepts the first anchor at either point.
    click({0.05, 0.05});
    const ObjectId path = drawn();
    EXPECT_TRUE(doc->get(path)->closed);
    expectAnchors(path, {{0, 0}, {100, 0}, {100, 100}}, "a triangle of three anchors", 0.1);
    // The next click starts a new path.
    click({300, 300});
    // Closing ends the drawing: drawn() now names a new path with a single anchor.
    EXPECT_NE(drawn(), path);
    EXPECT_EQ(anchors(drawn()).size(), 1u);
}

TEST_F(MultiLine, ContinuesASelectedOpenPathFromEitherEnd)
{
    const ObjectId path = addPath("M 0,0 L 100,0 L 100,100");
    // Pressing on the open path's last anchor picks it, and the drag to (160, 120) appends to that
    // path rather than starting a new one.
    press({100, 100}, {{160, 120}});
    expectAnchors(path, {{0, 0}, {100, 0}, {100, 100}, {160, 120}}, "from the last anchor");
    click({160, 200});
    EXPECT_EQ(anchors(path).size(), 5u) << "the next click goes on from the new end";
    const ObjectId other = addPath("M 300,0 L 400,0");
    // Pressing on the first anchor (300, 0) reverses the path so that this anchor becomes its end:
    // (400, 0), (300, 0), then the new (250, 40).
    press({300, 0}, {{250, 40}});
    expectAnchors(other, {{400, 0}, {300, 0}, {250, 40}}, "from the first anchor: reversed first");
    click({250, 200});
    // The click went to the path now being drawn; the first path keeps its five anchors.
    EXPECT_EQ(anchors(other).size(), 4u);
    EXPECT_EQ(anchors(path).size(), 5u);
    // A closed path's anchor is no end to continue: the click is a point of the drawing going on.
    const ObjectId closed = addPath("M 600,0 L 700,0 L 700,100 Z");
    // (700, 0) is an anchor of a closed path. The click adds an anchor exactly there to `other`
    // and leaves the closed path's three segments alone.
    click({700, 0});
    EXPECT_EQ(drawn(), other);
    EXPECT_EQ(segs(closed).size(), 3u);
    expectPoint(anchors(other).back(), {700, 0}, "snapped onto the clicked anchor");
}

TEST_F(MultiLine, DragSnapsToAnchorsOfVisibleUnlockedArt)
{
    // Two snapping candidates, one unlocked at y = 300 and one locked at y = 200, each with an
    // anchor near the drag targets below.
    addPath("M 300,300 L 400,300", 0);
    addPath("M 300,200 L 400,200", kCCArtLocked);
    click({0, 0});
    click({100, 0});
    // (301.5, 298.7) lies within snapping reach of the unlocked anchor (300, 300), so the new
    // anchor lands exactly on it.
    press({150, 150}, {{301.5, 298.7}});
    expectPoint(anchors(drawn()).back(), {300, 300}, "snapped to the anchor");
    press({150, 150}, {{301.5, 201.5}});
    expectPoint(anchors(drawn()).back(), {301.5, 201.5}, "locked art is no target");
    // With a lock the cursor is taken as it is.
    panel(kMultiLineSlot, "<ope_len>1</ope_len><snap_len>1</snap_len>");
    press({150, 150}, {{301.5, 298.7}});
    EXPECT_NE(anchors(drawn()).back().x, 300);
}

TEST_F(MultiLine, APathAtTheAnchorLimitTakesNoMore)
{
    // "M 0,0" plus one L for each i from 1 to kCCMaxPathSegments - 1 gives exactly
    // kCCMaxPathSegments anchors, the last one at (kCCMaxPathSegments - 1, 0).
    std::string text = "M 0,0";
    for (int i = 1; i < kCCMaxPathSegments; ++i)
        text += " L " + std::to_string(i) + ",0";
    const ObjectId full = addPath(text);
    const auto before = snapshot();
    // Continuing from its last anchor: the drag adds nothing and the drawing ends.
    ASSERT_EQ(host.mouseDown({kCCMaxPathSegments - 1.0, 0}), kCCNoErr);
    ASSERT_EQ(host.mouseDrag({kCCMaxPathSegments + 50.0, 40}), kCCNoErr);
    ASSERT_EQ(host.mouseUp({kCCMaxPathSegments + 50.0, 40}), kCCNoErr);
    EXPECT_EQ(segs(full).size(), std::size_t(kCCMaxPathSegments));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(MultiLine, NewArtGoesToTheCurrentLayerAndNeverToALockedOne)
{
    const ObjectId second = doc->addLayer("Second");
    doc->setCurrentLayer(second);
    click({0, 0});
    EXPECT_EQ(doc->get(drawn())->layer, second);
    doc->setLayerFlags(second, false, true);
    // Deselecting makes the next click start a new path instead of continuing the one just drawn.
    doc->deselectAll();
    const std::size_t before = paths().size();
    click({50, 50});
    EXPECT_EQ(paths().size(), before) << "nothing drawn on the locked layer";
    // The host's own refusal, as any plug-in meets it.
    CCArtHandle art = nullptr;
    // NewArt is called on the host's art suite directly, to show that a locked current layer makes
    // it return kCCLayerLockedErr and leave the handle null.
    EXPECT_EQ(minihost::suites::art().NewArt(kCCPathArt, kCCPlaceInsideOnTop, nullptr, &art), kCCLayerLockedErr);
    EXPECT_EQ(art, nullptr);
}

TEST_F(MultiLine, PanelPayloadsAreClampedOrKept)
{
    // Out-of-range values are clamped or left as they were: 1e300 becomes 4000, a snap length that
    // is not a number leaves 50, and a negative angle step becomes 0. The integer opeLen of 2 is
    // taken as given.
    settings("<ope_len>2</ope_len><fixed_len>1e300</fixed_len><snap_len>nan</snap_len><snap_angle>-5</snap_angle>");
    EXPECT_EQ(g().serialLine.opeLen, 2);
    EXPECT_DOUBLE_EQ(g().serialLine.fixedLen, 4000);
    EXPECT_DOUBLE_EQ(g().serialLine.snapLen, 50);
    EXPECT_DOUBLE_EQ(g().serialLine.snapAngle, 0);
    // Text that cannot be parsed changes nothing; the fixed length from the payload above remains.
    settings("garbage<<");
    EXPECT_DOUBLE_EQ(g().serialLine.fixedLen, 4000);
}

} // namespace
} // namespace drawingtest
