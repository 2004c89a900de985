/*
 * Picks the tool cursor for what lies under the pointer. The tool's row gives its cursor rules,
 * and the event's modifiers turn them into switches. A hit test then chooses between a path's part
 * and, when nothing is hit, a snap point. The chosen id is stored in the globals before it is set.
 * Pressed variants depend on the shared buttonDown flag, which the dispatcher raises only around
 * its in-press updates.
 */
#include "ToolCursor.h"

#include "document/ArtSelection.h"
#include "state/CurvicraftGlobals.h"
#include "suites/Suites.h"
#include "tools/framework/ToolDispatch.h"
#include "tools/framework/ToolTable.h"

namespace curvicraft {

namespace {

// The cursor switches in force for a tool's rules and the event's modifiers.
struct CursorSwitches {
    bool handles = false;       // direction points are something the tool drags
    bool optionAlone = false;   // Option without Shift marks the parts of a selected path
    bool shiftOption = false;   // Shift with Option switches the tool's alternative action
    bool anchorsAllowed = true; // an anchor is something the tool acts on
};

CursorSwitches switchesFor(const CursorRules& rules, std::int32_t modifiers)
{
    const bool shift = (modifiers & kCCEventModifierShift) != 0;
    const bool option = (modifiers & kCCEventModifierOption) != 0;
    CursorSwitches s;
    s.handles = rules.handles;
    // Option counts as alone only without Shift, so Shift+Option never gives the Option-only
    // cursors.
    s.optionAlone = option && !shift && rules.optionAlone;
    s.shiftOption = shift && option && rules.shiftOption;
    if (s.shiftOption && rules.shiftOptionSkipsAnchors)
        s.anchorsAllowed = false;
    return s;
}

// Direction handles show the segment cursor only for tools that drag them; the Option-only cursors
// apply only when the path is selected.
std::int16_t cursorOverPath(const CursorSwitches& s, const CCHitData& hit, bool selected)
{
    const bool pressed = buttonDown;
    switch (hit.part) {
    case kCCHitOutPart:
    case kCCHitInPart:
        if (s.shiftOption)
            return pressed ? kCursorShiftOptionSegmentPressed : kCursorShiftOptionSegment;
        return s.handles ? kCursorOverSegment : kCursorPlain;
    case kCCHitCurvePart:
        if (s.optionAlone && selected)
            return kCursorOptionSelectedSegment;
        if (s.shiftOption)
            return pressed ? kCursorShiftOptionSegmentPressed : kCursorShiftOptionSegment;
        return kCursorOverSegment;
    case kCCHitAnchorPart:
        // Checked first, so a tool whose Shift+Option action skips anchors shows the plain cursor
        // over them whatever else is held.
        if (!s.anchorsAllowed)
            return kCursorPlain;
        if (s.optionAlone && selected)
            return kCursorOptionSelectedAnchor;
        if (s.shiftOption)
            return pressed ? kCursorShiftOptionAnchorPressed : kCursorShiftOptionAnchor;
        return kCursorOverAnchor;
    default:
        return kCursorPlain;
    }
}

std::int16_t cursorOverSnapPoint(const CCHitData& hit)
{
    if (!hit.hit)
        return kCursorPlain;
    if (hit.part == kCCHitCurvePart)
        return kCursorOverSegment;
    // Centre points count as anchors for the cursor.
    if (hit.part == kCCHitAnchorPart || hit.part == kCCHitCenterPart)
        return kCursorOverAnchor;
    return kCursorPlain;
}

} // namespace

CCErr OrvoCursor::apply() const
{
    CurvicraftGlobals* g = globals();
    // Returns an error instead of setting the cursor when the user suite or the globals are
    // missing.
    if (!sUser || !g)
        return kCCSuiteNotFoundErr;
    return sUser->SetCursor(id_, g->cursorResources);
}

CCErr updateToolCursor(CCToolMessage* message)
{
    CurvicraftGlobals* g = globals();
    if (!message || !g)
        return kCCNoErr;
    const ToolRow* row = toolRow(toolSlotOfHandle(message->tool));
    if (!row)
        return kCCNoErr;
    const CursorSwitches switches = switchesFor(row->cursor, message->modifiers);

    CCHitData hit{};
    if (const CCErr err = sHitTest->HitTest(nullptr, &message->cursor, kCCHitAll, &hit))
        return err;

    std::int16_t id = kCursorPlain;
    if (hit.hit) {
        std::int16_t type = kCCUnknownArt;
        if (const CCErr err = sArt->GetArtType(hit.art, &type))
            return err;
        // Art that is not a path keeps the plain cursor.
        if (type == kCCPathArt)
            id = cursorOverPath(switches, hit, artIsSelected(hit.art));
    } else {
        // The second hit test, for snap points, is made only when nothing is hit.
        CCHitData snap{};
        if (const CCErr err = sHitTest->HitTest(nullptr, &message->cursor, kCCHitSnapPoints, &snap))
            return err;
        id = cursorOverSnapPoint(snap);
    }

    g->cursorId = id;
    return OrvoCursor(id).apply();
}

} // namespace curvicraft
