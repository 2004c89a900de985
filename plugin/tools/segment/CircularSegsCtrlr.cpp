/*
 * Handles the Arc Edit tool's press and drag, and its panel record. The press stores the hit in
 * the globals (toolHit, pressPoint, currentPoint). It then either edits at once or sets
 * pressConsumed. Each drag step first undoes the changes back to the press and redoes the arc edit
 * from that state towards the pointer, so edits never stack across drag steps. The panel side maps
 * the single handle_disp_type field onto globals()->circularSegs.
 */
#include "CircularSegsCtrlr.h"

#include "document/SegmentBuffer.h"
#include "geometry/ArcEdit.h"
#include "settings/FieldCodec.h"
#include "state/CurvicraftGlobals.h"
#include "suites/Suites.h"
#include "tools/framework/ToolDispatch.h"
#include "tools/framework/ToolEvent.h"
#include "tools/segment/SegmentPress.h"

namespace curvicraft {

namespace {

constexpr Field<CircularSegsSettings> kCircularSegsFields[] = {
    {.tag = "handle_disp_type", .kind = FieldKind::Integer,
     .slot = member<&CircularSegsSettings::handleDispType>(), .initial = 1},
};
static_assert(fieldsAreConsistent<CircularSegsSettings>(kCircularSegsFields));

bool takesHit(HitPart part)
{
    return part == HitPart::Anchor || part == HitPart::Curve;
}

// The arc edit of the hit anchor to q: the whole path is read, and only the records the edit changed are
// written back, so an edit that does not qualify leaves the path untouched.
CCErr arcEditAtHit(const ToolHit& hit, const RealPoint& q, bool toggle)
{
    CCBool32 closed = 0;
    if (CCErr err = sPath->GetPathClosed(hit.path, &closed))
        return err;
    SegmentBuffer segs;
    if (CCErr err = segs.readPath(hit.path))
        return err;
    const ArcEditResult edit = arcEditAnchor(std::span<PathSegment>(segs.data(), static_cast<std::size_t>(segs.size())),
                                             closed != 0, hit.segmentIndex, q, toggle);
    for (int i = 0; i < edit.count; ++i) {
        // segs[index] already holds the edited record, because arcEditAnchor wrote through the
        // span over segs' own storage. Each changed record goes back with its own call at its own
        // index.
        const int index = edit.indices[static_cast<std::size_t>(i)];
        if (CCErr err = sPath->SetPathSegments(hit.path, static_cast<std::int16_t>(index), 1, &segs[index]))
            return err;
    }
    return kCCNoErr;
}

} // namespace

CCErr CircularSegsCtrlr::writeParams(SettingsWriter& stream)
{
    CurvicraftGlobals* g = globals();
    writeFieldParams<CircularSegsSettings>(stream, kCircularSegsFields, g->circularSegs, g->unitsIndex);
    return kCCNoErr;
}

CCErr CircularSegsCtrlr::readParams(std::string text)
{
    CurvicraftGlobals* g = globals();
    readFieldParams<CircularSegsSettings>(text, kCircularSegsFields, g->circularSegs, g->unitsIndex);
    return 1;
}

CCErr circularSegsMouseDown(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    // Both flags start cleared for each press; only an Option-click below sets pressConsumed.
    g->pressConsumed = 0;
    g->reselectOnDrag = 0;
    ToolHit hit;
    bool picked = false;
    if (CCErr err = pickSegmentHit(message, hit, picked))
        return err;
    if (!picked || !takesHit(hit.part))
        return kCCNoErr;
    g->currentPoint = hit.point;
    g->pressPoint = hit.point;
    g->toolHit = hit;

    // Shift alone on an anchor runs the arc edit right away, in toggle mode, with q equal to the
    // hit point, and leaves pressConsumed clear so dragging continues the edit. Option alone
    // deletes the anchor, or inserts one on a curve, and consumes the press so the drag edits
    // nothing.
    const bool shift = shiftKeyDown(message), option = optionKeyDown(message);
    if (hit.part == HitPart::Anchor) {
        if (shift && !option)
            return arcEditAtHit(hit, hit.point, true);
        if (option && !shift) {
            g->pressConsumed = 1;
            return deleteAnchorAtHit(g->toolHit);
        }
    } else if (option && !shift) {
        g->pressConsumed = 1;
        return insertAnchorAtHit(hit);
    }
    return kCCNoErr;
}

CCErr circularSegsMouseDrag(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    const ToolHit& hit = g->toolHit;
    if (!g->pressConsumed && takesHit(hit.part)) {
        // Undo brings the path back to the press's state, so the edit below starts from the
        // original segments and the pointer rather than from the previous step's result.
        if (CCErr err = sUndo->UndoChanges())
            return err;
        ToolHit at;
        if (CCErr err = hitTestTool(message->cursor, at))
            return err;
        g->currentPoint = at.point;
        // For a grabbed curve only currentPoint is updated. The path is edited only for an anchor
        // whose path hitPathLive accepts, and Shift alone turns on toggle mode for this step.
        if (hit.part == HitPart::Anchor && hitPathLive(hit)) {
            const bool toggle = shiftKeyDown(message) && !optionKeyDown(message);
            if (CCErr err = arcEditAtHit(hit, g->currentPoint, toggle))
                return err;
        }
    }
    // Runs on every drag step, whether or not anything was edited.
    return reselectHitAnchor();
}

} // namespace curvicraft
