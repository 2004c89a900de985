/*
 * Implements Multi-Arc's panel fields and its press cycle. The mouse-down advances drawingState,
 * putting down the start anchor, the second anchor, or the first point of a new piece. Each drag
 * step undoes the previous one and rebuilds the piece from pressPoint, currentPoint and the
 * cursor. The builders read the path's last one or two records to find the tangent and write their
 * records over the last anchor, recording the radius and sweep that curr_info shows. The release
 * closes and selects the path, then calls sendToolData.
 */
#include "SerialArcCtrlr.h"

#include "document/ArtSelection.h"
#include "document/PathClosing.h"
#include "geometry/DrawingMath.h"
#include "geometry/PointMath.h"
#include "geometry/Tolerances.h"
#include "settings/FieldCodec.h"
#include "settings/Units.h"
#include "state/CurvicraftGlobals.h"
#include "suites/Suites.h"
#include "tools/drawing/DrawingPress.h"
#include "tools/framework/ToolDispatch.h"
#include "tools/framework/ToolEvent.h"

#include <cmath>

namespace curvicraft {

namespace {

// Reals beyond the panel's ranges are brought into them.
constexpr Field<SerialArcSettings> kSerialArcFields[] = {
    {.tag = "start_dir_f", .kind = FieldKind::Boolean, .slot = member<&SerialArcSettings::startDirF>(), .initial = 0},
    {.tag = "start_dir", .kind = FieldKind::Degrees, .slot = member<&SerialArcSettings::startDir>(),
     .limits = FieldLimits{-180, 180}, .initial = 0},
    {.tag = "ope_radius", .kind = FieldKind::Integer, .slot = member<&SerialArcSettings::opeRadius>(), .initial = 0},
    {.tag = "snap_radius", .kind = FieldKind::Length, .slot = member<&SerialArcSettings::snapRadius>(),
     .limits = FieldLimits{0, 4000}, .initial = 50},
    {.tag = "fixed_radius", .kind = FieldKind::Length, .slot = member<&SerialArcSettings::fixedRadius>(),
     .limits = FieldLimits{0, 4000}, .initial = 50},
    {.tag = "ope_angle", .kind = FieldKind::Integer, .slot = member<&SerialArcSettings::opeAngle>(), .initial = 0},
    {.tag = "snap_angle", .kind = FieldKind::Degrees, .slot = member<&SerialArcSettings::snapAngle>(),
     .limits = FieldLimits{0, 360}, .initial = 45},
    {.tag = "fixed_angle", .kind = FieldKind::Degrees, .slot = member<&SerialArcSettings::fixedAngle>(),
     .limits = FieldLimits{0, 360}, .initial = 90},
};
static_assert(fieldsAreConsistent<SerialArcSettings>(kSerialArcFields));

// Drawing stages: the next click starts a path; the start anchor exists; the second anchor exists (or an
// existing path is continued); arcs are appended.
enum Stage : std::int32_t { kNewPath = 0, kStartAnchor = 1, kSecondAnchor = 2, kAppending = 3 };

// The six radius and angle settings handed to every builder, the radius ones first.
ArcLocks arcLocks(const SerialArcSettings& s)
{
    return ArcLocks{s.opeRadius, s.snapRadius, s.fixedRadius, s.opeAngle, s.snapAngle, s.fixedAngle};
}

CCErr readRecords(ArtHandle path, std::int16_t first, std::int16_t count, PathSegment* out)
{
    return sPath->GetPathSegments(path, first, count, out);
}

// Replaces the path's anchors from index `from` on by the records, after checking the anchor limit.
CCErr writeFrom(ArtHandle path, int from, const ArcRecords& arc)
{
    SerialArcSettings& settings = globals()->serialArc;
    // These are recorded before the limit check, so a refused write still changes what currentInfo
    // reports.
    settings.lastRadius = arc.radius;
    settings.lastSweep = arc.sweep;
    // Example: a 5-anchor path rewritten from index 4 with 3 records becomes 7 anchors long. Above
    // kCCMaxPathSegments nothing is written.
    const int count = from + static_cast<int>(arc.records.size());
    if (count > kCCMaxPathSegments)
        return kCCTooManySegmentsErr;
    if (CCErr err = sPath->SetPathSegments(path, static_cast<std::int16_t>(from),
                                           static_cast<std::int16_t>(arc.records.size()), arc.records.data()))
        return err;
    // The count is set explicitly so that the path ends at the last record, dropping any anchors
    // that were past it.
    return sPath->SetPathSegmentCount(path, static_cast<std::int16_t>(count));
}

// Appends a corner anchor at p. -1 when the path is not selected.
CCErr appendArcAnchor(ArtHandle path, const RealPoint& p)
{
    if (!path)
        return kCCNoErr;
    // -1 is the press cycle's signal for a deselected path. The callers reset the stage on it
    // instead of reporting an error.
    if (!artIsSelected(path))
        return -1;
    std::int16_t n = 0;
    if (CCErr err = anchorCount(path, n))
        return err;
    if (n + 1 > kCCMaxPathSegments)
        return kCCTooManySegmentsErr;
    const PathSegment anchor{p, p, p, kCornerAnchor};
    return sPath->SetPathSegments(path, n, 1, &anchor);
}

// An arc from the last anchor, leaving it along its tangent (reversed with reverse), to p. Degenerate input
// (p on the anchor, p on the tangent line) writes nothing and is no failure.
CCErr addTangentArc(ArtHandle path, const RealPoint& p, bool reverse)
{
    if (!artIsSelected(path))
        return -1;
    std::int16_t n = 0;
    if (CCErr err = anchorCount(path, n))
        return err;
    const SerialArcSettings& settings = globals()->serialArc;
    ChainEnd end;
    // With a fixed start direction, the first arc leaves the lone start anchor along startDir, so
    // exactly one anchor is required. Otherwise the tangent comes from the last two records, which
    // needs at least two.
    if (globals()->useStartDirection) {
        if (n != 1)
            return kCCNoErr;
        PathSegment start{};
        if (CCErr err = readRecords(path, 0, 1, &start))
            return err;
        end = chainEndOfStart(start.anchor, settings.startDir);
    } else {
        if (n < 2)
            return kCCNoErr;
        PathSegment lastTwo[2]{};
        if (CCErr err = readRecords(path, static_cast<std::int16_t>(n - 2), 2, lastTwo))
            return err;
        end = chainEndOf(lastTwo[0], lastTwo[1]);
    }
    ArcRecords arc;
    // Any outcome other than Built writes nothing and is reported as success, so the stage does
    // not change.
    if (tangentArc(end, p, reverse, arcLocks(settings), arc) != ArcOutcome::Built)
        return kCCNoErr;
    // Writing starts at index n - 1, so the first record replaces the last anchor.
    return writeFrom(path, n - 1, arc);
}

// A straight segment from the last anchor along its tangent towards p.
CCErr addTangentLine(ArtHandle path, const RealPoint& p)
{
    if (!artIsSelected(path))
        return -1;
    std::int16_t n = 0;
    if (CCErr err = anchorCount(path, n))
        return err;
    if (n < 1)
        return kCCNoErr;
    const SerialArcSettings& settings = globals()->serialArc;
    PathSegment lastTwo[2]{};
    // Only existing anchors are read: one record from index 0 when n is 1, else the last two. With
    // n = 5, first is 3 and last is lastTwo[1].
    const std::int16_t first = n > 1 ? static_cast<std::int16_t>(n - 2) : 0;
    if (CCErr err = readRecords(path, first, static_cast<std::int16_t>(n - first), lastTwo))
        return err;
    const PathSegment& last = lastTwo[n - 1 - first];
    ArcRecords line;
    ArcOutcome outcome;
    if (n == 1) {
        // From the lone start anchor, the line takes startDir only when startDirF is on. On a
        // longer path the direction comes from the tangent at the path's end.
        const double direction = settings.startDir;
        outcome = tangentLine(last, nullptr, settings.startDirF ? &direction : nullptr, p, arcLocks(settings), line);
    } else {
        const ChainEnd end = chainEndOf(lastTwo[0], last);
        outcome = tangentLine(last, &end.r, nullptr, p, arcLocks(settings), line);
    }
    if (outcome != ArcOutcome::Built)
        return kCCNoErr;
    return writeFrom(path, n - 1, line);
}

// The first arc, from the start anchor s through m to e; it replaces the path's anchors.
CCErr addThreePointArc(ArtHandle path, const RealPoint& s, const RealPoint& m, const RealPoint& e)
{
    ArcRecords arc;
    if (threePointArc(s, m, e, arcLocks(globals()->serialArc), arc) != ArcOutcome::Built)
        return kCCNoErr;
    // Writing from index 0 lets the arc's records replace both the start anchor and the second
    // anchor.
    return writeFrom(path, 0, arc);
}

bool near01(const RealPoint& a, const RealPoint& b)
{
    return std::fabs(a.x - b.x) <= kMeetTolerance && std::fabs(a.y - b.y) <= kMeetTolerance;
}

} // namespace

void SerialArcCtrlr::writeMinValues(SettingsWriter& stream)
{
    writeFieldMinValues<SerialArcSettings>(stream, kSerialArcFields);
}

void SerialArcCtrlr::writeMaxValues(SettingsWriter& stream)
{
    writeFieldMaxValues<SerialArcSettings>(stream, kSerialArcFields);
}

CCErr SerialArcCtrlr::writeParams(SettingsWriter& stream)
{
    CurvicraftGlobals* g = globals();
    std::string info;
    if (CCErr err = currentInfo(info))
        return err;
    // currentInfo runs first, so a failure writes nothing to the stream.
    stream << "<units>" << unitsName(g->unitsIndex) << "</units>";
    writeFieldParams<SerialArcSettings>(stream, kSerialArcFields, g->serialArc, g->unitsIndex);
    stream.element("curr_info", info);
    return kCCNoErr;
}

CCErr SerialArcCtrlr::readParams(std::string text)
{
    CurvicraftGlobals* g = globals();
    readFieldParams<SerialArcSettings>(text, kSerialArcFields, g->serialArc, g->unitsIndex, OutOfLimits::Clamped);
    return 1;
}

CCErr SerialArcCtrlr::currentInfo(std::string& info)
{
    const SerialArcSettings& settings = globals()->serialArc;
    info.clear();
    // The label shows the radius and sweep of the last built piece; both are zeroed when a new
    // path starts.
    return appendLengthAngleInfo(settings.lastRadius, settings.lastSweep, info);
}

CCErr serialArcMouseDown(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    // Cleared on every press. It is set only by a press that finds the start anchor with startDirF
    // on.
    g->useStartDirection = 0;
    // Cleared so that this press's drags count as continuing only when the hit below is taken.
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
        // A continued path skips the start stages. Its drags orient the picked end and append a
        // tangent piece from it.
        g->pressPoint = g->currentPoint = hit.point;
        g->drawingPath = hit.path;
        g->drawingState = kSecondAnchor;
        g->labelActive = 1;
        return kCCNoErr;
    }

