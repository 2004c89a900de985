// The segment tools' places in the palette: the first toolset.
#pragma once

namespace curvicraft {

enum SegmentToolSlot : int {
    kSegmentDirectEditSlot = 0,
    kSegmentEditSlot = 1,
    kSymmetricEditSlot = 2,
    kNumericEditSlot = 3,
    kArcEditSlot = 4,
    kHorizontalStraightenerSlot = 5,
    kVerticalStraightenerSlot = 6,
    kConvertToArcSlot = 7,
    kParallelogramOvalizationSlot = 8,
    kSemiOvalizationSlot = 9,
    kStretchSlot = 10,
};

} // namespace curvicraft
