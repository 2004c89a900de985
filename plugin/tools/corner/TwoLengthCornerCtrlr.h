// The panel side shared by the tools whose settings are one TwoLengthCornerSettings record of the globals
// (Oval Fillet, Reverse Oval Fillet, L-Chamfer): each controller names its record and holds nothing else.
#pragma once

#include "state/CurvicraftGlobals.h"
#include "tools/corner/TwoLengthCornerParams.h"
#include "tools/framework/ToolCtrlr.h"

namespace curvicraft {

template <TwoLengthCornerSettings CurvicraftGlobals::*Record> class TwoLengthCornerCtrlr : public ToolCtrlr {
  public:
    void writeMinValues(SettingsWriter& stream) override { writeTwoLengthMinValues(stream, false); }
    void writeMaxValues(SettingsWriter& stream) override { writeTwoLengthMaxValues(stream, false); }

    CCErr writeParams(SettingsWriter& stream) override
    {
        CurvicraftGlobals* g = globals();
        return writeTwoLengthParams(stream, g->*Record, nullptr, g->unitsIndex);
    }

    // Keeps the last lengths shown.
    CCErr readParams(std::string text) override
    {
        CurvicraftGlobals* g = globals();
        readTwoLengthParams(text, g->*Record, nullptr, g->unitsIndex);
        return 1;
    }

    // The two last lengths, e.g. "30 pt,  60 pt".
    CCErr currentInfo(std::string& info) override
    {
        CurvicraftGlobals* g = globals();
        return twoLengthInfo(g->*Record, g->unitsIndex, info);
    }
};

} // namespace curvicraft
