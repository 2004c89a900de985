/*
 * Carries out Semi Ovalization through its press, drag and release handlers and its panel record.
 * A press on a curve edits at once. Each drag step undoes back to the press, moves currentPoint
 * with the pointer, and rebuilds the half ellipse from the offset between the press point and the
 * current point, so the shape follows the drag without stacking edits. Each completed edit stores
 * its height ratio in ellipseSeg.lastRatio, which currentInfo formats as the panel's curr_info.
 * The release selects every anchor of the path and calls sendToolData. Option-clicks delete or
 * insert anchors and consume the press.
 */
#include "EllipseSegCtrlr.h"

#include "document/HitPartEditing.h"
#include "document/SegmentBuffer.h"
#include "geometry/PointMath.h"
#include "geometry/SegmentArcs.h"
#include "settings/FieldCodec.h"
#include "state/CurvicraftGlobals.h"
#include "suites/Suites.h"
#include "tools/framework/ToolDispatch.h"
#include "tools/framework/ToolEvent.h"
#include "tools/segment/SegmentPress.h"

namespace curvicraft {

namespace {

// Ratios beyond the panel's ranges are brought into them.
constexpr Field<EllipseSegSettings> kEllipseSegFields[] = {
    {.tag = "ope_style", .kind = FieldKind::Integer, .slot = member<&EllipseSegSettings::opeStyle>(), .initial = 0},
    {.tag = "snap_height_ratio",
     .kind = FieldKind::Percent,
     .slot = member<&EllipseSegSettings::snapHeightRatio>(),
     .limits = FieldLimits{0, 4000},
     .initial = 20},
    {.tag = "fixed_height_ratio",
     .kind = FieldKind::Percent,
     .slot = member<&EllipseSegSettings::fixedHeightRatio>(),
     .limits = FieldLimits{-4000, 4000},
     .initial = 100},
};
static_assert(fieldsAreConsistent<EllipseSegSettings>(kEllipseSegFields));

// The precision handed to NumberToString when the ratio is formatted for the panel.
constexpr std::int16_t kInfoPrecision = 3;

bool optionAlone(const CCToolMessage* message)
{
    return optionKeyDown(message) && !shiftKeyDown(message);
}

// The hit curve as a half ellipse, with the new apex anchor inserted before the curve's end (as anchor 0 for
// the closing curve). A path at the host's anchor limit is refused before anything changes.
CCErr ovalizeHitCurve(const CCToolMessage* message, const ToolHit& hit, bool& edited)
{
    CurvicraftGlobals* g = globals();
    edited = false;
    SegmentBuffer segs;
    if (CCErr err = segs.readPath(hit.path))
        return err;
    const int n = segs.size();
    CCBool32 closed = 0;
    if (CCErr err = sPath->GetPathClosed(hit.path, &closed))
        return err;
    const int end = hit.segmentIndex;
    // Nothing is edited for a path with fewer than two anchors, for an index outside the path, or
    // for curve 0 of an open path, which has no start anchor. On a closed path curve 0 is the
    // closing curve, and it starts at the last anchor: with n = 5, start = 4.
    if (n < 2 || end < 0 || end >= n || (end == 0 && !closed))
        return kCCNoErr;
    const int start = end > 0 ? end - 1 : n - 1;
    // The signed area's sign goes into the rule so the arc can be placed on the outside of the
    // path; an area of zero counts as non-negative.
    double area = 0;
    if (CCErr err = sPath->GetPathArea(hit.path, &area))
        return err;
    const EllipseSegSettings& settings = g->ellipseSeg;
    const SemiOvalRule rule{settings.opeStyle, settings.snapHeightRatio, settings.fixedHeightRatio,
                            shiftKeyDown(message) && !optionKeyDown(message), !(area < 0)};
    PathSegment a = segs[start], b = segs[end], apex{};
    double ratio = 0;
    // ovalizeSemi rewrites a and b and fills apex and ratio from the drag offset. When it
    // declines, the path stays as it is.
    if (!ovalizeSemi(a, b, subtractPoints(g->currentPoint, g->pressPoint), rule, apex, ratio))
        return kCCNoErr;
    if (n >= kCCMaxPathSegments)
        return kCCTooManySegmentsErr;
    // Example: with n = 5 and end = 2, the apex goes in at 2, start stays at 1 and end moves to 3.
    // For the closing curve (end = 0) the apex goes in at 0, start moves from 4 to 5 and end moves
    // to 1.
    if (CCErr err = sPath->InsertPathSegments(hit.path, static_cast<std::int16_t>(end), 1, &apex))
        return err;
    const auto at = [](int index) { return static_cast<std::int16_t>(index); };
    // After the insertion the start sits one place later only for the closing curve, the end always.
    if (CCErr err = sPath->SetPathSegments(hit.path, at(end == 0 ? start + 1 : start), 1, &a))
        return err;
    if (CCErr err = sPath->SetPathSegments(hit.path, at(end + 1), 1, &b))
        return err;
    // Stored only after every write has succeeded, so the ratio shown is that of the last
    // completed edit.
    g->ellipseSeg.lastRatio = ratio;
    edited = true;
    return kCCNoErr;
}

} // namespace

void EllipseSegCtrlr::writeMinValues(SettingsWriter& stream)
{
    writeFieldMinValues<EllipseSegSettings>(stream, kEllipseSegFields);
}

void EllipseSegCtrlr::writeMaxValues(SettingsWriter& stream)
{
    writeFieldMaxValues<EllipseSegSettings>(stream, kEllipseSegFields);
}

CCErr EllipseSegCtrlr::writeParams(SettingsWriter& stream)
{
    CurvicraftGlobals* g = globals();
    std::string info;
    if (CCErr err = currentInfo(info))
        return err;
    writeFieldParams<EllipseSegSettings>(stream, kEllipseSegFields, g->ellipseSeg, g->unitsIndex);
    stream.element("curr_info", info);
    return kCCNoErr;
}

CCErr EllipseSegCtrlr::readParams(std::string text)
{
    CurvicraftGlobals* g = globals();
    // Clamped brings the two ratios into the limits of the field table, 0 to 4000 and -4000 to
    // 4000.
    readFieldParams<EllipseSegSettings>(text, kEllipseSegFields, g->ellipseSeg, g->unitsIndex, OutOfLimits::Clamped);
    return 1;
}

CCErr EllipseSegCtrlr::currentInfo(std::string& info)
{
    char number[64] = {};
    // lastRatio is multiplied by 100 for display: 0.4 is formatted from 40, and " %" is appended
    // below.
    if (CCErr err = sUser->NumberToString(globals()->ellipseSeg.lastRatio * 100, kInfoPrecision, number, sizeof number))
        return err;
    // Forces a terminator in case the whole buffer was filled.
    number[sizeof number - 1] = 0;
    info = number;
    info += " %";
    return kCCNoErr;
}

CCErr ellipseSegMouseDown(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    g->pressConsumed = 0;
    g->reselectOnDrag = 0;
    ToolHit hit;
    bool picked = false;
    if (CCErr err = pickSegmentHit(message, hit, picked))
        return err;
    if (!picked || (hit.part != HitPart::Anchor && hit.part != HitPart::Curve))
        return kCCNoErr;
    g->currentPoint = hit.point;
    g->pressPoint = hit.point;
    g->toolHit = hit;
    // On an anchor only Option alone acts, deleting the anchor. Any other press on an anchor
    // changes nothing, and its drag steps edit nothing either, because only curves are ovalized.
    if (hit.part == HitPart::Anchor) {
        if (!optionAlone(message))
            return kCCNoErr;
        g->pressConsumed = 1;
        return deleteAnchorAtHit(g->toolHit);
    }
    if (optionAlone(message)) {
        g->pressConsumed = 1;
        return insertAnchorAtHit(hit);
    }
    bool edited = false;
    const CCErr err = ovalizeHitCurve(message, hit, edited);
    // labelActive is raised only when the press actually changed the path.
    if (err == kCCNoErr && edited)
        g->labelActive = 1;
    return err;
}

CCErr ellipseSegMouseDrag(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    const ToolHit& hit = g->toolHit;
    // After a consumed press, or with a hit that is not an anchor or a curve, the step only
    // reselects.
    if (g->pressConsumed || (hit.part != HitPart::Anchor && hit.part != HitPart::Curve))
        return reselectHitAnchor();
    if (CCErr err = sUndo->UndoChanges())
        return err;
    // dragToolPoint moves currentPoint to the pointer. Because of the undo above, ovalizeHitCurve
    // starts from the original curve on every step.
    if (CCErr err = dragToolPoint(message->cursor, hit.path, g->currentPoint))
        return err;
    if (!hitPathLive(hit))
        return kCCNoErr;
    if (hit.part == HitPart::Curve) {
        bool edited = false;
        if (CCErr err = ovalizeHitCurve(message, hit, edited))
            return err;
    }
    return reselectHitAnchor();
}

CCErr ellipseSegMouseUp(CCToolMessage*)
{
    CurvicraftGlobals* g = globals();
    // Clears pressConsumed. For a live anchor or curve hit, it then leaves every anchor of the
    // path selected. sendToolData runs whether or not a selection was made.
    g->pressConsumed = 0;
    const ToolHit& hit = g->toolHit;
    if ((hit.part == HitPart::Anchor || hit.part == HitPart::Curve) && hitPathLive(hit))
        if (CCErr err = selectHitParts(hit, HitSelectionMode::AllAnchors))
            return err;
    sendToolData();
    return kCCNoErr;
}

} // namespace curvicraft
