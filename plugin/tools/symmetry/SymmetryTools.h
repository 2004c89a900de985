// The mirror and pattern tools' places in the palette, in the third toolset after the drawing tools.
#pragma once

namespace curvicraft {

enum SymmetryToolSlot : int {
    kRotateMirroringSlot = 23,
    kReflectMirroringSlot = 24,
    kWallpaperSlot = 25,
};

} // namespace curvicraft
