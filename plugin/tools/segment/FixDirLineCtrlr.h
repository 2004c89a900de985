// Numeric Edit: one click sets a direction handle of a selected path to an exact length and/or an exact
// absolute direction. A handle sets itself; a curve sets its handle at the nearer end. A Shift+Option
// release picks an existing handle's length and direction up into the settings.
#pragma once

#include "cc_messages.h"
#include "tools/framework/ToolCtrlr.h"

namespace curvicraft {

class FixDirLineCtrlr final : public ToolCtrlr {
  public:
    void writeMinValues(SettingsWriter& stream) override;
    void writeMaxValues(SettingsWriter& stream) override;
    CCErr writeParams(SettingsWriter& stream) override;
    CCErr readParams(std::string text) override;
};

CCErr fixDirLineMouseDown(CCToolMessage* message);
CCErr fixDirLineMouseUp(CCToolMessage* message);

} // namespace curvicraft
