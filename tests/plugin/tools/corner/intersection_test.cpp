// Intersection: whole presses through PluginMain on minihost documents. A press on one straight segment
// dragged onto another joins them at the crossing X of their lines and removes the stretch between them
// whose end anchors lie nearer to X; Shift removes the other stretch and closes the path through X.
#include "plugin/tools/corner/CornerPressFixture.h"

#include <string>
#include <vector>

using namespace curvicraft;
using cornertest::ArtState;
using cornertest::expectPoint;
using minihost::ObjectId;

namespace {

// A-B-C-D-E; the lines of A-B and D-E cross at X = (100, 100), beyond B and D.
const char* const kZigZag = "M 0,0 L 50,50 L 100,20 L 150,50 L 200,0";
// A closed house; its closing curve runs from (0, 60) down to (0, 0).
const char* const kHouse = "M 0,0 L 100,0 L 100,60 L 50,100 L 0,60 Z";

class IntersectionPress : public cornertest::CornerPressTest {
  protected:
    void SetUp() override { start("Intersection tool"); }

    void expectPath(ObjectId path, const std::vector<RealPoint>& anchors, bool closed)
    {
        const std::vector<CCPathSegment>& s = segs(path);
        ASSERT_EQ(s.size(), anchors.size());
        for (std::size_t i = 0; i < anchors.size(); ++i) {
            expectPoint(s[i].anchor, anchors[i], "anchor " + std::to_string(i));
            EXPECT_TRUE(pointsEqual(s[i].in, s[i].anchor) && pointsEqual(s[i].out, s[i].anchor));
        }
        EXPECT_EQ(doc->get(path)->closed, closed);
    }
};

TEST_F(IntersectionPress, JoinsAtTheCrossingAndRemovesTheNearerStretch)
{
    struct Case {
        const char* what;
        const char* path;
        RealPoint from, to;
        std::int32_t modifiers;
        std::vector<RealPoint> result;
        bool closed;
    };
    const Case cases[] = {
        {"zig-zag: B, C and D go", kZigZag, {25, 25}, {175, 25}, 0, {{0, 0}, {100, 100}, {200, 0}}, false},
        {"zig-zag, dragged the other way", kZigZag, {175, 25}, {25, 25}, 0, {{0, 0}, {100, 100}, {200, 0}}, false},
        {"zig-zag with Shift: B, C, D closed through X",
         kZigZag,
         {25, 25},
         {175, 25},
         kCCEventModifierShift,
         {{100, 100}, {50, 50}, {100, 20}, {150, 50}},
         true},
        {"closing curve: the roof goes", kHouse, {0, 30}, {75, 80}, 0, {{0, 0}, {100, 0}, {100, 60}, {0, 140}}, true},
        {"closing curve with Shift: the floor goes",
         kHouse,
         {75, 80},
         {0, 30},
         kCCEventModifierShift,
         {{0, 140}, {50, 100}, {0, 60}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->deselectAll();
        const ObjectId path = addPath(c.path);
        const std::vector<ArtState> before = snapshot();
        lines.clear();
        pressHolding(c.modifiers, c.from, {{c.from.x + 2, c.from.y + 2}, c.to});
        expectPath(path, c.result, c.closed);
        EXPECT_EQ(doc->get(path)->attrs & kCCArtSelected, kCCArtSelected);
        EXPECT_EQ(artCount(), before.size() - 1);
        for (const std::string& line : lines)
            EXPECT_EQ(line.find("label"), std::string::npos) << "no cursor label";
        ASSERT_TRUE(host.undo());
        EXPECT_EQ(snapshot(), before) << "one undo takes back the whole press";
        doc->dispose(path);
    }
}

TEST_F(IntersectionPress, WhatDoesNotQualifyLeavesThePathAsItWas)
{
    addPath("M 0,0 L 100,0 L 100,100 L 0,100 Z");
    addPath("M 200,0 L 250,0 C 270,20 280,40 300,50 L 300,100 L 200,100 Z");
    addPath("M 400,0 L 500,0 L 500,100 L 400,100 Z", 0); // unselected
    addPath("M 0,200 L 100,200 L 50,280 Z");             // three anchors
    const std::vector<ArtState> before = snapshot();
    struct Case {
        const char* what;
        RealPoint from;
        std::vector<RealPoint> drags;
    };
    const Case cases[] = {
        {"opposite sides are parallel", {50, 0}, {{50, 100}}},
        {"neighbouring sides", {50, 0}, {{100, 50}}},
        {"the closing curve and its neighbour", {0, 50}, {{50, 100}}},
        {"the same side again", {50, 0}, {{70, 0}}},
        {"onto another path", {50, 0}, {{300, 80}}},
        {"a curved segment", {200, 50}, {{275, 28.75}}},
        {"pressed on an anchor", {100, 0}, {{0, 50}}},
        {"unselected path", {450, 0}, {{450, 100}}},
        {"three anchors", {50, 200}, {{75, 240}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        press(c.from, c.drags);
        EXPECT_EQ(snapshot(), before);
        host.undo();
        EXPECT_EQ(snapshot(), before);
    }

    // A drag that joins two sides and then leaves the path reverts the join.
    ASSERT_EQ(host.mouseDown({225, 0}), kCCNoErr);
    ASSERT_EQ(host.mouseDrag({300, 75}), kCCNoErr);
    EXPECT_NE(snapshot(), before);
    ASSERT_EQ(host.mouseDrag({250, 50}), kCCNoErr);
    ASSERT_EQ(host.mouseUp({250, 50}), kCCNoErr);
    EXPECT_EQ(snapshot(), before);
}

} // namespace
