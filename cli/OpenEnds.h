// Subpaths drawn closed without a closing Z: before Smart Rounding, a subpath whose last anchor meets its
// first is closed (the two anchors merged), so that the corner where its ends meet is rounded like any
// other; after it, a subpath that got no corner rounded is put back open, as it was written.
#pragma once

#include "Document.h"

#include <vector>

namespace cli {

struct ClosedEnds {
    minihost::ObjectId id = 0;
    std::vector<CCPathSegment> open;   // the segments as read
    std::vector<std::int16_t> selection;
    std::vector<CCPathSegment> closed; // the segments once closed
};

// Closes every open path of at least three anchors whose end anchors lie within 0.1 of each other on each
// axis. A coordinate of the first anchor within 0.001 of the same coordinate of the anchor before the last
// is snapped to it, so a closing side drawn level or plumb stays exact. The merged anchor takes the last
// anchor's in handle and is smooth when its two handles are opposed within 0.1 degree.
std::vector<ClosedEnds> closeMeetingEnds(minihost::Document& doc);

// Puts back open each path closed above whose segments the rounding did not change. Returns how many
// stayed closed.
std::size_t reopenUnrounded(minihost::Document& doc, const std::vector<ClosedEnds>& closed);

} // namespace cli
