// The corner geometry of the tools sized by two lengths (Oval Fillet, Reverse Oval Fillet, Chamfer,
// L-Chamfer), without the host: which corner a press names, the points A and B on the two corner lines that
// replace it, and the parallelogram O, A, P', B they span.
#pragma once

#include "geometry/PathModel.h"
#include "settings/ToolSettings.h"

#include <cstdint>

namespace curvicraft {

// The anchor-mode size a drag gives (drag_style).
enum class TwoLengthSize : std::int16_t {
    Free = 0,      // the cursor is the parallelogram's far corner
    Snap = 1,      // each length rounded up to the next multiple of the step
    Fixed = 2,     // both lengths fixed_drag
    FixedFace = 3, // both lengths such that the cut A-B is fixed_face_drag long (Chamfer only)
};

// The first index of a press in anchor mode; in segment mode it is the curve pressed first.
inline constexpr int kAnchorMode = -1;

struct TwoLengthCorner {
    int anchor = -1;    // the corner anchor the two new points replace
    RealPoint corner{}; // O
    RealPoint first{};  // A, on the line through the previous anchor
    RealPoint second{}; // B, on the line through the next anchor
    RealPoint far{};    // P', the parallelogram's corner opposite O
    double len1 = 0;    // |A - O|, negative when A lies on the extension of its segment beyond O; with
    double len2 = 0;    // Shift both are the common length, unsigned. len2 likewise for B.
    double opening = 0; // angle between the directions of A and B from O, in [0, pi]
};

// The two-length corner for a press.
//
// Anchor mode (first = kAnchorMode): `second` is the corner anchor and `current` the parallelogram's far
// corner; the lengths come from settings.dragStyle (free, snap or fixed; FixedFace only when `fixedFaceDrag`
// is given); Shift makes both the larger one.
//
// Segment mode: `first` and `second` are the curves pressed and released on, which must meet at a corner;
// fixedLen1 is taken along the curve pressed first and fixedLen2 along the other. A negative length puts
// its point on the extension of the segment beyond the corner. Shift is not used.
//
// False, with `out` unspecified, when nothing qualifies: curves that do not meet, not a sharp corner between
// straight segments (or an end of an open path), a neighbour within 0.1 of the corner in both coordinates,
// a reference point on the corner, on a corner line or too close to one, a length below 0.001 (free and
// segment mode), a snap step of 0, a fixed face on a corner of no opening, a drag_style outside the known
// ones, or a result that is not finite.
bool computeTwoLengthCorner(const PathSegment* segments, int count, bool closed, int first, int second,
                            const RealPoint& current, const TwoLengthCornerSettings& settings,
                            const double* fixedFaceDrag, bool shift, TwoLengthCorner& out);

} // namespace curvicraft
