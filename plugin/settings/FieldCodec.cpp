/*
 * Converts one field's value between the record's terms (points, radians, fractions) and the
 * panel's text (current units, degrees, percentages). writeFieldValue picks each kind's element
 * form. readFieldValue reads the tag as a boolean, a 16-bit short or a real, turns a length into
 * points and clamps it if asked, then turns degrees into radians or a percentage into a fraction.
 * Both functions take unitsIndex by reference, because the length conversions rewrite an
 * out-of-range index.
 */
#include "FieldCodec.h"

#include "settings/Units.h"

#include <algorithm>

namespace curvicraft {

void writeFieldValue(SettingsWriter& stream, std::string_view tag, FieldKind kind, double value,
                     std::int16_t& unitsIndex)
{
    // Each kind maps the stored real to what the panel shows. For example, Percent 0.5 writes 50,
    // and Degrees π/4 writes 45.
    switch (kind) {
    case FieldKind::Integer:
    case FieldKind::Flag:
        stream.element(tag, static_cast<int>(value));
        return;
    case FieldKind::Boolean:
        stream.element(tag, value != 0 ? 1 : 0);
        return;
    case FieldKind::Length:
        // An index outside 0-7 is reset to 3 by toUnits, and the length is then written unchanged
        // in points.
        stream.element(tag, toUnits(value, unitsIndex));
        return;
    case FieldKind::Real:
        stream.element(tag, value);
        return;
    case FieldKind::Percent:
        stream.element(tag, value * 100);
        return;
    case FieldKind::Degrees:
        stream.element(tag, value / kRadiansPerDegree);
        return;
    }
}

std::optional<double> readFieldValue(std::string_view text, std::string_view tag, FieldKind kind,
                                     const std::optional<FieldLimits>& limits, OutOfLimits outOfLimits,
                                     std::int16_t& unitsIndex)
{
    if (kind == FieldKind::Boolean) {
        std::int32_t value = 0;
        if (!readTag<TagType::Boolean>(text, tag, value))
            return std::nullopt;
        return value != 0 ? 1.0 : 0.0;
    }
    // Integer and Flag are read as 16-bit values; Flag, like Boolean, collapses any non-zero value
    // to 1.0.
    if (isIntegerKind(kind)) {
        std::int16_t value = 0;
        if (!readTag<TagType::Short>(text, tag, value))
            return std::nullopt;
        if (kind == FieldKind::Flag)
            return value != 0 ? 1.0 : 0.0;
        return static_cast<double>(value);
    }
    double value = 0;
    if (!readTag<TagType::Real>(text, tag, value))
        return std::nullopt;
    // Lengths are clamped once in points, angles while still in degrees: the units the limits are given in.
    if (kind == FieldKind::Length)
        value = fromUnits(value, unitsIndex);
    // For Percent, the limits are percentages, so clamping happens before the division: 150 with
    // limits 0-100 becomes 100 and is stored as 1.0.
    if (limits && outOfLimits == OutOfLimits::Clamped)
        value = std::clamp(value, limits->min, limits->max);
    if (kind == FieldKind::Degrees)
        value *= kRadiansPerDegree;
    else if (kind == FieldKind::Percent)
        value /= 100;
    return value;
}

} // namespace curvicraft
