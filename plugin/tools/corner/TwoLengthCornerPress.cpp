/*
 * Mouse handlers shared by the two-length tools, each tool given as a TwoLengthTool with its
 * settings, an optional bevel record, its piece builder and a guide flag. Pressing an anchor
 * starts anchor mode and rebuilds at once. Pressing a curve starts segment mode, which waits for
 * the drag to reach a neighbouring curve of the same path. On an anchor-mode release, Alt copies
 * the shown values into the fixed settings.
 */
#include "TwoLengthCornerPress.h"

#include "document/SegmentBuffer.h"
#include "state/CurvicraftGlobals.h"
#include "tools/corner/CornerPress.h"
#include "tools/framework/ToolDispatch.h"

#include <cmath>

namespace curvicraft {

namespace {

// The values the corner shows. Chamfer with Shift shows the common length and the length of the cut face.
void recordShownValues(const TwoLengthTool& tool, const TwoLengthCorner& corner, bool shift)
{
    TwoLengthCornerSettings& s = *tool.settings;
    s.lastShift = shift ? 1 : 0;
    s.lastLen1 = corner.len1;
    s.lastLen2 = corner.len2;
    if (tool.bevel) {
        tool.bevel->lastOpening = corner.opening;
        if (shift) {
            s.lastLen1 = std::fabs(corner.len1);
            // Example: a common length of 30 and an opening of 90 degrees give a face of 2 × 30 ×
            // sin 45° ≈ 42.4.
            s.lastLen2 = std::fabs(2 * corner.len1 * std::sin(corner.opening / 2));
        }
    }
}

bool copiesOnAlt(std::int16_t dragStyle)
{
    const auto size = static_cast<TwoLengthSize>(dragStyle);
    return size == TwoLengthSize::Free || size == TwoLengthSize::Snap;
}

} // namespace

CCErr twoLengthCornerAt(CCArtHandle path, int first, int second, bool shift, const TwoLengthTool& tool)
{
    CurvicraftGlobals* g = globals();
    SegmentBuffer segs;
    bool closed = false;
    if (CCErr err = readCornerPath(path, segs, closed))
        return err;

    TwoLengthCorner corner;
    // Only a tool with a bevel record passes a face length; the others pass null, so a FixedFace
    // drag style computes nothing for them.
    const double* fixedFace = tool.bevel ? &tool.bevel->fixedFaceDrag : nullptr;
    if (!computeTwoLengthCorner(segs.data(), segs.size(), closed, first, second, g->currentPoint, *tool.settings,
                                fixedFace, shift, corner))
        return kCCNoErr;

    PathSegment pieces[kMaxCornerPieces];
    const int count = tool.pieces(corner, pieces);
    if (CCErr err = replaceCornerAnchor(path, corner.anchor, segs[corner.anchor], pieces, count))
        return err;
    // Only a corner that is in the path is shown: a refused rewrite keeps the values of the last one.
    recordShownValues(tool, corner, shift);
    if (!tool.drawGuide)
        return kCCNoErr;
    // The guide runs A, P', B: the two sides of the parallelogram that meet at its far corner.
    const RealPoint guide[3] = {corner.first, corner.far, corner.second};
    return drawCornerGuide(guide);
}

CCErr twoLengthMouseDown(const CCToolMessage* message, const TwoLengthTool& tool)
{
    CurvicraftGlobals* g = globals();
    ToolHit hit;
    bool picked = false;
    if (CCErr err = pickToolHit(message, hit, picked))
        return err;
    if (!picked)
        return kCCNoErr;
    if (hit.part == HitPart::Curve) {
        // Segment mode: nothing changes until the drag reaches the other curve.
        g->toolHit = hit;
        g->pressPoint = hit.point;
        return kCCNoErr;
    }
    if (hit.part != HitPart::Anchor)
        return kCCNoErr;
    g->toolHit = hit;
    g->pressPoint = hit.point;
    g->currentPoint = hit.point;
    const CCErr err = twoLengthCornerAt(hit.path, kAnchorMode, hit.segmentIndex, shiftKeyDown(message), tool);
    // The label is switched on whenever no error comes back, including a press whose geometry did
    // not qualify.
    if (err == kCCNoErr)
        g->labelActive = 1;
    return err;
}

CCErr twoLengthMouseDrag(const CCToolMessage* message, const TwoLengthTool& tool)
{
    CurvicraftGlobals* g = globals();
    const ToolHit pressed = g->toolHit;
    if (pressed.part != HitPart::Anchor && pressed.part != HitPart::Curve)
        return kCCNoErr;
    ToolHit hit;
    if (CCErr err = revertAndHitTest(message, hit))
        return err;
    if (pressed.part == HitPart::Anchor) {
        g->currentPoint = hit.point;
        // When pressedPathLive is false, the drag only moves the current point and changes no
        // path.
        if (!pressedPathLive())
            return kCCNoErr;
        return twoLengthCornerAt(pressed.path, kAnchorMode, pressed.segmentIndex, shiftKeyDown(message), tool);
    }
    // Segment mode: only the other curve of the same corner of the same path makes a change.
    if (hit.hit == 0 || hit.path != pressed.path || !pressedPathLive())
        return kCCNoErr;
    // The current point follows any hit on the pressed path, but only a curve hit rebuilds;
    // pressedCorner decides whether that curve neighbours the pressed one.
    g->currentPoint = hit.point;
    if (hit.part != HitPart::Curve)
        return kCCNoErr;
    return twoLengthCornerAt(pressed.path, pressed.segmentIndex, hit.segmentIndex, false, tool);
}

CCErr twoLengthMouseUp(const CCToolMessage* message, const TwoLengthTool& tool)
{
    // A segment-mode release copies nothing and sends no tool data.
    if (globals()->toolHit.part != HitPart::Anchor)
        return kCCNoErr;
    TwoLengthCornerSettings& s = *tool.settings;
    if (optionKeyDown(message) && copiesOnAlt(s.dragStyle)) {
        // With Shift the shown values are the common length and Chamfer's face length, so they go
        // to the fixed drag fields; otherwise both lengths, signs included, become the
        // segment-mode lengths.
        if (s.lastShift) {
            s.fixedDrag = s.lastLen1;
            if (tool.bevel)
                tool.bevel->fixedFaceDrag = s.lastLen2;
        } else {
            s.fixedLen1 = s.lastLen1;
            s.fixedLen2 = s.lastLen2;
        }
    }
    sendToolData();
    return kCCNoErr;
}

} // namespace curvicraft
