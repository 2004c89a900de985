// A settings record's panel text described by one table of fields. Each field names its tag, where its value
// lives in the record, how the panel shows it, and its limits and default when it has them. The table drives
// the params fragment, the min and max fragments and the reading of the panel's payload, all in its order.
//
//     constexpr Field<RadiusCornerSettings> kFields[] = {
//         {.tag = "ope_style", .kind = FieldKind::Integer, .slot = member<&RadiusCornerSettings::opeStyle>()},
//         {.tag = "snap_size", .kind = FieldKind::Length, .slot = member<&RadiusCornerSettings::snapSize>(),
//          .limits = FieldLimits{0, 4000}, .initial = 20},
//     };
//     static_assert(fieldsAreConsistent<RadiusCornerSettings>(kFields));
#pragma once

#include "geometry/Tolerances.h"
#include "settings/SettingsText.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

namespace curvicraft {

inline constexpr double kRadiansPerDegree = kPi / 180;

// How a field's value is stored and shown.
enum class FieldKind : std::uint8_t {
    Integer, // a 16- or 32-bit integer, written in decimal and read as a 16-bit integer
    Flag,    // a 32-bit switch, written in decimal and read as a 16-bit integer: any value but 0 stores 1
    Boolean, // a switch written 0 or 1 and read as the settings text's boolean: "0", "false" and "" are 0
    Length,  // a real in points, shown in the current units
    Real,    // a real shown as it is stored (ratios, counts)
    Percent, // a fraction shown as a percentage (0.5 is written 50); its limits are percentages
    Degrees, // a real in radians, shown in degrees
};

constexpr bool isIntegerKind(FieldKind kind) noexcept
{
    return kind == FieldKind::Integer || kind == FieldKind::Flag || kind == FieldKind::Boolean;
}

// The range the panel offers, as the min and max fragments write it: points for a length (whatever the
// current units), degrees for an angle.
struct FieldLimits {
    double min = 0;
    double max = 0;
};

// What reading does with a value beyond the field's limits.
enum class OutOfLimits : std::uint8_t {
    Kept,    // stored as read: the panel enforces its ranges
    Clamped, // brought into the limits (in points or degrees, before an angle becomes radians)
};

// Where a field's value lives in a record, seen as a real: integers convert exactly both ways.
template <class Record> struct FieldSlot {
    double (*get)(const Record&) = nullptr;
    void (*set)(Record&, double) = nullptr;
    bool integral = false; // the member is an integer: only the integer kinds may name it
    // Made by member(). A flag rather than a test of the pointers, because comparing a function pointer
    // with null is not a constant expression under every compiler's sanitizer instrumentation.
    bool bound = false;
};

namespace detail {

template <class> struct MemberPointer;
template <class T, class C> struct MemberPointer<T C::*> {
    using Class = C;
};

// object.*First.*Rest..., keeping the object's constness.
template <auto First, auto... Rest, class Object> constexpr auto& memberOf(Object& object)
{
    if constexpr (sizeof...(Rest) == 0)
        return object.*First;
    else
        return memberOf<Rest...>(object.*First);
}

} // namespace detail

// The slot of a member, or of a member of a member: member<&Outer::inner, &Inner::value>().
template <auto First, auto... Rest> constexpr auto member()
{
    using Record = typename detail::MemberPointer<decltype(First)>::Class;
    using Value = std::remove_cvref_t<decltype(detail::memberOf<First, Rest...>(std::declval<Record&>()))>;
    static_assert(std::is_same_v<Value, std::int16_t> || std::is_same_v<Value, std::int32_t> ||
                      std::is_same_v<Value, double>,
                  "a field is a 16-bit or 32-bit integer or a double");
    return FieldSlot<Record>{
        [](const Record& record) { return static_cast<double>(detail::memberOf<First, Rest...>(record)); },
        [](Record& record, double value) { detail::memberOf<First, Rest...>(record) = static_cast<Value>(value); },
        std::is_integral_v<Value>,
        true,
    };
}

template <class Record> struct Field {
    std::string_view tag;
    FieldKind kind = FieldKind::Real;
    FieldSlot<Record> slot{};
    std::optional<FieldLimits> limits{}; // none: the field is left out of the min and max fragments
    std::optional<double> initial{};     // the default, in points, degrees or percent as the limits
};

// Whether every field's kind fits its member (integers only for the integer kinds, reals for the others) and
// every range is ordered; checked by a static_assert beside each table.
template <class Record> constexpr bool fieldsAreConsistent(std::span<const Field<Record>> fields)
{
    for (const Field<Record>& field : fields) {
        if (field.tag.empty() || !field.slot.bound)
            return false;
        if (field.slot.integral != isIntegerKind(field.kind))
            return false;
        if (field.limits && field.limits->min > field.limits->max)
            return false;
    }
    return true;
}

// One field's element, or one field's read, independent of the record: the value as a real in the record's
// terms (points, radians).
void writeFieldValue(SettingsWriter& stream, std::string_view tag, FieldKind kind, double value,
                     std::int16_t& unitsIndex);
// The value to store, or nothing when the element is missing or does not convert (the record keeps its value).
std::optional<double> readFieldValue(std::string_view text, std::string_view tag, FieldKind kind,
                                     const std::optional<FieldLimits>& limits, OutOfLimits outOfLimits,
                                     std::int16_t& unitsIndex);

// The limited fields' minimum values, in the table's order.
template <class Record> void writeFieldMinValues(SettingsWriter& stream, std::span<const Field<Record>> fields)
{
    for (const Field<Record>& field : fields) {
        if (field.limits)
            stream.element(field.tag, field.limits->min);
    }
}

// The limited fields' maximum values, in the table's order.
template <class Record> void writeFieldMaxValues(SettingsWriter& stream, std::span<const Field<Record>> fields)
{
    for (const Field<Record>& field : fields) {
        if (field.limits)
            stream.element(field.tag, field.limits->max);
    }
}

// Every field's element in the table's order, lengths in the current units and angles in degrees. The units
// element and any info text are the caller's: not every panel shows them.
template <class Record>
void writeFieldParams(SettingsWriter& stream, std::span<const Field<Record>> fields, const Record& record,
                      std::int16_t& unitsIndex)
{
    for (const Field<Record>& field : fields)
        writeFieldValue(stream, field.tag, field.kind, field.slot.get(record), unitsIndex);
}

// Reads every field's element from a payload into the record; a field whose element is missing or is no
// number keeps its value.
template <class Record>
void readFieldParams(std::string_view text, std::span<const Field<Record>> fields, Record& record,
                     std::int16_t& unitsIndex, OutOfLimits outOfLimits = OutOfLimits::Kept)
{
    for (const Field<Record>& field : fields) {
        if (const std::optional<double> value =
                readFieldValue(text, field.tag, field.kind, field.limits, outOfLimits, unitsIndex))
            field.slot.set(record, *value);
    }
}

// Gives every field that has a default its default; the others keep their values.
template <class Record> void setFieldDefaults(std::span<const Field<Record>> fields, Record& record)
{
    for (const Field<Record>& field : fields) {
        if (!field.initial)
            continue;
        double value = *field.initial;
        if (field.kind == FieldKind::Degrees)
            value *= kRadiansPerDegree;
        else if (field.kind == FieldKind::Percent)
            value /= 100;
        field.slot.set(record, value);
    }
}

} // namespace curvicraft
