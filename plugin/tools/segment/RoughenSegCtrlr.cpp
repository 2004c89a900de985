#include "RoughenSegCtrlr.h"

#include "document/CurveMeasure.h"
#include "document/SegmentBuffer.h"
#include "geometry/StretchSegments.h"
#include "settings/FieldCodec.h"
#include "settings/Units.h"
#include "state/CurvicraftGlobals.h"
#include "suites/Suites.h"
#include "tools/framework/ToolDispatch.h"
#include "tools/framework/ToolEvent.h"
#include "tools/segment/SegmentPress.h"

#include <algorithm>

namespace curvicraft {

namespace {

// The widest stretch the panel and the modifier keys reach, in points.
constexpr double kMaxWidth = 4000;

// Lengths beyond the panel's ranges are brought into them, so that no payload asks for a negative width.
constexpr Field<RoughenSegSettings> kRoughenSegFields[] = {
    {.tag = "ope_style", .kind = FieldKind::Integer, .slot = member<&RoughenSegSettings::opeStyle>(), .initial = 0},
    {.tag = "width", .kind = FieldKind::Length, .slot = member<&RoughenSegSettings::width>(),
     .limits = FieldLimits{0, kMaxWidth}, .initial = 20},
    {.tag = "increment", .kind = FieldKind::Length, .slot = member<&RoughenSegSettings::increment>(),
     .limits = FieldLimits{0, kMaxWidth}, .initial = 2},
    {.tag = "temp_width", .kind = FieldKind::Boolean, .slot = member<&RoughenSegSettings::tempWidth>(),
     .initial = 1},
};
static_assert(fieldsAreConsistent<RoughenSegSettings>(kRoughenSegFields));

constexpr std::int16_t kInfoPrecision = 3;
constexpr const char* kStretchBufferName = "segment buffer";

void divideCurve(const BezierCurve& curve, double t, BezierCurve& first, BezierCurve& second)
{
    sRealBezier->Divide(&curve, t, &first, &second);
}

constexpr CurveMeasures kDocumentMeasures{bezierLength, divideCurve};

bool stretchPart(HitPart part)
{
    return part == HitPart::Anchor || part == HitPart::Curve;
}

// Makes a planned edit in the path: the bounding anchors' new handles, the removed run (the part past the
// last anchor first, so the indices of the part from anchor 0 still hold), then L, P, R.
CCErr writeStretch(ArtHandle path, SegmentBuffer& segments, const StretchEdit& edit)
{
    const int n = segments.size();
    if (edit.leftAnchor >= 0)
        segments[edit.leftAnchor].out = edit.leftOut;
    if (edit.rightAnchor >= 0)
        segments[edit.rightAnchor].in = edit.rightIn;
    // On a closed path of two anchors both handles may be one anchor's: it is written once, with both.
    const int bounds[2] = {edit.leftAnchor, edit.rightAnchor == edit.leftAnchor ? -1 : edit.rightAnchor};
    for (int anchor : bounds) {
        if (anchor < 0)
            continue;
        if (CCErr err = sPath->SetPathSegments(path, static_cast<std::int16_t>(anchor), 1, &segments[anchor]))
            return err;
    }
    const int first = edit.removeFirst, end = first + edit.removeCount;
    if (end <= n) {
        if (CCErr err = sPath->DeletePathSegments(path, static_cast<std::int16_t>(first),
                                                  static_cast<std::int16_t>(edit.removeCount)))
            return err;
    } else {
        if (CCErr err = sPath->DeletePathSegments(path, static_cast<std::int16_t>(first),
                                                  static_cast<std::int16_t>(n - first)))
            return err;
        if (CCErr err = sPath->DeletePathSegments(path, 0, static_cast<std::int16_t>(end - n)))
            return err;
    }
    if (CCErr err = sPath->InsertPathSegments(path, static_cast<std::int16_t>(edit.insertAt), 3, edit.added))
        return err;
    return sArt->SetArtUserAttr(path, kCCArtSelected, kCCArtSelected);
}

// The stretch of the press's path at the current point and width. Paths of fewer than 2 anchors, closed
// paths shorter than 1 and stretches that cannot be measured stay as they are; a path that could not take
// the three new anchors is refused before anything changes.
CCErr stretchAtHit(const ToolHit& hit)
{
    CurvicraftGlobals* g = globals();
    RoughenSegSettings& settings = g->roughenSeg;
    SegmentBuffer segments;
    if (CCErr err = segments.readPath(hit.path, kStretchBufferName))
        return err;
    const int n = segments.size();
    if (n < 2)
        return kCCNoErr;
    CCBool32 closed = 0;
    if (CCErr err = sPath->GetPathClosed(hit.path, &closed))
        return err;
    // Every step starts from the press's path, so its length is measured once a press.
    double pathLength = 0;
    if (closed) {
        if (settings.pressLength < 0) {
            double measured = 0;
            if (CCErr err = sPath->GetPathLength(hit.path, &measured, 1.0))
                return err;
            settings.pressLength = measured;
        }
        pathLength = settings.pressLength;
    }
    StretchRequest request{.onAnchor = hit.part == HitPart::Anchor,
                           .index = hit.segmentIndex,
                           .t = hit.t,
                           .hitPoint = hit.point,
                           .apex = g->currentPoint,
                           .pointed = settings.opeStyle != 0};
    if (!stretchHalfWidth(settings.currentWidth, closed != 0, pathLength, request.halfWidth))
        return kCCNoErr;
    const StretchEdit edit = planStretch(segments.data(), n, closed != 0, request, kDocumentMeasures);
    if (!edit.applies)
        return kCCNoErr;
    if (stretchedCount(n, edit) > kCCMaxPathSegments)
        return kCCTooManySegmentsErr;
    return writeStretch(hit.path, segments, edit);
}

} // namespace

void RoughenSegCtrlr::writeMinValues(SettingsWriter& stream)
{
    writeFieldMinValues<RoughenSegSettings>(stream, kRoughenSegFields);
}

void RoughenSegCtrlr::writeMaxValues(SettingsWriter& stream)
{
    writeFieldMaxValues<RoughenSegSettings>(stream, kRoughenSegFields);
}

CCErr RoughenSegCtrlr::writeParams(SettingsWriter& stream)
{
    CurvicraftGlobals* g = globals();
    stream << "<units>" << unitsName(g->unitsIndex) << "</units>";
    writeFieldParams<RoughenSegSettings>(stream, kRoughenSegFields, g->roughenSeg, g->unitsIndex);
    return kCCNoErr;
}

CCErr RoughenSegCtrlr::readParams(std::string text)
{
    CurvicraftGlobals* g = globals();
    RoughenSegSettings& settings = g->roughenSeg;
    readFieldParams<RoughenSegSettings>(text, kRoughenSegFields, settings, g->unitsIndex, OutOfLimits::Clamped);
    settings.currentWidth = settings.width;
    return 1;
}

CCErr RoughenSegCtrlr::currentInfo(std::string& info)
{
    CurvicraftGlobals* g = globals();
    info.clear();
    char number[64] = {};
    if (CCErr err = sUser->NumberToString(toUnits(g->roughenSeg.currentWidth, g->unitsIndex), kInfoPrecision,
                                          number, sizeof number))
        return err;
    number[sizeof number - 1] = 0;
    info += number;
    info += ' ';
    info += unitsName(g->unitsIndex);
    return kCCNoErr;
}

// Records the press on an anchor or a curve of a selected path and shows the width in the cursor label; the
// path changes only when the pointer moves.
CCErr roughenSegMouseDown(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    g->reselectOnDrag = 0;
    g->roughenSeg.pressLength = -1;
    ToolHit hit;
    bool picked = false;
    if (CCErr err = pickSegmentHit(message, hit, picked))
        return err;
    if (!picked || !stretchPart(hit.part))
        return kCCNoErr;
    g->currentPoint = hit.point;
    g->pressPoint = hit.point;
    g->toolHit = hit;
    g->labelActive = 1;
    return kCCNoErr;
}

// Back to the press's state, the width changed by the modifier held, and the stretch made again for the
// pointer's point.
CCErr roughenSegMouseDrag(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    const ToolHit hit = g->toolHit;
    if (!stretchPart(hit.part))
        return kCCNoErr;
    if (CCErr err = sUndo->UndoChanges())
        return err;
    ToolHit at;
    if (CCErr err = hitTestTool(message->cursor, at))
        return err;
    g->currentPoint = at.point;
    RoughenSegSettings& settings = g->roughenSeg;
    if (shiftKeyDown(message))
        settings.currentWidth = std::min(settings.currentWidth + settings.increment, kMaxWidth);
    else if (optionKeyDown(message))
        settings.currentWidth = std::max(settings.currentWidth - settings.increment, 0.0);
    if (!hitPathLive(hit))
        return kCCNoErr;
    if (CCErr err = stretchAtHit(hit))
        return err;
    return reselectHitAnchor();
}

// The width the modifiers reached is dropped (temp_width on) or becomes the setting, and the panel is told.
CCErr roughenSegMouseUp(CCToolMessage*)
{
    RoughenSegSettings& settings = globals()->roughenSeg;
    if (settings.tempWidth)
        settings.currentWidth = settings.width;
    else
        settings.width = settings.currentWidth;
    sendToolData();
    return kCCNoErr;
}

} // namespace curvicraft
