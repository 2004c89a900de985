/*
 * Sets a handle of a selected path to the length and direction stored in fixDirLine, and can copy
 * them back from a handle. A press on a handle or curve finds the target handle through targetOf
 * and, unless Shift and Option are both held, applies whichever of fixed length and fixed
 * direction is on. A Shift+Option release instead copies the length and direction of the handle
 * under the pointer into the settings. A release whose recorded hit is a path part on a live path
 * marks both handles of every anchor of that path as selected. The panel gets the units name ahead
 * of the fields.
 */
#include "FixDirLineCtrlr.h"

#include "geometry/PointMath.h"
#include "geometry/SegmentEdits.h"
#include "settings/FieldCodec.h"
#include "settings/Units.h"
#include "state/CurvicraftGlobals.h"
#include "suites/Suites.h"
#include "tools/framework/ToolDispatch.h"
#include "tools/framework/ToolEvent.h"
#include "tools/segment/SegmentPress.h"

namespace curvicraft {

namespace {

// Reals beyond the panel's ranges are brought into them.
constexpr Field<FixDirLineSettings> kFixDirLineFields[] = {
    {.tag = "fixed_len", .kind = FieldKind::Boolean, .slot = member<&FixDirLineSettings::fixedLen>(), .initial = 1},
    {.tag = "length", .kind = FieldKind::Length, .slot = member<&FixDirLineSettings::length>(),
     .limits = FieldLimits{0, 4000}, .initial = 0},
    {.tag = "fixed_dir", .kind = FieldKind::Boolean, .slot = member<&FixDirLineSettings::fixedDir>(), .initial = 1},
    {.tag = "direction", .kind = FieldKind::Degrees, .slot = member<&FixDirLineSettings::direction>(),
     .limits = FieldLimits{-180, 180}, .initial = 0},
};
static_assert(fieldsAreConsistent<FixDirLineSettings>(kFixDirLineFields));

// The anchor whose handle a hit designates, and which of its handles. Anchors and the curve 0 of an open
// path designate none.
struct TargetHandle {
    bool found = false;
    std::int16_t anchor = -1;
    // True for the anchor's out handle, false for its in handle.
    bool out = false;
};

CCErr targetOf(const ToolHit& hit, TargetHandle& target)
{
    target = TargetHandle{};
    switch (hit.part) {
    case HitPart::OutHandle:
    case HitPart::InHandle: {
        std::int16_t count = 0;
        if (CCErr err = sPath->GetPathSegmentCount(hit.path, &count))
            return err;
        // An index outside the path's current segment count yields no target.
        if (hit.segmentIndex >= 0 && hit.segmentIndex < count)
            target = TargetHandle{true, hit.segmentIndex, hit.part == HitPart::OutHandle};
        return kCCNoErr;
    }
    case HitPart::Curve: {
        HitCurve curve;
        if (CCErr err = readHitCurve(hit.path, HitPart::Curve, hit.segmentIndex, curve))
            return err;
        if (curve.found)
            target = hit.t >= 0.5 ? TargetHandle{true, curve.end, false} : TargetHandle{true, curve.start, true};
        return kCCNoErr;
    }
    default:
        return kCCNoErr;
    }
}

CCErr applyHandleSetting(const ToolHit& hit)
{
    const FixDirLineSettings& settings = globals()->fixDirLine;
    // With neither setting on there is nothing to apply, and the path is not even read.
    if (!settings.fixedLen && !settings.fixedDir)
        return kCCNoErr;
    TargetHandle target;
    if (CCErr err = targetOf(hit, target))
        return err;
    if (!target.found)
        return kCCNoErr;
    PathSegment s{};
    if (CCErr err = sPath->GetPathSegments(hit.path, target.anchor, 1, &s))
        return err;
    // Only the one segment record read above is changed, and it is stored back at the same index.
    // Both values are passed with their flags.
    setHandleNumerically(s, target.out, settings.fixedLen != 0, settings.length, settings.fixedDir != 0,
                         settings.direction);
    return sPath->SetPathSegments(hit.path, target.anchor, 1, &s);
}

// The Shift+Option release: the handle under the pointer, of any path, lends its length and direction.
CCErr pickUp(const CCToolMessage* message)
{
    FixDirLineSettings& settings = globals()->fixDirLine;
    ToolHit hit;
    if (CCErr err = hitTestTool(message->cursor, hit))
        return err;
    // The range check relies on HitPart's declared order running from OutHandle to Curve.
    if (!hit.hit || hit.path == nullptr || hit.part < HitPart::OutHandle || hit.part > HitPart::Curve)
        return kCCNoErr;
    std::int16_t type = kCCUnknownArt;
    // Any path under the pointer is accepted here, not only a selected one, but it must be path
    // art before its segments are read.
    if (CCErr err = sArt->GetArtType(hit.path, &type))
        return err;
    if (type != kCCPathArt)
        return kCCNoErr;
    TargetHandle target;
    if (CCErr err = targetOf(hit, target))
        return err;
    if (!target.found)
        return kCCNoErr;
    PathSegment s{};
    if (CCErr err = sPath->GetPathSegments(hit.path, target.anchor, 1, &s))
        return err;
    const RealPoint& handle = target.out ? s.out : s.in;
    // A handle lying on its anchor gives length 0 and direction 0, instead of a distance and angle
    // measured over a zero-length vector.
    const bool retracted = pointsEqual(handle, s.anchor);
    settings.length = retracted ? 0 : pointDistance(s.anchor, handle);
    settings.direction = retracted ? 0 : pointAngle(s.anchor, handle);
    sendToolData();
    return kCCNoErr;
}

CCErr showEveryHandle(ArtHandle path)
{
    std::int16_t count = 0;
    if (CCErr err = sPath->GetPathSegmentCount(path, &count))
        return err;
    for (std::int16_t i = 0; i < count; ++i)
        if (CCErr err = sPath->SetPathSegmentSelected(path, i, kCCSegmentInAndOutSelected))
            return err;
    return kCCNoErr;
}

} // namespace

void FixDirLineCtrlr::writeMinValues(SettingsWriter& stream)
{
    writeFieldMinValues<FixDirLineSettings>(stream, kFixDirLineFields);
}

void FixDirLineCtrlr::writeMaxValues(SettingsWriter& stream)
{
    writeFieldMaxValues<FixDirLineSettings>(stream, kFixDirLineFields);
}

CCErr FixDirLineCtrlr::writeParams(SettingsWriter& stream)
{
    CurvicraftGlobals* g = globals();
    // The units name is written by hand ahead of the fields, outside the field table.
    stream << "<units>" << unitsName(g->unitsIndex) << "</units>";
    writeFieldParams<FixDirLineSettings>(stream, kFixDirLineFields, g->fixDirLine, g->unitsIndex);
    return kCCNoErr;
}

CCErr FixDirLineCtrlr::readParams(std::string text)
{
    CurvicraftGlobals* g = globals();
    // Clamped brings length into 0 to 4000 and direction into -180 to 180, as set in the field
    // table.
    readFieldParams<FixDirLineSettings>(text, kFixDirLineFields, g->fixDirLine, g->unitsIndex,
                                        OutOfLimits::Clamped);
    return 1;
}

CCErr fixDirLineMouseDown(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    g->reselectOnDrag = 0;
    ToolHit hit;
    bool picked = false;
    if (CCErr err = pickSegmentHit(message, hit, picked))
        return err;
    if (!picked || !isPathPart(hit.part))
        return kCCNoErr;
    g->currentPoint = hit.point;
    g->pressPoint = hit.point;
    g->toolHit = hit;
    // Shift+Option at the press changes nothing; the pick-up happens at the release instead.
    if (shiftKeyDown(message) && optionKeyDown(message))
        return kCCNoErr;
    return applyHandleSetting(hit);
}

CCErr fixDirLineMouseUp(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    // The pick-up runs before the handle display, so a pick-up error skips the display.
    if (shiftKeyDown(message) && optionKeyDown(message))
        if (CCErr err = pickUp(message))
            return err;
    const ToolHit& hit = g->toolHit;
    if (isPathPart(hit.part) && hitPathLive(hit))
        return showEveryHandle(hit.path);
    return kCCNoErr;
}

} // namespace curvicraft
