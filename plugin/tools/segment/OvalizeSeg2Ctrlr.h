// Parallelogram Ovalization: a click on a curve of a selected path whose neighbouring tangents are parallel
// replaces it by the quarter ellipse fitted into the corner between the first tangent and the perpendicular
// through the curve's end (Shift: the inverse form). The tool has no settings and no Option actions.
#pragma once

#include "cc_messages.h"
#include "tools/framework/ToolCtrlr.h"

namespace curvicraft {

class OvalizeSeg2Ctrlr final : public ToolCtrlr {};

CCErr parallelogramOvalizeMouseDown(CCToolMessage* message);
CCErr parallelogramOvalizeMouseDrag(CCToolMessage* message);

} // namespace curvicraft
