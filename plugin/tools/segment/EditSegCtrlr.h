// Segment Direct Edit and Segment Edit: drag an anchor, one direction handle or a curve of a selected path.
// Segment Direct Edit moves handles independently and makes a dragged curve's anchors corners; Segment Edit
// keeps smooth anchors smooth, turning the opposite handle with the dragged one. Option-click deletes an
// anchor or inserts one on a curve; Shift-click makes the anchor at a handle or curve smooth.
#pragma once

#include "cc_messages.h"
#include "state/CurvicraftGlobals.h"
#include "tools/framework/ToolCtrlr.h"

#include <span>

namespace curvicraft {

// The panel side: handle_disp_type and handle_disp_drag of one tool's record.
class EditSegCtrlr : public ToolCtrlr {
  public:
    explicit EditSegCtrlr(EditSegSettings CurvicraftGlobals::*record) : record_(record) {}
    CCErr writeParams(SettingsWriter& stream) override;
    CCErr readParams(std::string text) override;

  private:
    EditSegSettings CurvicraftGlobals::*record_;
};

class EditSeg1Ctrlr final : public EditSegCtrlr {
  public:
    EditSeg1Ctrlr() : EditSegCtrlr(&CurvicraftGlobals::editSeg1) {}
};

class EditSeg2Ctrlr final : public EditSegCtrlr {
  public:
    EditSeg2Ctrlr() : EditSegCtrlr(&CurvicraftGlobals::editSeg2) {}
};

// The mouse-down both tools share: picks the part and carries out a click action at once when a modifier
// asks for one (the press's drag steps then edit nothing).
CCErr editSegMouseDown(CCToolMessage* message);
// The drag steps: revert to the press's state and move the grabbed part by the pointer's displacement.
CCErr editSeg1MouseDrag(CCToolMessage* message);
CCErr editSeg2MouseDrag(CCToolMessage* message);

} // namespace curvicraft
