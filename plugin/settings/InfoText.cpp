/*
 * Formats the live values a tool shows, through the host's number formatter. The length and angle
 * helpers both go through appendInfoNumber, so a formatter failure returns before any units name
 * or degree sign is appended.
 */
#include "InfoText.h"

#include "settings/Units.h"
#include "suites/Suites.h"

#include <numbers>

namespace curvicraft {

namespace {

constexpr std::int16_t kInfoPrecision = 3;

} // namespace

CCErr appendInfoNumber(double value, std::string& info)
{
    char number[64] = {};
    if (CCErr err = sUser->NumberToString(value, kInfoPrecision, number, sizeof number))
        return err;
    // Forcing the last byte to zero keeps the string bounded even if the formatter fills the whole
    // buffer without a terminator.
    number[sizeof number - 1] = 0;
    info += number;
    return kCCNoErr;
}

CCErr appendLengthInfo(double points, std::int16_t& unitsIndex, std::string& info)
{
    if (CCErr err = appendInfoNumber(toUnits(points, unitsIndex), info))
        return err;
    info += ' ';
    // This uses the index as toUnits may have just reset it, so the name matches the number.
    info += unitsName(unitsIndex);
    return kCCNoErr;
}

CCErr appendAngleInfo(double radians, std::string& info)
{
    if (CCErr err = appendInfoNumber(radians * 180 / std::numbers::pi, info))
        return err;
    info += " \xC2\xB0";
    return kCCNoErr;
}

} // namespace curvicraft
