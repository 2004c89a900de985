// The press cycle the corner tools share: the pick at mouse-down, the drag step that reverts the previous
// step and rebuilds the corner for the new cursor point, the modifier tests and the guide drawn as tempArt.
#pragma once

#include "cc_messages.h"
#include "document/ArtModel.h"
#include "document/SegmentBuffer.h"
#include "tools/framework/ToolEvent.h"

namespace curvicraft {

// Rebuilds the corner at an anchor of a path from globals()->pressPoint and currentPoint. Geometry that
// does not qualify is no error: 0 and no change.
using CornerRoutine = CCErr (*)(ArtHandle path, int anchorIndex);

// Resets toolHit and hit-tests at the cursor (request kind 8). `picked` is set when the hit names a selected
// path that does not carry text on a path; which part qualifies is the tool's choice. A path carrying text
// on a path returns 'fLtP'; host errors of the hit test and the type query are returned.
CCErr pickToolHit(const CCToolMessage* message, ToolHit& hit, bool& picked);

// A drag step's start: reverts the previous step through the host's undo and hit-tests at the cursor.
CCErr revertAndHitTest(const CCToolMessage* message, ToolHit& hit);

// Whether the path of the press still exists: it does in the reverted state unless something else removed it.
bool pressedPathLive();

// Resets toolHit and hit-tests at the cursor. Only an anchor of a selected path qualifies (not one carrying
// text on a path: 'fLtP'); otherwise 0 and the press is ignored until the release. A qualifying hit is kept
// in toolHit, both press points are set to the hit point and the corner routine runs once; when it succeeds
// the cursor label is switched on. Host errors of the hit test and the type query are returned.
CCErr cornerPressMouseDown(const CCToolMessage* message, CornerRoutine routine);

// When the press is tracking a corner: reverts the previous step, takes the hit test's point (snapped to an
// anchor when near one) as the current point, and runs the corner routine on the pressed anchor.
CCErr cornerPressMouseDrag(const CCToolMessage* message, CornerRoutine routine);

// True while the press mouse-down picked a corner.
bool cornerPressTracking();

// Reads all of a path's anchors and its closed flag for a corner routine; host errors are returned.
CCErr readCornerPath(ArtHandle path, SegmentBuffer& segs, bool& closed);

// Sets the path's selected attribute and replaces the corner anchor by `count` new anchors, all or nothing:
// a path that cannot take the extra anchors is refused with kCCTooManySegmentsErr, a refused attribute
// returns its error before the path changes, and a refused insertion leaves the path as it was (at the
// anchor limit the anchor is put back with its selection). Callers record what they wrote only after 0.
CCErr replaceCornerAnchor(ArtHandle path, int anchorIndex, const PathSegment& original, const PathSegment* pieces,
                          int count);

// Draws an open path of three retracted corner anchors on top of the current layer as the press's tempArt,
// which the framework disposes of at the next drag step and at the release.
CCErr drawCornerGuide(const RealPoint (&points)[3]);

} // namespace curvicraft
