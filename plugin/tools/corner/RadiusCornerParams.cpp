/*
 * Holds the field table shared by the two radius tools and converts a RadiusCornerSettings record
 * to and from panel text. The min and max writers both read that table. writeRadiusCornerParams
 * builds the info text before it streams anything. Reading clears lastRadius, which
 * radiusCornerInfo then shows. radiusCornerMouseUp ends a press of either tool.
 */
#include "RadiusCornerParams.h"

#include "settings/Units.h"
#include "suites/Suites.h"
#include "tools/corner/CornerPress.h"
#include "tools/corner/CornerSector.h"
#include "settings/InfoText.h"
#include "tools/framework/ToolDispatch.h"

namespace curvicraft {

namespace {

// snap_size and fixed_radius share this one range of 0 to 4000.
constexpr FieldLimits kRadiusLimits{kRadiusCornerMin, kRadiusCornerMax};

constexpr Field<RadiusCornerSettings> kRadiusCornerFields[] = {
    {.tag = "ope_style", .kind = FieldKind::Integer, .slot = member<&RadiusCornerSettings::opeStyle>(), .initial = 0},
    {.tag = "snap_size", .kind = FieldKind::Length, .slot = member<&RadiusCornerSettings::snapSize>(),
     .limits = kRadiusLimits, .initial = 20},
    {.tag = "fixed_radius", .kind = FieldKind::Length, .slot = member<&RadiusCornerSettings::fixedRadius>(),
     .limits = kRadiusLimits, .initial = 50},
};
// A table that fails fieldsAreConsistent stops the build, so mismatches cannot reach the params
// text.
static_assert(fieldsAreConsistent<RadiusCornerSettings>(kRadiusCornerFields));

} // namespace

std::span<const Field<RadiusCornerSettings>> radiusCornerFields()
{
    return kRadiusCornerFields;
}

void writeRadiusCornerMinValues(SettingsWriter& stream)
{
    writeFieldMinValues(stream, radiusCornerFields());
}

void writeRadiusCornerMaxValues(SettingsWriter& stream)
{
    writeFieldMaxValues(stream, radiusCornerFields());
}

// Nothing is written when the info text cannot be made.
CCErr writeRadiusCornerParams(SettingsWriter& stream, const RadiusCornerSettings& settings, std::int16_t& unitsIndex)
{
    std::string info;
    if (CCErr err = radiusCornerInfo(settings, unitsIndex, info))
        return err;
    stream << "<units>" << unitsName(unitsIndex) << "</units>";
    writeFieldParams(stream, radiusCornerFields(), settings, unitsIndex);
    stream.element("curr_info", info);
    return kCCNoErr;
}

void readRadiusCornerParams(std::string_view text, RadiusCornerSettings& settings, std::int16_t& unitsIndex)
{
    readFieldParams(text, radiusCornerFields(), settings, unitsIndex);
    // Until a press records a new radius, curr_info shows 0 in the current units.
    settings.lastRadius = 0;
}

CCErr radiusCornerInfo(const RadiusCornerSettings& settings, std::int16_t& unitsIndex, std::string& info)
{
    // appendLengthInfo only appends, so this clear is what leaves the text empty when the
    // formatter fails.
    info.clear();
    return appendLengthInfo(settings.lastRadius, unitsIndex, info);
}

CCErr radiusCornerMouseUp(const CCToolMessage* message, RadiusCornerSettings& settings)
{
    // A release that picked no corner changes nothing and does not ask the panel to reload.
    if (!cornerPressTracking())
        return kCCNoErr;
    // In fixed mode the fixed radius already sized the shape, so Alt is ignored there. For
    // example, a free drag whose last cove had a radius of 30 makes fixedRadius 30 when Alt is
    // held.
    if (optionKeyDown(message) && sizeModeOf(settings.opeStyle) != SizeMode::Fixed)
        settings.fixedRadius = settings.lastRadius;
    // Sent whether or not Alt changed anything, so the panel's curr_info follows the radius the
    // press left.
    sendToolData();
    return kCCNoErr;
}

} // namespace curvicraft
