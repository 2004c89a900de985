/*
 * Runs the Multi-Line tool. A press does one of three things: it continues another selected open
 * path from the hit end anchor, adds a straight segment to the path being drawn, or starts a new
 * path with a lone anchor. Each drag removes the previous drag step and adds the segment again at
 * the cursor, and mouse-up finishes the path and refreshes the panel. Segment ends go through
 * polylineStep with locks built from SerialLineSettings. The resulting length and angle stay in
 * the globals for curr_info.
 */
#include "SerialLineCtrlr.h"

#include "document/ArtSelection.h"
#include "document/PathClosing.h"
#include "geometry/DrawingMath.h"
#include "geometry/PointMath.h"
#include "settings/FieldCodec.h"
#include "settings/Units.h"
#include "state/CurvicraftGlobals.h"
#include "suites/Suites.h"
#include "tools/drawing/DrawingPress.h"
#include "tools/framework/ToolDispatch.h"
#include "tools/framework/ToolEvent.h"

namespace curvicraft {

namespace {

// Reals beyond the panel's ranges are brought into them.
constexpr Field<SerialLineSettings> kSerialLineFields[] = {
    {.tag = "ope_len", .kind = FieldKind::Integer, .slot = member<&SerialLineSettings::opeLen>(), .initial = 0},
    {.tag = "snap_len", .kind = FieldKind::Length, .slot = member<&SerialLineSettings::snapLen>(),
     .limits = FieldLimits{0, 4000}, .initial = 50},
    {.tag = "fixed_len", .kind = FieldKind::Length, .slot = member<&SerialLineSettings::fixedLen>(),
     .limits = FieldLimits{0, 4000}, .initial = 100},
    {.tag = "snap_angle_f", .kind = FieldKind::Boolean, .slot = member<&SerialLineSettings::snapAngleF>(),
     .initial = 0},
    {.tag = "snap_angle", .kind = FieldKind::Degrees, .slot = member<&SerialLineSettings::snapAngle>(),
     .limits = FieldLimits{0, 360}, .initial = 15},
};
// Checked at compile time, so a table that fails fieldsAreConsistent does not build.
static_assert(fieldsAreConsistent<SerialLineSettings>(kSerialLineFields));

constexpr std::int32_t kMaxAnchors = kCCMaxPathSegments;

// Gathers the panel settings into the form polylineStep takes; the angle flag becomes a bool.
LineLocks lineLocks(const SerialLineSettings& s)
{
    return LineLocks{s.opeLen, s.snapLen, s.fixedLen, s.snapAngleF != 0, s.snapAngle};
}

// True when neither a length operation nor angle rounding is on; only then does a drag use the
// snapped point instead of the raw cursor.
bool freeDrawing(const SerialLineSettings& s)
{
    return s.opeLen == 0 && s.snapAngleF == 0;
}

// Appends the segment to p (with shift, the last anchor moves to p instead). -1 when the path is no longer
// selected; nothing is written when the path cannot take another anchor.
CCErr addLineSegment(ArtHandle path, const RealPoint& p, bool shift)
{
    if (!path)
        return kCCNoErr;
    if (!artIsSelected(path))
        return -1;
    std::int16_t n = 0;
    if (CCErr err = anchorCount(path, n))
        return err;
    if (n < 1)
        return -1;
    // The step is measured from the anchor before the new end. Without Shift, n = 3 gives base 2:
    // anchor 2 is read, anchor 3 is added and the count becomes 4. With Shift, n = 3 gives base 1:
    // anchors 1 and 2 are rewritten and the count stays 3, so the last anchor moves.
    const int base = shift && n > 1 ? n - 2 : n - 1;
    PathSegment records[2]{};
    if (CCErr err = sPath->GetPathSegments(path, static_cast<std::int16_t>(base), 1, &records[0]))
        return err;
    SerialLineSettings& settings = globals()->serialLine;
    const LineStep step = polylineStep(records[0].anchor, p, lineLocks(settings));
    // Stored before the anchor limit is checked, so the info shows the step even when it is
    // refused.
    settings.lastLength = step.length;
    settings.lastAngle = step.angle;
    // The new end is a corner with both handles on its anchor, so the segment is straight.
    const PathSegment end{step.end, step.end, step.end, kCornerAnchor};
    if (shift && n == 1)
        return sPath->SetPathSegments(path, 0, 1, &end); // the lone start anchor moves
    // The path would hold base + 2 anchors; past kMaxAnchors the error is returned and the path is
    // left as it was.
    if (base + 2 > kMaxAnchors)
        return kCCTooManySegmentsErr;
    // The anchor the segment leaves loses its out handle and becomes a corner, so the new segment
    // stays straight even if that anchor was smooth.
    records[0].out = records[0].anchor;
    records[0].corner = kCornerAnchor;
    records[1] = end;
    if (CCErr err = sPath->SetPathSegments(path, static_cast<std::int16_t>(base), 2, records))
        return err;
    // Without Shift this grows the count by one; with Shift it leaves it unchanged.
    return sPath->SetPathSegmentCount(path, static_cast<std::int16_t>(base + 2));
}

} // namespace

void SerialLineCtrlr::writeMinValues(SettingsWriter& stream)
{
    writeFieldMinValues<SerialLineSettings>(stream, kSerialLineFields);
}

void SerialLineCtrlr::writeMaxValues(SettingsWriter& stream)
{
    writeFieldMaxValues<SerialLineSettings>(stream, kSerialLineFields);
}

CCErr SerialLineCtrlr::writeParams(SettingsWriter& stream)
{
    CurvicraftGlobals* g = globals();
    std::string info;
    if (CCErr err = currentInfo(info))
        return err;
    stream << "<units>" << unitsName(g->unitsIndex) << "</units>";
    writeFieldParams<SerialLineSettings>(stream, kSerialLineFields, g->serialLine, g->unitsIndex);
    stream.element("curr_info", info);
    return kCCNoErr;
}

CCErr SerialLineCtrlr::readParams(std::string text)
{
    CurvicraftGlobals* g = globals();
    readFieldParams<SerialLineSettings>(text, kSerialLineFields, g->serialLine, g->unitsIndex, OutOfLimits::Clamped);
    return 1;
}

CCErr SerialLineCtrlr::currentInfo(std::string& info)
{
    const SerialLineSettings& settings = globals()->serialLine;
    info.clear();
    return appendLengthAngleInfo(settings.lastLength, settings.lastAngle, info);
}

CCErr serialLineMouseDown(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    // Cleared on every press; only a press that continues another path stores its hit, and the
    // drags read that to tell whether they continue a path.
    g->toolHit = ToolHit{};
    ToolHit hit;
    if (CCErr err = hitTestTool(message->cursor, hit))
        return err;

    bool continues = false;
    if (CCErr err = hitContinuesPath(hit, continues))
        return err;
    // Only another path is continued: a press on an end of the path being drawn draws to it (and closes it).
    if (continues && hit.path != g->drawingPath) {
        g->toolHit = hit;
        g->pressPoint = g->currentPoint = hit.point;
        g->drawingPath = hit.path;
        g->drawingState = 1;
        g->labelActive = 1;
        return kCCNoErr;
    }

    if (!g->drawingPath)
        g->drawingState = 0;
    isLoneStartAnchor(&g->drawingPath, &g->drawingState);
    CCErr err = kCCNoErr;
    if (g->drawingState != 0) {
        g->currentPoint = hit.point;
        err = addLineSegment(g->drawingPath, g->currentPoint, shiftKeyDown(message));
    } else {
        if ((err = deselectAllArt()) != kCCNoErr)
            return err;
        g->drawingPath = nullptr;
        g->pressPoint = g->currentPoint = hit.point;
        g->serialLine.lastLength = 0;
        g->serialLine.lastAngle = 0;
        err = startDrawPath(&g->drawingPath, g->pressPoint);
    }
    if (err != kCCNoErr)
        return err;
    // drawingState counts the clicks of the current path: 1 after its first anchor, which is why a
    // drag right after that click does nothing.
    g->drawingState += 1;
    g->labelActive = 1;
    return kCCNoErr;
}

CCErr serialLineDrag(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    const bool continuing = g->toolHit.part == HitPart::Anchor;
    if (pointsEqual(message->cursor, g->currentPoint) || (!continuing && g->drawingState <= 1))
        return kCCNoErr;
    // The previous step goes first, so that the point never snaps to the anchor that step put down.
    if (CCErr err = revertDragStep())
        return err;
    RealPoint d = message->cursor;
    if (freeDrawing(g->serialLine))
        if (CCErr err = snappedDragPoint(message->cursor, d))
            return err;
    const bool shift = shiftKeyDown(message);
    if (continuing) {
        bool ready = false;
        if (CCErr err = orientPickedEnd(g->toolHit, ready))
            return err;
        if (!ready)
            return kCCNoErr;
    }
    if (addLineSegment(g->drawingPath, d, shift) != kCCNoErr)
        g->drawingState = 0; // the path went away or is full: the next click starts a new one
    return kCCNoErr;
}

CCErr serialLineMouseUp(CCToolMessage*)
{
    CurvicraftGlobals* g = globals();
    if (g->drawingPath)
        if (CCErr err = finishDrawnPath(g->drawingPath, 4, true))
            return err;
    sendToolData();
    return kCCNoErr;
}

} // namespace curvicraft
