/*
 * Implements Multi-Curve's panel field and its press cycle. Each mouse-down after the first
 * appends an anchor at the press point. Each drag step undoes the previous step and rebuilds that
 * anchor with its segment shaped by the cursor, optionally drawing the segment's control polygon
 * as feedback. drawingState is 0 before a path exists, 1 with only the start anchor and 2 once
 * segments can be shaped. A press on an end of another selected open path continues that path.
 */
#include "SerialCurveCtrlr.h"

#include "document/ArtSelection.h"
#include "document/PathClosing.h"
#include "document/PathObjects.h"
#include "geometry/DrawingMath.h"
#include "geometry/PointMath.h"
#include "settings/FieldCodec.h"
#include "state/CurvicraftGlobals.h"
#include "suites/Suites.h"
#include "tools/drawing/DrawingPress.h"
#include "tools/framework/ToolEvent.h"

namespace curvicraft {

namespace {

constexpr Field<SerialCurveSettings> kSerialCurveFields[] = {
    {.tag = "handle_disp_drag", .kind = FieldKind::Boolean, .slot = member<&SerialCurveSettings::handleDispDrag>(),
     .initial = 1},
};
static_assert(fieldsAreConsistent<SerialCurveSettings>(kSerialCurveFields));

// The new segment's control polygon, as the press's feedback art.
CCErr drawControlPolygon(const PathSegment& last, const PathSegment& added)
{
    CurvicraftGlobals* g = globals();
    if (CCErr err = newPathOnCurrentLayer(&g->tempArt))
        return err;
    // The polygon runs from the last anchor through its out handle and the added anchor's in
    // handle to the added anchor. Each corner has its handles on itself, so every side is
    // straight.
    const RealPoint corners[4] = {last.anchor, last.out, added.in, added.anchor};
    PathSegment polygon[4]{};
    for (int i = 0; i < 4; ++i)
        polygon[i] = PathSegment{corners[i], corners[i], corners[i], kCornerAnchor};
    return sPath->SetPathSegments(g->tempArt, 0, 4, polygon);
}

// Appends an anchor at currentPoint whose segment is shaped by p (smoothly continuing the previous segment
// with shift). -1 when the path is no longer selected; nothing is written when it cannot take another anchor.
CCErr addCurveAnchor(ArtHandle path, const RealPoint& p, bool shift)
{
    if (!artIsSelected(path))
        return -1;
    std::int16_t n = 0;
    if (CCErr err = anchorCount(path, n))
        return err;
    if (n < 1)
        return -1;
    if (n + 1 > kCCMaxPathSegments)
        return kCCTooManySegmentsErr;
    PathSegment before[2]{};
    // With one anchor only that record is read; with more, the last two are read, and prevOut is
    // passed only then.
    const int first = n > 1 ? n - 2 : n - 1;
    if (CCErr err = sPath->GetPathSegments(path, static_cast<std::int16_t>(first), static_cast<std::int16_t>(n - first),
                                           before))
        return err;
    const PathSegment& last = before[n - 1 - first];
    const RealPoint* prevOut = n > 1 ? &before[0].out : nullptr;
    // Shift is ignored on the first segment, which has no previous segment to continue.
    const CurveStep step = curveStep(last, prevOut, globals()->currentPoint, p, shift && n > 1);
    const PathSegment records[2] = {step.last, step.added};
    // Writing from n - 1 rewrites the last anchor as well as adding the new one.
    if (CCErr err = sPath->SetPathSegments(path, static_cast<std::int16_t>(n - 1), 2, records))
        return err;
    if (CCErr err = sPath->SetPathSegmentCount(path, static_cast<std::int16_t>(n + 1)))
        return err;
    if (globals()->serialCurve.handleDispDrag)
        return drawControlPolygon(step.last, step.added);
    return kCCNoErr;
}

} // namespace

CCErr SerialCurveCtrlr::writeParams(SettingsWriter& stream)
{
    CurvicraftGlobals* g = globals();
    writeFieldParams<SerialCurveSettings>(stream, kSerialCurveFields, g->serialCurve, g->unitsIndex);
    return kCCNoErr;
}

CCErr SerialCurveCtrlr::readParams(std::string text)
{
    CurvicraftGlobals* g = globals();
    readFieldParams<SerialCurveSettings>(text, kSerialCurveFields, g->serialCurve, g->unitsIndex, OutOfLimits::Clamped);
    return 1;
}

CCErr serialCurveMouseDown(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    g->toolHit = ToolHit{};
    ToolHit hit;
    if (CCErr err = hitTestTool(message->cursor, hit))
        return err;

    bool continues = false;
    if (CCErr err = hitContinuesPath(hit, continues))
        return err;
    // Continuing sets stage 1 and orients the picked end at once. Because toolHit now marks an
    // anchor, this press's drags do nothing.
    if (continues && hit.path != g->drawingPath) {
        g->toolHit = hit;
        g->pressPoint = g->currentPoint = hit.point;
        g->drawingPath = hit.path;
        g->drawingState = 1;
        bool ready = false;
        return orientPickedEnd(hit, ready);
    }

    if (!g->drawingPath)
        g->drawingState = 0;
    isLoneStartAnchor(&g->drawingPath, &g->drawingState);
    // The press point is where an Alt drag measures the anchor's movement from.
    g->pressPoint = g->currentPoint = hit.point;
    // During a drawing the press appends an anchor at the press point, shaped by that same point
    // until a drag moves it.
    if (g->drawingState != 0) {
        if (g->drawingPath)
            if (CCErr err = addCurveAnchor(g->drawingPath, hit.point, shiftKeyDown(message)))
                return err;
        // Stage 2 lets the drag of this press shape the segment just added.
        if (g->drawingState == 1)
            g->drawingState = 2;
        return kCCNoErr;
    }
    if (CCErr err = deselectAllArt())
        return err;
    g->drawingPath = nullptr;
    if (CCErr err = startDrawPath(&g->drawingPath, hit.point))
        return err;
    g->drawingState = 1;
    return kCCNoErr;
}

CCErr serialCurveDrag(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    // The step is ignored when the cursor has not moved, after a press that continued a path, and
    // before any segment exists.
    if (pointsEqual(message->cursor, g->currentPoint) || g->toolHit.part == HitPart::Anchor || g->drawingState < 2)
        return kCCNoErr;
    if (CCErr err = revertDragStep())
        return err;
    // With Option the anchor moves by the cursor's movement since the last step. From currentPoint
    // and pressPoint both at (100,100), a cursor at (110,105) puts the anchor at (110,105).
    if (optionKeyDown(message))
        g->currentPoint = addPoints(g->currentPoint, subtractPoints(message->cursor, g->pressPoint));
    // pressPoint follows the cursor on every step, so releasing Option leaves the anchor where it
    // was moved.
    g->pressPoint = message->cursor;
    // Any result other than success ends the drawing, so the next press starts a new path.
    if (!g->drawingPath || addCurveAnchor(g->drawingPath, message->cursor, shiftKeyDown(message)) != kCCNoErr)
        g->drawingState = 0;
    return kCCNoErr;
}

} // namespace curvicraft
