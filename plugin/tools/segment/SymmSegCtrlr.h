// Symmetric Edit: reshapes one curve of a selected path so that it stays mirror-symmetric about the
// perpendicular bisector of its chord. The grabbed inner handle (or the curve itself) follows the pointer,
// optionally at a fixed length ratio and a fixed angle to the chord, and the other inner handle becomes its
// mirror image. Shift+Option on a release picks a curve's ratio and angle up into the settings.
#pragma once

#include "cc_messages.h"
#include "tools/framework/ToolCtrlr.h"

namespace curvicraft {

class SymmSegCtrlr final : public ToolCtrlr {
  public:
    void writeMinValues(SettingsWriter& stream) override;
    void writeMaxValues(SettingsWriter& stream) override;
    CCErr writeParams(SettingsWriter& stream) override;
    CCErr readParams(std::string text) override;
    // The last edit's ratio and angle: "33.333 %,  45 °".
    CCErr currentInfo(std::string& info) override;
};

CCErr symmSegMouseDown(CCToolMessage* message);
CCErr symmSegMouseDrag(CCToolMessage* message);
CCErr symmSegMouseUp(CCToolMessage* message);

} // namespace curvicraft
