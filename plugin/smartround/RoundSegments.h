// Smart Rounding of a segment array in memory: the corners' classification, their length budgets, the cut
// points and the rounding curves. Nothing here talks to the host: measuring and dividing curves, the
// anchors' selection and working memory are handed in, so the same computation runs on a path read from
// the document and on a plain array.
#pragma once

#include "geometry/PathModel.h"

#include <cstddef>
#include <cstdint>

namespace curvicraft {

// Kind flags of a CornerNode.
enum CornerKind : std::uint16_t {
    kKindCutAfterNode = 0x0040,  // this node is the cut point after a corner
    kKindCutBeforeNode = 0x0080, // this node is the cut point before a corner
    kKindHasCutAfter = 0x0010,   // this corner has a cut point of its own after it
    kKindHasCutBefore = 0x0020,  // this corner has a cut point of its own before it
    kKindConcave = 0x0400,       // concave corner, to be rounded
    kKindConvex = 0x0800,        // convex corner, to be rounded
    kKindConsumed = 0x1000,      // ignored anchor between a corner and its cut point: dropped
    kKindIgnored = 0x2000,       // angle too wide: budgets and curves pass through it
    kKindExcluded = 0x8000,      // end of an open path, disabled kind, unselected, or no room
};

// One anchor (or cut point) of the path being rounded, in a list linked along the path. The segment lives
// in the working copy of the anchors or in the buffer of the cut points, so a handle changed through any
// node is the one the result takes.
struct CornerNode {
    PathSegment* segment;
    CornerNode* prev; // null at the start of an open path
    CornerNode* next; // null at the end of an open path
    std::uint16_t kind;
    std::int16_t lengthIndex; // entry in the length budgets, -1 for none
    std::int16_t cutBefore;   // this corner's own cut points in the cut-point buffer, -1 for none
    std::int16_t cutAfter;
};

// The length budget of one rounded corner.
struct LengthEntry {
    double length;              // kLengthUnset until a pass stores one
    std::int32_t forwardMeets;  // the length ends exactly where the next corner's begins
    std::int32_t backwardMeets; // the same toward the previous corner
};

inline constexpr double kLengthUnset = 1.7976931348623158e307;
inline constexpr int kMaxRoundAnchors = 8000;

// The lengths and the angle of one rounding, as in SmartRoundParams.
struct RoundingLimits {
    double totsu_length; // most length taken along each side of a convex corner; 0 leaves them
    double ou_length;    // the same for concave corners
    double effect_angle; // corners with an inner angle this wide or wider are left alone (radians)
};

// What the rounding asks of its caller. The three measures are the document's (bezierLength, splitBezier
// and the host's division at a parameter), handed in so that results are bit for bit the plug-in's.
// Working memory comes from `allocate` and stays the caller's: it frees every block after the result has
// been used.
struct RoundingServices {
    double (*length)(const BezierCurve& curve);
    bool (*split)(const BezierCurve& curve, double t, double length, BezierCurve& first, BezierCurve& second);
    void (*divide)(const BezierCurve& curve, double t, BezierCurve& first, BezierCurve& second);
    void* context; // passed to the two below
    // False when the anchor at `index` is not to be rounded (only asked of corners that would be). Null
    // rounds every corner.
    bool (*selected)(void* context, int index);
    // A block of `bytes` under a debug name; 0, or the status of the failure with nothing allocated.
    CCErr (*allocate)(void* context, std::size_t bytes, const char* debugName, void** block);
};

// The rounded path: `count` records in a block from RoundingServices::allocate (the path's own records again
// when no corner qualified); a count of 0 when the path is to stay as it was without being written.
struct RoundedSegments {
    const PathSegment* segments = nullptr;
    int count = 0;
};

// False for negative or non-finite lengths or a non-finite angle.
bool roundingLimitsValid(const RoundingLimits& limits);

// Whether a path of n anchors is one rounding may change: open with at least 3, closed with at least 2, and
// no more than kMaxRoundAnchors.
bool roundableAnchorCount(int n, bool closed);

// Rounds the corners of the path `path` (n anchors; `orientation` 1 when its area is >= 0, so that left
// turns are concave). `path` is not changed. 0 with `result` set, or with a count of 0 when the path has too
// few or too many anchors, both lengths are 0 or rounding cannot be done; 'PARM' for invalid limits; the
// allocator's status when memory runs out.
CCErr roundSegments(const RoundingLimits& limits, const PathSegment* path, int n, bool closed, int orientation,
                    const RoundingServices& services, RoundedSegments& result);

// The kind of anchor S (previous segment P, next segment N) from its geometry alone: ignored, excluded (a
// kind whose length is 0), convex or concave.
std::uint16_t cornerKind(const PathSegment& previous, const PathSegment& segment, const PathSegment& next,
                         const RoundingLimits& limits, int orientation);

// Shortens a curve to the part before it has turned 30 degrees (within half a degree), dividing it with
// `divide`; 1 when shortened. Curves with a chord or a handle shorter than half a point in both coordinates
// are left alone.
int trimAtTurn(BezierCurve& curve,
               void (*divide)(const BezierCurve& curve, double t, BezierCurve& first, BezierCurve& second));

// Sets A.out and B.in so that the curve from A to B follows a circular arc tangent to both.
void makeRoundingCurve(PathSegment& a, PathSegment& b);

} // namespace curvicraft
