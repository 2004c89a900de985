// Hit testing of a document at a point, with a tolerance in document units.
//
// The topmost object wins (layers top first, each tree from its topmost object); within one path an
// anchor beats a handle, a handle beats a curve, a curve beats the fill. Hidden objects and objects on
// hidden layers are never hit; locked objects (or those inside locked groups or on locked layers) only
// when snapping (kCCHitSnapPoints). Handles of selected paths count like anchors and curves; handles of
// unselected paths, which are not drawn, only when nothing else is under the point (not when snapping).
//
// Requests:
//   kCCHitAll         anchors, handles, curves, fills of filled paths
//   kCCHitSnapPoints  anchors, centre points of closed paths, curves; locked objects too
//   kCCHitAnchors     anchors only (a drawing tool's point snaps to them)
//   kCCHitTool        anchors, handles, curves
// The hit point is the anchor or handle hit, or the nearest point on the curve with its parameter t; a
// curve is numbered by its end anchor, so the closing curve of a closed path is curve 0.
//
// Snapping during a tool press passes over the objects the press is editing. Each drag step of a press
// reverts the previous one before the tool hit-tests, so the document then holds those objects as they were
// at the mouse-down, a shape no longer on screen: snapping to it would pull a small drag back onto the old
// shape. The host therefore hands the snapping request the objects whose shape the press has changed, and
// those it created or disposed of, since its mouse-down and across its reverts (passOver); those are never
// snapped to, while the anchors, centre points and curves of every other object still are (objects the press
// only reselected or moved past in paint order count as others). An object counts from the press's first
// change to it; the other requests (kCCHitTool picks the parts a tool works on, kCCHitAll the cursor's
// target) see every object.
#pragma once

#include "Document.h"
#include "cc_suites.h"

#include <unordered_set>

namespace minihost {

enum class HitSearch {
    indexed, // only the paths the document's index finds near the point, in paint order
    scan,    // every object of the document in paint order; the reference the index must agree with
};

// Fills hit (which the caller has reset to "no hit") with the first hit under art (the whole document
// when art is 0). Paths in passOver are never hit (the host passes the press's objects when snapping).
// Returns kCCStaleHandleErr when art names no object.
CCErr hitTestDocument(const Document& doc, ObjectId art, const CCRealPoint& p, int32_t request, double tol,
                      CCHitData& hit, HitSearch search = HitSearch::indexed,
                      const std::unordered_set<ObjectId>* passOver = nullptr);

} // namespace minihost
