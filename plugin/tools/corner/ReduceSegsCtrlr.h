// The Intersection tool: joins two straight segments of one path at the intersection X of their lines and
// removes the stretch of path between them whose end anchors lie nearer to X (Shift: the other stretch). The
// press is on one segment, the drag onto the other. The tool has no settings and shows no label.
#pragma once

#include "cc_messages.h"
#include "tools/framework/ToolCtrlr.h"

namespace curvicraft {

// Keeps the base class's operations: the panel shows nothing for the tool.
class ReduceSegsCtrlr : public ToolCtrlr {};

// A press on a curve of a selected path is kept; anything else is ignored until the next press.
CCErr reduceSegsMouseDown(CCToolMessage* message);
// Reverts the previous step and, when the cursor is on another curve of the pressed path, joins the two.
CCErr reduceSegsMouseDrag(CCToolMessage* message);

// Joins curves `first` and `second` of a path (curves numbered by their end anchor; 0 is the closing curve
// of a closed path) at the intersection of their lines. The path runs P1 -> X -> Q2 when the stretch between
// the curves is removed; removing the stretch outside them keeps X -> P2 ... Q1 -> X and closes the path.
// No change and 0 when the curves are the same or neighbours, either is curved, the lines are parallel or
// the path has fewer than four anchors. Host errors are returned with the path as it was.
CCErr reduceSegsAt(CCArtHandle path, int first, int second, bool shift);

} // namespace curvicraft
