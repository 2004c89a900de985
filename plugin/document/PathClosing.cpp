/*
 * Two helpers for a drawing tool's path in progress. The first answers whether the path is still
 * only its starting click. The second folds the last anchor into the first and marks the path
 * closed. Records are read one at a time through the host's path suite. The close takes three
 * writes, and earlier writes are undone when a later one fails, so the caller sees either a closed
 * path or the path it had.
 */
#include "PathClosing.h"

#include "document/ArtSelection.h"
#include "geometry/PointMath.h"
#include "geometry/Tolerances.h"
#include "suites/Suites.h"

#include <cmath>

namespace curvicraft {

CCErr isLoneStartAnchor(ArtHandle* path, CCBool32* lone)
{
    if (*path == nullptr) {
        *lone = 0;
        return kCCNoErr;
    }
    // A handle the host no longer knows is cleared so the caller stops using it.
    if (!sArt->ValidArt(*path)) {
        *path = nullptr;
        *lone = 0;
        return kCCNoErr;
    }
    CCBool32 closed = 0;
    if (sPath->GetPathClosed(*path, &closed) != kCCNoErr)
        return kNotLoneStartAnchor;
    if (closed || !artIsSelected(*path)) {
        *lone = 0;
        return kCCNoErr;
    }
    std::int16_t n = 0;
    // A zero count lands here too and leaves lone untouched.
    if (sPath->GetPathSegmentCount(*path, &n) != kCCNoErr || n != 1)
        return kNotLoneStartAnchor;
    *lone = 1;
    return kCCNoErr;
}

int closePathIfEndsMeet(ArtHandle path, int minimum, bool snap)
{
    std::int16_t n = 0;
    // Two or more anchors are required because record n - 2 may be read for snapping.
    if (sPath->GetPathSegmentCount(path, &n) != kCCNoErr || n < minimum || n < 2)
        return 0;
    PathSegment first{}, last{};
    if (sPath->GetPathSegments(path, 0, 1, &first) != kCCNoErr ||
        sPath->GetPathSegments(path, static_cast<std::int16_t>(n - 1), 1, &last) != kCCNoErr)
        return 0;
    // A copy of the first record is kept to restore it if a later write is refused.
    const PathSegment original = first;
    // Written as negated <= so that NaN coordinates never count as meeting.
    if (!(std::fabs(first.anchor.x - last.anchor.x) <= kMeetTolerance &&
          std::fabs(first.anchor.y - last.anchor.y) <= kMeetTolerance))
        return 0;

    if (snap) {
        PathSegment beforeLast{};
        if (sPath->GetPathSegments(path, static_cast<std::int16_t>(n - 2), 1, &beforeLast) != kCCNoErr)
            return 0;
        // For example, with the anchor before the last at (10, 0) and the first at (10.0004, 50),
        // x becomes 10 and the closing side is exactly vertical.
        if (std::fabs(first.anchor.x - beforeLast.anchor.x) < kCoordTolerance)
            first.anchor.x = beforeLast.anchor.x;
        if (std::fabs(first.anchor.y - beforeLast.anchor.y) < kCoordTolerance)
            first.anchor.y = beforeLast.anchor.y;
    }

    CCBool32 closed = 0;
    if (sPath->GetPathClosed(path, &closed) != kCCNoErr || closed)
        return 0;

    // The merged record keeps the first anchor's position and out handle and takes the in handle
    // of the curve that arrived at the last anchor.
    PathSegment merged{first.anchor, last.in, first.out, kCornerAnchor};
    // Handles pointing in opposite directions differ by about pi either way. For example, out at
    // angle 0 and in at pi give turn -pi, the difference from pi is 0, and the anchor becomes
    // smooth.
    const double turn = pointAngle(merged.anchor, merged.out) - pointAngle(merged.anchor, merged.in);
    if (std::fabs(std::fabs(turn) - kPi) <= kAngle01Deg)
        merged.corner = kSmoothAnchor;

    // Three host writes make the one edit; when one is refused, those before it are taken back.
    const auto lastIndex = static_cast<std::int16_t>(n - 1);
    std::int16_t lastSelection = kCCSegmentNotSelected;
    // The last anchor's selection is saved so a rollback can give it back. Its read result is not
    // checked.
    sPath->GetPathSegmentSelected(path, lastIndex, &lastSelection);
    if (sPath->SetPathSegments(path, 0, 1, &merged) != kCCNoErr)
        return 0;
    if (sPath->SetPathSegmentCount(path, lastIndex) != kCCNoErr) {
        sPath->SetPathSegments(path, 0, 1, &original);
        return 0;
    }
    if (sPath->SetPathClosed(path, 1) != kCCNoErr) {
        // The rollback runs in reverse order: the count grows back first so the last record can be
        // rewritten and reselected, and then the first record is restored.
        sPath->SetPathSegmentCount(path, n);
        sPath->SetPathSegments(path, lastIndex, 1, &last);
        sPath->SetPathSegmentSelected(path, lastIndex, lastSelection);
        sPath->SetPathSegments(path, 0, 1, &original);
        return 0;
    }
    return 1;
}

} // namespace curvicraft
