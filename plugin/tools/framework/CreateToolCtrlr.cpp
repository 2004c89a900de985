// The controller of each tool slot, from the tool's row. A tool whose controller is not written yet gets
// the base controller, which shows no settings and no measurement.
#include "tools/framework/ToolCtrlr.h"
#include "tools/framework/ToolTable.h"

namespace curvicraft {

std::unique_ptr<ToolCtrlr> createToolCtrlr(int toolSlot)
{
    const ToolRow* row = toolRow(toolSlot);
    if (!row)
        return nullptr;
    return row->controller ? row->controller() : std::make_unique<ToolCtrlr>();
}

} // namespace curvicraft