    if (!g->drawingPath && g->drawingState != kNewPath)
        g->drawingState = kNewPath;
    const RealPoint cursor = message->cursor;
    CCErr result = kCCNoErr;
    // At most twice: a path that can no longer be continued gives way to a new one at the cursor.
    for (int attempt = 0; attempt < 2; ++attempt) {
        isLoneStartAnchor(&g->drawingPath, &g->drawingState);
        switch (g->drawingState) {
        case kNewPath:
            // A new drawing starts from an empty selection. lastRadius and lastSweep are zeroed so
            // the label reads zero until a piece is built.
            if (CCErr err = deselectAllArt())
                return err;
            g->drawingPath = nullptr;
            g->pressPoint = g->currentPoint = cursor;
            g->serialArc.lastRadius = 0;
            g->serialArc.lastSweep = 0;
            if (CCErr err = startDrawPath(&g->drawingPath, cursor))
                return err;
            g->drawingState = kStartAnchor;
            break;
        case kStartAnchor:
            g->currentPoint = cursor;
            // With startDirF no second anchor is placed, and the press goes straight to appending.
            // Otherwise a corner anchor is appended at the cursor, and the drag turns it into the
            // first three-point arc.
            if (g->serialArc.startDirF) {
                g->drawingState = kAppending;
                g->useStartDirection = 1;
            } else {
                if (CCErr err = appendArcAnchor(g->drawingPath, cursor))
                    return err;
                g->drawingState = kSecondAnchor;
            }
            break;
        case kSecondAnchor:
            g->drawingState = kAppending;
            break;
        default:
            break;
        }
        // Trace: the first press moves kNewPath to kStartAnchor and the second moves kStartAnchor
        // to kSecondAnchor, and both end here. The third moves kSecondAnchor to kAppending and
        // adds a piece at the cursor.
        if (g->drawingState < kAppending) {
            result = kCCNoErr;
            break;
        }
        // Shift adds a straight tangent segment; otherwise an arc is added, reversed with Option.
        if (shiftKeyDown(message))
            result = g->drawingPath ? addTangentLine(g->drawingPath, cursor) : kCCNoErr;
        else if (!g->drawingPath)
            result = kCCNoErr;
        else if (artIsSelected(g->drawingPath))
            result = (addTangentArc(g->drawingPath, cursor, optionKeyDown(message)), kCCNoErr);
        else
            result = -1;
        // A full path refuses the piece and the drawing goes on; a path no longer selected ends the drawing.
        if (result == kCCNoErr || result == kCCTooManySegmentsErr) {
            result = kCCNoErr;
            break;
        }
        // A deselected path or a host error resets the stage. The second pass then starts a new
        // path at the cursor.
        g->drawingState = kNewPath;
    }
    g->labelActive = 1;
    // -1 only ended the old drawing and is not passed on to the host.
    return result == -1 ? kCCNoErr : result;
}

