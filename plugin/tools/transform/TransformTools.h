// The path and segment transform tools' places in the palette: Unlock ends the third toolset, the others
// form the fourth.
#pragma once

namespace curvicraft {

enum TransformToolSlot : int {
    kUnlockSlot = 26,
    kSegmentDuplicationSlot = 28,
    kParallelizationSlot = 29,
    kSegmentInsertionSlot = 30,
    kSegmentAnglingSlot = 31,
    kSegmentResizingSlot = 32,
    kPathInsertionSlot = 33,
    kPathAnglingSlot = 34,
    kPathResizingSlot = 35,
};

} // namespace curvicraft
