// Arc Edit: drags one anchor of a selected path and rebuilds the two curves that meet at it as circular
// arcs (see geometry/ArcEdit.h). Shift toggles, for the step, whether the anchor counts as smooth or as a
// corner, and a Shift-click reshapes at once; Option-click deletes an anchor or inserts one on a curve.
#pragma once

#include "cc_messages.h"
#include "tools/framework/ToolCtrlr.h"

namespace curvicraft {

// The panel side: handle_disp_type, the selection left on the path at the release.
class CircularSegsCtrlr final : public ToolCtrlr {
  public:
    CCErr writeParams(SettingsWriter& stream) override;
    CCErr readParams(std::string text) override;
};

// Takes a hit on an anchor or a curve of a selected path; Shift on an anchor edits at once in toggle mode,
// Option deletes the anchor or inserts one on the curve (the press's drag steps then edit nothing).
CCErr circularSegsMouseDown(CCToolMessage* message);
// Reverts to the press's state and moves the grabbed anchor to the pointer; a grabbed curve never moves.
CCErr circularSegsMouseDrag(CCToolMessage* message);

} // namespace curvicraft
