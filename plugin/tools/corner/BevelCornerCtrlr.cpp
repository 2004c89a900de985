/*
 * Adapts the shared two-length corner code to the chamfer. Panel values and info text come from
 * globals()->bevelCorner, and each mouse event or direct corner request is forwarded together with
 * a tool description whose piece builder emits the straight cut.
 */
#include "BevelCornerCtrlr.h"

#include "state/CurvicraftGlobals.h"
#include "tools/corner/TwoLengthCornerParams.h"
#include "tools/corner/TwoLengthCornerPress.h"

namespace curvicraft {

namespace {

int bevelPieces(const TwoLengthCorner& c, PathSegment out[kMaxCornerPieces])
{
    // Two anchors with retracted handles at A and B replace the corner anchor, so the path runs
    // straight into A, straight from A to B and straight on from B.
    out[0] = PathSegment{c.first, c.first, c.first, kCornerAnchor};
    out[1] = PathSegment{c.second, c.second, c.second, kCornerAnchor};
    return 2;
}

TwoLengthTool tool()
{
    BevelCornerSettings& bevel = globals()->bevelCorner;
    // A new description is built on each call from pointers into the globals, so every event sees
    // the current settings.
    return TwoLengthTool{&bevel.lengths, &bevel, bevelPieces, true};
}

} // namespace

void BevelCornerCtrlr::writeMinValues(SettingsWriter& stream)
{
    writeTwoLengthMinValues(stream, true);
}

void BevelCornerCtrlr::writeMaxValues(SettingsWriter& stream)
{
    writeTwoLengthMaxValues(stream, true);
}

CCErr BevelCornerCtrlr::writeParams(SettingsWriter& stream)
{
    CurvicraftGlobals* g = globals();
    return writeTwoLengthParams(stream, g->bevelCorner.lengths, &g->bevelCorner.fixedFaceDrag, g->unitsIndex);
}

CCErr BevelCornerCtrlr::readParams(std::string text)
{
    CurvicraftGlobals* g = globals();
    readTwoLengthParams(text, g->bevelCorner.lengths, &g->bevelCorner.fixedFaceDrag, g->unitsIndex);
    return 1;
}

CCErr BevelCornerCtrlr::currentInfo(std::string& info)
{
    CurvicraftGlobals* g = globals();
    return twoLengthInfo(g->bevelCorner.lengths, g->unitsIndex, info);
}

CCErr bevelCornerMouseDown(CCToolMessage* message)
{
    return twoLengthMouseDown(message, tool());
}

CCErr bevelCornerMouseDrag(CCToolMessage* message)
{
    return twoLengthMouseDrag(message, tool());
}

CCErr bevelCornerMouseUp(CCToolMessage* message)
{
    return twoLengthMouseUp(message, tool());
}

CCErr bevelCornerAt(CCArtHandle path, int first, int second, bool shift)
{
    return twoLengthCornerAt(path, first, second, shift, tool());
}

} // namespace curvicraft
