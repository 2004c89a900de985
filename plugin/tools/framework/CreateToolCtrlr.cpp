// The controller of each tool slot. Tools whose controller is not written yet get the base controller,
// which shows no settings and no measurement.
#include "tools/corner/BevelCornerCtrlr.h"
#include "tools/corner/OvalCornerCtrlr.h"
#include "tools/corner/RectCornerCtrlr.h"
#include "tools/corner/ReduceSegsCtrlr.h"
#include "tools/corner/RevOvalCornerCtrlr.h"
#include "tools/corner/RevRoundCornerCtrlr.h"
#include "tools/corner/RoundCornerCtrlr.h"
#include "tools/framework/ToolCtrlr.h"
#include "tools/framework/ToolTable.h"

namespace curvicraft {

std::unique_ptr<ToolCtrlr> createToolCtrlr(int toolSlot)
{
    if (!isToolSlot(toolSlot))
        return nullptr;
    switch (toolSlot) {
    case kRoundFilletSlot:
        return std::make_unique<RoundCornerCtrlr>();
    case kReverseRoundFilletSlot:
        return std::make_unique<RevRoundCornerCtrlr>();
    case kOvalFilletSlot:
        return std::make_unique<OvalCornerCtrlr>();
    case kReverseOvalFilletSlot:
        return std::make_unique<RevOvalCornerCtrlr>();
    case kChamferSlot:
        return std::make_unique<BevelCornerCtrlr>();
    case kLChamferSlot:
        return std::make_unique<RectCornerCtrlr>();
    case kIntersectionSlot:
        return std::make_unique<ReduceSegsCtrlr>();
    default:
        return std::make_unique<ToolCtrlr>();
    }
}

} // namespace curvicraft
