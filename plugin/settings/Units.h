// Conversion of lengths between points, the unit of all geometry, and the document's ruler units that
// the panels show.
#pragma once

#include <cstdint>
#include <string_view>

namespace curvicraft {

// The ruler units of the settings text, by the 16-bit index the settings records store. Indices 3 and 4
// are points too (the host's points and picas; a pica length is shown in points).
enum class UnitsIndex : std::int16_t {
    Points = 0,
    Inches = 1,
    Centimeters = 2,
    PointsDefault = 3, // also what an out-of-range index is reset to
    Picas = 4,
    Millimeters = 5,
    Pixels = 6,
    Q = 7, // H: quarter millimetres
};

inline constexpr std::int16_t kUnitsCount = 8;
// The index an out-of-range units index is reset to.
inline constexpr std::int16_t kFallbackUnitsIndex = static_cast<std::int16_t>(UnitsIndex::PointsDefault);

inline constexpr std::int16_t unitsIndexValue(UnitsIndex units) noexcept
{
    return static_cast<std::int16_t>(units);
}

// Lengths per inch of the conversions: 72 points, 2.54 centimetres, 25.4 millimetres, 4 H per millimetre.
inline constexpr double kPointsPerInch = 72.0;
inline constexpr double kCentimetresPerInch = 2.54;
inline constexpr double kMillimetresPerInch = 25.4;
inline constexpr double kQPerMillimetre = 4.0;

// Points to the units of `unitsIndex`. An index outside 0-7 is reset to 3 and x is returned unchanged.
double toUnits(double x, std::int16_t& unitsIndex);

// Units of `unitsIndex` to points, with the same reset rule as toUnits.
double fromUnits(double x, std::int16_t& unitsIndex);

// The name written in the <units> element: "pt", "in", "cm", "mm", "px" or "H". An index outside 0-7
// names "pt", the units it is reset to by the conversions.
std::string_view unitsName(std::int16_t unitsIndex);

} // namespace curvicraft
