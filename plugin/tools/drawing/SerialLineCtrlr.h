// Multi-Line: a polyline drawn click by click. The first click puts down a lone anchor, every further click
// a straight segment to the clicked point (dragged into place before the release, Shift moving the last
// anchor instead of adding one); lengths may be rounded to a step or fixed, directions rounded to an angle
// step. A press on an end anchor of a selected open path continues it; ends that meet close the path.
#pragma once

#include "cc_messages.h"
#include "tools/framework/ToolCtrlr.h"

namespace curvicraft {

class SerialLineCtrlr final : public ToolCtrlr {
  public:
    void writeMinValues(SettingsWriter& stream) override;
    void writeMaxValues(SettingsWriter& stream) override;
    CCErr writeParams(SettingsWriter& stream) override;
    CCErr readParams(std::string text) override;
    CCErr currentInfo(std::string& info) override;
};

CCErr serialLineMouseDown(CCToolMessage* message);
CCErr serialLineDrag(CCToolMessage* message);
CCErr serialLineMouseUp(CCToolMessage* message);

} // namespace curvicraft
