// The panel side shared by the tools whose settings are one RadiusCornerSettings record of the globals
// (Round Fillet, Reverse Round Fillet): each controller names its record and holds nothing else.
#pragma once

#include "state/CurvicraftGlobals.h"
#include "tools/corner/RadiusCornerParams.h"
#include "tools/framework/ToolCtrlr.h"

namespace curvicraft {

template <RadiusCornerSettings CurvicraftGlobals::*Record> class RadiusCornerCtrlr : public ToolCtrlr {
  public:
    void writeMinValues(SettingsWriter& stream) override { writeRadiusCornerMinValues(stream); }
    void writeMaxValues(SettingsWriter& stream) override { writeRadiusCornerMaxValues(stream); }

    CCErr writeParams(SettingsWriter& stream) override
    {
        CurvicraftGlobals* g = globals();
        return writeRadiusCornerParams(stream, g->*Record, g->unitsIndex);
    }

    // Also clears the last radius.
    CCErr readParams(std::string text) override
    {
        CurvicraftGlobals* g = globals();
        readRadiusCornerParams(text, g->*Record, g->unitsIndex);
        return 1;
    }

    // The last radius, e.g. "21.213 pt".
    CCErr currentInfo(std::string& info) override
    {
        CurvicraftGlobals* g = globals();
        return radiusCornerInfo(g->*Record, g->unitsIndex, info);
    }
};

} // namespace curvicraft
