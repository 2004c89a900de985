#include "SmartRound.h"

#include "document/CurveMeasure.h"
#include "suites/Suites.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <utility>

namespace curvicraft {

namespace {

constexpr CCErr kTooManySegments = kCCTooManySegmentsErr; // 'SEGM'

void hostDivide(const BezierCurve& curve, double t, BezierCurve& first, BezierCurve& second)
{
    sRealBezier->Divide(&curve, t, &first, &second);
}

// False only when the anchor's selection state could be read and is not exactly "anchor selected".
bool anchorSelected(ArtHandle path, int index)
{
    std::int16_t state = 0;
    return !(sPath->GetPathSegmentSelected(path, static_cast<std::int16_t>(index), &state) == kCCNoErr &&
             state != kCCSegmentPointSelected);
}

// What rounding one path asks of the document: the anchors' selection, and working memory from host block
// memory, freed in the reverse order of allocation when the call ends.
class PathRounding {
  public:
    explicit PathRounding(ArtHandle path) : path_(path) {}
    ~PathRounding()
    {
        while (count_ > 0)
            sBlocks->FreeBlock(blocks_[--count_]);
    }
    PathRounding(const PathRounding&) = delete;
    PathRounding& operator=(const PathRounding&) = delete;

    CCErr allocate(std::size_t bytes, const char* debugName, void** block)
    {
        *block = nullptr;
        if (count_ == kMaxBlocks)
            return kCCOutOfMemoryErr;
        void* got = nullptr;
        if (CCErr err = sBlocks->AllocateBlock(bytes, debugName, &got))
            return err;
        if (!got)
            return kCCOutOfMemoryErr;
        blocks_[count_++] = got;
        *block = got;
        return kCCNoErr;
    }

    RoundingServices services(bool selectedOnly)
    {
        return RoundingServices{
            bezierLength,
            splitBezier,
            hostDivide,
            this,
            selectedOnly
                ? +[](void* self, int index) { return anchorSelected(static_cast<PathRounding*>(self)->path_, index); }
                : nullptr,
            [](void* self, std::size_t bytes, const char* debugName, void** block) {
                return static_cast<PathRounding*>(self)->allocate(bytes, debugName, block);
            },
        };
    }

