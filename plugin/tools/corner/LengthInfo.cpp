#include "LengthInfo.h"

#include "settings/Units.h"
#include "suites/Suites.h"

namespace curvicraft {

namespace {

// Decimals of the number shown in the cursor label and the panel's info text.
constexpr std::int16_t kInfoPrecision = 3;

} // namespace

CCErr appendLengthInfo(double points, std::int16_t& unitsIndex, std::string& info)
{
    const double value = toUnits(points, unitsIndex);
    char number[64] = {};
    if (CCErr err = sUser->NumberToString(value, kInfoPrecision, number, sizeof number))
        return err;
    number[sizeof number - 1] = 0;
    info += number;
    info += ' ';
    info += unitsName(unitsIndex);
    return kCCNoErr;
}

} // namespace curvicraft
