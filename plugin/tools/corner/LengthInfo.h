// The text of a length in the cursor label and the panel's curr_info.
#pragma once

#include "cc_types.h"

#include <cstdint>
#include <string>

namespace curvicraft {

// Appends a length given in points as the current units show it: the host's number formatter with 3
// decimals, a blank and the units name ("21.213 pt"). On a formatter failure nothing is appended and the
// host's code is returned.
CCErr appendLengthInfo(double points, std::int16_t& unitsIndex, std::string& info);

} // namespace curvicraft