CCErr serialArcDrag(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    const RealPoint cursor = message->cursor;
    const bool continuing = g->toolHit.part == HitPart::Anchor;
    // The step is ignored when the cursor has not moved, or on a fresh drawing before its second
    // anchor, where there is nothing to shape.
    if (pointsEqual(cursor, g->currentPoint) || (!continuing && g->drawingState <= kStartAnchor))
        return kCCNoErr;
    // The previous step goes first, so that the point never snaps to the anchor that step put down.
    if (CCErr err = revertDragStep())
        return err;
    const SerialArcSettings& settings = g->serialArc;
    const bool option = optionKeyDown(message);
    const bool shift = shiftKeyDown(message);
    RealPoint d = cursor;
    // Snapping to an anchor applies only with Option up and with opeRadius and opeAngle both 0.
    if (!option && settings.opeRadius == 0 && settings.opeAngle == 0)
        if (CCErr err = snappedDragPoint(cursor, d))
            return err;
    ArtHandle path = g->drawingPath;
    if (!path)
        return kCCNoErr;

    CCErr result = kCCNoErr;
    if (continuing) {
        bool ready = false;
        // The undo above also takes back a reversal made in the previous step, so the picked end
        // is oriented again on each step.
        if (CCErr err = orientPickedEnd(g->toolHit, ready))
            return err;
        if (!ready)
            return kCCNoErr;
        result = option ? addTangentLine(path, d) : addTangentArc(path, d, shift);
    } else if (option) {
        result = addTangentLine(path, d);
    } else if (!artIsSelected(path)) {
        result = -1;
    } else if (g->drawingState == kSecondAnchor) {
        // If the drag stays within tolerance of the second press point, a straight second anchor
        // is left at d. Otherwise the first arc runs from the start point through the second press
        // point to d.
        if (near01(d, g->currentPoint)) {
            const PathSegment second{d, d, d, kCornerAnchor};
            if ((result = sPath->SetPathSegments(path, 1, 1, &second)) == kCCNoErr)
                result = sPath->SetPathSegmentCount(path, 2);
        } else {
            result = addThreePointArc(path, g->pressPoint, g->currentPoint, d);
        }
    } else {
        result = addTangentArc(path, d, shift);
    }
    if (result != kCCNoErr)
        g->drawingState = kNewPath; // the path went away or is full: the next click starts a new one
    return kCCNoErr;
}

CCErr serialArcMouseUp(CCToolMessage*)
{
    CurvicraftGlobals* g = globals();
    // Closing needs at least 3 anchors, and the first anchor is not snapped.
    if (g->drawingPath)
        if (CCErr err = finishDrawnPath(g->drawingPath, 3, false))
            return err;
    sendToolData();
    return kCCNoErr;
}

} // namespace curvicraft
