// Smart Rounding of compound paths: the orientation of every subpath is the one the compound's largest
// child gives at the moment the subpath is rounded, whether the run keeps the children's areas or reads
// them all again, and a compound costs time in proportion to its subpaths.
#include "KernelFixture.h"

#include "smartround/SmartRound.h"
#include "smartround/SmartRoundFilter.h"
#include "suites/Suites.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <random>

namespace {

using namespace curvicraft;
using kerneltest::KernelFixture;
using kerneltest::PathSpec;
using minihost::ObjectId;

SmartRoundParams params(double convex, double concave)
{
    SmartRoundParams p;
    p.initialised = 1;
    p.totsu_length = convex;
    p.ou_length = concave;
    p.effect_angle = std::numbers::pi;
    return p;
}

CCPathSegment corner(double x, double y)
{
    return CCPathSegment{{x, y}, {x, y}, {x, y}, 1};
}

// A closed square; clockwise (positive area in the host's convention) or not.
PathSpec square(double x, double y, double side, bool clockwise)
{
    PathSpec s;
    s.closed = true;
    s.segments = {corner(x, y), corner(x + side, y), corner(x + side, y + side), corner(x, y + side)};
    if (clockwise)
        std::swap(s.segments[1], s.segments[3]);
    return s;
}

bool sameBits(const std::vector<CCPathSegment>& a, const std::vector<CCPathSegment>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (auto [p, q] : {std::pair{a[i].anchor, b[i].anchor}, std::pair{a[i].in, b[i].in}, std::pair{a[i].out, b[i].out}})
            if (std::memcmp(&p, &q, sizeof p) != 0)
                return false;
    return true;
}

class CompoundRound : public KernelFixture {
  protected:
    enum class Run { EachReadingAllSiblings, KeptAreas, ArtTree, SelectedPaths };

    // Builds the compound of `shapes` (top first), rounds it one way and returns the subpaths' segments.
    std::vector<std::vector<CCPathSegment>> round(const std::vector<PathSpec>& shapes, const SmartRoundParams& p,
                                                  Run run)
    {
        resetDocument();
        ObjectId compound = addContainer(kCCCompoundPathArt);
        for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) // each goes on top: the last is the bottom
            addPath(*it, compound);
        const std::vector<ObjectId> children = doc->children(compound); // top first, as the runs go
        CompoundAreas areas;
        switch (run) {
        case Run::EachReadingAllSiblings:
            for (ObjectId c : children)
                EXPECT_EQ(roundPath(p, h(c)), kCCNoErr);
            break;
        case Run::KeptAreas:
            for (ObjectId c : children)
                EXPECT_EQ(roundPath(p, h(c), &areas), kCCNoErr);
            break;
        case Run::ArtTree:
            EXPECT_EQ(roundArtTree(p, h(compound)), kCCNoErr);
            break;
        case Run::SelectedPaths:
            doc->selectWhole(compound);
            EXPECT_EQ(roundSelectedPaths(p), kCCNoErr);
            break;
        }
        std::vector<std::vector<CCPathSegment>> out;
        for (ObjectId c : children)
            out.push_back(segs(c));
        return out;
    }

    void expectSameAsReadingAll(const std::vector<PathSpec>& shapes, const SmartRoundParams& p, const char* what)
    {
        const auto reference = round(shapes, p, Run::EachReadingAllSiblings);
        for (Run run : {Run::KeptAreas, Run::ArtTree, Run::SelectedPaths}) {
            const auto got = round(shapes, p, run);
            ASSERT_EQ(got.size(), reference.size());
            for (std::size_t i = 0; i < got.size(); ++i)
                EXPECT_TRUE(sameBits(got[i], reference[i])) << what << ": run " << int(run) << ", subpath " << i;
        }
    }
};

// The top square is a little larger than the reversed one below it and decides the orientation of both;
// rounded first, it shrinks below the other, which then decides its own orientation: its corners are
// convex for its own winding, rounded by the convex length 20 and not the concave 2. An orientation read
// once before the run would round it by 2.
TEST_F(CompoundRound, LargestChildIsTheOneAtTheTimeEachSubpathIsRounded)
{
    const std::vector<PathSpec> shapes = {square(0, 0, 100.25, true), square(200, 0, 100, false)};
    const auto reference = round(shapes, params(20, 2), Run::EachReadingAllSiblings);
    ASSERT_EQ(reference[1].size(), 8u);
    double cut = 1e9;
    for (const CCPathSegment& s : reference[1])
        if (std::fabs(s.anchor.y) < 1e-9)
            cut = std::min(cut, std::fabs(s.anchor.x - 200));
    EXPECT_NEAR(cut, 20, 1e-6) << "the lower square's corners are convex for its own winding";
    expectSameAsReadingAll(shapes, params(20, 2), "two squares");
}

// Many subpaths of random sizes and windings, several of nearly the same largest area, some of them open
// or degenerate: every run rounds every subpath exactly as reading all siblings each time does.
TEST_F(CompoundRound, EveryRunMatchesReadingAllSiblingsBitForBit)
{
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 6; ++trial) {
        std::vector<PathSpec> shapes;
        const int n = 20 + trial * 40;
        for (int i = 0; i < n; ++i) {
            const double side = i % 7 == 0 ? 100 + unit(rng) * 0.5 : 5 + unit(rng) * 90;
            PathSpec s = square(unit(rng) * 1000, unit(rng) * 1000, side, rng() % 2);
            if (i % 11 == 3)
                s.closed = false;
            if (i % 13 == 5)
                s.segments.resize(1);
            shapes.push_back(s);
        }
        expectSameAsReadingAll(shapes, params(4 + trial * 5, 1 + trial), ("trial " + std::to_string(trial)).c_str());
    }
}

double seconds(const std::function<void()>& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A compound of 20,000 squares costs about what the squares cost as separate paths; reading every
// sibling for every subpath would take hundreds of times as long.
TEST_F(CompoundRound, CompoundCostsTimeInProportionToItsSubpaths)
{
    constexpr int kSquares = 20000;
    auto build = [&](bool compound) {
        resetDocument();
        ObjectId parent = compound ? addContainer(kCCCompoundPathArt) : addContainer(kCCGroupArt);
        for (int i = 0; i < kSquares; ++i)
            addPath(square((i % 200) * 30.0, (i / 200) * 30.0, 20, i % 2), parent);
        return parent;
    };
    ObjectId group = build(false);
    const double separate = seconds([&] { EXPECT_EQ(roundArtTree(params(4, 2), h(group)), kCCNoErr); });
    ObjectId compound = build(true);
    const double together = seconds([&] { EXPECT_EQ(roundArtTree(params(4, 2), h(compound)), kCCNoErr); });
    EXPECT_EQ(segs(doc->children(compound).front()).size(), 8u);
    EXPECT_LT(together, 3 * separate + 0.5) << "compound " << together << " s, separate paths " << separate << " s";
}

} // namespace
