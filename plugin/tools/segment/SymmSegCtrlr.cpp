/*
 * Implements Symmetric Edit's settings controller and its press, drag and release handlers.
 * Mouse-down picks a part of a selected path; modifier clicks there delete, insert or smooth an
 * anchor and mark the press consumed, and otherwise the hit and press point go into the globals
 * and a first symmetric edit runs. Each drag step undoes back to the press-time shape, takes the
 * current point from a hit test at the cursor, and then either moves the hit anchor or reruns the
 * symmetric edit. The edit writes both end records back and stores the ratio and angle that the
 * label reads. Release with Shift+Option copies a curve's ratio and angle into the settings, then
 * reselects the hit parts and sends the tool data.
 */
#include "SymmSegCtrlr.h"

#include "document/AnchorSmoothing.h"
#include "document/HitPartEditing.h"
#include "geometry/PointMath.h"
#include "geometry/SegmentEdits.h"
#include "settings/FieldCodec.h"
#include "state/CurvicraftGlobals.h"
#include "suites/Suites.h"
#include "tools/framework/ToolDispatch.h"
#include "tools/framework/ToolEvent.h"
#include "tools/segment/SegmentPress.h"

#include <cmath>

namespace curvicraft {

namespace {

// Reals beyond the panel's ranges are brought into them, so a payload cannot ask for handles no path can hold.
constexpr Field<SymmSegSettings> kSymmSegFields[] = {
    {.tag = "fixed_len", .kind = FieldKind::Boolean, .slot = member<&SymmSegSettings::fixedLen>(), .initial = 0},
    {.tag = "len_ratio", .kind = FieldKind::Percent, .slot = member<&SymmSegSettings::lenRatio>(),
     .limits = FieldLimits{0, 4000}, .initial = 33.333},
    {.tag = "fixed_angle", .kind = FieldKind::Boolean, .slot = member<&SymmSegSettings::fixedAngle>(), .initial = 0},
    {.tag = "angle", .kind = FieldKind::Degrees, .slot = member<&SymmSegSettings::angle>(),
     .limits = FieldLimits{0, 180}, .initial = 45},
    {.tag = "handle_disp_type", .kind = FieldKind::Integer, .slot = member<&SymmSegSettings::handleDispType>(),
     .initial = 1},
    {.tag = "handle_disp_drag", .kind = FieldKind::Boolean, .slot = member<&SymmSegSettings::handleDispDrag>(),
     .initial = 1},
};
// The check runs at compile time, so a field table that fails fieldsAreConsistent stops the build
// instead of misreading stored settings.
static_assert(fieldsAreConsistent<SymmSegSettings>(kSymmSegFields));

constexpr std::int16_t kInfoPrecision = 3;

// Appends one label number to info. On a host error info keeps whatever it held before and the
// host's code is returned.
CCErr appendNumber(double value, std::string& info)
{
    char number[64] = {};
    if (CCErr err = sUser->NumberToString(value, kInfoPrecision, number, sizeof number))
        return err;
    // This forces a terminator even when the host filled all 64 bytes, so the append never reads
    // past the buffer.
    number[sizeof number - 1] = 0;
    info += number;
    return kCCNoErr;
}

SymmetricSettings symmetricSettings(const SymmSegSettings& s)
{
    // The flags are stored as numbers and turned into bools by != 0, so any nonzero value counts
    // as set.
    return SymmetricSettings{s.fixedLen != 0, s.lenRatio, s.fixedAngle != 0, s.angle};
}

bool bothModifiers(const CCToolMessage* message)
{
    // Shift with Option together is the pick-up gesture: mouse-down makes no edit, drag steps only
    // revert, and mouse-up samples a curve.
    return shiftKeyDown(message) && optionKeyDown(message);
}

// The curve or handle edit for the press's hit at the current point. `edited` tells whether the hit
// designates a curve at all (an open end does not).
CCErr symmetricEdit(const ToolHit& hit, bool& edited)
{
    CurvicraftGlobals* g = globals();
    SymmSegSettings& settings = g->symmSeg;
    // edited is cleared first, so an error return or an open end leaves it false.
    edited = false;
    HitCurve curve;
    if (CCErr err = readHitCurve(hit.path, hit.part, hit.segmentIndex, curve))
        return err;
    if (!curve.found)
        return kCCNoErr;
    edited = true;
    SymmetricMeasure measure;
    // The curve edit gets the hit parameter and the drag offset currentPoint minus pressPoint. For
    // example, a press at (10, 10) and a pointer now at (14, 7) give (4, -3).
    if (hit.part == HitPart::Curve) {
        measure = symmetricCurveEdit(curve.a, curve.b, hit.t, subtractPoints(g->currentPoint, g->pressPoint),
                                     g->currentPoint, symmetricSettings(settings));
    } else {
        // An out handle belongs to the start record a, because its curve runs from anchor k
        // onward. Grabbing it therefore means the start side; an in handle means the end side.
        const bool grabbedStart = hit.part == HitPart::OutHandle;
        if (!symmetricHandleEdit(curve.a, curve.b, grabbedStart, g->currentPoint, symmetricSettings(settings),
                                 measure)) {
            // The handle is where it was: nothing to write, and the label shows the handle as it is.
            const SymmetricMeasure current = measureSymmetricSide(curve.a, curve.b, grabbedStart);
            // The feedback is drawn even when nothing changed, because the previous step's tempArt
            // is disposed of at each step and would otherwise vanish.
            settings.currentRatio = current.ratio;
            settings.currentAngle = current.angle;
            return settings.handleDispDrag ? drawCurveFeedback(curve.a, curve.b) : kCCNoErr;
        }
    }
    settings.currentRatio = measure.ratio;
    settings.currentAngle = measure.angle;
    // Both records are written because the mirror changes the inner handles at both ends of the
    // curve.
    if (CCErr err = writeHitCurve(hit.path, curve))
        return err;
    return settings.handleDispDrag ? drawCurveFeedback(curve.a, curve.b) : kCCNoErr;
}

// The Shift+Option release: the curve under the pointer, of any path, lends its ratio and angle.
CCErr pickUp(const CCToolMessage* message)
{
    SymmSegSettings& settings = globals()->symmSeg;
    ToolHit hit;
    // hitTestTool is used here rather than pickSegmentHit, so the curve lent can belong to any
    // path, selected or not.
    if (CCErr err = hitTestTool(message->cursor, hit))
        return err;
    if (!hit.hit || hit.path == nullptr)
        return kCCNoErr;
    // The type starts as unknown and is checked, so a hit on art that is not a path ends the
    // pick-up without touching the settings.
    std::int16_t type = kCCUnknownArt;
    if (CCErr err = sArt->GetArtType(hit.path, &type))
        return err;
    if (type != kCCPathArt)
        return kCCNoErr;
    if (hit.part == HitPart::Anchor) {
        // An anchor has no handle to measure. Only the label values go to zero; the saved ratio
        // and angle stay as they were.
        settings.currentRatio = 0;
        settings.currentAngle = 0;
        return kCCNoErr;
    }
    HitCurve curve;
    if (CCErr err = readHitCurve(hit.path, hit.part, hit.segmentIndex, curve))
        return err;
    if (!curve.found)
        return kCCNoErr;
    // An out handle picks the start side and an in handle the end side. A curve hit picks the half
    // nearer the click: t = 0.3 measures the start side, while t = 0.5 measures the end side.
    const bool startSide = hit.part == HitPart::OutHandle || (hit.part == HitPart::Curve && hit.t < 0.5);
    const SymmetricMeasure measure = measureSymmetricSide(curve.a, curve.b, startSide);
    settings.lenRatio = measure.ratio;
    // The settings keep only the angle's magnitude, inside the angle field's range that starts at
    // 0. The label values keep the sign.
    settings.angle = std::fabs(measure.angle);
    settings.currentRatio = measure.ratio;
    settings.currentAngle = measure.angle;
    return kCCNoErr;
}

} // namespace

// The minimum and maximum values come from the same field table that readParams clamps against, so
// the panel's ranges and the clamping cannot drift apart.
void SymmSegCtrlr::writeMinValues(SettingsWriter& stream)
{
    writeFieldMinValues<SymmSegSettings>(stream, kSymmSegFields);
}

void SymmSegCtrlr::writeMaxValues(SettingsWriter& stream)
{
    writeFieldMaxValues<SymmSegSettings>(stream, kSymmSegFields);
}

CCErr SymmSegCtrlr::writeParams(SettingsWriter& stream)
{
    CurvicraftGlobals* g = globals();
    std::string info;
    // The label text is built first, so a NumberToString failure returns before any field reaches
    // the stream.
    if (CCErr err = currentInfo(info))
        return err;
    writeFieldParams<SymmSegSettings>(stream, kSymmSegFields, g->symmSeg, g->unitsIndex);
    // curr_info sends the label text, as currentInfo builds it, alongside the settings fields.
    stream.element("curr_info", info);
    return kCCNoErr;
}

CCErr SymmSegCtrlr::readParams(std::string text)
{
    CurvicraftGlobals* g = globals();
    // Out-of-range values are clamped to the table's limits, so a len_ratio above 4000 is kept as
    // 4000 and an angle of 200 as 180.
    readFieldParams<SymmSegSettings>(text, kSymmSegFields, g->symmSeg, g->unitsIndex, OutOfLimits::Clamped);
    return 1;
}

CCErr SymmSegCtrlr::currentInfo(std::string& info)
{
    const SymmSegSettings& settings = globals()->symmSeg;
    info.clear();
    // The ratio is stored as a fraction and shown as a percent, so 0.33333 appears as 33.333.
    if (CCErr err = appendNumber(settings.currentRatio * 100, info))
        return err;
    info += " %,  ";
    // The stored angle is divided by kRadiansPerDegree before it is printed, so the label shows it
    // in degrees.
    if (CCErr err = appendNumber(settings.currentAngle / kRadiansPerDegree, info))
        return err;
    // This is the degree sign, written as its UTF-8 bytes.
    info += " \xC2\xB0";
    return kCCNoErr;
}

CCErr symmSegMouseDown(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    // Both flags are reset on every press, so a consumed earlier press cannot make this press's
    // drag steps skip the edit.
    g->pressConsumed = 0;
    g->reselectOnDrag = 0;
    ToolHit hit;
    bool picked = false;
    if (CCErr err = pickSegmentHit(message, hit, picked))
        return err;
    // pickSegmentHit has already reset toolHit, so on an unqualified press the drag steps see no
    // path part and only reselect.
    if (!picked || !isPathPart(hit.part))
        return kCCNoErr;
    // Both points start at the hit point, so the first edit's drag offset is zero.
    g->currentPoint = hit.point;
    g->pressPoint = hit.point;
    g->toolHit = hit;
    const bool shift = shiftKeyDown(message), option = optionKeyDown(message);
    // The Shift+Option press stores the hit but makes no edit; the release does the sampling.
    if (shift && option)
        return kCCNoErr;

    CCErr err = kCCNoErr;
    bool edited = false;
    switch (hit.part) {
    case HitPart::Anchor:
        if (option) {
            g->pressConsumed = 1;
            // The stored toolHit is passed, not the local copy, so the hit that the drag steps and
            // release use follows the deleted anchor's index change or becomes empty.
            err = deleteAnchorAtHit(g->toolHit);
        }
        // A plain anchor press makes no edit now; the drag steps then move the anchor to the
        // pointer.
        return err;
    case HitPart::Curve:
        // Shift is checked before Option here; having both was already handled above.
        if (shift) {
            g->pressConsumed = 1;
            return smoothAnchorAtCurve(hit);
        }
        if (option) {
            g->pressConsumed = 1;
            return insertAnchorAtHit(hit);
        }
        break;
    default:
        if (shift) {
            g->pressConsumed = 1;
            return smoothAnchorAtHandle(hit);
        }
        break;
    }
    // Only handle presses without Shift and curve presses with no modifier get this far. The label
    // turns on only when the hit designates a curve, which an open end's handle does not.
    err = symmetricEdit(hit, edited);
    if (err == kCCNoErr && edited)
        g->labelActive = 1;
    return err;
}

CCErr symmSegMouseDrag(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    const ToolHit& hit = g->toolHit;
    // Presses that were consumed or missed a path part keep just the hit anchor selected.
    if (g->pressConsumed || !isPathPart(hit.part))
        return reselectHitAnchor();
    // Reverting to the press-time shape on each step makes every edit start from the original
    // curve rather than add up step after step.
    if (CCErr err = sUndo->UndoChanges())
        return err;
    // With Shift+Option held, the step leaves the reverted shape showing.
    if (bothModifiers(message))
        return kCCNoErr;
    ToolHit at;
    if (CCErr err = hitTestTool(message->cursor, at))
        return err;
    g->currentPoint = at.point;
    // If the path no longer exists after the revert, the current point is still recorded but no
    // edit is made.
    if (!hitPathLive(hit))
        return kCCNoErr;
    CCErr err = kCCNoErr;
    if (hit.part == HitPart::Anchor) {
        err = moveHitPartToPoint(hit, false, g->currentPoint, nullptr);
    } else {
        bool edited = false;
        err = symmetricEdit(hit, edited);
    }
    if (err != kCCNoErr)
        return err;
    // Each successful step ends by reselecting the hit anchor, so it stays selected through the
    // drag.
    return reselectHitAnchor();
}

CCErr symmSegMouseUp(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    g->pressConsumed = 0;
    // The pick-up runs before the reselection, and an error from it returns before the selection
    // and sendToolData.
    if (bothModifiers(message))
        if (CCErr err = pickUp(message))
            return err;
    const ToolHit& hit = g->toolHit;
    if (isPathPart(hit.part) && hitPathLive(hit))
        if (CCErr err = selectHitParts(hit, static_cast<HitSelectionMode>(g->symmSeg.handleDispType)))
            return err;
    sendToolData();
    return kCCNoErr;
}

} // namespace curvicraft
