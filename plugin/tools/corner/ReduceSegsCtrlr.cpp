#include "ReduceSegsCtrlr.h"

#include "document/SegmentBuffer.h"
#include "geometry/CurveMath.h"
#include "geometry/PointMath.h"
#include "state/CurvicraftGlobals.h"
#include "suites/Suites.h"
#include "tools/corner/CornerPress.h"

#include <algorithm>
#include <cmath>

namespace curvicraft {

namespace {

// The edit that joins two curves: up to two runs of anchors deleted in order, then X inserted.
struct ReducePlan {
    int deleteAt[2] = {0, 0};
    int deleteCount[2] = {0, 0};
    int insertAt = 0;
    RealPoint x{};
    bool close = false;
};

bool straightCurve(const PathSegment& from, const PathSegment& to)
{
    return pointsEqual(from.out, from.anchor) && pointsEqual(to.in, to.anchor);
}

bool planReduceSegs(const PathSegment* segs, int n, bool closed, int first, int second, bool shift, ReducePlan& plan)
{
    const int lo = std::min(first, second), hi = std::max(first, second);
    if (first == second || n < 4 || lo < 0 || hi >= n)
        return false;
    // The curves must not meet: one other curve at least between them, either way round a closed path.
    if (hi - lo < 2 || (closed && hi - lo == n - 1))
        return false;
    // Curve 0 is the closing curve, from the last anchor to the first.
    const bool wrap = lo == 0;
    if (wrap && !closed)
        return false;
    const PathSegment& p1 = segs[wrap ? n - 1 : lo - 1];
    const PathSegment& p2 = segs[lo];
    const PathSegment& q1 = segs[hi - 1];
    const PathSegment& q2 = segs[hi];
    if (!straightCurve(p1, p2) || !straightCurve(q1, q2))
        return false;
    RealPoint x{};
    if (!intersectLines(p1.anchor, p2.anchor, q1.anchor, q2.anchor, x))
        return false;
    plan.x = x;

    // Remove the stretch whose end anchors lie nearer to X: the inner one runs P2 ... Q1, the outer Q2 ... P1.
    bool inner = pointDistance(p1.anchor, x) + pointDistance(q2.anchor, x) >
                 pointDistance(p2.anchor, x) + pointDistance(q1.anchor, x);
    if (shift)
        inner = !inner;
    if (inner && wrap) {
        plan.deleteAt[0] = 1;
        plan.deleteCount[0] = hi - 1;
        plan.deleteAt[1] = 0;
        plan.deleteCount[1] = 1;
        plan.insertAt = 0;
    } else if (inner) {
        plan.deleteAt[0] = lo;
        plan.deleteCount[0] = hi - lo;
        plan.insertAt = lo;
    } else if (wrap) {
        plan.deleteAt[0] = hi;
        plan.deleteCount[0] = n - hi;
        plan.insertAt = hi;
    } else {
        plan.deleteAt[0] = hi;
        plan.deleteCount[0] = n - hi;
        plan.deleteAt[1] = 0;
        plan.deleteCount[1] = lo;
        plan.insertAt = 0;
        plan.close = !closed;
    }
    return std::isfinite(x.x) && std::isfinite(x.y);
}

CCErr applyReducePlan(ArtHandle path, const ReducePlan& plan)
{
    for (int i = 0; i < 2; ++i)
        if (plan.deleteCount[i] > 0)
            if (CCErr err = sPath->DeletePathSegments(path, static_cast<std::int16_t>(plan.deleteAt[i]),
                                                      static_cast<std::int16_t>(plan.deleteCount[i])))
                return err;
    const PathSegment x{plan.x, plan.x, plan.x, kCornerAnchor};
    if (CCErr err = sPath->InsertPathSegments(path, static_cast<std::int16_t>(plan.insertAt), 1, &x))
        return err;
    if (plan.close)
        return sPath->SetPathClosed(path, 1);
    return kCCNoErr;
}

} // namespace

CCErr reduceSegsAt(CCArtHandle path, int first, int second, bool shift)
{
    SegmentBuffer segs;
    bool closed = false;
    if (CCErr err = readCornerPath(path, segs, closed))
        return err;
    ReducePlan plan;
    if (!planReduceSegs(segs.data(), segs.size(), closed, first, second, shift, plan))
        return kCCNoErr;
    // The pressed path is already selected: set first, a refusal leaves the path untouched.
    if (CCErr err = sArt->SetArtUserAttr(path, kAttrSelected, kAttrSelected))
        return err;
    if (CCErr err = applyReducePlan(path, plan)) {
        // Put the path back as it was read rather than leave it half edited.
        sPath->SetPathSegmentCount(path, static_cast<std::int16_t>(segs.size()));
        segs.writePath(path);
        sPath->SetPathClosed(path, closed ? 1 : 0);
        return err;
    }
    return kCCNoErr;
}

CCErr reduceSegsMouseDown(CCToolMessage* message)
{
    ToolHit hit;
    bool picked = false;
    if (CCErr err = pickToolHit(message, hit, picked))
        return err;
    if (!picked || hit.part != HitPart::Curve)
        return kCCNoErr;
    CurvicraftGlobals* g = globals();
    g->toolHit = hit;
    g->pressPoint = hit.point;
    return kCCNoErr;
}

CCErr reduceSegsMouseDrag(CCToolMessage* message)
{
    const ToolHit pressed = globals()->toolHit;
    if (pressed.segmentIndex == -1 || pressed.part != HitPart::Curve)
        return kCCNoErr;
    ToolHit hit;
    if (CCErr err = revertAndHitTest(message, hit))
        return err;
    if (hit.hit == 0 || hit.path != pressed.path || hit.part != HitPart::Curve || !pressedPathLive())
        return kCCNoErr;
    return reduceSegsAt(pressed.path, pressed.segmentIndex, hit.segmentIndex, shiftKeyDown(message));
}

} // namespace curvicraft
