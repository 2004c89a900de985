/*
 * Converts lengths between points and the ruler unit chosen by a 16-bit index, and names that
 * unit. Both conversions first check the index and, when it is outside 0-7, rewrite it in place to
 * the fallback, so the caller's stored setting becomes points too. The point indices, picas and
 * pixels pass lengths through unchanged.
 */
#include "Units.h"

namespace curvicraft {

namespace {

// For example, an index of 9 becomes 3, and the caller returns x untouched.
bool validUnits(std::int16_t& unitsIndex)
{
    if (unitsIndex >= 0 && unitsIndex < kUnitsCount) {
        return true;
    }
    unitsIndex = kFallbackUnitsIndex;
    return false;
}

} // namespace

// The operations are written in the order of the units table so that round values (72 pt = 25.4 mm)
// come out exactly.
double toUnits(double x, std::int16_t& unitsIndex)
{
    if (!validUnits(unitsIndex)) {
        return x;
    }
    switch (static_cast<UnitsIndex>(unitsIndex)) {
    case UnitsIndex::Inches:
        return x / kPointsPerInch;
    case UnitsIndex::Centimeters:
        return x * kCentimetresPerInch / kPointsPerInch;
    case UnitsIndex::Millimeters:
        return x * kMillimetresPerInch / kPointsPerInch;
    case UnitsIndex::Q:
        // For example, 72 pt becomes 72 × 25.4 / 72 = 25.4 mm, and then × 4 gives 101.6 H.
        return x * kMillimetresPerInch / kPointsPerInch * kQPerMillimetre;
    default:
        return x; // points (three indices) and pixels
    }
}

double fromUnits(double x, std::int16_t& unitsIndex)
{
    if (!validUnits(unitsIndex)) {
        return x;
    }
    switch (static_cast<UnitsIndex>(unitsIndex)) {
    case UnitsIndex::Inches:
        return x * kPointsPerInch;
    case UnitsIndex::Centimeters:
        return x * kPointsPerInch / kCentimetresPerInch;
    case UnitsIndex::Millimeters:
        return x * kPointsPerInch / kMillimetresPerInch;
    case UnitsIndex::Q:
        // This is the inverse: 101.6 H × 0.25 = 25.4, then × 72 / 25.4 = 72 pt.
        return x * (1 / kQPerMillimetre) * kPointsPerInch / kMillimetresPerInch;
    default:
        return x;
    }
}

std::string_view unitsName(std::int16_t unitsIndex)
{
    static constexpr std::string_view kNames[kUnitsCount] = {"pt", "in", "cm", "pt", "pt", "mm", "px", "H"};
    // The index is taken by value here, so an out-of-range index is only named as the fallback and
    // is not rewritten.
    if (unitsIndex < 0 || unitsIndex >= kUnitsCount) {
        return kNames[kFallbackUnitsIndex];
    }
    return kNames[unitsIndex];
}

} // namespace curvicraft
