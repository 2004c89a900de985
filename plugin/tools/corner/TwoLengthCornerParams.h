// The panel text of the tools sized by two lengths (Oval Fillet, Reverse Oval Fillet, L-Chamfer, and
// Chamfer with its fixed face): limits, parameters, parsing and the info text, each on the tool's own
// settings record. Chamfer passes its fixed face length; the others pass null.
#pragma once

#include "cc_types.h"
#include "settings/FieldCodec.h"
#include "settings/SettingsText.h"
#include "settings/ToolSettings.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace curvicraft {

inline constexpr double kTwoLengthMax = 4000;

// The panel's fields in the order of the params text, with their limits and defaults: drag_style, snap_size,
// fixed_drag, fixed_len1, fixed_len2 (Oval Fillet, Reverse Oval Fillet, L-Chamfer). The two segment-mode
// lengths are signed and range over -kTwoLengthMax to kTwoLengthMax; the others start at 0.
std::span<const Field<TwoLengthCornerSettings>> twoLengthFields();
// Chamfer's: the same with fixed_face_drag after fixed_drag.
std::span<const Field<BevelCornerSettings>> chamferFields();

void writeTwoLengthMinValues(SettingsWriter& stream, bool withFixedFace);
void writeTwoLengthMaxValues(SettingsWriter& stream, bool withFixedFace);

// units, drag_style, snap_size, fixed_drag, (fixed_face_drag,) fixed_len1, fixed_len2 and curr_info, lengths
// in the current units.
CCErr writeTwoLengthParams(SettingsWriter& stream, const TwoLengthCornerSettings& settings, const double* fixedFaceDrag,
                           std::int16_t& unitsIndex);

// Reads drag_style and the lengths (in the current units) into the record; tags that are missing or
// unreadable keep their values. The last values shown are kept.
void readTwoLengthParams(std::string_view text, TwoLengthCornerSettings& settings, double* fixedFaceDrag,
                         std::int16_t& unitsIndex);

// The two last values shown, each in the current units, separated by a comma and two blanks:
// "30 pt,  60 pt". On a formatter failure the text is left empty and the host's code returned.
CCErr twoLengthInfo(const TwoLengthCornerSettings& settings, std::int16_t& unitsIndex, std::string& info);

} // namespace curvicraft
