// Multi-Arc: a chain of circular arcs drawn click by click. The first click puts down the start anchor; the
// second press fixes a point of the first arc and its release the arc's end; every further click appends an
// arc that leaves the last anchor along its tangent and ends at the clicked point, or (Shift at the press,
// Option while dragging) a straight segment along that tangent. Radii and sweeps can be rounded to a step or
// fixed, and the first arc can leave the start anchor in a fixed direction. A press on an end anchor of a
// selected open path continues it; ends that meet close the path.
#pragma once

#include "cc_messages.h"
#include "tools/framework/ToolCtrlr.h"

namespace curvicraft {

class SerialArcCtrlr final : public ToolCtrlr {
  public:
    void writeMinValues(SettingsWriter& stream) override;
    void writeMaxValues(SettingsWriter& stream) override;
    CCErr writeParams(SettingsWriter& stream) override;
    CCErr readParams(std::string text) override;
    CCErr currentInfo(std::string& info) override;
};

CCErr serialArcMouseDown(CCToolMessage* message);
CCErr serialArcDrag(CCToolMessage* message);
CCErr serialArcMouseUp(CCToolMessage* message);

} // namespace curvicraft
