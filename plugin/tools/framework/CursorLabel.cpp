#include "CursorLabel.h"

#include "suites/Suites.h"
#include "tools/framework/ToolCtrlr.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace curvicraft {

namespace {

constexpr int kLabelOffset = 16; // pixels right and down from the cursor
constexpr CCRGBColor16 kLabelFill{0xCCCC, 0xCCCC, 0xCCCC};
constexpr CCRGBColor16 kLabelText{0, 0, 0};

// View coordinates of a point far off the view are pinned to the ends of the 32-bit range: offsets added to
// them stop there too rather than overflowing.
std::int32_t saturatingAdd(std::int32_t a, std::int64_t b)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{a} + b, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

CCErr cursorLabel(void* drawer, ToolCtrlr& ctrlr, const RealPoint& labelPoint, CCRect32* area)
{
    *area = CCRect32{};
    std::string info;
    if (const CCErr err = ctrlr.currentInfo(info))
        return err;
    if (info.empty())
        return kCCNoErr;

    CCPoint32 origin{};
    if (const CCErr err = sDocumentView->ArtworkPointToViewPoint(&labelPoint, &origin))
        return err;
    origin.h = saturatingAdd(origin.h, kLabelOffset);
    origin.v = saturatingAdd(origin.v, kLabelOffset);

    CCRect32 box{};
    if (const CCErr err = sAnnotatorDrawer->GetTextBounds(drawer, info.c_str(), &origin, &box))
        return err;
    // The text hangs below the offset point rather than standing on it, so it clears the cursor.
    const std::int64_t height = std::int64_t{box.bottom} - box.top;
    box.top = saturatingAdd(box.top, height);
    box.bottom = saturatingAdd(box.bottom, height);
    origin.v = saturatingAdd(origin.v, height);
    *area = box; // from here on something may be on screen that the next step must clear

    if (const CCErr err = sAnnotatorDrawer->SetColor(drawer, &kLabelFill))
        return err;
    if (const CCErr err = sAnnotatorDrawer->DrawRect(drawer, &box, 1))
        return err;
    if (const CCErr err = sAnnotatorDrawer->SetColor(drawer, &kLabelText))
        return err;
    if (const CCErr err = sAnnotatorDrawer->DrawText(drawer, info.c_str(), &origin))
        return err;
    return kCCNoErr;
}

} // namespace curvicraft
