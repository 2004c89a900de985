// Presses of the segment tools through PluginMain on a minihost document, with the helpers their checks
// share: the point of a curve at a parameter, modifier words and the press's recorded hit.
#pragma once

#include "plugin/tools/corner/CornerPressFixture.h"

namespace segmenttest {

using namespace curvicraft;
using cornertest::bezierPoint;
using cornertest::expectPoint;
using kerneltest::parsePath;
using kerneltest::PathSpec;
using minihost::ObjectId;

inline constexpr std::int32_t kShift = kCCEventModifierShift;
inline constexpr std::int32_t kAlt = kCCEventModifierOption;

class SegmentToolTest : public cornertest::CornerPressTest {
  protected:
    CurvicraftGlobals& g() { return *globals(); }

    // Selects another of the plug-in's tools, as a click in the palette does.
    void use(const char* title)
    {
        const CCToolHandle tool = host.findTool(title);
        ASSERT_NE(tool, nullptr) << title;
        ASSERT_EQ(host.selectTool(tool), kCCNoErr);
    }

    const minihost::Art* tempArt() const { return doc->get(minihost::fromHandle(globals()->tempArt)); }

    // The curve from anchor `from` to anchor `to` of a path, as a point at parameter t.
    RealPoint curvePoint(ObjectId id, std::size_t from, std::size_t to, double t) const
    {
        const auto& s = segs(id);
        return bezierPoint(s[from].anchor, s[from].out, s[to].in, s[to].anchor, t);
    }

    // The largest distance between two versions of a curve sampled at the same parameters.
    static double curveGap(const PathSegment& a0, const PathSegment& b0, const PathSegment& a1, const PathSegment& b1)
    {
        double worst = 0;
        for (int k = 0; k <= 100; ++k) {
            const double t = k / 100.0;
            worst = std::max(worst, pointDistance(bezierPoint(a0.anchor, a0.out, b0.in, b0.anchor, t),
                                                  bezierPoint(a1.anchor, a1.out, b1.in, b1.anchor, t)));
        }
        return worst;
    }

    // Every coordinate and corner flag of a path, for exact comparisons.
    std::vector<double> numbers(ObjectId id) const
    {
        std::vector<double> all;
        for (const CCPathSegment& seg : segs(id))
            all.insert(all.end(), {seg.anchor.x, seg.anchor.y, seg.in.x, seg.in.y, seg.out.x, seg.out.y,
                                   static_cast<double>(seg.corner)});
        return all;
    }

    std::vector<std::int16_t> selection(ObjectId id) const { return doc->get(id)->selection; }
};

} // namespace segmenttest
