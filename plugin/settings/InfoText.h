// The text of the values a tool shows while it works: the cursor label and the panel's curr_info.
#pragma once

#include "cc_types.h"

#include <cstdint>
#include <string>

namespace curvicraft {

// Appends a number as the host formats it, with 3 decimals (trailing zeros dropped). On a formatter
// failure nothing is appended and the host's code is returned.
CCErr appendInfoNumber(double value, std::string& info);

// Appends a length given in points as the current units show it: 3 decimals, a blank and the units name
// ("21.213 pt"). An unknown units index is reset to points, as the units conversion does.
CCErr appendLengthInfo(double points, std::int16_t& unitsIndex, std::string& info);

// Appends an angle given in radians in degrees: 3 decimals, a blank and the degree sign ("53.13 °").
CCErr appendAngleInfo(double radians, std::string& info);

} // namespace curvicraft
