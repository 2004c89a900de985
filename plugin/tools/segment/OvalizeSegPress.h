// The press steps Convert-to-Arc and Parallelogram Ovalization share: the arc edit of the curve a hit names,
// built from the window of anchors around it, and the drag step that reverts and rebuilds it.
#pragma once

#include "cc_messages.h"
#include "document/ArtModel.h"
#include "geometry/SegmentArcs.h"

#include <span>

namespace curvicraft {

// One of the window edits of geometry/SegmentArcs.h.
using WindowArcEdit = bool (*)(std::span<PathSegment> path, const ArcWindow& window, bool inverse);

// Reads the hit's whole path, applies the edit to the window of the hit curve and writes the path back.
// A path without a window (under 4 anchors, an open path's first or last curve) or geometry the edit
// refuses is left unchanged.
CCErr arcEditAtHit(const ToolHit& hit, WindowArcEdit edit, bool inverse);

struct OvalizeDrag {
    WindowArcEdit edit = nullptr;
    bool honoursConsumed = false; // a click action at mouse-down leaves the drag steps nothing to do
    bool movesAnchor = false;     // an anchor hit drags the anchor with its handles to the pointer
};

// A drag step: reverts, takes the snapped pointer as currentPoint and rebuilds the curve's arc (with Shift
// held now: inverse), or moves the grabbed anchor; then keeps the hit anchor selected where needed.
CCErr ovalizeMouseDrag(const CCToolMessage* message, const OvalizeDrag& drag);

} // namespace curvicraft
