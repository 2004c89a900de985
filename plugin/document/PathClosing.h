// The drawing tools' path in progress: whether it is a lone start anchor, and closing it when its ends meet.
#pragma once

#include "document/ArtModel.h"

namespace curvicraft {

// Whether *path is an open, selected path of exactly one anchor (a click that has only started a path).
// Null or closed or unselected: lone 0, result 0. A stale handle: *path := null, lone 0, result 0. One
// anchor: lone 1, result 0. Any other count, or a failed read: result kNotLoneStartAnchor and lone is left
// as it was — a drawing tool's state for a path in progress (two or more anchors) must survive the check,
// so the flag is only written when the answer is certain. Callers ignore the result.
inline constexpr CCErr kNotLoneStartAnchor = 1;
CCErr isLoneStartAnchor(ArtHandle* path, CCBool32* lone);

// Closes an open path of at least minimum anchors (and at least two) whose first and last anchors lie
// within 0.1 on each axis: the first record takes the last one's in handle, the last anchor is dropped, and
// the merged anchor is smooth when its handles point in opposite directions within 0.1 degree. With snap,
// a first-anchor coordinate within 0.001 of the last-but-one anchor's takes that value, so a closing side
// drawn horizontally or vertically stays exact. Returns 1 when it closed the path and 0 when it left the
// path as it was: a host failure midway takes back the writes made before it.
int closePathIfEndsMeet(ArtHandle path, int minimum, bool snap);

} // namespace curvicraft
