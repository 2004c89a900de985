// The corner tools' places in the palette: the second toolset.
#pragma once

namespace curvicraft {

enum CornerToolSlot : int {
    kRoundFilletSlot = 12,
    kReverseRoundFilletSlot = 13,
    kOvalFilletSlot = 14,
    kReverseOvalFilletSlot = 15,
    kChamferSlot = 16,
    kLChamferSlot = 17,
    kIntersectionSlot = 18,
};

} // namespace curvicraft
