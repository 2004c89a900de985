// Semi Ovalization: a curve of a selected path becomes a half ellipse over its chord, two quarter arcs with a
// new anchor at the apex. Its height follows the drag across the chord (freely or in steps of a ratio of the
// half chord) or is a fixed ratio, on the outside of the path unless Shift is held; the label and the panel
// show the height ratio. Option deletes an anchor or inserts one on a curve.
#pragma once

#include "cc_messages.h"
#include "tools/framework/ToolCtrlr.h"

namespace curvicraft {

class EllipseSegCtrlr final : public ToolCtrlr {
  public:
    void writeMinValues(SettingsWriter& stream) override;
    void writeMaxValues(SettingsWriter& stream) override;
    CCErr writeParams(SettingsWriter& stream) override;
    CCErr readParams(std::string text) override;
    // The last edit's height ratio: "40 %".
    CCErr currentInfo(std::string& info) override;
};

CCErr ellipseSegMouseDown(CCToolMessage* message);
CCErr ellipseSegMouseDrag(CCToolMessage* message);
CCErr ellipseSegMouseUp(CCToolMessage* message);

} // namespace curvicraft
