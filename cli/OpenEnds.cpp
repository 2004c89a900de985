/*
 * Merges the end anchors of open paths whose ends nearly meet, recording each path's segments
 * before and after, and later reopens those the rounding left untouched. closeMeetingEnds runs
 * first and its result goes to reopenUnrounded, where a path counts as untouched only if its
 * segments still equal the recorded closed ones exactly.
 */
#include "OpenEnds.h"

#include <cmath>

namespace cli {

namespace {

constexpr double kEndsMeet = 0.1;          // document units, each axis
constexpr double kSnap = 0.001;            // document units
constexpr double kOpposed = 0.0017453292519943296; // 0.1 degree
constexpr double kPi = 3.141592653589793;
constexpr std::size_t kMinimumAnchors = 3;

// Exact floating-point comparison of every anchor, handle and corner flag, so any change at all
// counts as rounded.
bool sameSegments(const std::vector<CCPathSegment>& a, const std::vector<CCPathSegment>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const CCPathSegment &x = a[i], &y = b[i];
        if (x.anchor.x != y.anchor.x || x.anchor.y != y.anchor.y || x.in.x != y.in.x || x.in.y != y.in.y ||
            x.out.x != y.out.x || x.out.y != y.out.y || x.corner != y.corner)
            return false;
    }
    return true;
}

} // namespace

std::vector<ClosedEnds> closeMeetingEnds(minihost::Document& doc)
{
    std::vector<minihost::ObjectId> candidates;
    doc.walk([&](const minihost::Art& a) {
        // Closed paths, paths under three anchors and paths carrying effects are left alone.
        if (a.type == kCCPathArt && !a.closed && a.segments.size() >= kMinimumAnchors && a.effects.empty()) {
            const CCPathSegment &first = a.segments.front(), &last = a.segments.back();
            if (std::fabs(first.anchor.x - last.anchor.x) <= kEndsMeet &&
                std::fabs(first.anchor.y - last.anchor.y) <= kEndsMeet)
                candidates.push_back(a.id);
        }
        return true;
    });
    std::vector<ClosedEnds> out;
    out.reserve(candidates.size());
    for (minihost::ObjectId id : candidates) {
        minihost::Art& a = *doc.edit(id);
        ClosedEnds c{id, a.segments, a.selection, {}};
        std::vector<CCPathSegment>& s = a.segments;
        const std::size_t n = s.size();
        CCPathSegment first = s.front();
        const CCPathSegment& last = s.back();
        // Example: first anchor (10.0005, 20), anchor before the last (10, 35). x differs by
        // 0.0005 < 0.001 and snaps to 10, keeping the closing side plumb; y stays.
        const CCRealPoint& beforeLast = s[n - 2].anchor;
        if (std::fabs(first.anchor.x - beforeLast.x) < kSnap)
            first.anchor.x = beforeLast.x;
        if (std::fabs(first.anchor.y - beforeLast.y) < kSnap)
            first.anchor.y = beforeLast.y;
        first.in = last.in;
        const double outAngle = std::atan2(first.out.y - first.anchor.y, first.out.x - first.anchor.x);
        const double inAngle = std::atan2(first.in.y - first.anchor.y, first.in.x - first.anchor.x);
        // atan2 gives angles in (-pi, pi], so opposed handles differ by pi either way. Out at 0
        // and in at pi give 0, so the anchor is smooth (0); out at 0 and in at pi/2 give pi/2, so
        // it is a corner (1).
        first.corner = std::fabs(std::fabs(outAngle - inAngle) - kPi) <= kOpposed ? 0 : 1;
        s.front() = first;
        s.pop_back();
        // Trimmed only when the selection holds one entry per anchor.
        if (a.selection.size() == n)
            a.selection.pop_back();
        a.closed = true;
        c.closed = s;
        out.push_back(std::move(c));
    }
    return out;
}

std::size_t reopenUnrounded(minihost::Document& doc, const std::vector<ClosedEnds>& closed)
{
    std::size_t kept = 0;
    for (const ClosedEnds& c : closed) {
        const minihost::Art* a = doc.get(c.id);
        if (!a)
            continue;
        // A path no longer closed, or whose segments differ from the recorded closed ones, is
        // counted as kept and left alone. A path gone from the document is skipped and not
        // counted.
        if (!a->closed || !sameSegments(a->segments, c.closed)) {
            ++kept;
            continue;
        }
        minihost::Art& e = *doc.edit(c.id);
        std::vector<std::int16_t> selection = c.selection;
        // The selection the command made since stays as it is now on the anchors that remain.
        for (std::size_t i = 0; i < e.selection.size() && i < selection.size(); ++i)
            selection[i] = e.selection[i];
        // The open path has one anchor more; its last anchor is the one merged into the first, so
        // it takes the first anchor's current selection state.
        if (!selection.empty() && e.selection.size() + 1 == selection.size())
            selection.back() = e.selection.empty() ? selection.back() : e.selection.front();
        e.segments = c.open;
        e.selection = std::move(selection);
        e.closed = false;
    }
    return kept;
}

} // namespace cli
