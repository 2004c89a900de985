/*
 * Smooths one anchor of a path after a tool hit on a curve or a handle. Each entry reads the
 * closed flag and every segment into a PathRead, then picks the anchor and the handle to turn. It
 * finds a reference direction from the anchor's other handle, or else from a neighbour's facing
 * handle. The whole buffer is written back with writePath only after a handle was turned or the
 * anchor was marked.
 */
#include "AnchorSmoothing.h"

#include "document/SegmentBuffer.h"
#include "geometry/PointMath.h"
#include "suites/Suites.h"

namespace curvicraft {

namespace {

// A handle is retracted when it sits exactly on its anchor.
bool retractedIn(const PathSegment& s)
{
    return pointsEqual(s.in, s.anchor);
}
bool retractedOut(const PathSegment& s)
{
    return pointsEqual(s.out, s.anchor);
}

// The anchor before k, or -1. Open paths need three anchors for an interior neighbour.
int precedingAnchor(int k, int n, bool closed)
{
    if (closed)
        return k == 0 ? n - 1 : k - 1;
    // Open path of 4 anchors: k 0 gives -1 and k 3 gives 2; with only 2 anchors every answer is
    // -1.
    return n >= 3 && k != 0 ? k - 1 : -1;
}

// The anchor after k, or -1.
int followingAnchor(int k, int n, bool closed)
{
    if (closed)
        return k == n - 1 ? 0 : k + 1;
    return n >= 3 && k != n - 1 ? k + 1 : -1;
}

// Turns handle to point away from reference through the anchor, keeping its length; marks the anchor smooth.
void turnOpposite(PathSegment& s, RealPoint& handle, const RealPoint& reference)
{
    // Example: anchor (0,0), reference (10,0) and handle (0,5) give length 5 at angle 0 plus pi,
    // so the handle becomes (-5,0).
    handle = addPoints(s.anchor, polarPoint(pointDistance(handle, s.anchor), pointAngle(s.anchor, reference) + kPi));
    s.corner = kSmoothAnchor;
}

struct PathRead {
    SegmentBuffer segs;
    bool closed = false;
};

CCErr readWithClosed(ArtHandle path, PathRead& read)
{
    CCBool32 closed = 0;
    CCErr err = sPath->GetPathClosed(path, &closed);
    if (err != kCCNoErr)
        return err;
    read.closed = closed != 0;
    return read.segs.readPath(path);
}

} // namespace

CCErr smoothAnchorAtCurve(const ToolHit& hit)
{
    PathRead read;
    CCErr err = readWithClosed(hit.path, read);
    if (err != kCCNoErr)
        return err;
    SegmentBuffer& segs = read.segs;
    const int n = segs.size();
    const int b = hit.segmentIndex;
    // Curve 0 closes the path, so an open path has no such curve and nothing changes.
    if (n < 2 || (b == 0 && !read.closed))
        return kCCNoErr;
    if (b < 0 || b >= n)
        return kCCBadParameterErr;
    // a is the curve's start anchor, wrapping to the last anchor for the closing curve.
    const int a = b == 0 ? n - 1 : b - 1;
    PathSegment& A = segs[a];
    PathSegment& B = segs[b];

    if (hit.t >= 0.5) {
        const int next = followingAnchor(b, n, read.closed);
        if (next >= 0 && retractedIn(B))
            B.in = addPoints(B.anchor, polarPoint(pointDistance(A.out, B.anchor) / 3, pointAngle(B.anchor, A.out)));
        if (retractedIn(B))
            return kCCNoErr;
        // B.out gives the line when it is out; otherwise the next anchor's in handle, which faces
        // B, does.
        if (!retractedOut(B))
            turnOpposite(B, B.in, B.out);
        else if (next >= 0)
            turnOpposite(B, B.in, segs[next].in);
        else
            B.corner = kCornerAnchor;
    } else {
        const int prev = precedingAnchor(a, n, read.closed);
        // This mirrors the end-anchor case: A.out is pulled toward B.in, then turned against A.in
        // or the previous anchor's out handle.
        if (prev >= 0 && retractedOut(A))
            A.out = addPoints(A.anchor, polarPoint(pointDistance(B.in, A.anchor) / 3, pointAngle(A.anchor, B.in)));
        if (retractedOut(A))
            return kCCNoErr;
        if (!retractedIn(A))
            turnOpposite(A, A.out, A.in);
        else if (prev >= 0)
            turnOpposite(A, A.out, segs[prev].out);
        else
            A.corner = kCornerAnchor;
    }
    return segs.writePath(hit.path);
}

CCErr smoothAnchorAtHandle(const ToolHit& hit)
{
    // Anchor and curve hits return 0 without reading the path.
    if (hit.part != HitPart::OutHandle && hit.part != HitPart::InHandle)
        return kCCNoErr;
    PathRead read;
    CCErr err = readWithClosed(hit.path, read);
    if (err != kCCNoErr)
        return err;
    SegmentBuffer& segs = read.segs;
    const int n = segs.size();
    const int k = hit.segmentIndex;
    if (n < 2)
        return kCCNoErr;
    if (k < 0 || k >= n)
        return kCCBadParameterErr;
    PathSegment& s = segs[k];

    if (hit.part == HitPart::OutHandle) {
        if (retractedOut(s))
            return kCCNoErr;
        const int prev = precedingAnchor(k, n, read.closed);
        // For an out handle the fallback reference is the previous anchor's out handle, which
        // points toward k.
        if (!retractedIn(s))
            turnOpposite(s, s.out, s.in);
        else if (prev >= 0)
            turnOpposite(s, s.out, segs[prev].out);
        else
            s.corner = kCornerAnchor;
    } else {
        if (retractedIn(s))
            return kCCNoErr;
        const int next = followingAnchor(k, n, read.closed);
        if (!retractedOut(s))
            turnOpposite(s, s.in, s.out);
        else if (next >= 0)
            turnOpposite(s, s.in, segs[next].in);
        else
            s.corner = kCornerAnchor;
    }
    return segs.writePath(hit.path);
}

} // namespace curvicraft
