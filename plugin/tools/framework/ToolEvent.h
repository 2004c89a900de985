// What every tool reads of a tool event: the modifier keys held and the host's tool hit test at a point.
#pragma once

#include "cc_messages.h"
#include "document/ArtModel.h"

namespace curvicraft {

// True when the Option (Alt) key is down in the event.
bool optionKeyDown(const CCToolMessage* message);

// True when the Shift key is down in the event.
bool shiftKeyDown(const CCToolMessage* message);

// The host's tool hit test (request kind 8) at a point, copied into a ToolHit. When nothing is hit the
// host reports the point itself. Host errors are returned.
CCErr hitTestTool(const RealPoint& point, ToolHit& out);

} // namespace curvicraft