  private:
    // The path as read and the six working buffers of the rounding.
    static constexpr int kMaxBlocks = 7;
    ArtHandle path_;
    void* blocks_[kMaxBlocks] = {};
    int count_ = 0;
};

// Replaces the n records of `path` (`original`, as read) by the m of `result` in one edit: the records are
// written from index 0, then the count is set to m. The path suite has no call that does both, so when
// either fails, the count and the records as read are put back, leaving the path as it was (a host that
// refused the write has changed nothing, and gets its own records again), and the failure is returned.
CCErr replaceSegments(ArtHandle path, const PathSegment* original, int n, const PathSegment* result, int m)
{
    CCErr err = sPath->SetPathSegments(path, 0, static_cast<std::int16_t>(m), result);
    if (err == kCCNoErr)
        err = sPath->SetPathSegmentCount(path, static_cast<std::int16_t>(m));
    if (err != kCCNoErr) {
        sPath->SetPathSegmentCount(path, static_cast<std::int16_t>(n));
        sPath->SetPathSegments(path, 0, static_cast<std::int16_t>(n), original);
    }
    return err;
}

} // namespace

int trimAtTurn(BezierCurve& curve)
{
    return trimAtTurn(curve, hostDivide);
}

std::uint16_t classifyCorner(ArtHandle path, int index, const PathSegment& previous, const PathSegment& segment,
                             const PathSegment& next, double totsu_length, double ou_length, double effect_angle,
                             int orientation, bool selectedOnly)
{
    const std::uint16_t kind =
        cornerKind(previous, segment, next, RoundingLimits{totsu_length, ou_length, effect_angle}, orientation);
    if (selectedOnly && (kind == kKindConvex || kind == kKindConcave) && !anchorSelected(path, index))
        return kKindExcluded;
    return kind;
}

CCErr roundPath(const SmartRoundParams& params, ArtHandle path, CompoundAreas* areas)
{
    const RoundingLimits limits{params.totsu_length, params.ou_length, params.effect_angle};
    if (!roundingLimitsValid(limits))
        return kCCBadParameterErr;
    if (limits.totsu_length == 0 && limits.ou_length == 0)
        return kCCNoErr;

    std::int16_t count = 0;
    CCBool32 closedFlag = 0;
    if (CCErr err = sPath->GetPathSegmentCount(path, &count))
        return err;
    if (CCErr err = sPath->GetPathClosed(path, &closedFlag))
        return err;
    const int n = count;
    const bool closed = closedFlag != 0;
    if (!roundableAnchorCount(n, closed))
        return kCCNoErr;

    // Orientation: of a compound path the child with the largest area decides.
    double area = 0;
    if (CCErr err = sPath->GetPathArea(path, &area))
        return err;
    ArtHandle parent = nullptr;
    std::int16_t parentType = 0;
    if (sArt->GetArtParent(path, &parent) == kCCNoErr && parent && sArt->GetArtType(parent, &parentType) == kCCNoErr &&
        parentType == kCCCompoundPathArt) {
        if (areas) {
            if (CCErr err = areas->orientingArea(parent, area, area))
                return err;
        } else {
            ArtHandle child = nullptr;
            sArt->GetArtFirstChild(parent, &child);
            while (child) {
                std::int16_t type = 0;
                double childArea = 0;
                if (sArt->GetArtType(child, &type) == kCCNoErr && type == kCCPathArt &&
                    sPath->GetPathArea(child, &childArea) == kCCNoErr && std::fabs(childArea) > std::fabs(area))
                    area = childArea;
                ArtHandle sibling = nullptr;
                if (sArt->GetArtSibling(child, &sibling) != kCCNoErr)
                    break;
                child = sibling;
            }
        }
    }
    const int orientation = area >= 0 ? 1 : 0;

    PathRounding rounding(path);
    void* oldSegs = nullptr; // the path as read, kept to put it back should the write fail
    if (CCErr err = rounding.allocate(sizeof(PathSegment) * static_cast<std::size_t>(n), "oldSegs", &oldSegs))
        return err;
    const auto path0 = static_cast<PathSegment*>(oldSegs);
    if (CCErr err = sPath->GetPathSegments(path, 0, count, path0))
        return err;
    RoundedSegments rounded;
    if (CCErr err =
            roundSegments(limits, path0, n, closed, orientation, rounding.services(params.selectedOnly != 0), rounded))
        return err;
    if (rounded.count == 0)
        return kCCNoErr;
    const CCErr err = replaceSegments(path, path0, n, rounded.segments, rounded.count);
    if (areas)
        areas->refresh(path); // the area as the path now is, written or put back
    return err;
}

namespace {

CCErr roundTree(const SmartRoundParams& params, ArtHandle art, CompoundAreas& areas)
{
    std::int16_t type = 0;
    if (CCErr err = sArt->GetArtType(art, &type))
        return err;
    if (type == kCCPathArt)
        return roundPath(params, art, &areas);
    if (type != kCCGroupArt && type != kCCCompoundPathArt)
        return kCCNoErr;
    ArtHandle child = nullptr;
    if (CCErr err = sArt->GetArtFirstChild(art, &child))
        return err;
    while (child) {
        CCErr err = roundTree(params, child, areas);
        if (err != kCCNoErr && err != kTooManySegments)
            return err;
        if (CCErr e = sArt->GetArtSibling(child, &child))
            return e;
    }
    return kCCNoErr;
}

} // namespace

CCErr roundArtTree(const SmartRoundParams& params, ArtHandle art)
{
    CompoundAreas areas;
    return roundTree(params, art, areas);
}

// ---------------------------------------------------------------- compound areas

CompoundAreas::~CompoundAreas()
{
    release();
}

void CompoundAreas::release()
{
    for (void* block : {static_cast<void*>(byHandle_), static_cast<void*>(areas_), static_cast<void*>(tree_)})
        if (block)
            sBlocks->FreeBlock(block);
    byHandle_ = nullptr;
    areas_ = nullptr;
    tree_ = nullptr;
    parent_ = nullptr;
    count_ = leaves_ = 0;
}

double CompoundAreas::key(std::int32_t i) const
{
    return i < 0 || std::isnan(areas_[i]) ? -1 : std::fabs(areas_[i]);
}

std::int32_t CompoundAreas::better(std::int32_t a, std::int32_t b) const
{
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    const double ka = key(a), kb = key(b);
    return ka > kb || (ka == kb && a < b) ? a : b;
}

void CompoundAreas::rise(std::int32_t leaf)
{
    for (std::int32_t node = (leaves_ + leaf) / 2; node >= 1; node /= 2)
        tree_[node] = better(tree_[2 * node], tree_[2 * node + 1]);
}

CCErr CompoundAreas::read(ArtHandle parent)
{
    release();
    std::int32_t count = 0;
    ArtHandle child = nullptr;
    if (CCErr err = sArt->GetArtFirstChild(parent, &child))
        return err;
    for (; child; ++count)
        if (CCErr err = sArt->GetArtSibling(child, &child))
            return err;
    std::int32_t leaves = 1;
    while (leaves < count)
        leaves *= 2;
    void* blocks[3] = {};
    const std::size_t sizes[3] = {sizeof(Child) * static_cast<std::size_t>(count ? count : 1),
                                  sizeof(double) * static_cast<std::size_t>(count ? count : 1),
                                  sizeof(std::int32_t) * 2 * static_cast<std::size_t>(leaves)};
    const char* names[3] = {"compoundChildren", "compoundAreas", "compoundTree"};
    for (int b = 0; b < 3; ++b) {
        CCErr err = sBlocks->AllocateBlock(sizes[b], names[b], &blocks[b]);
        if (err == kCCNoErr && !blocks[b])
            err = kCCOutOfMemoryErr;
        if (err != kCCNoErr) {
            for (int f = 0; f < b; ++f)
                sBlocks->FreeBlock(blocks[f]);
            return err;
        }
    }
    byHandle_ = static_cast<Child*>(blocks[0]);
    areas_ = static_cast<double*>(blocks[1]);
    tree_ = static_cast<std::int32_t*>(blocks[2]);
    parent_ = parent;
    count_ = count;
    leaves_ = leaves;
    // The same children and areas as a walk over the compound reads: paths only, those whose area can be read.
    sArt->GetArtFirstChild(parent, &child);
    for (std::int32_t i = 0; i < count && child; ++i) {
        std::int16_t type = 0;
        double a = 0;
        const bool usable = sArt->GetArtType(child, &type) == kCCNoErr && type == kCCPathArt &&
                            sPath->GetPathArea(child, &a) == kCCNoErr;
        areas_[i] = usable ? a : std::nan("");
        byHandle_[i] = Child{child, i};
        if (sArt->GetArtSibling(child, &child) != kCCNoErr)
            child = nullptr;
    }
    std::sort(byHandle_, byHandle_ + count_,
              [](const Child& a, const Child& b) { return std::less<ArtHandle>()(a.handle, b.handle); });
    for (std::int32_t i = 0; i < leaves_; ++i)
        tree_[leaves_ + i] = i < count_ ? i : -1;
    for (std::int32_t node = leaves_ - 1; node >= 1; --node)
        tree_[node] = better(tree_[2 * node], tree_[2 * node + 1]);
    return kCCNoErr;
}

CCErr CompoundAreas::orientingArea(ArtHandle parent, double own, double& area)
{
    if (parent != parent_)
        if (CCErr err = read(parent))
            return err;
    area = own;
    const std::int32_t top = tree_[1];
    // Strictly larger, as a walk replacing the area only by a larger one would find; a NaN never wins.
    if (top >= 0 && key(top) > std::fabs(own))
        area = areas_[top];
    return kCCNoErr;
}

void CompoundAreas::refresh(ArtHandle path)
{
    if (!parent_)
        return;
    const Child* end = byHandle_ + count_;
    const Child* it = std::lower_bound(static_cast<const Child*>(byHandle_), end, path,
                                       [](const Child& c, ArtHandle h) { return std::less<ArtHandle>()(c.handle, h); });
    if (it == end || it->handle != path)
        return;
    double a = 0;
    areas_[it->index] = sPath->GetPathArea(path, &a) == kCCNoErr ? a : std::nan("");
    rise(it->index);
}

} // namespace curvicraft
