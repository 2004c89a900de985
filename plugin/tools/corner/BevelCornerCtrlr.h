// The Chamfer tool: cuts a sharp corner between two straight segments with one straight segment from A on
// the first corner line to B on the second, sized like the other two-length corners or, in fixed-face mode,
// by the length of the cut itself.
#pragma once

#include "cc_messages.h"
#include "tools/framework/ToolCtrlr.h"

namespace curvicraft {

// The panel side of the tool; its settings are globals()->bevelCorner.
class BevelCornerCtrlr : public ToolCtrlr {
  public:
    void writeMinValues(SettingsWriter& stream) override;
    void writeMaxValues(SettingsWriter& stream) override;
    CCErr writeParams(SettingsWriter& stream) override;
    CCErr readParams(std::string text) override;
    // The two last lengths, "30 pt,  40 pt"; after a Shift drag the common length and the cut's length.
    CCErr currentInfo(std::string& info) override;
};

CCErr bevelCornerMouseDown(CCToolMessage* message);
CCErr bevelCornerMouseDrag(CCToolMessage* message);
// With Alt in free or snap mode the shown values become the fixed ones: after a Shift drag fixed_drag and
// fixed_face_drag, otherwise fixed_len1 and fixed_len2.
CCErr bevelCornerMouseUp(CCToolMessage* message);

// Rebuilds the corner a press names with the straight cut A-B; `first` is kAnchorMode for a press on the
// corner anchor `second`, else the curve pressed first and `second` the curve released on. Geometry that does
// not qualify (also a fixed face on a corner of no opening) returns 0 and changes nothing; host errors are
// returned.
CCErr bevelCornerAt(CCArtHandle path, int first, int second, bool shift);

} // namespace curvicraft
