// Stretch: pulls a bump or a spike out of a selected path. A press on an anchor or a curve and a drag cut out
// the stretch of path within half the tool's width on either side of the pressed point (measured along the
// path) and put a left foot, the apex at the pointer and a right foot in its place. Shift widens and Option
// narrows the width by the increment at every drag step, for the press only or, with temp_width off, for good.
#pragma once

#include "cc_messages.h"
#include "tools/framework/ToolCtrlr.h"

namespace curvicraft {

class RoughenSegCtrlr final : public ToolCtrlr {
  public:
    void writeMinValues(SettingsWriter& stream) override;
    void writeMaxValues(SettingsWriter& stream) override;
    CCErr writeParams(SettingsWriter& stream) override;
    // Reads the settings and makes the width the current one.
    CCErr readParams(std::string text) override;
    // The press's width: "20 pt".
    CCErr currentInfo(std::string& info) override;
};

CCErr roughenSegMouseDown(CCToolMessage* message);
CCErr roughenSegMouseDrag(CCToolMessage* message);
CCErr roughenSegMouseUp(CCToolMessage* message);

} // namespace curvicraft
