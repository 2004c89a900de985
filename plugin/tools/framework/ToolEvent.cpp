/*
 * Reads the modifier bits of a tool event and wraps the host's tool hit test in a ToolHit.
 */
#include "ToolEvent.h"

#include "suites/Suites.h"

namespace curvicraft {

bool optionKeyDown(const CCToolMessage* message)
{
    return (message->modifiers & kCCEventModifierOption) != 0;
}

bool shiftKeyDown(const CCToolMessage* message)
{
    return (message->modifiers & kCCEventModifierShift) != 0;
}

CCErr hitTestTool(const RealPoint& point, ToolHit& out)
{
    CCHitData hit{};
    if (CCErr err = sHitTest->HitTest(nullptr, &point, kCCHitTool, &hit))
        return err;
    out.hit = hit.hit;
    // The host's part number is used directly as a HitPart value.
    out.part = static_cast<HitPart>(hit.part);
    out.segmentIndex = hit.segment;
    out.path = hit.art;
    out.group = hit.group;
    out.point = hit.point;
    out.t = hit.t;
    return kCCNoErr;
}

} // namespace curvicraft
