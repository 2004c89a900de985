// The records a path is held in while the plug-in works on it: plain values, laid out as the host's
// records so that arrays pass to the host without copying.
//
// A path is an array of PathSegment plus a closed flag. Curve k (1 <= k <= n-1) runs from anchor k-1 to
// anchor k; on a closed path curve 0 is the closing curve from anchor n-1 to anchor 0. A handle is
// retracted when it equals its anchor exactly.
#pragma once

#include "cc_types.h"

#include <cstdint>

namespace curvicraft {

// The host's records, used as they are so that arrays pass to the host without copying.
using RealPoint = CCRealPoint;
using PathSegment = CCPathSegment;
using BezierCurve = CCBezier; // p0 start anchor, p1 its out handle, p2 the end's in handle, p3 end anchor
using RealMatrix = CCRealMatrix;

// PathSegment::corner: a corner anchor's handles move independently; a smooth anchor's lie on one line
// through it, on opposite sides.
inline constexpr CCBool32 kCornerAnchor = 1;
inline constexpr CCBool32 kSmoothAnchor = 0;

} // namespace curvicraft
