// Multi-Curve: a path of curves drawn click by click. Each click puts down an anchor; dragging before the
// release bends the new segment towards the cursor (Alt moves the new anchor instead, Shift makes the
// segment leave the previous anchor smoothly). The new segment's control polygon can be shown while
// dragging. A press on an end anchor of a selected open path continues it; ends that meet close the path.
#pragma once

#include "cc_messages.h"
#include "tools/framework/ToolCtrlr.h"

namespace curvicraft {

class SerialCurveCtrlr final : public ToolCtrlr {
  public:
    CCErr writeParams(SettingsWriter& stream) override;
    CCErr readParams(std::string text) override;
};

CCErr serialCurveMouseDown(CCToolMessage* message);
CCErr serialCurveDrag(CCToolMessage* message);

} // namespace curvicraft
