// Drawing with the drawing tools through PluginMain on a minihost document: clicks and presses, the path
// being drawn, and the settings set as the tool-options panel sets them.
#pragma once

#include "plugin/tools/segment/SegmentToolFixture.h"

#include "tools/framework/ToolCtrlr.h"

#include <string>

namespace drawingtest {

using namespace curvicraft;
using cornertest::expectPoint;
using minihost::ObjectId;
using segmenttest::kAlt;
using segmenttest::kShift;

inline constexpr double kDeg = kPi / 180;

class DrawingToolTest : public segmenttest::SegmentToolTest {
  protected:
    // A press and release at one point, with modifiers held.
    void click(const RealPoint& at, std::int32_t modifiers = 0)
    {
        ASSERT_EQ(host.mouseDown(at, modifiers), kCCNoErr);
        ASSERT_EQ(host.mouseUp(at, modifiers), kCCNoErr);
    }

    ObjectId drawn() const { return minihost::fromHandle(globals()->drawingPath); }

    std::vector<RealPoint> anchors(ObjectId id) const
    {
        std::vector<RealPoint> out;
        for (const CCPathSegment& s : segs(id))
            out.push_back(s.anchor);
        return out;
    }

    // Sets the tool's settings from a panel payload, as the tool-options panel does.
    void panel(int slot, const std::string& fields)
    {
        const auto ctrlr = createToolCtrlr(slot);
        ASSERT_NE(ctrlr, nullptr);
        ctrlr->readParams("<payload>" + fields + "</payload>");
    }

    std::string info(int slot)
    {
        std::string text;
        EXPECT_EQ(createToolCtrlr(slot)->currentInfo(text), kCCNoErr);
        return text;
    }

    // Every path of the document.
    std::vector<ObjectId> paths() const
    {
        std::vector<ObjectId> out;
        doc->walk([&](const minihost::Art& a) {
            if (a.type == kCCPathArt)
                out.push_back(a.id);
            return true;
        });
        return out;
    }

    void expectAnchors(ObjectId id, const std::vector<RealPoint>& expected, const std::string& what,
                       double tolerance = 1e-9)
    {
        const std::vector<RealPoint> got = anchors(id);
        ASSERT_EQ(got.size(), expected.size()) << what;
        for (std::size_t i = 0; i < got.size(); ++i)
            expectPoint(got[i], expected[i], what + " anchor " + std::to_string(i), tolerance);
    }
};

} // namespace drawingtest
