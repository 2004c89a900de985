#include "TwoLengthCornerParams.h"

#include "settings/Units.h"
#include "tools/corner/LengthInfo.h"

namespace curvicraft {

namespace {

constexpr double kLengthMax = 4000;

void writeLimits(SettingsWriter& stream, double limit, double signedLimit, bool withFixedFace)
{
    stream << "<snap_size>" << limit << "</snap_size><fixed_drag>" << limit << "</fixed_drag>";
    if (withFixedFace)
        stream << "<fixed_face_drag>" << limit << "</fixed_face_drag>";
    stream << "<fixed_len1>" << signedLimit << "</fixed_len1><fixed_len2>" << signedLimit << "</fixed_len2>";
}

} // namespace

void writeTwoLengthMinValues(SettingsWriter& stream, bool withFixedFace)
{
    writeLimits(stream, 0, -kLengthMax, withFixedFace);
}

void writeTwoLengthMaxValues(SettingsWriter& stream, bool withFixedFace)
{
    writeLimits(stream, kLengthMax, kLengthMax, withFixedFace);
}

CCErr writeTwoLengthParams(SettingsWriter& stream, const TwoLengthCornerSettings& settings, const double* fixedFaceDrag,
                           std::int16_t& unitsIndex)
{
    std::string info;
    if (CCErr err = twoLengthInfo(settings, unitsIndex, info))
        return err;
    stream << "<units>" << unitsName(unitsIndex) << "</units><drag_style>" << static_cast<int>(settings.dragStyle)
           << "</drag_style><snap_size>" << toUnits(settings.snapSize, unitsIndex) << "</snap_size><fixed_drag>"
           << toUnits(settings.fixedDrag, unitsIndex) << "</fixed_drag>";
    if (fixedFaceDrag)
        stream << "<fixed_face_drag>" << toUnits(*fixedFaceDrag, unitsIndex) << "</fixed_face_drag>";
    stream << "<fixed_len1>" << toUnits(settings.fixedLen1, unitsIndex) << "</fixed_len1><fixed_len2>"
           << toUnits(settings.fixedLen2, unitsIndex) << "</fixed_len2><curr_info>" << info << "</curr_info>";
    return kCCNoErr;
}

void readTwoLengthParams(std::string_view text, TwoLengthCornerSettings& settings, double* fixedFaceDrag,
                         std::int16_t& unitsIndex)
{
    readTag<TagType::Short>(text, "drag_style", settings.dragStyle);
    auto readLength = [&](std::string_view tag, double& length) {
        double value = 0;
        if (readTag<TagType::Real>(text, tag, value))
            length = fromUnits(value, unitsIndex);
    };
    readLength("snap_size", settings.snapSize);
    readLength("fixed_drag", settings.fixedDrag);
    if (fixedFaceDrag)
        readLength("fixed_face_drag", *fixedFaceDrag);
    readLength("fixed_len1", settings.fixedLen1);
    readLength("fixed_len2", settings.fixedLen2);
}

CCErr twoLengthInfo(const TwoLengthCornerSettings& settings, std::int16_t& unitsIndex, std::string& info)
{
    info.clear();
    CCErr err = appendLengthInfo(settings.lastLen1, unitsIndex, info);
    if (err == kCCNoErr) {
        info += ",  ";
        err = appendLengthInfo(settings.lastLen2, unitsIndex, info);
    }
    if (err != kCCNoErr)
        info.clear();
    return err;
}

} // namespace curvicraft
