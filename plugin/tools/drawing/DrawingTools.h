// The drawing tools' places in the palette: the start of the third toolset.
#pragma once

namespace curvicraft {

enum DrawingToolSlot : int {
    kMultiLineSlot = 20,
    kMultiArcSlot = 21,
    kMultiCurveSlot = 22,
};

} // namespace curvicraft
