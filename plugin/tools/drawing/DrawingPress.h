// The click cycle the drawing tools share. A drawing is one path (drawingPath) built over several presses;
// drawingState counts its stage. A press on the first or last anchor of a selected open path continues that
// path instead. Each drag step reverts the previous one and rebuilds the press's piece from the state left
// by the mouse-down, so one press adds one piece and one undo takes it back.
#pragma once

#include "cc_messages.h"
#include "document/ArtModel.h"

#include <string>

namespace curvicraft {

// Whether a press hit (request 8) continues an existing path: a selected path, not on a type-on-a-path
// object ('fLtP' is returned when it is), hit on its first or last anchor, open. Any other hit leaves
// continues false with no error.
CCErr hitContinuesPath(const ToolHit& hit, bool& continues);

// Starts a drawing in the slot: when it is empty a new path is made on top of the current layer; the path
// then holds one corner anchor at point and is selected.
CCErr startDrawPath(ArtHandle* slot, const RealPoint& point);

// The anchor count of a path, or the host's code.
CCErr anchorCount(ArtHandle path, std::int16_t& count);

// A drawing continued from an end anchor picked at the mouse-down: true when the path still ends there
// (the anchor is its last one, or its first one, in which case a path of two or more anchors is reversed so
// that it becomes the last). False leaves the path as it is.
CCErr orientPickedEnd(const ToolHit& picked, bool& ready);

// Takes back the previous drag step (and the mouse-down's own edit): the host's undo of the press so far.
CCErr revertDragStep();

// Where a drawing tool's point lands while dragging: the anchor of visible, unlocked art under the cursor
// (hit request 4), else the cursor itself.
CCErr snappedDragPoint(const RealPoint& cursor, RealPoint& point);

// The release: a path whose ends met is closed (at least minimum anchors; with snap the first anchor takes
// the last-but-one anchor's coordinate within 0.001), and the path is selected. A path that no longer
// exists is left alone.
CCErr finishDrawnPath(ArtHandle path, int minimum, bool snap);

// Appends "length unit,  angle °" for the panel's curr_info and the cursor label.
CCErr appendLengthAngleInfo(double points, double radians, std::string& info);

} // namespace curvicraft
