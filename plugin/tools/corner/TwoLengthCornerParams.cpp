/*
 * Field tables describe the two-length panels: each entry gives a params tag, its kind, the
 * settings member it fills, its limits and its default. Most tools use the five-field table
 * directly on their TwoLengthCornerSettings. Chamfer uses a six-field table on a
 * BevelCornerSettings record that is built from its lengths and its separate fixed face length,
 * and after reading that record is split back into the two. Every public function picks a table by
 * whether a face length is given.
 */
#include "TwoLengthCornerParams.h"

#include "settings/Units.h"
#include "settings/InfoText.h"

namespace curvicraft {

namespace {

// Used by snap_size, fixed_drag and fixed_face_drag, which cannot go below 0.
constexpr FieldLimits kSizeLimits{0, kTwoLengthMax};
constexpr FieldLimits kSignedLimits{-kTwoLengthMax, kTwoLengthMax}; // a length may run beyond the corner

constexpr Field<TwoLengthCornerSettings> kTwoLengthFields[] = {
    {.tag = "drag_style", .kind = FieldKind::Integer, .slot = member<&TwoLengthCornerSettings::dragStyle>(),
     .initial = 0},
    {.tag = "snap_size", .kind = FieldKind::Length, .slot = member<&TwoLengthCornerSettings::snapSize>(),
     .limits = kSizeLimits, .initial = 20},
    {.tag = "fixed_drag", .kind = FieldKind::Length, .slot = member<&TwoLengthCornerSettings::fixedDrag>(),
     .limits = kSizeLimits, .initial = 50},
    {.tag = "fixed_len1", .kind = FieldKind::Length, .slot = member<&TwoLengthCornerSettings::fixedLen1>(),
     .limits = kSignedLimits, .initial = 50},
    {.tag = "fixed_len2", .kind = FieldKind::Length, .slot = member<&TwoLengthCornerSettings::fixedLen2>(),
     .limits = kSignedLimits, .initial = 100},
};
// Checked at compile time, so an inconsistent entry stops the build instead of surfacing while the
// panel is read or written.
static_assert(fieldsAreConsistent<TwoLengthCornerSettings>(kTwoLengthFields));

// Nested member paths reach the lengths inside the bevel record; fixed_face_drag comes after
// fixed_drag, matching the order of the written params.
constexpr Field<BevelCornerSettings> kChamferFields[] = {
    {.tag = "drag_style", .kind = FieldKind::Integer,
     .slot = member<&BevelCornerSettings::lengths, &TwoLengthCornerSettings::dragStyle>(), .initial = 0},
    {.tag = "snap_size", .kind = FieldKind::Length,
     .slot = member<&BevelCornerSettings::lengths, &TwoLengthCornerSettings::snapSize>(), .limits = kSizeLimits,
     .initial = 20},
    {.tag = "fixed_drag", .kind = FieldKind::Length,
     .slot = member<&BevelCornerSettings::lengths, &TwoLengthCornerSettings::fixedDrag>(), .limits = kSizeLimits,
     .initial = 50},
    {.tag = "fixed_face_drag", .kind = FieldKind::Length, .slot = member<&BevelCornerSettings::fixedFaceDrag>(),
     .limits = kSizeLimits, .initial = 50},
    {.tag = "fixed_len1", .kind = FieldKind::Length,
     .slot = member<&BevelCornerSettings::lengths, &TwoLengthCornerSettings::fixedLen1>(), .limits = kSignedLimits,
     .initial = 50},
    {.tag = "fixed_len2", .kind = FieldKind::Length,
     .slot = member<&BevelCornerSettings::lengths, &TwoLengthCornerSettings::fixedLen2>(), .limits = kSignedLimits,
     .initial = 100},
};
static_assert(fieldsAreConsistent<BevelCornerSettings>(kChamferFields));

// Chamfer's record as its table sees it, from the two parts its controller hands over.
BevelCornerSettings chamferRecord(const TwoLengthCornerSettings& settings, double fixedFaceDrag)
{
    // The whole lengths record is copied, so members without a table entry, such as the last
    // lengths, survive a read through the temporary record.
    BevelCornerSettings record{};
    record.lengths = settings;
    record.fixedFaceDrag = fixedFaceDrag;
    return record;
}

} // namespace

std::span<const Field<TwoLengthCornerSettings>> twoLengthFields()
{
    return kTwoLengthFields;
}

std::span<const Field<BevelCornerSettings>> chamferFields()
{
    return kChamferFields;
}

void writeTwoLengthMinValues(SettingsWriter& stream, bool withFixedFace)
{
    if (withFixedFace)
        writeFieldMinValues(stream, chamferFields());
    else
        writeFieldMinValues(stream, twoLengthFields());
}

void writeTwoLengthMaxValues(SettingsWriter& stream, bool withFixedFace)
{
    if (withFixedFace)
        writeFieldMaxValues(stream, chamferFields());
    else
        writeFieldMaxValues(stream, twoLengthFields());
}

// Nothing is written when the info text cannot be made.
CCErr writeTwoLengthParams(SettingsWriter& stream, const TwoLengthCornerSettings& settings, const double* fixedFaceDrag,
                           std::int16_t& unitsIndex)
{
    std::string info;
    if (CCErr err = twoLengthInfo(settings, unitsIndex, info))
        return err;
    stream << "<units>" << unitsName(unitsIndex) << "</units>";
    // With a face length the six fields are written from a temporary Chamfer record; without one
    // the five fields go straight from the settings.
    if (fixedFaceDrag)
        writeFieldParams(stream, chamferFields(), chamferRecord(settings, *fixedFaceDrag), unitsIndex);
    else
        writeFieldParams(stream, twoLengthFields(), settings, unitsIndex);
    stream.element("curr_info", info);
    return kCCNoErr;
}

void readTwoLengthParams(std::string_view text, TwoLengthCornerSettings& settings, double* fixedFaceDrag,
                         std::int16_t& unitsIndex)
{
    if (!fixedFaceDrag) {
        readFieldParams(text, twoLengthFields(), settings, unitsIndex);
        return;
    }
    // Parsing into a copy and then splitting it back lets the settings and the separate face
    // length both take the parsed values, while unread tags keep the copied ones.
    BevelCornerSettings record = chamferRecord(settings, *fixedFaceDrag);
    readFieldParams(text, chamferFields(), record, unitsIndex);
    settings = record.lengths;
    *fixedFaceDrag = record.fixedFaceDrag;
}

CCErr twoLengthInfo(const TwoLengthCornerSettings& settings, std::int16_t& unitsIndex, std::string& info)
{
    info.clear();
    CCErr err = appendLengthInfo(settings.lastLen1, unitsIndex, info);
    // The separator and the second length follow only when the first length succeeded, so the
    // first error is the one returned.
    if (err == kCCNoErr) {
        info += ",  ";
        err = appendLengthInfo(settings.lastLen2, unitsIndex, info);
    }
    if (err != kCCNoErr)
        info.clear();
    return err;
}

} // namespace curvicraft
