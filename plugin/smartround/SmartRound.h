// Smart Rounding: replaces the corners of a path by arc-like curves whose size adapts to the room there is.
//
// Each corner may take at most `totsu_length` (convex) or `ou_length` (concave) along each of its sides,
// never more than its share of a side it shares with the neighbouring rounded corner, and never beyond the
// point where a curved side has turned 30 degrees. The corner anchor is replaced by two cut points joined by
// one cubic shaped like a circular arc; neighbouring corners whose budgets meet share one cut point.
// Paths that cannot be rounded are left exactly as they were.
#pragma once

#include "RoundSegments.h"
#include "document/ArtModel.h"
#include "settings/ToolSettings.h"

#include <cstdint>

namespace curvicraft {

// The orientation of a subpath of a compound path is decided by the compound's child with the largest
// area. Over one run that rounds many paths, this keeps the areas of the children of the compound last
// seen: they are read once (in host block memory), kept up to date as its subpaths are rounded, and the
// largest is found in logarithmic time, so that rounding all of a compound's subpaths costs time in
// proportion to their number rather than its square. The answer is always the one reading every child
// again would give, provided nothing but roundPath changes the compound during the run.
class CompoundAreas {
  public:
    CompoundAreas() = default;
    ~CompoundAreas();
    CompoundAreas(const CompoundAreas&) = delete;
    CompoundAreas& operator=(const CompoundAreas&) = delete;

    // The area deciding the orientation of a child of the compound `parent` whose own area is `own`: `own`
    // unless a child's is larger in magnitude, else the first such child's in paint order.
    CCErr orientingArea(ArtHandle parent, double own, double& area);
    // Reads the area of `path` again after it changed (nothing when it is no child of the compound kept).
    void refresh(ArtHandle path);

  private:
    struct Child {
        ArtHandle handle;
        std::int32_t index; // in paint order
    };
    CCErr read(ArtHandle parent);
    void release();
    double key(std::int32_t i) const; // the magnitude compared; -1 for children without an area
    std::int32_t better(std::int32_t a, std::int32_t b) const;
    void rise(std::int32_t leaf);

    ArtHandle parent_ = nullptr;
    std::int32_t count_ = 0, leaves_ = 0;
    Child* byHandle_ = nullptr;    // the children sorted by handle, to find a child's index
    double* areas_ = nullptr;      // by index; NaN for children that are not paths or have no area
    std::int32_t* tree_ = nullptr; // a tournament over the indices: tree_[1] has the largest key, first on ties
};

// Rounds one path in place: reads it, rounds the segments in memory and writes the result in one edit.
// 0 with the path unchanged when there is nothing to do or it cannot be done;
// a host status when reading, allocating or writing fails (the path is then unchanged as well);
// 'PARM' for negative or non-finite parameters. `areas`, when given, holds the compound areas of the run
// that calls this for many paths.
CCErr roundPath(const SmartRoundParams& params, ArtHandle path, CompoundAreas* areas = nullptr);

// Rounds every path in a group or compound path tree (or the one path given). 'SEGM' from a path does not
// stop the walk; any other failure does and is returned.
CCErr roundArtTree(const SmartRoundParams& params, ArtHandle art);

// The kind of anchor S (previous segment P, next segment N). `orientation` is 1 when the path's area is
// >= 0, that is when left turns are concave. The anchor's selection is read from the host only with
// selectedOnly.
std::uint16_t classifyCorner(ArtHandle path, int index, const PathSegment& previous, const PathSegment& segment,
                             const PathSegment& next, double totsu_length, double ou_length, double effect_angle,
                             int orientation, bool selectedOnly);

// trimAtTurn with the host's division of a curve.
int trimAtTurn(BezierCurve& curve);

} // namespace curvicraft
