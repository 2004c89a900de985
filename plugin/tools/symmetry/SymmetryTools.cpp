// The mirror and pattern tools' table: one row per tool, read by the tool framework. None is built yet.
#include "tools/framework/ToolRow.h"
#include "tools/symmetry/SymmetryTools.h"

namespace curvicraft {

namespace {

constexpr ToolRow kSymmetryTools[] = {
    {.slot = kRotateMirroringSlot, .title = "Rotate Mirroring tool", .iconId = 16078, .darkIconId = 17078,
     .panel = ToolPanelKind::Settings},
    {.slot = kReflectMirroringSlot, .title = "Reflect Mirroring tool", .iconId = 16077, .darkIconId = 17077,
     .panel = ToolPanelKind::Settings},
    {.slot = kWallpaperSlot, .title = "Wallpaper tool", .iconId = 16079, .darkIconId = 17079,
     .panel = ToolPanelKind::Settings},
};

} // namespace

std::span<const ToolRow> symmetryToolRows()
{
    return kSymmetryTools;
}

} // namespace curvicraft
