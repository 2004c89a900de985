/*
 * Shares one press routine and one drag routine between Segment Direct Edit and Segment Edit. The
 * two drag entries differ only in keepSmooth and in which settings record, editSeg1 or editSeg2,
 * they read. The press records the hit and may act at once. Each drag step undoes back to the
 * press's state, hit-tests the pointer again, and moves the grabbed anchor, handle or curve from
 * there. EditSegCtrlr reaches its record through a pointer to member, so one class serves both
 * tools' panels.
 */
#include "EditSegCtrlr.h"

#include "document/AnchorSmoothing.h"
#include "document/HitPartEditing.h"
#include "geometry/PointMath.h"
#include "geometry/SegmentEdits.h"
#include "settings/FieldCodec.h"
#include "suites/Suites.h"
#include "tools/framework/ToolDispatch.h"
#include "tools/framework/ToolEvent.h"
#include "tools/segment/SegmentPress.h"

namespace curvicraft {

namespace {

constexpr Field<EditSegSettings> kEditSegFields[] = {
    {.tag = "handle_disp_type", .kind = FieldKind::Integer, .slot = member<&EditSegSettings::handleDispType>(),
     .initial = 1},
    {.tag = "handle_disp_drag", .kind = FieldKind::Boolean, .slot = member<&EditSegSettings::handleDispDrag>(),
     .initial = 0},
};
static_assert(fieldsAreConsistent<EditSegSettings>(kEditSegFields));

// Moves the grabbed curve by the displacement since the press, from the press's state.
CCErr dragCurve(const ToolHit& hit, const RealPoint& delta, bool keepSmooth, bool feedback)
{
    HitCurve curve;
    if (CCErr err = readHitCurve(hit.path, HitPart::Curve, hit.segmentIndex, curve))
        return err;
    if (!curve.found)
        return kCCNoErr;
    // keepSmooth picks dragCurveSmooth for Segment Edit and dragCurveDirect for Segment Direct
    // Edit. Both reshape curve.a and curve.b, which are then written back together.
    if (keepSmooth)
        dragCurveSmooth(curve.a, curve.b, hit.t, delta);
    else
        dragCurveDirect(curve.a, curve.b, hit.t, delta);
    if (CCErr err = writeHitCurve(hit.path, curve))
        return err;
    // Feedback art is drawn only when the caller passed feedback, which is handle_disp_drag.
    return feedback ? drawCurveFeedback(curve.a, curve.b) : kCCNoErr;
}

CCErr editSegMouseDrag(CCToolMessage* message, bool keepSmooth, const EditSegSettings& settings)
{
    CurvicraftGlobals* g = globals();
    const ToolHit& hit = g->toolHit;
    if (!g->pressConsumed && isPathPart(hit.part)) {
        // Reverting first means every step measures from the original path, not from the previous
        // step's edit.
        if (CCErr err = sUndo->UndoChanges())
            return err;
        ToolHit at;
        if (CCErr err = hitTestTool(message->cursor, at))
            return err;
        g->currentPoint = at.point;
        // If the grabbed path is no longer live, the step returns here and skips the reselect
        // below.
        if (!hitPathLive(hit))
            return kCCNoErr;
        const bool feedback = settings.handleDispDrag != 0;
        CCErr err = kCCNoErr;
        switch (hit.part) {
        case HitPart::Anchor:
            // An anchor moves to the pointer with no smoothing and no feedback art.
            err = moveHitPartToPoint(hit, false, g->currentPoint, nullptr);
            break;
        case HitPart::OutHandle:
        case HitPart::InHandle:
            // A handle keeps its smooth partner only in Segment Edit and only while Option is up.
            // With handle_disp_drag on, the feedback goes into g->tempArt.
            err = moveHitPartToPoint(hit, keepSmooth && !optionKeyDown(message), g->currentPoint,
                                     feedback ? &g->tempArt : nullptr);
            break;
        default:
            // The curve moves by the pointer's total offset from the press. Example: a press at
            // (10,10) and a pointer at (25,4) give (15,-6). This offset is correct because the
            // path was just reverted to the press's state.
            err = dragCurve(hit, subtractPoints(g->currentPoint, g->pressPoint), keepSmooth, feedback);
            break;
        }
        if (err != kCCNoErr)
            return err;
    }
    return reselectHitAnchor();
}

} // namespace

CCErr EditSegCtrlr::writeParams(SettingsWriter& stream)
{
    CurvicraftGlobals* g = globals();
    // g->*record_ selects editSeg1 or editSeg2, as fixed by the subclass constructor.
    writeFieldParams<EditSegSettings>(stream, kEditSegFields, g->*record_, g->unitsIndex);
    return kCCNoErr;
}

CCErr EditSegCtrlr::readParams(std::string text)
{
    CurvicraftGlobals* g = globals();
    readFieldParams<EditSegSettings>(text, kEditSegFields, g->*record_, g->unitsIndex);
    return 1;
}

CCErr editSegMouseDown(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    g->pressConsumed = 0;
    g->reselectOnDrag = 0;
    ToolHit hit;
    bool picked = false;
    if (CCErr err = pickSegmentHit(message, hit, picked))
        return err;
    if (!picked || !isPathPart(hit.part))
        return kCCNoErr;
    g->pressPoint = hit.point;
    g->toolHit = hit;

    const bool shift = shiftKeyDown(message), option = optionKeyDown(message);
    bool acted = false;
    CCErr err = kCCNoErr;
    // Shift alone on a curve or a handle makes the related anchor smooth. Option alone deletes an
    // anchor, or inserts one on a curve. Any other combination does nothing at the press and
    // leaves the drag free.
    switch (hit.part) {
    case HitPart::Anchor:
        if (option && !shift) {
            acted = true;
            err = deleteAnchorAtHit(g->toolHit);
        }
        break;
    case HitPart::Curve:
        if (shift && !option) {
            acted = true;
            err = smoothAnchorAtCurve(hit);
        } else if (option && !shift) {
            acted = true;
            err = insertAnchorAtHit(hit);
        }
        break;
    default:
        if (shift && !option) {
            acted = true;
            err = smoothAnchorAtHandle(hit);
        }
        break;
    }
    // A refused action still takes the press: dragging after an Option- or Shift-click edits nothing.
    if (acted)
        g->pressConsumed = 1;
    return err;
}

CCErr editSeg1MouseDrag(CCToolMessage* message)
{
    // Segment Direct Edit: no smoothing, with editSeg1's settings.
    return editSegMouseDrag(message, false, globals()->editSeg1);
}

CCErr editSeg2MouseDrag(CCToolMessage* message)
{
    // Segment Edit: smooth anchors stay smooth, with editSeg2's settings.
    return editSegMouseDrag(message, true, globals()->editSeg2);
}

} // namespace curvicraft
