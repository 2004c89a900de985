#include "RoundCornerCtrlr.h"

#include "document/SegmentBuffer.h"
#include "state/CurvicraftGlobals.h"
#include "suites/Suites.h"
#include "tools/corner/CornerPress.h"
#include "tools/corner/CornerSector.h"
#include "tools/corner/RadiusCornerParams.h"
#include "tools/corner/RoundFillet.h"

namespace curvicraft {

void RoundCornerCtrlr::writeMinValues(SettingsWriter& stream)
{
    writeRadiusCornerMinValues(stream);
}

void RoundCornerCtrlr::writeMaxValues(SettingsWriter& stream)
{
    writeRadiusCornerMaxValues(stream);
}

CCErr RoundCornerCtrlr::writeParams(SettingsWriter& stream)
{
    CurvicraftGlobals* g = globals();
    return writeRadiusCornerParams(stream, g->roundCorner, g->unitsIndex);
}

CCErr RoundCornerCtrlr::readParams(std::string text)
{
    CurvicraftGlobals* g = globals();
    readRadiusCornerParams(text, g->roundCorner, g->unitsIndex);
    return 1;
}

CCErr RoundCornerCtrlr::currentInfo(std::string& info)
{
    CurvicraftGlobals* g = globals();
    return radiusCornerInfo(g->roundCorner, g->unitsIndex, info);
}

CCErr roundCornerMouseDown(CCToolMessage* message)
{
    return cornerPressMouseDown(message, roundCornerAt);
}

CCErr roundCornerMouseDrag(CCToolMessage* message)
{
    return cornerPressMouseDrag(message, roundCornerAt);
}

CCErr roundCornerMouseUp(CCToolMessage* message)
{
    return radiusCornerMouseUp(message, globals()->roundCorner);
}

CCErr roundCornerAt(CCArtHandle path, int anchorIndex)
{
    CurvicraftGlobals* g = globals();
    SegmentBuffer segs;
    bool closed = false;
    if (CCErr err = readCornerPath(path, segs, closed))
        return err;
    const int count = segs.size();

    RoundFillet fillet;
    if (!computeRoundFillet(segs.data(), count, closed, anchorIndex, g->currentPoint, g->pressPoint, g->roundCorner,
                            fillet))
        return kCCNoErr;
    if (CCErr err = replaceCornerAnchor(path, anchorIndex, segs[anchorIndex], fillet.arc, 3))
        return err;
    g->roundCorner.lastRadius = fillet.radius;
    return drawCornerGuide(fillet.guide);
}

} // namespace curvicraft
