/*
 * Routes the host's press events to the handlers in each tool's row and runs the framework's steps
 * around them. Mouse-down forgets the previous press's feedback art, calls the handler, redraws
 * and shows the pressed cursor. Drag disposes the feedback art and then either reselects the hit
 * anchor or calls the handler. Mouse-up disposes it and runs the tool's handler or the row's
 * MouseUpStep between two cursor updates. The shared state is toolHit, drawingPath and tempArt in
 * the globals, plus buttonDown, which the cursor code reads.
 */
#include "ToolDispatch.h"

#include "document/HitPartEditing.h"
#include "document/PathClosing.h"
#include "state/CurvicraftGlobals.h"
#include "state/InternalNotifierData.h"
#include "suites/Suites.h"
#include "tools/framework/ToolCursor.h"
#include "tools/framework/ToolHandlers.h"
#include "tools/framework/ToolTable.h"

#include <cstring>

namespace curvicraft {

bool buttonDown = false;

namespace {

bool pathIsLive(ArtHandle path)
{
    return path && sArt->ValidArt(path);
}

CCErr selectEveryAnchor(ArtHandle path)
{
    std::int16_t count = 0;
    if (const CCErr err = sPath->GetPathSegmentCount(path, &count))
        return err;
    for (std::int16_t i = 0; i < count; ++i)
        if (const CCErr err = sPath->SetPathSegmentSelected(path, i, kCCSegmentPointSelected))
            return err;
    return kCCNoErr;
}

// The framework's own step at mouse-up for a tool without a mouse-up handler.
CCErr frameworkMouseUp(CurvicraftGlobals& g, const ToolRow& row)
{
    const HitPart part = g.toolHit.part;
    // Anything from Anchor to Curve in HitPart order counts.
    const bool anyPart = part >= HitPart::Anchor && part <= HitPart::Curve;
    const bool anchorOrCurve = part == HitPart::Anchor || part == HitPart::Curve;
    switch (row.mouseUpStep) {
    case MouseUpStep::SelectAnyHitPart:
    case MouseUpStep::SelectHitAnchorOrCurve: {
        // Cleared for both selecting steps, whether or not anything is then selected.
        g.pressConsumed = 0;
        const bool wanted = row.mouseUpStep == MouseUpStep::SelectAnyHitPart ? anyPart : anchorOrCurve;
        if (wanted && row.hitSelectionMode && pathIsLive(g.toolHit.path))
            return selectHitParts(g.toolHit, row.hitSelectionMode(g));
        return kCCNoErr;
    }
    case MouseUpStep::SelectAllAnchors:
        g.pressConsumed = 0;
        if (anchorOrCurve && pathIsLive(g.toolHit.path))
            return selectEveryAnchor(g.toolHit.path);
        return kCCNoErr;
    case MouseUpStep::CloseDrawnPath:
        if (!pathIsLive(g.drawingPath))
            return kCCNoErr;
        // The path is selected afterwards whether or not its ends met and were closed.
        closePathIfEndsMeet(g.drawingPath, 3, true);
        return sArt->SetArtUserAttr(g.drawingPath, kCCArtSelected, kCCArtSelected);
    case MouseUpStep::None:
        break;
    }
    return kCCNoErr;
}

// The cursor update inside a press, in the pressed variant.
void updatePressedCursor(CCToolMessage* message)
{
    // Raised only for this update so the cursor code picks the pressed variants; the update's
    // error is dropped.
    buttonDown = true;
    updateToolCursor(message);
    buttonDown = false;
}

} // namespace

CCErr reselectHitAnchor()
{
    CurvicraftGlobals* g = globals();
    if (!g)
        return kCCNoErr;
    const ToolHit& hit = g->toolHit;
    if (hit.part < HitPart::Anchor || hit.part > HitPart::Curve || !g->reselectOnDrag || !pathIsLive(hit.path))
        return kCCNoErr;
    std::int16_t count = 0;
    if (const CCErr err = sPath->GetPathSegmentCount(hit.path, &count))
        return err;
    // An index outside the path's current anchors is ignored instead of being passed to the host.
    if (hit.segmentIndex < 0 || hit.segmentIndex >= count)
        return kCCNoErr;
    return sPath->SetPathSegmentSelected(hit.path, hit.segmentIndex, kCCSegmentPointSelected);
}

int toolSlotOfHandle(CCToolHandle tool)
{
    CurvicraftGlobals* g = globals();
    if (!g || !tool)
        return kNoToolSlot;
    // A linear search over the registered handles; the first matching slot wins.
    for (int slot = 0; slot < kToolSlotCount; ++slot)
        if (g->toolHandles[slot] == tool)
            return slot;
    return kNoToolSlot;
}

int toolSelectIndex(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    if (!g || !message)
        return kNoToolSlot;
    // Choosing a tool forgets any path in progress, so a later click starts a new one instead of
    // continuing it.
    g->drawingState = 0;
    g->drawingPath = nullptr;
    const int slot = toolSlotOfHandle(message->tool);
    if (toolListensToSelection(slot) && g->selectionNotifier)
        sNotifier->SetNotifierActive(g->selectionNotifier, 1);
    return slot;
}

CCErr toolMouseDownDispatch(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    if (!g || !message)
        return kCCNoErr;
    g->tempArt = nullptr; // a previous press's art is the document's now
    const ToolRow* row = toolRow(toolSlotOfHandle(message->tool));
    if (!row)
        return kCCNoErr;
    if (ToolHandler handler = row->mouseDown)
        if (const CCErr err = handler(message))
            return err;
    sDocument->RedrawDocument();
    updatePressedCursor(message);
    return kCCNoErr;
}

CCErr toolDragDispatch(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    if (!g || !message)
        return kCCNoErr;
    const ToolRow* row = toolRow(toolSlotOfHandle(message->tool));
    if (!row)
        return kCCNoErr;
    disposeTempArt();
    updatePressedCursor(message);
    // Takes precedence: a row that reselects never reaches its drag handler.
    if (row->dragReselectsHitAnchor)
        return reselectHitAnchor();
    if (ToolHandler handler = row->drag)
        return handler(message);
    return kCCNoErr;
}

CCErr toolMouseUpDispatch(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    if (!g || !message)
        return kCCNoErr;
    const ToolRow* row = toolRow(toolSlotOfHandle(message->tool));
    if (!row)
        return kCCNoErr;
    disposeTempArt();
    buttonDown = false;
    updateToolCursor(message);
    // The cursor is updated again after the handler because the selection it leaves can change the
    // cursor; errors from both updates are ignored.
    const CCErr result = row->mouseUp ? row->mouseUp(message) : frameworkMouseUp(*g, *row);
    updateToolCursor(message);
    return result;
}

void disposeTempArt()
{
    CurvicraftGlobals* g = globals();
    if (!g || !g->tempArt)
        return;
    // Art the host no longer holds is only forgotten, not disposed.
    if (sArt->ValidArt(g->tempArt))
        sArt->DisposeArt(g->tempArt);
    g->tempArt = nullptr;
}

void sendToolData()
{
    if (!sNotifier)
        return;
    InternalNotifierData data;
    // Copies at most one byte less than the size of the field.
    std::strncpy(data.command, kToolSendDataCommand, sizeof data.command - 1);
    sNotifier->Notify(kInternalNotifierType, &data);
}

} // namespace curvicraft
